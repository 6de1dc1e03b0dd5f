// Both comparative reports written as spreadsheets by siope-gerador as a Brazilian user runs it
// (LANG=pt_BR.UTF-8), opened with a strict reader under the same settings: every number reads, and the
// totals are the report's, to the cent.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <cmath>

#include "Conferencia.h"
#include "LeitorPlanilha.h"
#include "TestInstallation.h"
#include "platform/db/Firebird.h"

namespace {

// Status stays -1 when the program did not end or ended by a crash; saida holds the program's
// output, with stdout and stderr together.
struct Resultado {
  int status = -1;
  QString saida;
};

// The program, with the databases closed in this process.
Resultado roda(const QStringList& args) {
  // Only connections whose names start with "fixture-" are closed, and fb::close is given each one
  // by name; any other connection in this process stays open while the program runs.
  for (const QString& nome : QSqlDatabase::connectionNames())
    if (nome.startsWith(QLatin1String("fixture-"))) fb::close(nome);
  QProcess p;
  // The child gets the environment from leitor_planilha::ambienteBrasileiro(), so it writes
  // numbers with the same settings the strict reader uses later.
  p.setProcessEnvironment(leitor_planilha::ambienteBrasileiro());
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QStringLiteral(QUAX_SIOPE_GERADOR), args);
  Resultado r;
  // The program gets at most 180000 ms. On timeout it is killed and waited for once more before
  // returning, so the result is status -1 with "(did not end)".
  if (!p.waitForFinished(180000)) {
    p.kill();
    p.waitForFinished();
    r.saida = "(did not end)";
    return r;
  }
  // A crash counts as -1 rather than its exit code, so ASSERT_EQ(status, 0) fails for it just as
  // it does for a non-zero exit.
  r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  // The channels are merged, so this text also holds stderr; the assertions print it when the
  // status is not 0.
  r.saida = QString::fromUtf8(p.readAllStandardOutput());
  return r;
}

// Expected values are written as whole cents and divided once. For example, 839410230 becomes the
// double nearest 8394102.30, which is what a cell reading "8394102.3" parses to.
double centavos(qint64 c) { return double(c) / 100; }
// Rounds to the nearest cent. For example, 8393389.966000001 * 100 = 839338996.6, which rounds to
// 839338997 and gives 8393389.97.
double emCentavos(double v) { return std::round(v * 100) / 100; }

class Planilha : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without the locale, the child and the reader would not run under Brazilian settings, so the
    // test stops here.
    ASSERT_TRUE(leitor_planilha::temLocaleBrasileiro()) << "pt_BR.UTF-8 is not installed (scripts/install-deps.sh)";
  }
  // Every number of the sheet is written to the cent at most ("8394102.3", never "8393389.966000001").
  static void centavosNoMaximo(const leitor_planilha::Planilha& p) {
    // The pattern needs an optional minus, digits, a dot and one or two decimals. "8394102.3"
    // matches; "45", "8394102,30" and "8393389.966000001" do not.
    static const QRegularExpression cents(QStringLiteral("^-?[0-9]+\\.[0-9]{1,2}$"));
    for (const QString& n : p.numeros()) EXPECT_TRUE(cents.match(n).hasMatch()) << n.toStdString();
  }
  TestInstallation inst;
};

// Revenue records in cents whose sums carry binary noise.
TEST_F(Planilha, RevenueComparative) {
  {
    QSqlDatabase db = inst.openCurrent();
    fb::exec(db, "INSERT INTO TABEMPRESA (EMPRESA, NOME, MNOME, TIPO) VALUES (1, 'PREFEITURA DE TESTE', 'T', '1')");
    fb::exec(db, "INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME) VALUES ('001', 'LIVRE')");
    fb::exec(db, "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1', 'RECEITAS CORRENTES')");
    fb::exec(db, "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('2', 'RECEITAS DE CAPITAL')");
    // The forecasts add up to 349435.55 + 3000000.10 + 5043954.32 + 712.33 = 8394102.30.
    const QList<QVariantList> fichas = {{1, "1112.01.00.00", 349435.55},
                                        {2, "1112.02.00.00", 3000000.10},
                                        {3, "1113.01.00.00", 5043954.32},
                                        {4, "2421.01.00.00", 712.33}};
    for (const QVariantList& f : fichas)
      fb::exec(db, "INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, EXTRA, TIPO, PREVISAO, VINGRUPO) "
                   "VALUES (?, ?, 1, 'N', 'OR', ?, '001')", f);
    // Every date falls between 01/03 and 30/06, so the period total equals the accumulated one.
    // The 0.10 and 0.20 of ficha 3 are a pair whose double sum is not exactly 0.30.
    const QList<QVariantList> arrecadacoes = {{1, QDate(2018, 3, 10), 123456.78}, {2, QDate(2018, 4, 1), 2830000.00},
                                              {3, QDate(2018, 5, 5), 0.10},       {3, QDate(2018, 5, 6), 0.20},
                                              {4, QDate(2018, 6, 30), 45.67}};
    int n = 0;
    for (const QVariantList& a : arrecadacoes)
      fb::exec(db, "INSERT INTO RECEIT (LANCAMENTO, FICHA, DTLAN, VAREC) VALUES (?, ?, ?, ?)", QVariantList{++n} + a);
  }
  const QString xlsx = inst.root() + "receita.xlsx";
  const Resultado r = roda({"relatorio", "receita", "--pasta-ini", inst.progFolder(), "--de", "01/03/2018", "--ate",
                            "30/06/2018", "--agrupar", "N1", "--xlsx", xlsx});
  ASSERT_EQ(r.status, 0) << r.saida.toStdString();
  const leitor_planilha::Planilha p = leitor_planilha::lePlanilha(xlsx);
  ASSERT_TRUE(p.lida) << p.erro.toStdString();
  // Forecast 8394102.30, collected 2953502.75 (all in the period), still to collect 5440599.55.
  EXPECT_EQ(p.numerosDaLinha("TOTAL"), QList<double>({centavos(839410230), centavos(839410230), centavos(295350275),
                                                      centavos(295350275), centavos(544059955)}));
  centavosNoMaximo(p);
}

TEST_F(Planilha, ExpenseComparative) {
  comparativo::cria(inst);
  QString rd;
  {
    // Reads the stored reserve flag. A blank flag or one starting with 'T' turns the reserve on
    // for the expected totals.
    QSqlQuery q = fb::exec(inst.openCurrent(), "SELECT RD_DESPESANIVEL FROM CADCLI");
    ASSERT_TRUE(q.next());
    rd = q.value(0).toString().trimmed();
  }
  conferencia::Opcoes o = conferencia::opcoes({"Função"});
  o.reserva = rd.isEmpty() || rd.startsWith('T');
  const conferencia::Esperado esperado = conferencia::esperado(o);
  QList<double> total;
  // The sheet holds at most two decimals, so the expected totals are rounded to the cent before
  // they are compared.
  for (double v : esperado.total) total << emCentavos(v);

  const QString xlsx = inst.root() + "despesa.xlsx";
  const Resultado r = roda({"relatorio", "despesa", "--pasta-ini", inst.progFolder(), "--de", "01/02/2018", "--ate",
                            "28/02/2018", "--agrupar", "funcao", "--xlsx", xlsx});
  ASSERT_EQ(r.status, 0) << r.saida.toStdString();
  const leitor_planilha::Planilha p = leitor_planilha::lePlanilha(xlsx);
  ASSERT_TRUE(p.lida) << p.erro.toStdString();
  EXPECT_EQ(p.numerosDaLinha("TOTAL"), total);
  centavosNoMaximo(p);
}

}  // namespace
