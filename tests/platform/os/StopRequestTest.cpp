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
#include <csignal>

#include "db/SuiteAccount.h"
#include "platform/db/Firebird.h"
#include "platform/db/RowSet.h"
#include "platform/db/StatementCancel.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/InterruptSignals.h"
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

// A selectable procedure that does a minute of work before its first row: its query returns from its
// opening at once and works in its first fetch.
void criaProcedimentoLento(const QString& path) {
  QSqlDatabase db = fb::open({path, suite::account(), {}}, "esquema");
  fb::runScript(db, "SET TERM ^ ;\n"
                    "CREATE PROCEDURE LENTO RETURNS (N INTEGER) AS DECLARE T0 TIMESTAMP; BEGIN "
                    "T0 = CAST('NOW' AS TIMESTAMP); "
                    "WHILE (DATEDIFF(MILLISECOND FROM T0 TO CAST('NOW' AS TIMESTAMP)) < 60000) DO T0 = T0; "
                    "N = 1; SUSPEND; END^\n"
                    "SET TERM ; ^\n");
  db = QSqlDatabase();
  fb::close("esquema");
}

// The engine breaks off only a call that is running. A stop that comes after a query's opening and before
// its first fetch (by "Cancelar" or by a signal) must still break that fetch off, not leave it to run to
// its end; and the work then ends as interrupted.
TEST_F(Parada, AStopBetweenAQuerysOpeningAndItsFirstFetchBreaksTheFetchOff) {
  criaProcedimentoLento(path);
  for (const bool porSinal : {false, true}) {
    SCOPED_TRACE(porSinal ? "signal" : "request");
    std::atomic<os::StopRequest*> pedido{nullptr};
    std::atomic<bool> aberta{false}, parado{false}, interrompido{false};
    QElapsedTimer relogio;
    QThread* trabalho = QThread::create([&] {
      os::StopRequest request;
      QSqlDatabase db = fb::open({path, suite::account(), {}}, "trabalho");
      try {
        QSqlQuery q = fb::execForwardOnly(db, "SELECT N FROM LENTO");
        pedido = &request;
        aberta = true;
        while (!parado) QThread::msleep(5);  // stopped while no call of ours runs in the engine
        relogio.start();
        RowSet::forEachRow(q, [](QVariantList) {});
      } catch (const os::Interrupted&) {
        interrompido = true;
      } catch (...) {
      }
      db = QSqlDatabase();
      fb::close("trabalho");
    });
    trabalho->start();
    QElapsedTimer espera;
    espera.start();
    while (!aberta && espera.elapsed() < 30000) QThread::msleep(5);
    ASSERT_TRUE(aberta);
    if (porSinal) {
      os::InterruptSignals::watch();
      const int rodadas = os::stopActionRounds();
      ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
      while (os::stopActionRounds() == rodadas && espera.elapsed() < 30000) QThread::msleep(1);
    } else {
      pedido.load()->stop();
    }
    parado = true;
    ASSERT_TRUE(trabalho->wait(90000));
    delete trabalho;
    os::InterruptSignals::clear();
    EXPECT_TRUE(interrompido);
    EXPECT_LT(relogio.elapsed(), 20000) << "the fetch ran to its end";  // generous: a minute of work was left
    std::printf("[ medida ] the fetch ended %lld ms after it began\n", relogio.elapsed());
  }
}

// After stop() the actions run again until the work notices the stop, but never while it cleans up.
TEST(ParadaRepetida, TheActionsRunAgainUntilTheWorkNoticesTheStopAndNeverWhileItCleansUp) {
  std::atomic<int> vezes{0};
  const std::thread::id nosso = std::this_thread::get_id();
  const int acao = os::addStopAction([&](const os::StopScope& s) {
    if (s.covers(nosso)) ++vezes;
  });
  const auto ateVezes = [&](int n) {
    QElapsedTimer relogio;
    relogio.start();
    while (vezes < n && relogio.elapsed() < 10000) QThread::msleep(5);
    return vezes >= n;
  };
  const auto semMudar = [&] {
    const int antes = vezes;
    QThread::msleep(5 * int(os::kStopActionsRepeat.count()));
    return vezes == antes;
  };
  {
    os::StopRequest request;
    request.stop();
    EXPECT_TRUE(ateVezes(3));  // once at the stop, then again
    {
      const os::CleanUp limpeza;
      EXPECT_TRUE(semMudar()) << "the actions ran while the work cleaned up";
    }
    EXPECT_TRUE(ateVezes(vezes + 1));  // the clean-up over, the work still has not noticed
    EXPECT_TRUE(os::stopRequested());
    EXPECT_TRUE(semMudar()) << "the actions ran after the work noticed the stop";
  }
  {
    os::StopRequest request;
    request.stop();
    EXPECT_TRUE(ateVezes(vezes + 2));
  }
  EXPECT_TRUE(semMudar()) << "the actions ran after the request was gone";
  os::removeStopAction(acao);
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
