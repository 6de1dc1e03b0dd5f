// Creating a database makes Firebird 3's engine tell every other process of its lock folder that ever
// created one, and wait for each answer with no time limit, holding a lock that every other creation
// waits for. One Firebird program that cannot answer (stopped here; on a workstation, gone without
// detaching while its process id went to another process) froze every database creation of the
// machine, and "siope-gerador demo" hung, ignoring SIGTERM and SIGINT. The demo creates its databases
// apart from the other programs: it neither waits for them nor holds them up.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>

namespace {

const char* const kIsql = "/usr/bin/isql-fb";

// Another Firebird program of the workstation: it created a database and stays, unable to answer.
class ProgramaParado {
 public:
  ProgramaParado(const QProcessEnvironment& env, const QString& banco) {
    isql_.setProcessEnvironment(env);
    isql_.setProcessChannelMode(QProcess::ForwardedChannels);
    isql_.start(kIsql, {"-q", "-user", "SYSDBA"});
    if (!isql_.waitForStarted()) return;
    // Its output reaches a pipe only when it ends: a file it makes after the creation says it is done.
    const QString feito = banco + ".criado";
    isql_.write(QString("CREATE DATABASE '%1';\nSHELL touch '%2';\n").arg(banco, feito).toUtf8());
    isql_.waitForBytesWritten();
    // A bound on the wait for the creation, never a measurement.
    for (int i = 0; i < 600 && !QFile::exists(feito) && isql_.state() == QProcess::Running; ++i) QThread::msleep(100);
    criado_ = QFile::exists(feito);
    if (criado_) ::kill(pid_t(isql_.processId()), SIGSTOP);
  }
  ~ProgramaParado() {
    if (isql_.state() == QProcess::NotRunning) return;
    ::kill(pid_t(isql_.processId()), SIGCONT);
    isql_.kill();
    isql_.waitForFinished();
  }
  bool criado() const { return criado_; }

 private:
  QProcess isql_;
  bool criado_ = false;
};

}  // namespace

TEST(DemoAoLado, LaysOutItsInstallationWhileAnotherFirebirdProgramCannotAnswer) {
  if (!QFileInfo(kIsql).isExecutable()) GTEST_SKIP() << "no isql-fb on this machine";
  QTemporaryDir pasta, travas;
  // The lock folder the programs of a workstation share (/tmp/firebird there): one of the test's own,
  // so that the stopped program holds up nobody else on this machine.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("FIREBIRD_LOCK", travas.path());
  env.insert("LANG", "pt_BR.UTF-8");
  env.insert("LC_ALL", "pt_BR.UTF-8");

  ProgramaParado outro(env, pasta.filePath("OUTRO.FDB"));
  ASSERT_TRUE(outro.criado());

  QProcess demo;
  demo.setProcessEnvironment(env);
  demo.setProcessChannelMode(QProcess::MergedChannels);
  demo.start(QStringLiteral(SIOPE_GERADOR), {"demo", pasta.filePath("demo")});
  // A bound that only a frozen demo reaches (it takes seconds).
  const bool terminou = demo.waitForFinished(90000);
  if (!terminou) {
    demo.kill();  // it ignores SIGTERM while it waits inside the engine
    demo.waitForFinished();
  }
  ASSERT_TRUE(terminou) << "the demo waited for the stopped program";
  EXPECT_EQ(demo.exitCode(), 0) << demo.readAll().toStdString();
  EXPECT_TRUE(QFile::exists(pasta.filePath("demo/prog/QUAX.INI")));
  EXPECT_TRUE(QFile::exists(pasta.filePath("demo/QUAX_8/TABDEF/TCE_PCASP.FDB")));
}
