/*
 * Opens the layout manager through the window registry, with a raw pointer to a GerenciadorLayout
 * in its parameters, and checks the dimmed background under it. A single-shot timer runs inside
 * the modal loop, records how many background levels are in use and the active modal window's
 * name, then closes that window so the opening call can return.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "GuiAmbiente.h"
#include "TestInstallation.h"
#include "app/MostraComFundo.h"
#include "app/Programa.h"
#include "data/Tdm.h"
#include "platform/reportengine/Report.h"
#include "platform/ui/UserInterface.h"
#include "platform/ui/WindowRegistry.h"
#include "reports/GerenciadorLayout.h"

// The layout manager opens like the program's other dialogs: modally over one level of the dimmed
// background, which goes away with it.
TEST(GerenciadorComFundo, TheLayoutManagerShowsOverTheDimmedBackground) {
  ui::ScriptedUserInterface tela;
  ui::ScopedPort port(&tela);
  TestInstallation inst;
  std::unique_ptr<Programa> programa = Programa::inicia({inst.progFolder(), "MARIA", {}});
  ASSERT_TRUE(programa);
  report::Report relatorio;
  relatorio.name = QStringLiteral("relatorio2");
  relatorios::GerenciadorLayout gerenciador(Tdm::dm()->Conexao(), QStringLiteral("frmconsolidacaocomparaReceita"), {},
                                            relatorio, relatorio);
  gerenciador.PreencheRelatorios();

  int niveis = -1;
  QString janela;
  // This fires while openRegisteredWindow is still blocked in its modal loop; without the close
  // the test would never get past that call.
  QTimer::singleShot(300, [&] {
    niveis = niveisDeFundoEmUso();
    if (QWidget* w = QApplication::activeModalWidget()) {
      janela = w->objectName();
      w->close();
    }
  });
  ui::openRegisteredWindow(
      {QStringLiteral("TFRelatorio"), {{QStringLiteral("gerenciador"), QVariant::fromValue(static_cast<void*>(&gerenciador))}}});
  EXPECT_EQ(niveis, 1);
  EXPECT_EQ(janela, QString("FRelatorio"));
  // After the call returns, closing the window has released its level.
  EXPECT_EQ(niveisDeFundoEmUso(), 0);
}
