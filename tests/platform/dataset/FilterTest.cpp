#include <gtest/gtest.h>

#include "platform/dataset/ClientDataSet.h"

namespace {

// Rows shaped like SIOPE_TIPO and the code lists: CHAR values padded as the database gives them.
class FilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ds.setFieldDefs({{"ID", FieldType::Int32},
                     {"GRUPO", FieldType::String, 3},
                     {"SUBFUNCAO", FieldType::String, 5},
                     {"DESCRICAO", FieldType::String, 60},
                     {"CHAVE", FieldType::String, 10},
                     {"VALOR", FieldType::Float},
                     {"DATA", FieldType::Date},
                     {"ATIVO", FieldType::Boolean}});
    ds.createDataSet();
    ds.appendRecord({1, "2  ", "361  ", QString::fromUtf8("Educação Especial"), "#1", 10.5, QDate(2018, 1, 31), true});
    ds.appendRecord({2, "2  ", "365  ", QString::fromUtf8("Educação de Jovens e Adultos"), "N", 0, QDate(2018, 2, 1), false});
    ds.appendRecord({3, "10 ", "361  ", QString::fromUtf8("Água d'Ouro"), "#", -3, QVariant(), QVariant()});
    ds.appendRecord({4, QVariant(), "366", "Sem grupo", QVariant(), QVariant(), QDate(2018, 12, 31), true});
    ds.appendRecord({5, "2", "36", "50% a mais_", "#X", 1e6, QDate(2019, 1, 1), false});
  }

  QList<int> ids(const QString& filter, FilterOptions options = {}) {
    ds.setFilterOptions(options);
    ds.setFilter(filter);
    ds.setFiltered(true);
    QList<int> out;
    for (ds.first(); !ds.eof(); ds.next()) out << ds.fieldByName("ID").asInteger();
    ds.setFiltered(false);
    return out;
  }

  ClientDataSet ds{"cdsCampos"};
};

}  // namespace

