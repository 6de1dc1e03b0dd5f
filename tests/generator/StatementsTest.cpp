/*
 * Runs statements built by the generator's statement functions against one fixture municipality,
 * with the 2018 expenses and the 2019 budget, and compares the FICHA values of the returned rows
 * with the records each case names. The municipality is created once for the whole suite. Each
 * case picks the current or the following year's database, reads the first column of every row and
 * sorts it, so only the set of records is checked. A second test splits an expense filter's
 * condition with expenseConditionParts and checks which clauses come out as predicates of their
 * own and which leave the condition whole.
 */
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <functional>

#include "Municipio.h"
#include "generator/Statements.h"
#include "platform/db/Firebird.h"

// The generator's statements run against the fixture municipality with awkward inputs: a value with an
// apostrophe stays a value (no rows, no syntax error), an empty list is still valid SQL, and each clause
// narrows to the records it names.
namespace {

using statements::ExpenseFilter;
using statements::InfantColumn;
using statements::Subfunction;

// Every case reads the first bimester of 2018.
const Periodo kBimestre1 = Periodo::doBimestre("1", 2018);
const QStringList kProprios = {"EI", "EF", "NV"};

// Types default to EI, EF and NV. The false flag asks for the one sub-function given; true, as in
// the SubfunctionList case, asks for the list instead. Every other clause stays empty.
ExpenseFilter filtro(const QString& subfuncao, const QStringList& tipos = kProprios) {
  ExpenseFilter f;
  f.types = tipos;
  f.subfunction = Subfunction{subfuncao, false};
  return f;
}

struct Caso {
  const char* nome;
  // Built when the case runs, and built again for the failure message.
  std::function<QString()> sql;
  bool seguinte;       // run on the following year's database
  QList<int> fichas;   // FICHA of the rows, in order
};

class Consultas : public ::testing::TestWithParam<Caso> {
 public:
  // One installation and one municipality serve every case; teardown runs in reverse, deleting the
  // municipality before the installation it was built over.
  static void SetUpTestSuite() {
    inst = new TestInstallation;
    municipio = new Municipio(*inst);
    municipio->despesas2018();
    municipio->orcamento2019();
  }
  static void TearDownTestSuite() {
    delete municipio;
    delete inst;
  }
  static TestInstallation* inst;
  static Municipio* municipio;
};
TestInstallation* Consultas::inst = nullptr;
Municipio* Consultas::municipio = nullptr;

TEST_P(Consultas, FindTheRecordsTheyName) {
  const Caso& caso = GetParam();
  QSqlQuery q = fb::exec(caso.seguinte ? municipio->seguinte : municipio->atual, caso.sql());
  QList<int> fichas;
  while (q.next()) fichas << q.value(0).toInt();
  // The rows are sorted before comparing, so each expected list must be ascending, and row order
  // is not what is checked.
  std::sort(fichas.begin(), fichas.end());
  EXPECT_EQ(fichas, caso.fichas) << caso.sql().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Generator, Consultas,
    ::testing::Values(
        Caso{"Section", [] { return statements::expenseSection(kBimestre1, filtro("361")); }, false,
             {101, 102, 103, 104, 112}},
        Caso{"EntityFilter",
             [] {
               ExpenseFilter f = filtro("361");
               // Entity 1 keeps three of the five 361 records, dropping 102 and 112.
               f.entity = 1;
               return statements::expenseSection(kBimestre1, f);
             },
             false, {101, 103, 104}},
        Caso{"SubfunctionList",
             [] {
               ExpenseFilter f = filtro("");
               f.subfunction = Subfunction{QString(), true};
               return statements::expenseSection(kBimestre1, f);
             },
             false, {110, 111, 113, 114}},
        Caso{"SubfunctionWithApostrophe", [] { return statements::expenseSection(kBimestre1, filtro("36'1")); },
             false, {}},
        Caso{"CrecheColumn",
             [] {
               ExpenseFilter f = filtro("365");
               f.column = InfantColumn::Creche;
               return statements::expenseSection(kBimestre1, f);
             },
             false, {108}},
        Caso{"PreEscolaColumn",
             [] {
               ExpenseFilter f = filtro("365");
               f.column = InfantColumn::PreEscola;
               return statements::expenseSection(kBimestre1, f);
             },
             false, {}},
        Caso{"SourceList",
             [] {
               ExpenseFilter f = filtro("361");
               f.resource = statements::ownResourcesBySource({"0001"});
               return statements::expenseSection(kBimestre1, f);
             },
             false, {101, 102, 112}},
        Caso{"SourceWithApostrophe",
             [] {
               ExpenseFilter f = filtro("361");
               // Pasted into SQL as it stands, the second value would close the string and add a
               // condition true for every row; the empty result shows that both stay literal
               // values.
               f.resource = statements::ownResourcesBySource({"00'01", "x') OR ('1'='1"});
               return statements::expenseSection(kBimestre1, f);
             },
             false, {}},
        Caso{"LinkGroups",
             [] {
               ExpenseFilter f = filtro("361");
               // The group with an apostrophe matches nothing, so only group 003 and its ficha 103
               // remain.
               f.resource = statements::linkedResourcesByGroup({"003", "0'3"});
               return statements::expenseSection(kBimestre1, f);
             },
             false, {103}},
        Caso{"EmptyCodeListMatchesNothing",
             [] {
               ExpenseFilter f = filtro("361");
               // With true, an empty code list matches no row; with false, as in the next case, it
               // excludes none, so all five 361 records stay.
               f.salary = statements::salaryByLink({}, true);
               return statements::expenseSection(kBimestre1, f);
             },
             false, {}},
        Caso{"EmptyCodeListExcludesNothingLinked",
             [] {
               ExpenseFilter f = filtro("361");
               f.salary = statements::salaryBySource({}, false);
               return statements::expenseSection(kBimestre1, f);
             },
             false, {101, 102, 103, 104, 112}},
        Caso{"SalaryLinks",
             [] {
               ExpenseFilter f = filtro("361");
               f.salary = statements::salaryByLink({"002005"}, true);
               return statements::expenseSection(kBimestre1, f);
             },
             false, {104}},
        Caso{"FollowingYearAccount",
             [] { return statements::expenseFollowingYear(kBimestre1, filtro("361"), "33190110000"); }, true, {201}},
        Caso{"FollowingYearAccountWithApostrophe",
             [] { return statements::expenseFollowingYear(kBimestre1, filtro("361"), "3319'0110000"); }, true, {}},
        Caso{"FollowingYearEntity",
             [] {
               ExpenseFilter f = filtro("361");
               // Entity 2 has no budget record on that account in 2019, so nothing comes back.
               f.entity = 2;
               return statements::expenseFollowingYear(kBimestre1, f, "33190110000");
             },
             true, {}},
        Caso{"FundebRecordsOfOneKind",
             [] {
               ExpenseFilter f = filtro("361", {"FM", "FO"});
               f.resource = statements::ownResourcesBySource({"0001"});  // the copy looks at every resource
               // Asked for the kind FO, the query returns fichas 105 and 107 only.
               return statements::fundebRecords(kBimestre1, f, "FO");
             },
             false, {105, 107}}),
    [](const auto& info) { return std::string(info.param.nome); });

}  // namespace

