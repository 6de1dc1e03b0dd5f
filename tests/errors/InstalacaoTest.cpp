// The handler is installed once; the GUI's event delivery hands it what escapes an event handler.
#include <gtest/gtest.h>

#include "errors/ExceptionHandler.h"
#include "platform/core/Outcomes.h"
#include "platform/dataset/DataSetError.h"
#include "platform/ui/UserInterface.h"

namespace {

// Order matters here: installation happens once per process, so the uninstalled behaviour must be
// checked before installing.
TEST(Instalacao, OnceThenEveryEscapingErrorIsShown) {
  ui::ScriptedUserInterface tela;
  ui::ScopedPort porta(&tela);
  int encerrou = 0;
  const auto encerra = [&] { ++encerrou; };

  // Before installation an error passes through untouched.
  ASSERT_FALSE(erros::tratamentoInstalado());
  EXPECT_THROW(erros::protegeEvento([]() -> bool { throw AppError("x"); }, encerra), AppError);

  EXPECT_TRUE(erros::instalaTratamentoDeExcecoes());
  // A second install reports false; the handler stays installed.
  EXPECT_FALSE(erros::instalaTratamentoDeExcecoes());
  EXPECT_TRUE(erros::tratamentoInstalado());

  // With nothing thrown, `protegeEvento` returns the handler's own result. When an error was
  // handled it returns false.
  EXPECT_TRUE(erros::protegeEvento([] { return true; }, encerra));
  EXPECT_FALSE(erros::protegeEvento(
      []() -> bool { throw DataSetError("cdsVinculo: Cannot perform this operation on a closed dataset"); }, encerra));
  EXPECT_EQ(tela.texts(), QStringList{"Um Arquivo utilizado por esta janela não está Aberto!!"});
  EXPECT_EQ(encerrou, 0);

  // A cancellation shows nothing and does not call `encerra`.
  EXPECT_FALSE(erros::protegeEvento([]() -> bool { throw OperationAborted(); }, encerra));
  EXPECT_EQ(encerrou, 0);
  // ProgramEnd calls `encerra` once and adds no box; the single box is still the closed-data-set
  // one.
  EXPECT_FALSE(erros::protegeEvento([]() -> bool { throw ProgramEnd("fim"); }, encerra));
  EXPECT_EQ(encerrou, 1);
  EXPECT_EQ(tela.messages.size(), 1);
}

}  // namespace
