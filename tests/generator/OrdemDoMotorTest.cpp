// Rows that tie on a query's sort keys, many of them: the demo municipality at a scale where the FUNDEB
// records of sub-function 361 share one account by the hundreds, so the engine sorts them in several
// batches. The run's own plan gives each query the rows the query itself gives, in the same order,
// without running the procedure again.
#include <gtest/gtest.h>

#include <QMap>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>

#include "data/Configuracao.h"
#include "db/SuiteAccount.h"
#include "db/SuiteDatabases.h"
#include "LiteralPlan.h"
#include "generator/ReadingPlan.h"
#include "platform/db/Firebird.h"

namespace {

using statements::ExpenseFilter;

// The query's rows in order, each as what the merge takes from the first row of its sort keys (sub-function,
// account, description, SIOPE field, type), and every row with every value, in any order: where rows tie
// on the sort keys and agree in all the merge takes, their order is left open.
struct Linhas {
  QStringList ordem;
  QStringList todas;
  bool operator==(const Linhas&) const = default;
};

void PrintTo(const Linhas& l, std::ostream* os) { *os << l.ordem.join('\n').toStdString(); }

Linhas linhas(const QueryRows& l) {
  Linhas out;
  const ClientDataSet& d = *l.data;
  const auto valores = [&](int r, std::initializer_list<const char*> campos) {
    QStringList v;
    for (const char* campo : campos) {
      const int c = d.fieldIndex(QString::fromLatin1(campo));
      v << (c < 0 ? QStringLiteral("-") : d.valueAt(r, c).toString());
    }
    return v.join('|');
  };
  for (const int r : l.rows) {
    out.ordem << valores(r, {"SUBFUNCAO", "CODIGO", "NOME", "SIOPE_ID", "CAMPO_PLANILHA", "TIPO"});
    out.todas << valores(r, {"FICHA", "CATEC", "SUBFUNCAO", "NOME", "SIOPE_ID", "CAMPO_PLANILHA", "TIPO", "CODIGO",
                             "DOT_ATUAL", "EMPENHADO", "LIQUIDADO", "PAGO"});
  }
  out.todas.sort();
  return out;
}

TEST(OrdemDoMotor, ManyTiedRowsComeAsTheQueryOverTheProcedureGivesThem) {
  QTemporaryDir pasta;
  const suite::DemoPaths caminhos = suite::demoPaths(pasta.path() + "/demo");
  suite::createDemoInstallation(caminhos.root, {200, 2018, true});
  const Periodo periodo = Periodo::doBimestre(QStringLiteral("6"), 2018);
  const auto abre = [](const QString& base, const QString& nome) {
    return fb::open(fb::ConnectionSettings{base, suite::account(), {}}, nome);
  };
  QSqlDatabase atual = abre(caminhos.exercise, QStringLiteral("ordem-atual"));
  QSqlDatabase seguinte = abre(caminhos.following, QStringLiteral("ordem-seguinte"));

  struct Caso {
    const char* nome;
    ExpenseFilter filtro;
  };
  const QList<Caso> casos = {
      {"FUNDEB, sub-function 361", ExpenseFilter{{"FM", "FO"}, {QStringLiteral("361"), false}, {}, {}, {}, {}}},
      {"own resources, the sub-function list", ExpenseFilter{{"EI", "EF", "NV"}, {QString(), true}, {}, {}, {}, {}}},
      {"every type, sub-function 365 (creche)",
       ExpenseFilter{{"EF", "EI", "ED", "NV", "QE", "FM", "FO"}, {QStringLiteral("365"), false}, {}, {},
                     statements::InfantColumn::Creche, {}}},
  };
  {
    LiteralPlan literal(periodo, [&] { return atual; }, [&] { return seguinte; });
    CombinedPlan conjunto(periodo, caminhos.exercise, [&] { return seguinte; });
    // The set plan reads the procedure once per database, however the rows tie; the literal plan once
    // per query of its own.
    QMap<QString, int> doConjunto;
    int peloMotor = 0;  // statements that ask the engine's order over the rows' keys
    bool contando = false;
    fb::setStatementObserver([&](const fb::Statement& s) {
      if (!contando) return;
      if (s.sql.contains(QLatin1String("DESPESA_NIVEL("))) ++doConjunto[s.connection];
      if (s.sql.contains(QLatin1String("KEYS_N"))) ++peloMotor;
    });
    conjunto.announce([&] {
      ReadingPlan::Announcement a;
      for (const Caso& c : casos) {
        a.currentQueries << c.filtro;
        a.followingQueries << c.filtro;
      }
      return a;
    });
    qsizetype fundeb = 0;
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.nome);
      const Linhas esperadas = linhas(literal.section(c.filtro));
      ASSERT_FALSE(esperadas.todas.isEmpty());
      contando = true;
      EXPECT_EQ(linhas(conjunto.section(c.filtro)), esperadas);
      contando = false;
      if (fundeb == 0) fundeb = esperadas.todas.size();
      // The following year's appropriation of the account most records share.
      QMap<QString, int> porConta;
      for (const QString& l : esperadas.todas) ++porConta[l.section('|', 7, 7)];
      const QString conta = std::max_element(porConta.begin(), porConta.end()).key();
      const Linhas seguintes = linhas(literal.followingYearBudget(c.filtro, conta));
      contando = true;
      EXPECT_EQ(linhas(conjunto.followingYearBudget(c.filtro, conta)), seguintes);
      contando = false;
    }
    fb::setStatementObserver({});
    EXPECT_GT(peloMotor, 0);
    EXPECT_EQ(doConjunto.size(), 2);
    for (auto it = doConjunto.cbegin(); it != doConjunto.cend(); ++it) EXPECT_EQ(it.value(), 1) << it.key().toStdString();
    // The FUNDEB query's records of two types share one account by the hundreds: more rows than the
    // engine sorts in one batch of memory.
    EXPECT_GE(fundeb, 1200);
  }
  atual = QSqlDatabase();
  seguinte = QSqlDatabase();
  fb::close(QStringLiteral("ordem-atual"));
  fb::close(QStringLiteral("ordem-seguinte"));
}

}  // namespace

