#include "PrivateFirebirdServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/SuiteAccount.h"
#include "platform/db/Firebird.h"

extern char** environ;

namespace {

const char* const kServer = "/usr/sbin/firebird";
const char* const kIsql = "/usr/bin/isql-fb";

// The installed root of the engine (firebird.msg, plugins, intl), e.g. /usr/lib/x86_64-linux-gnu/firebird/3.0.
QString systemRoot() {
  for (const QFileInfo& lib : QDir("/usr/lib").entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    const QString root = lib.filePath() + "/firebird/3.0";
    if (QFileInfo::exists(root + "/firebird.msg") && QFileInfo::exists(root + "/plugins")) return root;
  }
  return {};
}

int freeLoopbackPort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  int port = 0;
  if (bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
    port = ntohs(addr.sin_port);
  close(s);
  if (port == 0) throw std::runtime_error("no free loopback port");
  return port;
}

void writeFile(const QString& path, const QByteArray& text) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text) != text.size())
    throw std::runtime_error("cannot write " + path.toStdString());
}

// Runs `program` with the engine pointed at `root` (its configuration and lock folder), output to `log`.
pid_t spawn(const char* program, const std::vector<std::string>& args, const QString& root, const QString& log) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("FIREBIRD", 0) != 0 && std::string(*e).rfind("ISC_", 0) != 0) env.emplace_back(*e);
  env.push_back("FIREBIRD=" + QDir::cleanPath(root).toStdString());  // no trailing slash: the engine joins paths
  env.push_back("FIREBIRD_LOCK=" + (root + "lock").toStdString());
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string logPath = log.toStdString();
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error(std::string("cannot start ") + program);
  return pid;
}

}  // namespace

bool PrivateFirebirdServer::available() {
  return QFileInfo(kServer).isExecutable() && QFileInfo(kIsql).isExecutable() && !systemRoot().isEmpty();
}

PrivateFirebirdServer::PrivateFirebirdServer() {
  if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
  root_ = dir_.path() + "/";
  port_ = freeLoopbackPort();
  prepare();
  start();
}

PrivateFirebirdServer::~PrivateFirebirdServer() { kill(); }

QString PrivateFirebirdServer::host() const { return QString("127.0.0.1/%1").arg(port_); }

// The engine reads firebird.conf, databases.conf and plugins.conf from its root (FIREBIRD): a root of our
// own links the installed messages, plugins and character sets and carries our configuration; its
// security database is new and holds only the suite's account.
void PrivateFirebirdServer::prepare() {
  const QString system = systemRoot();
  for (const char* part : {"firebird.msg", "plugins", "lib", "UDF"})
    if (QFileInfo::exists(system + "/" + part)) QFile::link(system + "/" + part, root_ + part);
  // The character sets are copied: through a linked folder the engine does not load them.
  QDir().mkpath(root_ + "intl");
  for (const QFileInfo& f : QDir(system + "/intl").entryInfoList(QDir::Files))
    QFile::copy(f.filePath(), root_ + "intl/" + f.fileName());
  QDir().mkpath(root_ + "lock");
  QDir().mkpath(dataFolder());
  // The server may run as another user than the test: it must reach the folders.
  for (const QString& folder : {root_, dataFolder()}) QFile::setPermissions(folder, QFileDevice::Permissions(0x7777));
  // SecurityDatabase by path: its default names the system's, which the shared server holds open.
  writeFile(root_ + "firebird.conf", QString("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\n"
                                             "ServerMode = Super\nUdfAccess = None\nSecurityDatabase = %2\n")
                                         .arg(port_)
                                         .arg(root_ + "security3.fdb")
                                         .toUtf8());
  writeFile(root_ + "databases.conf", ("security.db = " + root_ + "security3.fdb\n").toUtf8());
  QFile::copy(system + "/plugins.conf", root_ + "plugins.conf");

  const fb::Credentials account = suite::account();
  writeFile(root_ + "security.sql", QString("CREATE DATABASE '%1security3.fdb';\n"
                                            "CREATE OR ALTER USER %2 PASSWORD '%3' USING PLUGIN Srp;\nCOMMIT;\n"
                                            "GRANT CREATE DATABASE TO USER %2;\nCOMMIT;\n")
                                        .arg(root_, account.user, QString(account.password).replace("'", "''"))
                                        .toUtf8());
  // Embedded, as SYSDBA: the engine trusts the name, and the security database is the one it creates.
  const pid_t isql = spawn(kIsql, {"-q", "-user", "SYSDBA", "-i", (root_ + "security.sql").toStdString()}, root_,
                           root_ + "security.log");
  int status = 0;
  waitpid(isql, &status, 0);
  QFile::remove(root_ + "security.sql");
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    QFile log(root_ + "security.log");
    log.open(QIODevice::ReadOnly);
    throw std::runtime_error("the private server's security database was not made: " + log.readAll().toStdString());
  }
}

void PrivateFirebirdServer::start() {
  if (running()) return;
  pid_ = spawn(kServer, {}, root_, root_ + "server.log");
  writeFile(root_ + "firebird.pid", QByteArray::number(pid_) + "\n");
  // A bound on the wait for the server to listen, never a measurement: a loaded machine takes longer.
  for (int i = 0; i < 600 && !listening(); ++i) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = 0;
      throw std::runtime_error("the private Firebird server ended at start: " + log().toStdString());
    }
    QThread::msleep(50);
  }
  if (!listening()) {
    kill();
    throw std::runtime_error("the private Firebird server did not listen: " + log().toStdString());
  }
}

void PrivateFirebirdServer::kill() {
  if (!running()) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = 0;
  QFile::remove(root_ + "firebird.pid");
}

bool PrivateFirebirdServer::listening() const {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port_));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  close(s);
  return ok;
}

QByteArray PrivateFirebirdServer::log() const {
  QFile f(root_ + "server.log");
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

ScopedTestServer::ScopedTestServer(const QString& host)
    : had_(qEnvironmentVariableIsSet("QUAX_TEST_SERVIDOR")), previous_(qgetenv("QUAX_TEST_SERVIDOR")) {
  qputenv("QUAX_TEST_SERVIDOR", host.toUtf8());
}

ScopedTestServer::~ScopedTestServer() {
  if (had_)
    qputenv("QUAX_TEST_SERVIDOR", previous_);
  else
    qunsetenv("QUAX_TEST_SERVIDOR");
}
