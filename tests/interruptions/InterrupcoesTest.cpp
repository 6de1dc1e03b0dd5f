// Every command stops on SIGINT/SIGTERM at once, and a save never waits without end for a row another user
// holds: siope-gerador run as a user runs it, against the fixture municipality, with real signals and a
// second connection that holds rows in an open transaction.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QThread>
#include <csignal>
#include <functional>
#include <sys/types.h>

#include "Municipio.h"
#include "ProcedimentoLento.h"
#include "db/SuiteAccount.h"
#include "platform/db/Firebird.h"
#include "platform/db/WriteTransaction.h"

struct Comando {
  const char* nome;
  const char* procedimento;       // made slow
  std::vector<const char*> args;  // {verb, ...}; "@" is replaced by the output folder
  const char* mensagem;           // printed when interrupted
};

void PrintTo(const Comando& c, std::ostream* os) { *os << c.nome; }

namespace {

struct Resultado {
  bool terminou = false;  // ended by itself within the time given
  bool normal = false;    // by exit(), not killed by a signal
  int status = -1;
  qint64 msDepoisDoSinal = -1;
  QString out, err;
};

std::string mostra(const Resultado& r) { return (r.out + "\n" + r.err).toStdString(); }

// The files of a folder, hidden ones (temporaries) included.
QStringList arquivos(const QString& pasta) {
  return QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

class Interrupcoes : public ::testing::Test {
 public:
  Interrupcoes() {
    municipio = std::make_unique<Municipio>(inst);
    municipio->receitas2018();
    municipio->despesas2018();
    municipio->orcamento2019();
    municipio->listasSiope();
    const QStringList conexoes = {municipio->atual.connectionName(), municipio->seguinte.connectionName()};
    municipio->atual = municipio->seguinte = QSqlDatabase();
    for (const QString& conexao : conexoes) fb::close(conexao);
    pasta = inst.root() + "saida/";
    QDir().mkpath(pasta);
  }

  // A connection of the test's own: the other user.
  QSqlDatabase outroUsuario(const QString& nome = "outro-usuario") {
    return fb::open({inst.currentDatabase(), suite::account(), {}}, nome);
  }

  void lentifica(const QString& procedimento, int ms) {
    QSqlDatabase db = outroUsuario("lentifica");
    tornaLento(db, procedimento, ms);
    db = QSqlDatabase();
    fb::close("lentifica");
  }

  void inicia(QProcess& p, const QStringList& args, const QMap<QString, QString>& ambiente = {}) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "pt_BR.UTF-8");
    for (auto it = ambiente.begin(); it != ambiente.end(); ++it) env.insert(it.key(), it.value());
    p.setProcessEnvironment(env);
    p.start(SIOPE_GERADOR, QStringList{args.first(), "--pasta-ini", inst.progFolder()} + args.mid(1));
    ASSERT_TRUE(p.waitForStarted(10000));
  }

  static Resultado termina(QProcess& p, int ms) {
    Resultado r;
    r.terminou = p.waitForFinished(ms);
    if (!r.terminou) {
      p.kill();
      p.waitForFinished();
    }
    r.normal = p.exitStatus() == QProcess::NormalExit;
    r.status = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
  }

  // Waits until another attachment runs a statement whose text holds `trecho` (or, when empty, any).
  bool esperaComando(QSqlDatabase nossa, const QProcess& p, const QString& trecho) {
    QElapsedTimer relogio;
    relogio.start();
    while (relogio.elapsed() < 60000 && p.state() == QProcess::Running) {
      QSqlQuery q = fb::exec(nossa,
                             "SELECT S.MON$SQL_TEXT FROM MON$STATEMENTS S WHERE S.MON$STATE = 1 "
                             "AND S.MON$ATTACHMENT_ID <> CURRENT_CONNECTION");
      while (q.next())
        if (trecho.isEmpty() || q.value(0).toString().contains(trecho, Qt::CaseInsensitive)) return true;
      QThread::msleep(50);
    }
    return false;
  }

  // Sends `sinal` and waits for the end; how long it took after the signal goes into the result.
  static Resultado sinaliza(QProcess& p, int sinal, int ms = 60000) {
    QElapsedTimer relogio;
    relogio.start();
    ::kill(pid_t(p.processId()), sinal);
    Resultado r = termina(p, ms);
    r.msDepoisDoSinal = relogio.elapsed();
    return r;
  }

