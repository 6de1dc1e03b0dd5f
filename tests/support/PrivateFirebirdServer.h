#pragma once
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <sys/types.h>

// A Firebird server of the test's own, on a free loopback port, that the test may kill: its own
// configuration, security database (holding the suite's database account), lock folder and pid file in a
// temporary folder. The shared server on 127.0.0.1:3050 is never touched. The binaries are the system's
// (/usr/sbin/firebird, isql-fb); without them available() is false and the test skips.
class PrivateFirebirdServer {
 public:
  // Prepares the folder and starts the server. Throws std::runtime_error, with the server's log, when the
  // binaries are there but the server does not come up.
  PrivateFirebirdServer();
  ~PrivateFirebirdServer();
  PrivateFirebirdServer(const PrivateFirebirdServer&) = delete;
  PrivateFirebirdServer& operator=(const PrivateFirebirdServer&) = delete;

  // The system's server binaries and its installed root (messages, plugins, character sets).
  static bool available();

  // "127.0.0.1/PORT": what QUAX.INI's Servidor or a connection string takes before the ':'.
  QString host() const;
  // A folder the server can create databases in.
  QString dataFolder() const { return root_ + "data/"; }
  bool running() const { return pid_ > 0; }

  // The server dies at once, as on a crash or a power cut (SIGKILL); its databases stay on disk.
  void kill();
  // Starts it again on the same port, configuration and databases.
  void start();

 private:
  void prepare();
  bool listening() const;
  QByteArray log() const;

  QTemporaryDir dir_;
  QString root_;  // ends with "/"
  int port_ = 0;
  pid_t pid_ = 0;
};

// Points the test installations made while it lives at a server (QUAX_TEST_SERVIDOR), and puts the
// previous value back afterwards.
class ScopedTestServer {
 public:
  explicit ScopedTestServer(const QString& host);
  ~ScopedTestServer();
  ScopedTestServer(const ScopedTestServer&) = delete;
  ScopedTestServer& operator=(const ScopedTestServer&) = delete;

 private:
  bool had_;
  QByteArray previous_;
};
