// SIGINT/SIGTERM stay ours after the embedded engine attached: real signals to this process.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <csignal>

#include "db/SuiteAccount.h"
#include "platform/db/Firebird.h"
#include "platform/os/InterruptSignals.h"
#include "platform/os/StopRequest.h"

namespace {

int argc = 1;
char name[] = "test_os";
char* argv[] = {name, nullptr};

QCoreApplication& application() {
  static QCoreApplication* app = new QCoreApplication(argc, argv);
  return *app;
}

}  // namespace

TEST(InterruptSignals, StayOursAfterTheEngineAttachedAndReachTheFlagAndTheEventLoop) {
  application();
  os::InterruptSignals::watch();
  QSignalSpy spy(&os::InterruptSignals::instance(), &os::InterruptSignals::requestedSignal);

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("T.FDB");
  const auto credentials = suite::account();
  fb::createDatabase(path, credentials);
  QSqlDatabase db = fb::open({path, credentials, {}}, "signals");

  for (const int signalNumber : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signalNumber);
    os::InterruptSignals::clear();
    spy.clear();
    const int rounds = os::stopActionRounds();
    ASSERT_EQ(::kill(::getpid(), signalNumber), 0);
    ASSERT_TRUE(spy.wait(5000)) << "the signal never reached the event loop";
    // The signal's stop actions (breaking off what the engine runs) ran on their own thread.
    QElapsedTimer waited;
    waited.start();
    while (os::stopActionRounds() == rounds && waited.elapsed() < 5000) QThread::msleep(1);
    EXPECT_GT(os::stopActionRounds(), rounds) << "the stop actions never ran";
    EXPECT_EQ(spy.first().first().toInt(), signalNumber);
    EXPECT_EQ(os::InterruptSignals::requested(), signalNumber);
    try {
      os::InterruptSignals::throwIfRequested();
      ADD_FAILURE() << "no Interrupted thrown";
    } catch (const os::Interrupted& e) {
      EXPECT_EQ(e.exitStatus(), 128 + signalNumber);
    }
    // The engine did not see the signal: the connection still works, and so does a new attach.
    QSqlQuery q = fb::exec(db, "SELECT 1 FROM RDB$DATABASE");
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(fb::canOpen({path, credentials, {}}));
  }
  os::InterruptSignals::clear();
  EXPECT_NO_THROW(os::InterruptSignals::throwIfRequested());
  db = QSqlDatabase();
  fb::close("signals");
}
