/*
 * Tests the TFrmErros window: its title, its buttons, its scroll bar that is always on, printing
 * the memo's current text, and opening it by its registered name. Tela replaces the report
 * engine's screen device, for as long as it lives, with one that renders each shown report into
 * recorded lines, and clears it on destruction. screenshot saves the window as PNG only when an
 * environment variable names a folder.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "TestInstallation.h"
#include "data/Tdm.h"
#include "generator/checkreports/widgets/TFrmErros.h"
#include "platform/reportengine/Print.h"
#include "platform/reportengine/Render.h"
#include "platform/ui/UserInterface.h"
#include "platform/ui/WindowRegistry.h"

namespace {


// What the screen device was given: the printed lines of every report shown.
struct Tela {
  QList<QStringList> relatorios;
  Tela() {
    // The lambda captures this; the destructor removes it, so the device never outlives the
    // object.
    report::setScreenDevice([this](report::Report&, const report::Document& d) {
      report::RecordingBackend rec;
      report::render(d, rec);
      relatorios << rec.lineTexts();
    });
  }
  ~Tela() { report::setScreenDevice({}); }
};

// With QUAX_REPORT_SCREENSHOTS set (a folder), the window is saved as PNG for a person to look at.
void screenshot(QWidget& w, const QString& name) {
  const QString folder = qEnvironmentVariable("QUAX_REPORT_SCREENSHOTS");
  if (folder.isEmpty()) return;
  QDir().mkpath(folder);
  w.show();
  // Waits for the shown window to be painted before grabbing it.
  QTest::qWait(200);
  w.grab().save(QDir(folder).filePath(name + ".png"));
}

}  // namespace

TEST(TFrmErros, ShowsTheTextAndPrintsItUnderTheEntityHeader) {
  TestInstallation inst;
  Tdm dm;
  Tela tela;
  TFrmErros janela("Conta 1.1 sem relacionamento\nConta 2.2 sem relacionamento");
  EXPECT_EQ(janela.windowTitle(), QString("Relatório de Inconsistência"));
  EXPECT_FALSE(janela.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_EQ(janela.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(janela.btnImprimir->text(), QString("Imprimir"));
  EXPECT_EQ(janela.btnSair->text(), QString("Sair"));
  screenshot(janela, "TFrmErros");

  // The memo's text as it is when "Imprimir" is pressed.
  janela.Memo1->appendPlainText("Conta 3.3 sem relacionamento");
  QTest::mouseClick(janela.btnImprimir, Qt::LeftButton);
  ASSERT_EQ(tela.relatorios.size(), 1);
  EXPECT_EQ(tela.relatorios[0], QStringList({"MUNICIPIO DE TESTE | Exercício: ", "RUA DA MATRIZ, 1 | Página 1",
                                             "12.345.678/0001-90", "RELATORIO DE ERROS EXPORTAÇÃO SAGRES",
                                             "Conta 1.1 sem relacionamento", "Conta 2.2 sem relacionamento",
                                             "Conta 3.3 sem relacionamento"}));
}

TEST(TFrmErros, OpensByNameWithTheCallersTextAndClosesWithSair) {
  registraJanelaErros();
  ASSERT_TRUE(ui::hasWindow("TFrmErros"));
  QString texto;
  // A zero-delay timer fires inside the modal loop that openRegisteredWindow starts, reads the
  // memo and presses Sair.
  QTimer::singleShot(0, [&] {
    auto* janela = qobject_cast<TFrmErros*>(QApplication::activeModalWidget());
    if (!janela) return;
    texto = janela->Memo1->toPlainText();
    QTest::mouseClick(janela->btnSair, Qt::LeftButton);
  });
  const ui::WindowResult r = ui::openRegisteredWindow({"TFrmErros", {{"texto", "Erro de exportação"}}});
  // Leaving with Sair still reports confirmed.
  EXPECT_TRUE(r.confirmed);
  EXPECT_EQ(texto, QString("Erro de exportação"));
}
