/*
 * Tests ordering by a list of index fields, and finding records with locate and lookup. Ordering
 * is stable, puts nulls first when ascending, and moves a record to its place as soon as it is
 * posted, with the cursor following it. locate takes one field or several separated by ';' and a
 * matching value or list of values. With PartialKey, only the last value may be a prefix.
 */
#include <gtest/gtest.h>

#include "platform/dataset/ClientDataSet.h"

namespace {

QStringList walk(ClientDataSet& ds, const QString& field) {
  QStringList out;
  for (ds.first(); !ds.eof(); ds.next()) out << ds.fieldByName(field).asString();
  return out;
}

// Resource links as the generator's lists hold them.
void fillLinks(ClientDataSet& ds) {
  // VINGRUPO and VINCODIGO are zero-padded texts, so they sort in number order as text.
  ds.setFieldDefs({{"SEQ", FieldType::Int32}, {"VINGRUPO", FieldType::String, 3}, {"VINCODIGO", FieldType::String, 6},
                   {"VALOR", FieldType::Float}});
  ds.createDataSet();
  ds.appendRecord({1, "002", "100", 5.0});
  ds.appendRecord({2, "001", "200", QVariant()});
  ds.appendRecord({3, "002", "050", 1.0});
  ds.appendRecord({4, "001", "200", 3.0});
  ds.appendRecord({5, QVariant(), "999", 2.0});
  ds.appendRecord({6, "001", "100", 3.0});
  ds.mergeChangeLog();
}

}  // namespace

TEST(DataSetIndex, FieldListsOrderTheVisibleRowsStably) {
  ClientDataSet ds;
  fillLinks(ds);
  ds.setIndexFieldNames("VINGRUPO;VINCODIGO");
  EXPECT_EQ(walk(ds, "SEQ"), QStringList({"5", "6", "2", "4", "3", "1"}));  // null first; 2 before 4 (equal keys)
  // VALOR descending is 5, 3, 3, 2, 1, null. The two 3s are in SEQ order, 4 then 6, and the null
  // (SEQ 2) comes last.
  ds.setIndexFieldNames("valor DESC;SEQ");
  EXPECT_EQ(walk(ds, "SEQ"), QStringList({"1", "4", "6", "5", "3", "2"}));
  ds.setIndexFieldNames("");
  EXPECT_EQ(walk(ds, "SEQ"), QStringList({"1", "2", "3", "4", "5", "6"}));
  // An unknown field is refused, and the index field names are left as they were.
  EXPECT_THROW(ds.setIndexFieldNames("VINGRUPO;NADA"), DataSetError);
  EXPECT_EQ(ds.indexFieldNames(), "");
}

TEST(DataSetIndex, PostedRecordsTakeTheirPlaceAndTheCursorFollows) {
  ClientDataSet ds;
  fillLinks(ds);
  ds.setIndexFieldNames("VINCODIGO");
  // In VINCODIGO order, 075 comes after 050, so the new record is second and the cursor is on it.
  ds.appendRecord({7, "003", "075", 0.0});
  EXPECT_EQ(ds.fieldByName("SEQ").asInteger(), 7);
  EXPECT_EQ(ds.recNo(), 2);
  ds.first();  // 050
  ds.edit();
  ds.setValue("VINCODIGO", "500");
  // 050 becomes 500 and the record moves near the end; the cursor goes with it and stays on SEQ 3.
  ds.post();
  EXPECT_EQ(ds.fieldByName("SEQ").asInteger(), 3);
  EXPECT_EQ(walk(ds, "VINCODIGO"), QStringList({"075", "100", "100", "200", "200", "500", "999"}));
  // Filter and order together.
  ds.setFilter("VINGRUPO = '001'");
  ds.setFiltered(true);
  // Group 001 holds SEQ 6 (100), 2 (200) and 4 (200), in VINCODIGO order.
  EXPECT_EQ(walk(ds, "SEQ"), QStringList({"6", "2", "4"}));
  ds.cancelUpdates();
  // The reverted changes are SEQ 7 and the 500 edit, neither of which is in group 001, so the
  // filtered walk is the same.
  EXPECT_EQ(walk(ds, "SEQ"), QStringList({"6", "2", "4"}));
}

