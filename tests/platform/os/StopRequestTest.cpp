// Stopping one piece of work (a window's "Cancelar") breaks off the statement the engine runs for it at
// once, and only that one; clean-up still runs; stopped work leaves no file under its final name.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>

#include "db/SuiteAccount.h"
#include "platform/db/Firebird.h"
#include "platform/db/StatementCancel.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/StopRequest.h"

namespace {

// A statement that keeps the engine busy for a minute.
const QString kUmMinuto = QStringLiteral(
    "EXECUTE BLOCK AS DECLARE T0 TIMESTAMP; BEGIN T0 = CAST('NOW' AS TIMESTAMP); "
    "WHILE (DATEDIFF(MILLISECOND FROM T0 TO CAST('NOW' AS TIMESTAMP)) < 60000) DO T0 = T0; END");

class Parada : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    path = dir.filePath("T.FDB");
    fb::createDatabase(path, suite::account());
  }
  QTemporaryDir dir;
  QString path;
};

TEST_F(Parada, StoppingAPieceOfWorkBreaksOffItsStatementAtOnceAndOnlyItsOwn) {
  std::atomic<os::StopRequest*> pedido{nullptr};
  std::atomic<bool> interrompido{false}, peloUsuario{false};
  QThread* trabalho = QThread::create([&] {
    os::StopRequest request;
    QSqlDatabase db = fb::open({path, suite::account(), {}}, "trabalho");
    pedido = &request;
    try {
      fb::exec(db, kUmMinuto);
    } catch (const os::Interrupted& e) {
      interrompido = true;
      peloUsuario = e.byUser();
    } catch (...) {
    }
    pedido = nullptr;
    db = QSqlDatabase();
    fb::close("trabalho");
  });
  trabalho->start();
  QSqlDatabase nossa = fb::open({path, suite::account(), {}}, "nossa");
  // Until the work's statement runs in the engine.
  QElapsedTimer relogio;
  relogio.start();
  bool rodando = false;
  while (!rodando && relogio.elapsed() < 30000) {
    QSqlQuery q = fb::exec(nossa, "SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE = 1 "
                                  "AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION");
    rodando = q.next() && q.value(0).toInt() > 0 && pedido;
    if (!rodando) QThread::msleep(20);
  }
  ASSERT_TRUE(rodando);
  relogio.restart();
  pedido.load()->stop();
  ASSERT_TRUE(trabalho->wait(30000)) << "the statement ran on";
  const qint64 ms = relogio.elapsed();
  delete trabalho;
  EXPECT_TRUE(interrompido);
  EXPECT_TRUE(peloUsuario);
  std::printf("[ medida ] a stopped statement ended %lld ms after stop()\n", ms);
  // The stop was the work's alone: our connection, on another thread, goes on.
  EXPECT_FALSE(os::stopRequested());
  QSqlQuery q = fb::exec(nossa, "SELECT 1 FROM RDB$DATABASE");
  EXPECT_TRUE(q.next());
  nossa = QSqlDatabase();
  fb::close("nossa");
}

TEST_F(Parada, CleanUpRunsAfterAStopAndStoppedWorkLeavesNoFile) {
  os::StopRequest request;
  request.stop();
  EXPECT_TRUE(os::stopRequested());
  EXPECT_THROW(os::throwIfStopped(), os::Interrupted);
  {
    const os::CleanUp limpeza;
    EXPECT_FALSE(os::stopRequested());
    EXPECT_NO_THROW(os::throwIfStopped());
  }
  const QString alvo = dir.filePath("saida.txt");
  os::AtomicFile arquivo(alvo);
  ASSERT_TRUE(arquivo.open());
  ASSERT_TRUE(arquivo.write("linha\r\n"));
  EXPECT_THROW(arquivo.commit(), os::Interrupted);
  EXPECT_FALSE(QFile::exists(alvo));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"T.FDB"}));
}

}  // namespace