namespace {

// An expense query's condition as the predicates the reading plan asks each record once: every clause that
// stands alone on its own (the types and the sub-function marked as reading the codes alone), and the whole
// condition as one predicate where a clause would change meaning once cut from the others.
TEST(PartesDaCondicao, EachClauseThatStandsAloneIsAPredicateOfItsOwn) {
  struct Caso {
    const char* nome;
    QString recurso;
    QString salario;
    QStringList partes;  // empty: the whole condition is one predicate
  };
  // These are the texts the first two predicates must have: the types and the sub-function of
  // filtro.
  const QString tipos = QStringLiteral("(D.TIPO IN ('EI','EF','NV'))");
  const QString sub = QStringLiteral("(D.SUBFUNCAO = '361')");
  const QList<Caso> casos = {
      {"no resource", {}, {}, {tipos, sub}},
      {"a state's rule", statements::ownResourcesByRule(" ( CAST(D.FONGRUPO AS INTEGER) IN (1,4,91,94) ) "), {},
       {tipos, sub, "( CAST(D.FONGRUPO AS INTEGER) IN (1,4,91,94) )"}},
      {"its opposite and a salary clause",
       statements::linkedResourcesByRule(" ( CAST(D.FONGRUPO AS INTEGER) IN (1,4,91,94) ) "),
       statements::salaryByLink({"220000"}, false),
       {tipos, sub, "NOT ( CAST(D.FONGRUPO AS INTEGER) IN (1,4,91,94) )", "((D.VINGRUPO||D.VINCODIGO) NOT IN ('220000'))"}},
      {"link groups", statements::linkedResourcesByGroup({"003", "004"}), {},
       {tipos, sub, "( (D.VINGRUPO = '003') OR  (D.VINGRUPO = '004') )"}},
      {"a parenthesis inside a quoted value", "AND (D.FONCODIGO = ')''(')", {}, {tipos, sub, "(D.FONCODIGO = ')''(')"}},
      {"an OR outside any parenthesis", "AND (D.FONCODIGO = '1') OR (D.FONCODIGO = '2')", {}, {}},
      {"two clauses in one", "AND (D.FONCODIGO = '1') AND (D.VINGRUPO = '2')", {}, {}},
      {"a clause without AND", "(D.FONCODIGO = '1')", {}, {}},
      {"a quote left open", "AND (D.FONCODIGO = ')", {}, {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The resource and salary texts go in as they stand, so malformed clauses reach the splitter
    // unchanged.
    ExpenseFilter f = filtro(QStringLiteral("361"));
    f.resource = c.recurso;
    f.salary = c.salario;
    const QList<statements::ConditionPart> partes = statements::expenseConditionParts(f);
    QStringList textos;
    QList<bool> porCodigos;
    for (const statements::ConditionPart& p : partes) {
      textos << p.predicate;
      porCodigos << p.byCodes;
    }
    // When a clause cannot stand apart (an OR outside parentheses, two clauses in one, no leading
    // AND, an open quote), the single predicate is the whole condition and is not marked as
    // reading codes alone.
    if (c.partes.isEmpty()) {
      EXPECT_EQ(textos, QStringList{statements::expenseCondition(f)});
      EXPECT_EQ(porCodigos, QList<bool>{false});
    } else {
      EXPECT_EQ(textos, c.partes);
      QList<bool> esperados(c.partes.size(), false);
      // Only the types and the sub-function are marked as reading the codes alone; no resource or
      // salary part is.
      esperados[0] = esperados[1] = true;
      EXPECT_EQ(porCodigos, esperados);
    }
  }
}

}  // namespace
