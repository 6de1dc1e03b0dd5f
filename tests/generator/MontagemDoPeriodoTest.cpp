// The period's rows put together in the program against the engine's own period query on the same
// database: the same fields, values and order, also where the engine sorts and groups by a collation
// that ignores case and accents; where the program cannot be sure of the engine's rows it gives none.
#include <gtest/gtest.h>

#include <QDate>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "db/SuiteAccount.h"
#include "db/SuiteDatabases.h"
#include "generator/PeriodAssembly.h"
#include "platform/db/Firebird.h"

namespace {

using statements::PeriodAmounts;

const QStringList kTipos = {"EI", "EF", "NV", "FM", "FO", "ED", "QE"};
const QStringList kSubfuncoes = {"242", "243", "271", "272", "273", "274", "361", "362", "363", "364", "365",
                                 "366", "367", "368", "392", "695", "722", "812", "813", "121", "122", "123",
                                 "125", "126", "128", "131", "306", "331", "841", "842", "843", "844", "846"};
const QStringList kPorRegistro = {"( CAST(D.FONGRUPO AS INTEGER) IN (1,4,91,94) )", "(D.EDCRECHE = 'S')",
                                  "((D.VINGRUPO||D.VINCODIGO) NOT IN ('220000'))"};

class MontagemDoPeriodo : public ::testing::Test {
 protected:
  void SetUp() override {
    caminhos = suite::demoPaths(pasta.path() + "/demo");
    suite::createDemoInstallation(caminhos.root, {1, 2018, true});
  }
  void TearDown() override {
    for (const QString& nome : abertas) fb::close(nome);
  }

  QSqlDatabase abre(const QString& base) {
    const QString nome = QStringLiteral("montagem-%1").arg(abertas.size());
    abertas << nome;
    return fb::open(fb::ConnectionSettings{base, suite::account(), {}}, nome);
  }

  struct Pedido {
    PeriodAmounts valores = PeriodAmounts::Current;
    std::optional<qint64> entidade;
  };

  // The program's rows (null when it leaves them to the engine) and the engine's, for one request.
  std::pair<std::shared_ptr<ClientDataSet>, std::shared_ptr<ClientDataSet>> ambos(QSqlDatabase db, const Pedido& p) {
    const QVariantMap datas{{":DATAINI", QDate(2018, 1, 1)}, {":DATAFIM", QDate(2018, 12, 31)}};
    ClientDataSet pares(QStringLiteral("qrCodigos"));
    pares.loadFromSql(db, statements::expenseCodeMarks({"(D.TIPO IN ('EI','EF','NV'))"}, kTipos, kSubfuncoes, p.entidade),
                      QVariantList{});
    auto montado = periodassembly::assemble(
        db, {p.valores, kPorRegistro, kTipos, kSubfuncoes, p.entidade, datas, periodassembly::procedureTypes(db), &pares});
    auto motor = std::make_shared<ClientDataSet>(QStringLiteral("qrPeriodo"));
    motor->loadFromSql(db, statements::expensePeriod(p.valores, kPorRegistro, kTipos, kSubfuncoes, p.entidade), datas);
    return {montado, motor};
  }

  static void comparaLinhas(const ClientDataSet& montado, const ClientDataSet& motor) {
    ASSERT_EQ(montado.fields().size(), motor.fields().size());
    for (qsizetype f = 0; f < motor.fields().size(); ++f) {
      const FieldDef& a = montado.fields().at(f);
      const FieldDef& b = motor.fields().at(f);
      EXPECT_EQ(a.name, b.name);
      EXPECT_EQ(a.type, b.type) << b.name.toStdString();
      EXPECT_EQ(a.size, b.size) << b.name.toStdString();
      EXPECT_EQ(a.decimals, b.decimals) << b.name.toStdString();
    }
    ASSERT_EQ(montado.recordCount(), motor.recordCount());
    for (int r = 0; r < motor.recordCount(); ++r)
      for (int c = 0; c < static_cast<int>(motor.fields().size()); ++c) {
        const QVariant a = montado.valueAt(r, c), b = motor.valueAt(r, c);
        EXPECT_TRUE(a.typeId() == b.typeId() && a == b)
            << "row " << r << " " << motor.fields().at(c).name.toStdString() << ": " << a.toString().toStdString()
            << " != " << b.toString().toStdString();
      }
  }