namespace {

// The database pages an attachment has read so far (fetched from the page cache or the disk), asked
// through a connection of the test's own, each time in a new snapshot of the monitoring tables.
qint64 paginasLidas(QSqlDatabase monitor, qint64 anexo) {
  monitor.transaction();
  QSqlQuery q = fb::exec(monitor,
                         "SELECT I.MON$PAGE_FETCHES FROM MON$ATTACHMENTS A INNER JOIN MON$IO_STATS I "
                         "ON I.MON$STAT_ID = A.MON$STAT_ID WHERE A.MON$ATTACHMENT_ID = ?",
                         {anexo});
  const qint64 lidas = q.next() ? q.value(0).toLongLong() : -1;
  q = QSqlQuery();
  monitor.commit();
  return lidas;
}

qint64 anexo(QSqlDatabase db) {
  QSqlQuery q = fb::exec(db, "SELECT CURRENT_CONNECTION FROM RDB$DATABASE");
  return q.next() ? q.value(0).toLongLong() : -1;
}

}  // namespace

// The query over its rows' keys reads each record and category by its key: at scale 50 the linked-resource
// query of sub-function 361 (rows of several names in one account) costs, with the period's own read, less
// than twice its read over the procedure. (Left to choose, the engine joined those rows to DESDIS and
// TABCATEC by scanning both tables once per row: some hundred times the procedure's pages.)
TEST(OrdemDoMotor, TiedRowsReachTheirRecordsByKey) {
  QTemporaryDir pasta;
  const suite::DemoPaths caminhos = suite::demoPaths(pasta.path() + "/demo");
  suite::createDemoInstallation(caminhos.root, {50, 2018, true});
  const Periodo periodo = Periodo::doBimestre(QStringLiteral("6"), 2018);
  const fb::ConnectionSettings base{caminhos.exercise, suite::account(), {}};
  QSqlDatabase atual = fb::open(base, QStringLiteral("chave-atual"));
  QSqlDatabase monitor = fb::open(base, QStringLiteral("chave-monitor"));
  const ExpenseFilter vinculado{{"EF", "EI", "ED", "NV"},
                                {QStringLiteral("361"), false},
                                statements::linkedResourcesByRule(" ( CAST(D.FONGRUPO AS INTEGER) IN (1,4,91,94) ) "),
                                {},
                                statements::InfantColumn::None,
                                statements::salaryByLink({QStringLiteral("220000")}, false)};
  {
    LiteralPlan literal(periodo, [&] { return atual; }, [&] { return atual; });
    CombinedPlan conjunto(periodo, caminhos.exercise, [&] { return atual; });
    conjunto.announce([&] { return ReadingPlan::Announcement{{vinculado}, {}}; });
    int peloMotor = 0;
    fb::setStatementObserver([&](const fb::Statement& s) {
      if (s.sql.contains(QLatin1String("KEYS_N"))) ++peloMotor;
    });
    const qint64 doLiteral = anexo(atual), doConjunto = anexo(conjunto.current());
    qint64 antes = paginasLidas(monitor, doLiteral);
    const Linhas esperadas = linhas(literal.section(vinculado));
    const qint64 peloProcedimento = paginasLidas(monitor, doLiteral) - antes;
    antes = paginasLidas(monitor, doConjunto);
    EXPECT_EQ(linhas(conjunto.section(vinculado)), esperadas);
    const qint64 peloConjunto = paginasLidas(monitor, doConjunto) - antes;
    fb::setStatementObserver({});
    ASSERT_FALSE(esperadas.todas.isEmpty());
    EXPECT_GT(peloMotor, 0);
    ASSERT_GT(peloProcedimento, 0);
    EXPECT_LT(peloConjunto, 2 * peloProcedimento) << peloConjunto << " pages against " << peloProcedimento;
  }
  atual = QSqlDatabase();
  monitor = QSqlDatabase();
  fb::close(QStringLiteral("chave-atual"));
  fb::close(QStringLiteral("chave-monitor"));
}