TEST(DataSetLocate, OneOrSeveralFieldsWithPartialLastValue) {
  ClientDataSet list;
  list.loadFromFile(QStringLiteral(QUAX_TEST_DATA_DIR "/siope_despesa.xml"));
  list.setIndexFieldNames("CODIGO");
  // The validity rule of a related code: CODIGO equal and CHAVE beginning with "#".
  struct Case {
    const char* code;
    bool valid;
  };
  for (const Case& c : {Case{"3339030", true}, Case{"3339036", true}, Case{"3339039", true}, Case{"3", false},
                        Case{"3449052", false}, Case{"333903", false}, Case{"9999999", false}}) {
    SCOPED_TRACE(c.code);
    // CODIGO must match in full and CHAVE only needs to start with "#". That is why "333903", a
    // shorter code, finds nothing.
    EXPECT_EQ(list.locate("CODIGO;CHAVE", QVariantList{c.code, "#"}, LocateOption::PartialKey), c.valid);
  }
  // The revenue rule: CODIGO alone, whatever CHAVE.
  EXPECT_TRUE(list.locate("CODIGO", "3449052"));
  // The match is the first in the current order, and the cursor lands on it.
  ASSERT_TRUE(list.locate("CODIGO;CHAVE", QVariantList{"3339039", "#"}, LocateOption::PartialKey));
  EXPECT_EQ(list.fieldByName("CHAVE").asString(), "#3339039");
  EXPECT_TRUE(list.locate("DESCRICAO", QString::fromUtf8("outros serviços"), LocateOption::PartialKey | LocateOption::CaseInsensitive));
  EXPECT_EQ(list.fieldByName("CODIGO").asString(), "3339036");
  EXPECT_FALSE(list.locate("DESCRICAO", QString::fromUtf8("outros serviços"), LocateOption::PartialKey));
  EXPECT_EQ(list.fieldByName("CODIGO").asString(), "3339036");  // a miss does not move the cursor
  // A null key finds a null value; an empty text finds an empty text only.
  EXPECT_TRUE(list.locate("CHAVE", QVariant()));
  EXPECT_EQ(list.fieldByName("CODIGO").asString(), "3449052");
  EXPECT_EQ(list.lookup("CODIGO", "3339030", "DESCRICAO"), QVariant("Material de Consumo"));
  // When no record matches, lookup returns an invalid QVariant.
  EXPECT_FALSE(list.lookup("CODIGO", "0", "DESCRICAO").isValid());
}

TEST(DataSetLocate, TypedKeysAndBlankPaddedTexts) {
  ClientDataSet ds;
  ds.setFieldDefs({{"FICHA", FieldType::Int32}, {"CATEC", FieldType::String, 12}});
  ds.createDataSet();
  ds.appendRecord({10, "3.3.90.30   "});
  ds.appendRecord({12, "3.3.90.39   "});
  // The key "0012" is converted to the integer type of the field, so it matches FICHA 12.
  EXPECT_TRUE(ds.locate("FICHA", "0012"));
  EXPECT_EQ(ds.recNo(), 2);
  EXPECT_TRUE(ds.locate("CATEC", "3.3.90.30"));  // CHAR padding does not count
  EXPECT_EQ(ds.recNo(), 1);
  EXPECT_TRUE(ds.locate("FICHA;CATEC", QVariantList{12, "3.3.90.39   "}));
  // Every key must match within the same record; FICHA 10 and the CATEC of FICHA 12 are in
  // different records.
  EXPECT_FALSE(ds.locate("FICHA;CATEC", QVariantList{10, "3.3.90.39"}));
  // A key that cannot be converted to the field's type throws instead of simply not matching.
  EXPECT_THROW(ds.locate("FICHA", "doze"), ConversionError);
}