  QTemporaryDir pasta;
  suite::DemoPaths caminhos;
  QStringList abertas;
};

TEST_F(MontagemDoPeriodo, GivesTheRowsFieldsAndOrderOfTheEnginesQuery) {
  struct Caso {
    const char* nome;
    bool seguinte;
    Pedido pedido;
  };
  for (const Caso& caso : {Caso{"current year, every entity", false, {PeriodAmounts::Current, {}}},
                           Caso{"current year, entity 1", false, {PeriodAmounts::Current, 1}},
                           Caso{"following year's appropriation", true, {PeriodAmounts::Appropriation, {}}}}) {
    SCOPED_TRACE(caso.nome);
    QSqlDatabase db = abre(caso.seguinte ? caminhos.following : caminhos.exercise);
    db.transaction();
    const auto [montado, motor] = ambos(db, caso.pedido);
    ASSERT_TRUE(montado);
    EXPECT_GT(motor->recordCount(), 20);
    comparaLinhas(*montado, *motor);
    db.rollback();
  }
}

// Names and accounts under a collation that ignores case and accents, so that the engine's order is not
// the order of their bytes; a record whose two categories share an account under two names; an account
// left blank (null), which the engine sorts first.
TEST_F(MontagemDoPeriodo, SortsAndGroupsByTheEnginesCollation) {
  QSqlDatabase db = abre(caminhos.exercise);
  fb::runScript(db,
                "CREATE DOMAIN D_NOME_CI AS VARCHAR(60) CHARACTER SET WIN1252 COLLATE WIN_PTBR;\n"
                "CREATE DOMAIN D_CONTA_CI AS VARCHAR(25) CHARACTER SET WIN1252 COLLATE WIN_PTBR;\n"
                "COMMIT;\n"
                "ALTER TABLE TABCATEC ALTER COLUMN NOME TYPE D_NOME_CI;\n"
                "ALTER TABLE TABCATEC ALTER COLUMN CONTA_SIOPE TYPE D_CONTA_CI;\n"
                "COMMIT;\n");
  const auto muda = [&](const char* catec, const QVariant& nome, const QVariant& conta) {
    QSqlQuery q = fb::exec(db, "UPDATE TABCATEC SET NOME = ?, CONTA_SIOPE = ? WHERE CATEC = ?", {nome, conta, catec});
    ASSERT_EQ(q.numRowsAffected(), 1) << catec;
  };
  db.transaction();
  // Record 41 moves on both of these: one account, two names (in bytes "Material" before "Ábaco").
  muda("3.3.90.30.00", "Material de consumo", "a3339");
  muda("3.3.90.30.07", QString::fromUtf8("Ábaco"), "a3339");
  muda("3.1.90.11.00", "vencimentos", "B3319");  // "B..." before "a..." in bytes, after them here
  muda("3.1.90.13.00", "Obrigações", QVariant());
  db.commit();

  db.transaction();
  const auto [montado, motor] = ambos(db, {});
  ASSERT_TRUE(montado);
  comparaLinhas(*montado, *motor);
  db.rollback();

  // The same name written two ways within one group: the engine shows one of them, which the program
  // cannot tell, so it leaves the rows to the engine.
  db.transaction();
  muda("3.3.90.30.07", "MATERIAL DE CONSUMO", "a3339");
  db.commit();
  db.transaction();
  EXPECT_FALSE(ambos(db, {}).first);
  db.rollback();
}

// A sum reaches the rows as the driver reads the engine's own sums.
TEST_F(MontagemDoPeriodo, SumsReadAsTheDriverReadsTheEngines) {
  QSqlDatabase db = abre(caminhos.exercise);
  const QList<qint64> unidades = {0, 1, -1, 5, 7, 10, 29, 57, 99, 101, 333, -4567, 110011, 123456789, 8000000000,
                                  -144115188075855, 999999999999999, 166108131, 74433332900, 3};
  QStringList colunas;
  for (const qint64 u : unidades) colunas << QStringLiteral("CAST(%1 AS NUMERIC(18,2)) / 100").arg(u);
  QSqlQuery q = fb::exec(db, "SELECT " + colunas.join(", ") + " FROM RDB$DATABASE");
  ASSERT_TRUE(q.next());
  for (qsizetype i = 0; i < unidades.size(); ++i)
    EXPECT_EQ(q.value(int(i)).toDouble(), periodassembly::asDriverReads(unidades[i], 2)) << unidades[i];
}

}  // namespace

// The marks of a record come back one character per predicate, as a number for a few predicates and as a
// text for many.
TEST_F(MontagemDoPeriodo, MarksOfFewAndOfManyPredicates) {
  QSqlDatabase db = abre(caminhos.exercise);
  QSqlQuery menor = fb::exec(db, "SELECT MIN(FICHA) FROM DESDIS WHERE FUNCAO = '12' AND EXTRA = 'N'");
  ASSERT_TRUE(menor.next());
  const QString alvo = menor.value(0).toString();
  for (const int pares : {1, 31, 40}) {
    SCOPED_TRACE(pares * 2);
    QStringList predicados;
    QByteArray esperadoAlvo, esperadoOutros;
    for (int i = 0; i < pares; ++i) {
      predicados << "(D.FICHA = " + alvo + ")" << "(D.FICHA <> " + alvo + ")";
      esperadoAlvo += "10";
      esperadoOutros += "01";
    }
    ClientDataSet marcas(QStringLiteral("qrMarcas"));
    marcas.loadFromSql(db, statements::expenseMarks(predicados, kTipos, kSubfuncoes, {}), QVariantList{});
    ASSERT_GT(marcas.recordCount(), 1);
    for (int r = 0; r < marcas.recordCount(); ++r)
      EXPECT_EQ(statements::marksOf(marcas.valueAt(r, 3), predicados.size()),
                marcas.valueAt(r, 0).toString() == alvo ? esperadoAlvo : esperadoOutros);
  }
}
