#include <gtest/gtest.h>

#include <csignal>

#include "Processos.h"
#include "TestInstallation.h"

// SIGTERM and SIGINT close the desktop program within two seconds, as if the user had closed it, also
// while a box waits for an answer: real processes, real signals.
namespace {

struct Programa {
  QProcess processo;
  explicit Programa(const TestInstallation& inst) {
    processo.setProcessEnvironment(ambienteDosProgramas());
    processo.setProcessChannelMode(QProcess::ForwardedChannels);
    processo.start(QStringLiteral(QUAX_SIOPE), {"--pasta-ini", inst.progFolder(), "MARIA"});
  }
  ~Programa() {
    if (processo.state() != QProcess::NotRunning) {
      processo.kill();
      processo.waitForFinished();
    }
  }
  // Sends the signal; the exit status when the program ended within two seconds, -1 otherwise.
  int sinal(int numero) {
    ::kill(pid_t(processo.processId()), numero);
    QElapsedTimer relogio;
    relogio.start();
    if (!processo.waitForFinished(2000)) return -1;
    EXPECT_LE(relogio.elapsed(), 2000);
    return processo.exitStatus() == QProcess::NormalExit ? processo.exitCode() : -2;  // -2: killed by it
  }
};

}  // namespace

TEST(Sinais, SigtermClosesTheRunningProgramWithinTwoSeconds) {
  TestInstallation inst;
  QSqlDatabase nossa = inst.openCurrent();
  Programa siope(inst);
  ASSERT_TRUE(siope.processo.waitForStarted());
  ASSERT_TRUE(esperaConexao(nossa, siope.processo));
  QThread::msleep(500);  // the main window is up
  EXPECT_EQ(siope.sinal(SIGTERM), 143);
}

TEST(Sinais, SigintClosesTheProgramWhileAnErrorBoxWaitsOverTheMainWindow) {
  // The TABDEF database is missing: the main window's first showing asks the state rules, whose database
  // cannot open, and its error box waits for an OK.
  TestInstallation::Options opcoes;
  opcoes.tabdef = false;
  TestInstallation inst(opcoes);
  QSqlDatabase nossa = inst.openCurrent();
  inst.exec(nossa, "UPDATE CADCLI SET PCASP = 'N'");
  Programa siope(inst);
  ASSERT_TRUE(siope.processo.waitForStarted());
  ASSERT_TRUE(esperaConexao(nossa, siope.processo));
  QThread::msleep(1000);
  EXPECT_EQ(siope.sinal(SIGINT), 130);
}

TEST(Sinais, SigtermClosesTheProgramWhileItsStartUpErrorBoxWaits) {
  TestInstallation::Options opcoes;
  opcoes.current = false;  // "Base de Dados do Sistema não encontrada ..." before any window
  TestInstallation inst(opcoes);
  Programa siope(inst);
  ASSERT_TRUE(siope.processo.waitForStarted());
  QThread::msleep(1500);
  ASSERT_EQ(siope.processo.state(), QProcess::Running);  // the box waits
  EXPECT_EQ(siope.sinal(SIGTERM), 143);
}
