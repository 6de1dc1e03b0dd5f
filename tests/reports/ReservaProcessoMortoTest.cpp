// The suite's reserve flag CADCLI.RD_DESPESANIVEL stays as it was stored however the expense report's
// process ends: here `siope-gerador relatorio despesa` is killed with SIGKILL while its query runs (the
// expense procedure made slow in this test's database, so that "while" is certain), and the flag is read
// from another connection during the query and after the kill.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QThread>
#include <csignal>

#include "Comparativo.h"
#include "TestInstallation.h"
#include "platform/db/Firebird.h"

namespace {

// The expense procedure of our schema, as the script creates it.
QString procedimentoDespesa() {
  QFile f(QStringLiteral(QUAX_DB_DIR "/schema/exercise.sql"));
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QString script = QString::fromUtf8(f.readAll());
  const int inicio = script.indexOf("CREATE PROCEDURE DESPESA_NIVEL");
  const int fim = script.indexOf("END^", inicio);
  return inicio < 0 || fim < 0 ? QString() : script.mid(inicio, fim + 3 - inicio);
}

// The same procedure, with `voltas` idle turns before its first row: long enough to be seen running, and
// bounded (a server goes on with a dead client's query until it has a row to send).
QString procedimentoLento(int voltas) {
  QString p = procedimentoDespesa();
  p.replace("CREATE PROCEDURE", "ALTER PROCEDURE");
  const QString declaracao = "DECLARE VARIABLE COM_RESERVA VARCHAR(1) = 'T';";
  p.replace(declaracao, declaracao + "\nDECLARE VARIABLE VOLTAS INTEGER = 0;");
  p.replace("\nBEGIN\n", QString("\nBEGIN\n  WHILE (VOLTAS < %1) DO VOLTAS = VOLTAS + 1;\n").arg(voltas));
  return p;
}

// Runs it as the schema script does (the procedure's own ":NAME" variables are no placeholders).
void altera(QSqlDatabase db, const QString& procedimento) {
  fb::runScript(db, "SET TERM ^ ;\n" + procedimento + "^\nSET TERM ; ^\n");
}

QVariant reserva(QSqlDatabase db) {
  QSqlQuery q = fb::exec(db, "SELECT RD_DESPESANIVEL FROM CADCLI");
  return q.next() ? q.value(0) : QVariant();
}

// Whether another connection is running a statement over the expense procedure right now.
bool consultaEmAndamento(QSqlDatabase db) {
  QSqlQuery q = fb::exec(db, "SELECT COUNT(*) FROM MON$STATEMENTS S WHERE S.MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                             "AND S.MON$STATE = 1 AND S.MON$SQL_TEXT CONTAINING 'DESPESA_NIVEL'");
  return q.next() && q.value(0).toInt() > 0;
}

QString texto(const QVariant& v) { return v.isNull() ? QStringLiteral("<NULL>") : v.toString(); }

}  // namespace

TEST(ReservaProcessoMorto, SigkillDuringTheQueryLeavesTheFlagAsItWasStored) {
  TestInstallation inst;
  comparativo::cria(inst);
  QSqlDatabase db = inst.openCurrent();
  const QString lento = procedimentoLento(20000000);
  ASSERT_TRUE(lento.startsWith("ALTER PROCEDURE DESPESA_NIVEL") && lento.contains("WHILE (VOLTAS < 20000000)"))
      << lento.left(400).toStdString();
  altera(db, lento);
  const QStringList argumentos = {"relatorio", "despesa", "--pasta-ini", inst.progFolder(), "--de", "01/01/2018",
                                  "--ate", "31/12/2018", "--agrupar", "funcao", "--pdf", inst.root() + "despesa.pdf"};

  // Stored NULL: the report counts reserve commitments and sets "T"; stored "S": it sets "F".
  for (const QVariant& gravado : {QVariant(QMetaType(QMetaType::QString)), QVariant(QStringLiteral("S"))}) {
    SCOPED_TRACE(texto(gravado).toStdString());
    fb::exec(db, "UPDATE CADCLI SET RD_DESPESANIVEL = ?", {gravado});

    QProcess relatorio;
    relatorio.setProcessChannelMode(QProcess::ForwardedChannels);
    relatorio.start(QStringLiteral(QUAX_SIOPE_GERADOR), argumentos);
    ASSERT_TRUE(relatorio.waitForStarted());
    QElapsedTimer relogio;
    relogio.start();
    bool viu = false;
    while (!(viu = consultaEmAndamento(db)) && relatorio.state() == QProcess::Running && relogio.elapsed() < 60000)
      QThread::msleep(20);
    ASSERT_TRUE(viu) << "the report's query was never seen running";
    // Nobody else sees the report's setting while it runs.
    EXPECT_EQ(texto(reserva(db)), texto(gravado));

    ::kill(pid_t(relatorio.processId()), SIGKILL);
    // Reaped before anything asks the database: the engine's lock manager takes a process that is still
    // there (a zombie) as alive, and would wait for the locks it held.
    ASSERT_TRUE(relatorio.waitForFinished(30000));
    EXPECT_EQ(relatorio.exitStatus(), QProcess::CrashExit);
    EXPECT_FALSE(QFile::exists(inst.root() + "despesa.pdf"));
    EXPECT_EQ(texto(reserva(db)), texto(gravado));

    // The killed process holds nothing: the next report runs to its end and leaves the flag alone too.
    QProcess outro;
    outro.setProcessChannelMode(QProcess::ForwardedChannels);
    outro.start(QStringLiteral(QUAX_SIOPE_GERADOR), argumentos);
    ASSERT_TRUE(outro.waitForFinished(120000));
    EXPECT_EQ(outro.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(outro.exitCode(), 0);
    EXPECT_TRUE(QFile::exists(inst.root() + "despesa.pdf"));
    EXPECT_EQ(texto(reserva(db)), texto(gravado));
    QFile::remove(inst.root() + "despesa.pdf");
  }
}
