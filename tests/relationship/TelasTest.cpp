#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "data/Configuracao.h"
#include "data/Tdm.h"
#include "db/SuiteDatabases.h"
#include "platform/ui/UserInterface.h"
#include "relationship/widgets/Grade.h"
#include "relationship/widgets/ParametrosJanelas.h"
#include "relationship/widgets/TFRelacionaSIOPE.h"

namespace {

// Pictures of the function-365 and expense-field windows over the demo installation, for the manual.
// Runs only when QUAX_TELAS_DIR names the folder that receives them (under xvfb-run, with the xcb
// platform, so that the windows are drawn as on a desktop).
TEST(Telas, PicturesOfTheWindowsOverTheDemoInstallation) {
  const QString destino = qEnvironmentVariable("QUAX_TELAS_DIR");
  if (destino.isEmpty()) GTEST_SKIP() << "QUAX_TELAS_DIR not set";
  QDir().mkpath(destino);
  QTemporaryDir pasta;
  ASSERT_TRUE(pasta.isValid());
  config::setProgramFolder(suite::createDemoInstallation(pasta.path() + "/demo", {}));
  ui::ScriptedUserInterface tela;
  ui::ScopedPort porta(&tela);
  {
    Tdm dm;
    {
      TfrmEDInfantil janela(dm.Conexao());
      janela.resize(720, 420);
      janela.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
      QTest::qWait(300);
      EXPECT_TRUE(janela.grab().save(destino + "/function-365.png"));
    }
    {
      TFRelacionaSIOPE janela(dm);
      janela.resize(1280, 660);
      janela.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
      ClientDataSet& ds = janela.relacao().cdsDespesa;
      for (ds.first(); !ds.eof(); ds.next())
        if (!ds.value("SIOPE_ID").isNull() && ds.value("SUBFUNCAO").toString() == "366") break;
      janela.grade()->sincroniza();
      QTest::qWait(300);
      EXPECT_TRUE(janela.grab().save(destino + "/expense-fields.png"));
    }
  }
  config::setProgramFolder({});
}

}  // namespace
