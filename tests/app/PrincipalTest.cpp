/*
 * Tests the main window started on a test installation: its status bar and menu state, a start
 * that fails without the exercise database, and how the embedded working window opens, is replaced
 * and closes. The Inicio fixture builds the installation, starts Programa and shows the main
 * window, and its TearDown destroys the program and runs queued deletions. Messages go to a
 * ScriptedUserInterface installed by ScopedPort. Its answers list decides the questions, and its
 * messages, waits and windows lists record what the program did. Throughout, an embedded window
 * goes with pcenter hidden, and no embedded window goes with pcenter shown.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include "platform/ui/WindowClosing.h"
#include "GuiAmbiente.h"
#include "TestInstallation.h"
#include "app/Programa.h"
#include "app/RegrasPrincipal.h"
#include "app/TfrmGerarBimestral.h"
#include "app/TfrmPrincipalSIOPE2018.h"
#include "data/Tdm.h"
#include "platform/ui/UserInterface.h"
#include "platform/ui/WindowRegistry.h"

namespace {

// The program started on a test installation, with the messages scripted.
class Inicio : public ::testing::Test {
 protected:
  // Replaces any installation and program the fixture holds. It throws instead of returning so a
  // failed start stops the test, and it calls processa so the work queued by show runs before the
  // checks.
  TfrmPrincipalSIOPE2018& inicia(const TestInstallation::Options& opcoes = {}, const QString& usuario = "MARIA") {
    inst = std::make_unique<TestInstallation>(opcoes);
    programa = Programa::inicia({inst->progFolder(), usuario, {}});
    if (!programa) throw std::runtime_error("the program did not start");
    programa->principal().show();
    processa();
    return programa->principal();
  }
  // Destroys the program while the scripted interface is still installed, then drains its
  // deleteLater calls.
  void TearDown() override {
    programa.reset();
    processa();
  }

  // Members are destroyed in reverse order, so the port goes before the interface it points to.
  ui::ScriptedUserInterface tela;
  ui::ScopedPort port{&tela};
  std::unique_ptr<TestInstallation> inst;
  std::unique_ptr<Programa> programa;
};

}  // namespace

TEST_F(Inicio, StatusBarShowsExerciseEntityVersionAndUser) {
  TestInstallation::Options opcoes;
  // Resets the stored revenue level, so the 6 checked below can only come from the start reading
  // CADCLI.
  Tdm::setRevenueLevel(0);
  inst = std::make_unique<TestInstallation>(opcoes);
  // Written before the start, so the status bar and Tdm take these values from the database.
  inst->exec(inst->openCurrent(), "UPDATE CADCLI SET NIVEL_RECEITA = 6, CLNT1 = 'PREFEITURA DE MODELÂNDIA'");
  programa = Programa::inicia({inst->progFolder(), "MARIA", {}});
  ASSERT_TRUE(programa);
  TfrmPrincipalSIOPE2018& p = programa->principal();
  p.show();
  processa();

  // The program's title is its name; no display name is set, which Qt would append to every window title.
  EXPECT_EQ(QApplication::applicationName(), principal::kTituloAplicacao);
  // Setting the name alone changes the display name, which shows that no separate display name is
  // set.
  QApplication::setApplicationName("outro");
  EXPECT_EQ(QApplication::applicationDisplayName(), QString("outro"));
  // Restored because later tests run in the same application.
  QApplication::setApplicationName(principal::kTituloAplicacao);
  EXPECT_EQ(p.windowTitle(), principal::kLegenda);  // no SIOPE_QUAX8.EXE beside the program
  EXPECT_EQ(p.paineis[0]->text(), QString("2018"));
  EXPECT_EQ(p.paineis[1]->text(), QString("PREFEITURA DE MODELÂNDIA"));
  EXPECT_EQ(p.paineis[2]->text(), QString("Versão : ") + QUAX_VERSAO);
  EXPECT_EQ(p.paineis[3]->text(), QString("Usuário: MARIA"));
  EXPECT_EQ(Tdm::GET_USUARIO(), QString("MARIA"));
  EXPECT_EQ(Tdm::revenueLevel(), 6);
  EXPECT_EQ(p.pnlLateral->width(), 129);
  EXPECT_EQ(p.btnGerarSiope->toolTip(), QString("Impressão dos Anexos"));
  EXPECT_TRUE(p.pcenter->isVisible());
  EXPECT_TRUE(tela.messages.isEmpty());

  // São Paulo has its own rule: no parameter items for links and own resources.
  EXPECT_FALSE(p.mnuVinculos->isVisible());
  EXPECT_FALSE(p.mnuRecursos->isVisible());
  EXPECT_TRUE(p.mnuEDInfantil->isVisible());
  // Items are offered only when their window is part of the program.
  const QList<QPair<QAction*, QString>> itens = {
      {p.mnuEDInfantil, "TfrmEDInfantil"},       {p.mnuReceita, "TFRelacionar"},
      {p.mnuDeducao, "TFRelacionar"},            {p.mnuDespesa, "TFRelacionar"},
      {p.mnuCamposDespesa, "TFRelacionaSIOPE"},  {p.mnuComparativoDespesa, "TfrmconsolidacaoDespesaCat1"},
      {p.mnuComparativoReceita, "TfrmconsolidacaocomparaReceita"}};
  // Each item is enabled exactly when its window is registered in this build.
  for (const auto& [acao, janela] : itens) EXPECT_EQ(acao->isEnabled(), ui::hasWindow(janela)) << acao->text().toStdString();
  EXPECT_TRUE(p.mnuComparativoDespesa->isEnabled());
}

TEST_F(Inicio, StatesWithoutARuleGetTheParameterItems) {
  TestInstallation::Options opcoes;
  opcoes.estado = "PR";
  TfrmPrincipalSIOPE2018& p = inicia(opcoes);
  EXPECT_TRUE(p.mnuVinculos->isVisible());
  EXPECT_TRUE(p.mnuRecursos->isVisible());
  EXPECT_EQ(p.mnuVinculos->isEnabled(), ui::hasWindow("TFrmVinculo"));
}

TEST_F(Inicio, MissingExerciseDatabaseEndsTheProgramBeforeAnyWindow) {
  TestInstallation::Options opcoes;
  opcoes.current = false;
  inst = std::make_unique<TestInstallation>(opcoes);
  // A failed start gives nullptr and exactly one error message, and no main window is among the
  // top-level widgets.
  EXPECT_EQ(Programa::inicia({inst->progFolder(), "MARIA", {}}), nullptr);
  ASSERT_EQ(tela.messages.size(), 1);
  EXPECT_EQ(tela.messages[0].icon, ui::Icon::Error);
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(qobject_cast<TfrmPrincipalSIOPE2018*>(w));
}

TEST_F(Inicio, SairClosesTheEmbeddedWindowAndThenTheProgram) {
  TfrmPrincipalSIOPE2018& p = inicia();
  p.btnGerarSiope->click();
  QPointer<QWidget> gerar = p.embutida();
  ASSERT_TRUE(qobject_cast<TfrmGerarBimestral*>(gerar));
  EXPECT_TRUE(gerar->isVisible());
  EXPECT_FALSE(p.pcenter->isVisible());
  EXPECT_EQ(tela.waits.size(), 1);  // the wait window while it opened

  // The first Sair closes only the embedded window. The QPointer turning null after processa shows
  // that the window was deleted, not just hidden.
  p.btnSair->click();
  processa();
  EXPECT_FALSE(gerar);
  EXPECT_EQ(p.embutida(), nullptr);
  EXPECT_TRUE(p.isVisible());
  EXPECT_TRUE(p.pcenter->isVisible());

  // With nothing embedded, Sair closes the program itself.
  p.btnSair->click();
  EXPECT_FALSE(p.isVisible());
}

TEST_F(Inicio, OpeningAnotherWorkingWindowReplacesTheEmbeddedOne) {
  TfrmPrincipalSIOPE2018& p = inicia();
  p.btnGerarSiope->click();
  QPointer<QWidget> primeira = p.embutida();
  // The second click deletes the first generation window and embeds a new one.
  p.btnGerarSiope->click();
  processa();
  EXPECT_FALSE(primeira);
  ASSERT_TRUE(p.embutida());

  // The expense-field window: No leaves everything as it is.
  QPointer<QWidget> gerar = p.embutida();
  // No answer is queued. The recorded question has No as its default, and nothing opens or
  // changes.
  p.mnuCamposDespesaClick();
  ASSERT_EQ(tela.messages.size(), 1);
  const ui::Message pergunta = tela.messages[0];
  EXPECT_EQ(pergunta.text, principal::kPerguntaCamposDespesa);
  EXPECT_EQ(pergunta.title, QString("Atenção"));
  EXPECT_EQ(pergunta.buttons, ui::Yes | ui::No);
  EXPECT_EQ(pergunta.defaultButton, ui::No);
  EXPECT_TRUE(tela.windows.isEmpty());
  EXPECT_EQ(p.embutida(), gerar.data());

  // Yes: the expense-field window opens inside the main window in place of the generation window.
  if (!ui::hasWindow("TFRelacionaSIOPE")) GTEST_SKIP() << "the relationship windows are not part of this build";
  // One queued Yes answers exactly one question.
  tela.answers << ui::Yes;
  p.mnuCamposDespesaClick();
  processa();
  EXPECT_TRUE(tela.windows.isEmpty());  // embedded, not a modal window
  EXPECT_FALSE(gerar);
  QPointer<QWidget> campos = p.embutida();
  ASSERT_TRUE(campos);
  EXPECT_STREQ(campos->metaObject()->className(), "TFRelacionaSIOPE");
  EXPECT_TRUE(campos->isVisible());
  EXPECT_FALSE(campos->isWindow());
  EXPECT_FALSE(p.pcenter->isVisible());

  // "GERAR SIOPE" replaces it in turn.
  p.btnGerarSiope->click();
  processa();
  EXPECT_FALSE(campos);
  EXPECT_TRUE(qobject_cast<TfrmGerarBimestral*>(p.embutida()));

  // Its own way out (Escape, "&Fechar") closes it inside the main window.
  tela.answers << ui::Yes;
  p.mnuCamposDespesaClick();
  campos = p.embutida();
  ASSERT_TRUE(campos);
  // Escape closes and deletes the embedded window and brings back pcenter, without closing the
  // program.
  QTest::keyClick(campos, Qt::Key_Escape);
  processa();
  EXPECT_FALSE(campos);
  EXPECT_EQ(p.embutida(), nullptr);
  EXPECT_TRUE(p.pcenter->isVisible());
  EXPECT_TRUE(p.isVisible());
}

TEST_F(Inicio, AWindowThatRefusesToCloseStaysAndKeepsTheProgramOpen) {
  // Like a window that keeps its unsaved changes after a failed save.
  class Teimosa : public QWidget {
   public:
    using QWidget::QWidget;
    // Until this is set, every close event is ignored.
    bool deixa = false;

   protected:
    void closeEvent(QCloseEvent* e) override {
      if (!deixa) e->ignore();
    }
  };
  TfrmPrincipalSIOPE2018& p = inicia();
  // ABRE embeds whatever widget the factory builds on the parent it is given.
  auto* teimosa = static_cast<Teimosa*>(p.ABRE([](QWidget* pai) { return new Teimosa(pai); }));
  ASSERT_TRUE(teimosa);
  // Sair, a replacement and closing the program are all tried; each must leave the refusing window
  // embedded and the program open.
  p.btnSair->click();
  p.btnGerarSiope->click();
  p.close();
  processa();
  EXPECT_EQ(p.embutida(), teimosa);
  EXPECT_TRUE(teimosa->isVisible());
  EXPECT_TRUE(p.isVisible());

  // Once the window accepts closing, closing the program succeeds in one step.
  teimosa->deixa = true;
  p.close();
  processa();
  EXPECT_EQ(p.embutida(), nullptr);
  EXPECT_FALSE(p.isVisible());
}

TEST_F(Inicio, FechaFormClosesTheEmbeddedWindowTheRightWay) {
  TfrmPrincipalSIOPE2018& p = inicia();
  p.btnGerarSiope->click();
  QPointer<QWidget> gerar = p.embutida();
  // For the embedded window, FECHA_FORM goes through the main window, so pcenter comes back.
  ui::FECHA_FORM(gerar);
  processa();
  EXPECT_FALSE(gerar);
  EXPECT_TRUE(p.pcenter->isVisible());
  EXPECT_TRUE(p.isVisible());

  // Any other window is simply closed.
  QWidget avulsa;
  avulsa.show();
  ui::FECHA_FORM(&avulsa);
  processa();
  EXPECT_FALSE(avulsa.isVisible());
  EXPECT_TRUE(p.isVisible());
}

TEST_F(Inicio, AWindowInTheMiddleOfARunIsNeitherClosedNorReplaced) {
  TfrmPrincipalSIOPE2018& p = inicia();
  p.btnGerarSiope->click();
  QPointer<QWidget> gerar = p.embutida();
  // While the "ocupado" property is true, Sair, a replacement and closing the program all leave
  // the window where it is.
  gerar->setProperty("ocupado", true);
  p.btnSair->click();
  p.btnGerarSiope->click();
  p.close();
  processa();
  EXPECT_EQ(p.embutida(), gerar.data());
  EXPECT_TRUE(p.isVisible());

  // Clearing the property is enough: the next Sair deletes the window.
  gerar->setProperty("ocupado", false);
  p.btnSair->click();
  processa();
  EXPECT_FALSE(gerar);
}

TEST_F(Inicio, TheBandButtonsKeepTheirWhiteTextOnADarkGroundUnderTheMouse) {
  TfrmPrincipalSIOPE2018& p = inicia();
  for (QToolButton* botao : {p.btnGerarSiope, p.btnSair}) {
    SCOPED_TRACE(botao->text().toStdString());
    // Forces the hover look without moving the mouse. The attribute is cleared again right after
    // the grab.
    botao->setAttribute(Qt::WA_UnderMouse, true);
    botao->repaint();
    // Grabs the main window's pixels over the button, so the ground around the button is included.
    const QImage imagem = p.grab(QRect(botao->mapTo(&p, QPoint(0, 0)), botao->size())).toImage();
    botao->setAttribute(Qt::WA_UnderMouse, false);
    // The ground stays dark (teal, black): white text keeps its contrast.
    double cinza = 0;
    for (int y = 0; y < imagem.height(); ++y)
      for (int x = 0; x < imagem.width(); ++x) cinza += qGray(imagem.pixel(x, y));
    // The mean of qGray over the area, on a 0–255 scale. For example, a 100×40 grab summing 480000
    // gives 120, which passes.
    EXPECT_LT(cinza / (imagem.width() * imagem.height()), 140);
  }
}