TEST_F(FilterTest, ExpressionsSelectTheRowsTheyDescribe) {
  struct Case {
    const char* filter;
    QList<int> expected;
  };
  const Case cases[] = {
      // texts as the windows build them, with their spacing
      {"GRUPO = '2'AND SUBFUNCAO LIKE'361'", {1}},
      {"GRUPO = '2' AND SUBFUNCAO LIKE'365'AND DESCRICAO LIKE'Educação de Jovens e Adultos'", {2}},
      {"SUBFUNCAO LIKE '366' OR SUBFUNCAO LIKE '367' OR SUBFUNCAO LIKE '368'", {4}},
      {"CHAVE LIKE '#%'", {1, 3, 5}},
      {"Upper(Descricao) like '%EDUCAÇÃO%'", {1, 2}},
      {" ID = 3 ", {3}},
      {"id <> 3", {1, 2, 4, 5}},
      {"ID >= 2 AND ID < 4", {2, 3}},
      {"ID <= 1 OR ID > 4", {1, 5}},
      {"NOT (ID = 1)", {2, 3, 4, 5}},
      {"NOT GRUPO = '2'", {3}},  // a null GRUPO is neither '2' nor not '2'
      {"GRUPO IS NULL", {4}},
      {"GRUPO IS NOT NULL AND CHAVE IS NOT NULL", {1, 2, 3, 5}},
      {"DESCRICAO = 'Água d''Ouro'", {3}},
      {"DESCRICAO LIKE '_gua%'", {3}},
      {"DESCRICAO LIKE '50% a mais_'", {5}},
      {"DESCRICAO NOT LIKE '%Educa%'", {3, 4, 5}},
      {"ID IN (1, 3, 9)", {1, 3}},
      {"GRUPO NOT IN ('2')", {3}},
      {"VALOR > 10", {1, 5}},
      {"VALOR = -3", {3}},
      {"VALOR > '10,4'", {1, 5}},
      {"ID = '2'", {2}},
      {"VALOR * 2 > 20 AND VALOR + 1 < 100", {1}},
      {"DATA >= '01/02/2018' AND DATA < '2019-01-01'", {2, 4}},
      {"ATIVO", {1, 4}},
      {"ATIVO = FALSE", {2, 5}},
      {"((GRUPO = '2') AND ((CHAVE = 'N') OR (ID = 5)))", {2, 5}},
      {"TRIM(GRUPO) + '-' + TRIM(SUBFUNCAO) = '10-361'", {3}},
      {"SUBSTRING(SUBFUNCAO, 1, 2) = '36' AND LOWER(CHAVE) = '#x'", {5}},
      {"[Grupo] = '10'", {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    EXPECT_EQ(ids(c.filter), c.expected);
  }
  EXPECT_EQ(ids("DESCRICAO LIKE 'educação%'", FilterOption::CaseInsensitive), QList<int>({1, 2}));
  EXPECT_EQ(ids("DESCRICAO LIKE 'educação%'"), QList<int>());
}

TEST_F(FilterTest, MalformedFiltersNameTheText) {
  const char* bad[] = {
      "GRUPO = '2' AND",          // ends too soon
      "GRUPO = '2",               // open quote
      "(GRUPO = '2'",             // open parenthesis
      "GRUPO == '2'",             // no such operator
      "GRUPO = '2' SUBFUNCAO",    // two conditions without AND
      "FOO(GRUPO) = 1",           // unknown function
      "GRUPO LIKE",               //
      "GRUPO IS NOT '2'",         //
      "ID = 1 AND # = 2",         //
      "DESCRICAO",                // a text field alone is no condition
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    try {
      ds.setFilter(text);
      ds.setFiltered(true);
      ADD_FAILURE() << "accepted";
    } catch (const FilterError& e) {
      EXPECT_TRUE(e.message().contains(QString::fromUtf8(text))) << e.message().toStdString();
      EXPECT_EQ(e.filterText(), QString::fromUtf8(text));
    }
    ds.setFiltered(false);
  }
  // An unknown field is refused when the filter is switched on, and the data set stays as it was.
  ds.setFilter("ID = 1");
  ds.setFiltered(true);
  EXPECT_THROW(ds.setFilter("NAOEXISTE = 1"), FilterError);
  EXPECT_EQ(ds.recordCount(), 1);
  EXPECT_EQ(ds.filter(), "ID = 1");
  ds.setFiltered(false);
  ds.setFilter("NAOEXISTE = 1");
  EXPECT_THROW(ds.setFiltered(true), FilterError);
  EXPECT_FALSE(ds.filtered());
  EXPECT_EQ(ds.recordCount(), 5);
}

TEST_F(FilterTest, FilteredCursorSeesOnlyMatchingRowsAndFollowsEdits) {
  ds.setFilter("CHAVE LIKE '#%'");
  ds.setFiltered(true);
  ASSERT_EQ(ds.recordCount(), 3);
  // Emptying CHAVE of the current row takes it out of sight; the cursor goes to the next one.
  ds.first();
  ds.edit();
  ds.setValue("CHAVE", "N");
  ds.post();
  EXPECT_EQ(ds.recordCount(), 2);
  EXPECT_EQ(ds.fieldByName("ID").asInteger(), 3);
  // A record appended that does not pass stays hidden but is stored.
  ds.appendRecord({6, "1", "1", "x", "N"});
  EXPECT_EQ(ds.recordCount(), 2);
  ds.appendRecord({7, "1", "1", "x", "#7"});
  EXPECT_EQ(ds.recordCount(), 3);
  EXPECT_EQ(ds.fieldByName("ID").asInteger(), 7);
  ds.setFiltered(false);
  EXPECT_EQ(ds.recordCount(), 7);
  // The expense import walks a filter, edits every row and removes it.
  ds.setFilter("GRUPO = '2'");
  ds.setFiltered(true);
  for (ds.first(); !ds.eof(); ds.next()) {
    ds.edit();
    ds.setValue("VALOR", 0);
    ds.post();
  }
  ds.setFiltered(false);
  EXPECT_EQ(ds.lookup("ID", 5, "VALOR"), QVariant(0.0));
  EXPECT_EQ(ds.lookup("ID", 3, "VALOR"), QVariant(-3.0));
}
