// A window's long database work off its thread, stopped from it: the statement breaks off at once.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTimer>

#include "TestInstallation.h"
#include "data/StoppableWork.h"
#include "data/Tdm.h"
#include "platform/db/Firebird.h"
#include "platform/os/StopRequest.h"

namespace {

int argc = 1;
char nome[] = "test_data";
char* argv[] = {nome, nullptr};

TEST(StoppableWork, StopFromTheWindowsThreadBreaksTheWorkOffAtOnce) {
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
  TestInstallation inst;
  StoppableWork trabalho;
  bool rodou = false;
  QElapsedTimer relogio;
  // The window's "Cancelar", pressed while the work's statement runs.
  QTimer::singleShot(1500, [&] {
    relogio.start();
    EXPECT_TRUE(trabalho.running());
    EXPECT_TRUE(trabalho.stop());
  });
  try {
    trabalho.run([&](Tdm& dm) {
      rodou = true;
      fb::exec(dm.Conexao(),
               "EXECUTE BLOCK AS DECLARE T0 TIMESTAMP; BEGIN T0 = CAST('NOW' AS TIMESTAMP); "
               "WHILE (DATEDIFF(MILLISECOND FROM T0 TO CAST('NOW' AS TIMESTAMP)) < 60000) DO T0 = T0; END");
    });
    ADD_FAILURE() << "the work ran to its end";
  } catch (const os::Interrupted& e) {
    EXPECT_TRUE(e.byUser());
  }
  EXPECT_TRUE(rodou);
  EXPECT_LT(relogio.elapsed(), 20000);  // generous: a minute of work was left
  std::printf("[ medida ] StoppableWork ended %lld ms after stop()\n", relogio.elapsed());
  EXPECT_FALSE(trabalho.running());
  EXPECT_FALSE(trabalho.stop());
  // The window's thread was never stopped.
  EXPECT_FALSE(os::stopRequested());
}

}  // namespace
