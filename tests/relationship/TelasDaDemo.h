#pragma once
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "data/Configuracao.h"
#include "db/SuiteDatabases.h"
#include "platform/ui/UserInterface.h"

// Pictures of the windows over the demo installation, for the manual. Runs only when QUAX_TELAS_DIR names
// the folder that receives them (under xvfb-run, with the xcb platform, so that the windows are drawn as
// on a desktop).
class TelasDaDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    destino = qEnvironmentVariable("QUAX_TELAS_DIR");
    if (destino.isEmpty()) GTEST_SKIP() << "QUAX_TELAS_DIR not set";
    QDir().mkpath(destino);
    ASSERT_TRUE(pasta.isValid());
    config::setProgramFolder(suite::createDemoInstallation(pasta.path() + "/demo", {}));
  }
  void TearDown() override { config::setProgramFolder({}); }

  QString destino;
  QTemporaryDir pasta;
  ui::ScriptedUserInterface tela;
  ui::ScopedPort porta{&tela};
};