  QStringList codigosDaReceita(QSqlDatabase db) {
    QStringList codigos;
    QSqlQuery q = fb::exec(db, "SELECT FICHA, COALESCE(CONTA_SIOPE, '(null)') FROM RECDIS ORDER BY FICHA");
    while (q.next()) codigos << q.value(0).toString() + "=" + q.value(1).toString().trimmed();
    return codigos;
  }

  TestInstallation inst;
  std::unique_ptr<Municipio> municipio;
  QString pasta;
};

// ---- A save and another user's open transaction.

// The other user changed the last revenue row and has not ended the transaction: the save clears every
// row, meets that one, waits the lock timeout and gives up, saying who holds the row; nothing of the save
// stays, and the program ends while the other user still holds the row.
TEST_F(Interrupcoes, ASaveWaitsABoundedTimeForARowAnotherUserHoldsAndSaysWho) {
  fb::setSessionUser("ANA DA SILVA");  // who the other user is, on the connection she opens
  QSqlDatabase outro = outroUsuario();
  const QStringList antes = codigosDaReceita(outro);
  {
    fb::WriteTransaction segura(outro);  // the other user's open transaction
    ASSERT_EQ(segura.execute("UPDATE RECDIS SET CONTA_SIOPE = CONTA_SIOPE WHERE FICHA = 5"), 1);

    QProcess p;
    inicia(p, {"relacionar", "receita", "--limpar", "--gravar"}, {{"QUAX_ESPERA_TRAVA", "2"}});
    const Resultado r = termina(p, 60000);
    ASSERT_TRUE(r.terminou) << "waited for the other user: " << mostra(r);
    ASSERT_TRUE(r.normal) << mostra(r);
    EXPECT_EQ(r.status, 1) << mostra(r);
    EXPECT_TRUE(r.err.contains("Outro usuário está alterando os mesmos registros")) << mostra(r);
    EXPECT_TRUE(r.err.contains("esperar 2 segundos")) << mostra(r);
    EXPECT_TRUE(r.err.contains("usuário ANA DA SILVA")) << mostra(r);
    EXPECT_TRUE(r.err.contains("nada foi gravado")) << mostra(r);
    EXPECT_FALSE(r.out.contains("Gravado.")) << mostra(r);
  }  // the other user's transaction ends (rolled back)
  EXPECT_EQ(codigosDaReceita(outro), antes);  // the rows saved before the wait were undone too
  outro = QSqlDatabase();
  fb::close("outro-usuario");
}

// A signal while the save waits for the other user's row: the command ends at once as interrupted, and
// nothing of the save stays (also with a lock timeout long enough to outlast the test).
TEST_F(Interrupcoes, ASignalBreaksOffASaveThatWaitsForAnotherUser) {
  for (const int sinal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sinal);
    QSqlDatabase outro = outroUsuario();
    const QStringList antes = codigosDaReceita(outro);
    {
      fb::WriteTransaction segura(outro);
      ASSERT_EQ(segura.execute("UPDATE RECDIS SET CONTA_SIOPE = CONTA_SIOPE WHERE FICHA = 5"), 1);
      QProcess p;
      inicia(p, {"relacionar", "receita", "--limpar", "--gravar"}, {{"QUAX_ESPERA_TRAVA", "600"}});
      ASSERT_TRUE(esperaComando(outro, p, "UPDATE RECDIS")) << "the save never reached the held row";
      const Resultado r = sinaliza(p, sinal);
      ASSERT_TRUE(r.terminou) << "ignored the signal: " << mostra(r);
      ASSERT_TRUE(r.normal) << mostra(r);
      EXPECT_EQ(r.status, 128 + sinal) << mostra(r);
      EXPECT_TRUE(r.err.contains("Relacionamento interrompido")) << mostra(r);
      EXPECT_FALSE(r.out.contains("Gravado.")) << mostra(r);
      std::printf("[ medida ] relacionar --gravar waiting for a row: ended %lld ms after signal %d\n",
                  r.msDepoisDoSinal, sinal);
    }  // the other user's transaction ends (rolled back)
    EXPECT_EQ(codigosDaReceita(outro), antes);
    outro = QSqlDatabase();
    fb::close("outro-usuario");
  }
}

