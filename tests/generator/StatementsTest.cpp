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

const Periodo kBimestre1 = Periodo::doBimestre("1", 2018);
const QStringList kProprios = {"EI", "EF", "NV"};

ExpenseFilter filtro(const QString& subfuncao, const QStringList& tipos = kProprios) {
  ExpenseFilter f;
  f.types = tipos;
  f.subfunction = Subfunction{subfuncao, false};
  return f;
}

struct Caso {
  const char* nome;
  std::function<QString()> sql;
  bool seguinte;       // run on the following year's database
  QList<int> fichas;   // FICHA of the rows, in order
};

class Consultas : public ::testing::TestWithParam<Caso> {
 public:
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
               f.resource = statements::ownResourcesBySource({"00'01", "x') OR ('1'='1"});
               return statements::expenseSection(kBimestre1, f);
             },
             false, {}},
        Caso{"LinkGroups",
             [] {
               ExpenseFilter f = filtro("361");
               f.resource = statements::linkedResourcesByGroup({"003", "0'3"});
               return statements::expenseSection(kBimestre1, f);
             },
             false, {103}},
        Caso{"EmptyCodeListMatchesNothing",
             [] {
               ExpenseFilter f = filtro("361");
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
               f.entity = 2;
               return statements::expenseFollowingYear(kBimestre1, f, "33190110000");
             },
             true, {}},
        Caso{"FundebRecordsOfOneKind",
             [] {
               ExpenseFilter f = filtro("361", {"FM", "FO"});
               f.resource = statements::ownResourcesBySource({"0001"});  // the copy looks at every resource
               return statements::fundebRecords(kBimestre1, f, "FO");
             },
             false, {105, 107}}),
    [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
