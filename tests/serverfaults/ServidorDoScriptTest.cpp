// scripts/firebird-server.sh, the server of the test command's server pass: its own free port,
// configuration and lock folder, reached through QUAX_TEST_SERVIDOR, and "stop" ends the server it
// started (also when its pid file is gone) and nothing else: another Firebird server on the machine keeps
// running, and the system's configuration is left as it was.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <csignal>

#include "PrivateFirebirdServer.h"
#include "TestInstallation.h"
#include "platform/db/Firebird.h"

namespace {

struct Resultado {
  int status = -1;
  QString saida;
};

Resultado script(const QString& pasta, const QString& acao) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QUAX_FIREBIRD_SERVER_DIR", pasta);
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start("bash", {QStringLiteral(FIREBIRD_SERVER_SCRIPT), acao});
  if (!p.waitForFinished(180000)) {
    p.kill();
    p.waitForFinished();
  }
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

QByteArray le(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Whether something accepts connections on the loopback port of "127.0.0.1/PORT".
bool escuta(const QString& host) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(host.section('/', 1).toInt()));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  close(s);
  return ok;
}

bool existe(pid_t pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM); }

}  // namespace

TEST(ServidorDoScript, RunsOnItsOwnPortAndStopEndsOnlyIt) {
  if (!PrivateFirebirdServer::available()) GTEST_SKIP() << "no Firebird server binaries on this machine";
  PrivateFirebirdServer outro;  // another Firebird server of the machine (a developer's own, say)
  const QByteArray configuracao = le("/etc/firebird/3.0/firebird.conf");
  QTemporaryDir base;
  const QString pasta = base.filePath("servidor");

  const Resultado inicio = script(pasta, "start");
  ASSERT_EQ(inicio.status, 0) << inicio.saida.toStdString();
  const Resultado endereco = script(pasta, "host");
  ASSERT_EQ(endereco.status, 0) << endereco.saida.toStdString();
  const QString host = endereco.saida.trimmed();
  EXPECT_TRUE(host.startsWith("127.0.0.1/")) << host.toStdString();
  EXPECT_NE(host, "127.0.0.1/3050");
  EXPECT_NE(host, outro.host());
  ASSERT_TRUE(escuta(host));
  const pid_t pid = le(pasta + "/firebird.pid").trimmed().toInt();

  {
    // The tests reach it as QUAX_TEST_SERVIDOR names it; its locks are in its own folder.
    ScopedTestServer aponta(host);
    TestInstallation inst({.following = false, .tabdef = false});
    ASSERT_TRUE(inst.serverMode());
    QSqlDatabase db = inst.openCurrent();
    QSqlQuery q = fb::exec(db, "SELECT MON$SERVER_PID FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toLongLong(), pid);
    EXPECT_FALSE(QDir(pasta + "/lock").isEmpty());
  }
  EXPECT_EQ(script(pasta, "start").status, 0) << "a second start keeps the running server";
  EXPECT_EQ(le(pasta + "/firebird.pid").trimmed().toInt(), pid);

  // Its pid file gone (a cleaned folder, an earlier stop cut short): stop still finds the server it started.
  ASSERT_TRUE(QFile::remove(pasta + "/firebird.pid"));
  const Resultado parada = script(pasta, "stop");
  EXPECT_EQ(parada.status, 0) << parada.saida.toStdString();
  EXPECT_FALSE(existe(pid));
  EXPECT_FALSE(escuta(host));

  EXPECT_TRUE(escuta(outro.host())) << "the other server was stopped too";
  EXPECT_EQ(le("/etc/firebird/3.0/firebird.conf"), configuracao);
}