// ---- Signals while the engine runs a long statement.

class ComandosLongos : public Interrupcoes, public ::testing::WithParamInterface<Comando> {};

// Each command is stopped while the engine runs its long statement (60 s of work left): it ends at once,
// as interrupted, with nothing under the output's name and no temporary left.
TEST_P(ComandosLongos, StopAtOnceWhileTheEngineRunsTheirStatement) {
  const Comando& c = GetParam();
  lentifica(c.procedimento, 60000);
  QSqlDatabase nossa = outroUsuario("observa");
  int vez = 0;
  for (const int sinal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sinal);
    const QString saida = pasta + QString::number(++vez) + "/";
    QDir().mkpath(saida);
    QStringList args;
    for (const char* a : c.args) args << QString::fromUtf8(a).replace("@", saida);
    QProcess p;
    inicia(p, args);
    ASSERT_TRUE(esperaComando(nossa, p, c.procedimento)) << "never ran " << c.procedimento;
    const Resultado r = sinaliza(p, sinal);
    ASSERT_TRUE(r.terminou) << "ignored the signal: " << mostra(r);
    ASSERT_TRUE(r.normal) << mostra(r);
    EXPECT_EQ(r.status, 128 + sinal) << mostra(r);
    EXPECT_TRUE(r.err.contains(c.mensagem)) << mostra(r);
    // Generous: the statement had a minute of work left; breaking it off takes a fraction of a second.
    EXPECT_LT(r.msDepoisDoSinal, 20000) << "the statement ran on after the signal";
    EXPECT_EQ(arquivos(saida), QStringList()) << "a file was left";
    std::printf("[ medida ] %s: ended %lld ms after signal %d\n", c.nome, r.msDepoisDoSinal, sinal);
  }
  nossa = QSqlDatabase();
  fb::close("observa");
}


INSTANTIATE_TEST_SUITE_P(
    Comandos, ComandosLongos,
    ::testing::Values(
        Comando{"Gerar", "DESPESA_NIVEL", {"gerar", "--bimestre", "1", "--saida", "@SIOPE.csv"}, "Geração interrompida"},
        Comando{"RelatorioDespesa",
                "DESPESA_NIVEL",
                {"relatorio", "despesa", "--de", "01/01/2018", "--ate", "31/12/2018", "--agrupar", "funcao", "--pdf",
                 "@DESPESA.pdf"},
                "Relatório interrompido"},
        Comando{"RelatorioReceita",
                "RECEITA_NIVEL",
                {"relatorio", "receita", "--de", "01/01/2018", "--ate", "31/12/2018", "--agrupar", "N1", "--xlsx",
                 "@RECEITA.xlsx"},
                "Relatório interrompido"}),
    [](const auto& info) { return std::string(info.param.nome); });

// The demonstration being created: a signal ends it as interrupted and leaves no half-built installation.
TEST_F(Interrupcoes, TheDemoStopsAndLeavesNothingBehind) {
  const QString alvo = pasta + "demo";
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("LC_ALL", "pt_BR.UTF-8");
  p.setProcessEnvironment(env);
  p.start(SIOPE_GERADOR, {"demo", alvo, "--escala", "20"});
  ASSERT_TRUE(p.waitForStarted(10000));
  // Until the exercise database is being filled.
  QElapsedTimer relogio;
  relogio.start();
  while (relogio.elapsed() < 60000 && p.state() == QProcess::Running &&
         QFileInfo(alvo + "/QUAX_8/CIDADES/MODELANDIA/ARQ2018/QUAX2018.FDB").size() < 2 * 1024 * 1024)
    QThread::msleep(20);
  ASSERT_EQ(p.state(), QProcess::Running) << "the demo ended before the signal";
  const Resultado r = sinaliza(p, SIGTERM);
  ASSERT_TRUE(r.terminou) << mostra(r);
  EXPECT_EQ(r.status, 143) << mostra(r);
  EXPECT_TRUE(r.err.contains("Criação da demonstração interrompida")) << mostra(r);
  EXPECT_FALSE(QFile::exists(alvo + "/QUAX_8/CIDADES/MODELANDIA/ARQ2018/QUAX2018.FDB"));
  EXPECT_FALSE(QFile::exists(alvo + "/prog/QUAX.INI"));
}

}  // namespace
