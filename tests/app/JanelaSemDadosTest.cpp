#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>

#include "GuiAmbiente.h"
#include "TestInstallation.h"
#include "app/Programa.h"
#include "app/TfrmPrincipalSIOPE2018.h"
#include "app/TratamentoExcecao.h"
#include "platform/ui/UserInterface.h"
#include "platform/ui/WindowRegistry.h"

// A window whose data cannot be opened (a column of its query is missing from the database) reports the
// structure error and does not stay open: nothing would close it (its exit saves, and there is nothing
// to save), and a modal one would block the main window until the program is killed.
namespace {

struct Caso {
  const char* janela;  // as the menus and the generator ask for it
  const char* nome;    // its object name
  const char* tabela;
  const char* coluna;  // dropped: only this window's query reads it
};
const Caso kCasos[] = {
    {"TfrmEDInfantil", "frmEDInfantil", "DESDIS", "EDPREESCOLA"},
    {"TFrmVinculo", "FrmVinculo", "CADCLI", "SIOPE_VINCULO"},
    {"TfrmRecursos", "frmRecursos", "FONCODIGO", "VINCULADO"},
    {"TFrmPesquisaEmpresa", "FrmPesquisaEmpresa", "TABEMPRESA", "CODAUDESP"},
    {"TFLocalizaEmpGrupo", "FLocalizaEmpGrupo", "TABEMPGRUPO", "DESCRICAO"},
    {"TFrmPesquisaVinculo", "FrmPesquisaVinculo", "VINGRUPO", "VINGRUPONOME"},
    {"TFRelacionaSIOPE", "FRelacionaSIOPE", "DESDIS", "CODLO"},
};

// Whatever modal window is still up after a while is stuck: it is noted and closed, so the test ends.
struct Vigia {
  QStringList presas;
  QTimer timer;
  QElapsedTimer desde;
  QPointer<QWidget> vista;
  Vigia() {
    QObject::connect(&timer, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal != vista) {
        vista = modal;
        desde.start();
        return;
      }
      if (!modal || desde.elapsed() < 3000) return;
      presas << modal->objectName();
      if (auto* d = qobject_cast<QDialog*>(modal)) d->done(QDialog::Rejected);
    });
    timer.start(50);
  }
};

QWidget* visivel(const QString& nome) {
  for (QWidget* w : QApplication::allWidgets())
    if (w->objectName() == nome && w->isVisible()) return w;
  return nullptr;
}

}  // namespace

TEST(JanelaSemDados, AWindowWhoseDataDoesNotOpenReportsTheStructureErrorAndDoesNotStay) {
  ui::ScriptedUserInterface tela;
  ui::ScopedPort port(&tela);
  TestInstallation inst;
  {
    QSqlDatabase db = inst.openCurrent();
    for (const Caso& c : kCasos)
      inst.exec(db, QStringLiteral("ALTER TABLE %1 DROP %2").arg(c.tabela, c.coluna));
  }
  std::unique_ptr<Programa> programa = Programa::inicia({inst.progFolder(), "MARIA", {}});
  ASSERT_TRUE(programa);
  TfrmPrincipalSIOPE2018& principal = programa->principal();
  principal.show();
  processa();
  ASSERT_TRUE(tela.messages.isEmpty()) << tela.texts().join('|').toStdString();

  Vigia vigia;
  for (const Caso& c : kCasos) {
    SCOPED_TRACE(c.janela);
    if (!ui::hasWindow(c.janela)) continue;
    tela.messages.clear();
    vigia.presas.clear();
    ui::WindowResult resultado;
    if (QLatin1String(c.janela) == QLatin1String("TFRelacionaSIOPE")) {
      // From the menu it opens inside the main window, after its question.
      tela.answers = {ui::Yes};
      principal.mnuCamposDespesa->trigger();
    } else {
      app::protege([&] { resultado = ui::openRegisteredWindow({c.janela, {}}); });
    }
    processa();

    EXPECT_TRUE(vigia.presas.isEmpty()) << "stuck: " << vigia.presas.join(',').toStdString();
    EXPECT_FALSE(resultado.confirmed);
    EXPECT_FALSE(visivel(c.nome));
    ASSERT_FALSE(tela.messages.isEmpty());
    EXPECT_EQ(tela.messages.last().title, QString("ERRO DE ESTRUTURA")) << tela.texts().join('|').toStdString();
    EXPECT_EQ(principal.embutida(), nullptr);
    EXPECT_TRUE(principal.pcenter->isVisible());
  }
  // The program goes on: the main window closes normally.
  principal.close();
  processa();
  EXPECT_FALSE(principal.isVisible());
}
