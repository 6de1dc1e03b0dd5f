/*
 * Tests the expense consolidation window by driving its public controls, partly through QTest, and
 * checking what it shows, which search windows and messages reach the fixture's tela, and what the
 * print preview receives. SetUp builds a fresh Tdm and a window bound to it for each test. The
 * preview is captured through report::setScreenDevice, whose callback TearDown clears. Grouping
 * lists are chosen through escolhe, which opens a list's drop-down handler before selecting by
 * text.
 */
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "../Conferencia.h"
#include "platform/reportengine/Print.h"
#include "reports/widgets/TfrmconsolidacaoDespesaCat1.h"

using namespace conferencia;

namespace {

// Fixture shared by every test below; the window holds a reference to dm, so both live and die
// together per test.
class Janela : public SoLeitura {
 protected:
  void SetUp() override {
    dm = std::make_unique<Tdm>();
    janela = std::make_unique<TfrmconsolidacaoDespesaCat1>(*dm);
    // The window must be shown, and the event loop given a moment, before any isVisible check can
    // hold.
    janela->show();
    QTest::qWait(10);
  }
  void TearDown() override {
    // The window goes before dm because it was built on *dm.
    janela.reset();
    dm.reset();
    // Clearing the device keeps a lambda that captured a finished test's locals from being called
    // by a later test.
    report::setScreenDevice({});
  }
  // Calls the drop-down handler first so the list holds its offered items; setCurrentText on a
  // non-editable combo only selects an item already present.
  void escolhe(int lista, const QString& nome) {
    janela->CboAgrupaDropDown(lista);
    janela->CboAgrupa[size_t(lista)]->setCurrentText(nome);
  }
  std::unique_ptr<Tdm> dm;
  std::unique_ptr<TfrmconsolidacaoDespesaCat1> janela;
};

TEST_F(Janela, AoMostrarLeTiposFontesEReserva) {
  QStringList tipos;
  for (int i = 0; i < janela->ENS->count(); ++i) tipos << janela->ENS->item(i)->text();
  tipos.sort();
  EXPECT_EQ(tipos, QStringList({"ED", "EF", "FM", "FO"}));
  EXPECT_FALSE(janela->ckReserva->isChecked());  // stored 'F'
  EXPECT_EQ(janela->windowTitle(), "Contas (" + funcoes::VersaoPrograma() + ")");
  ASSERT_EQ(janela->ckFonCodigo->count(), 3);
  EXPECT_EQ(janela->ckFonCodigo->item(0)->text(), QString("0001-RECURSOS ORDINÁRIOS"));
  EXPECT_TRUE(janela->chFicha->isChecked());
  EXPECT_TRUE(janela->chDestaque->isChecked());
  EXPECT_TRUE(janela->CboAgrupa[0]->isVisible());
  EXPECT_FALSE(janela->CboAgrupa[1]->isVisible());
  EXPECT_FALSE(janela->PAINELEMPRESA->isVisible());
  EXPECT_FALSE(janela->PAINELGRUPO->isVisible());

  janela->REntidade->button(1)->click();
  EXPECT_TRUE(janela->PAINELEMPRESA->isVisible());
  EXPECT_FALSE(janela->PAINELGRUPO->isVisible());
  janela->REntidade->button(2)->click();
  EXPECT_FALSE(janela->PAINELEMPRESA->isVisible());
  EXPECT_TRUE(janela->PAINELGRUPO->isVisible());
}

TEST_F(Janela, ListasDeAgrupamento) {
  escolhe(0, "Função");
  EXPECT_TRUE(janela->CboAgrupa[1]->isVisible());
  escolhe(1, "SubFunção");
  escolhe(2, "Entidade");
  escolhe(3, "Poder");
  EXPECT_TRUE(janela->CboAgrupa[4]->isVisible());
  // A list never offers what another list shows.
  janela->CboAgrupaDropDown(4);
  QStringList oferecidos;
  for (int i = 0; i < janela->CboAgrupa[4]->count(); ++i) oferecidos << janela->CboAgrupa[4]->itemText(i);
  EXPECT_FALSE(oferecidos.contains("Função"));
  EXPECT_FALSE(oferecidos.contains("Entidade"));
  EXPECT_TRUE(oferecidos.contains("Orgão"));
  // Clearing list 3 empties it and hides lists 4 .. 12.
  janela->CboAgrupa[2]->setCurrentIndex(0);
  EXPECT_EQ(janela->CboAgrupa[2]->currentText(), QString());
  EXPECT_TRUE(janela->CboAgrupa[2]->isVisible());
  // Indexes 3 to 11 are lists 4 to 12, so the window has at least twelve grouping lists.
  for (int i = 3; i < 12; ++i) EXPECT_FALSE(janela->CboAgrupa[size_t(i)]->isVisible()) << i;
  // The cleared list keeps its slot in opcoes as an empty string, so later positions do not shift.
  EXPECT_EQ(janela->opcoes().agrupamentos.mid(0, 3), QStringList({"Função", "SubFunção", ""}));
  janela->btngrupo->click();
  EXPECT_EQ(janela->CboAgrupa[0]->currentText(), QString());
  EXPECT_FALSE(janela->CboAgrupa[1]->isVisible());
}

TEST_F(Janela, CodigosDesconhecidosAbremAPesquisa) {
  // Queues an accepted answer for the next search window, used only when a typed code is unknown.
  tela.windowAnswers = {ui::WindowResult{true, {{"EMPRESA", 3}, {"NOME", "FUNDO MUNICIPAL DE EDUCAÇÃO"}}}};
  janela->REntidade->button(1)->click();
  janela->editempresa->setText("2");
  janela->editempresaExit2();
  EXPECT_EQ(janela->LABELEMPRESA->text(), QString("CÂMARA MUNICIPAL"));
  EXPECT_TRUE(tela.windows.isEmpty());
  // A quoted text that matches no code opens the search, and the queued answer then replaces the
  // edit's text with code 3.
  janela->editempresa->setText("9' OR '1'='1");
  janela->editempresaExit2();
  ASSERT_EQ(tela.windows.size(), 1);
  EXPECT_EQ(tela.windows[0].name, QString("TFrmPesquisaEmpresa"));
  EXPECT_EQ(janela->editempresa->text(), QString("3"));
  EXPECT_EQ(janela->LABELEMPRESA->text(), QString("FUNDO MUNICIPAL DE EDUCAÇÃO"));

  janela->edgrupo->setText("10");
  janela->edgrupoExit();
  EXPECT_EQ(janela->LBLGRUPO->text(), QString("EDUCAÇÃO"));

  janela->edVingrupo->setText("9");
  janela->edVingrupoExit();
  ASSERT_EQ(tela.messages.size(), 1);
  EXPECT_EQ(tela.messages[0].text, QString("Não existem vinculos iniciando com 9"));
  EXPECT_EQ(tela.windows.last().name, QString("TFrmPesquisaVinculo"));
  janela->edVingrupo->setText("00");
  janela->edVinCodigo->setText("7");
  janela->edVinCodigoExit();
  EXPECT_EQ(tela.messages.last().text,
            QString("Não existem vinculos iniciando com grupo \"00\" and subgrupo iniciando com \"7\""));

  janela->EdFonteSTN->setText("1540");
  janela->EdFonteSTNExit();
  // A known STN source is shown with a thousands separator: 1540 becomes 1.540.
  EXPECT_EQ(janela->EdFonteSTN->text(), QString("1.540"));
  janela->EdFonteSTN->setText("9999");
  janela->EdFonteSTNExit();
  // An unknown source is cleared and its search window TFrmFonteSTN is opened.
  EXPECT_EQ(janela->EdFonteSTN->text(), QString());
  EXPECT_EQ(tela.windows.last().name, QString("TFrmFonteSTN"));
  janela->Edinduso->setText("2");
  // Code 2 is known, so leaving the edit must open no window and the count stays unchanged.
  const int antes = int(tela.windows.size());
  janela->EdindusoExit();
  EXPECT_EQ(tela.windows.size(), antes);
}

// "&Imprimir" with the window's own controls: the preview receives the report whose headers carry the
// group totals; the masked edits reach the filter with their blanks.
TEST_F(Janela, ImprimirMostraOsTotaisNaPrevisualizacao) {
  report::RecordingBackend rec;
  int previas = 0;
  // Each preview is counted and rendered into rec so its headers can be compared with the expected
  // totals.
  report::setScreenDevice([&](report::Report&, const report::Document& d) {
    ++previas;
    report::render(d, rec);
  });
  // Typing goes through the input mask: 01022018 becomes 01/02/2018.
  QTest::keyClicks(janela->DATAINICIAL, "01022018");
  QTest::keyClicks(janela->DATAFINAL, "28022018");
  QTest::keyClicks(janela->edlocal, "01");
  escolhe(0, "Entidade");
  escolhe(1, "SubFunção");
  janela->chprocessado->setChecked(true);
  janela->ckReserva->setChecked(true);
  janela->BtnImprimir->click();
  ASSERT_EQ(previas, 1) << tela.texts().join('\n').toStdString();
  Opcoes o = janela->opcoes();
  // The masked local edit reaches the options with its trailing blanks, seven characters in all.
  EXPECT_EQ(o.local, QString("01     "));
  EXPECT_EQ(o.agrupamentos.mid(0, 2), QStringList({"Entidade", "SubFunção"}));
  // The expected report is built only from fichas with poder "01".
  confere(rec, o, esperado(o, [](const comparativo::Ficha& f) { return f.poder == "01"; }));
  EXPECT_EQ(janela->LMENSAGEM->text(), QString());
  // Checking ckReserva before printing leaves the stored value at F.
  EXPECT_EQ(reservaGravada(*dm).toString(), QString("F"));

  // Without a grouping, the message and no preview.
  janela->btngrupo->click();
  janela->BtnImprimir->click();
  // btngrupo cleared every grouping, so printing stops before any preview and previas stays at 1.
  EXPECT_EQ(previas, 1);
  EXPECT_EQ(tela.messages.last().text, QString("Pelo menos um agrupamento deve ser informado!"));
}

// A code of no entity whose search was cancelled says so beside it, and "&Imprimir" refuses it instead of
// printing an empty report; so is a period that ends before it starts.
TEST_F(Janela, EntidadeDesconhecidaEPeriodoInvertidoNaoImprimem) {
  int previas = 0;
  report::setScreenDevice([&](report::Report&, const report::Document&) { ++previas; });
  QTest::keyClicks(janela->DATAINICIAL, "01022018");
  QTest::keyClicks(janela->DATAFINAL, "28022018");
  escolhe(0, "Função");
  janela->REntidade->button(1)->click();
  janela->editempresa->setText("99");
  janela->editempresaExit2();  // the search opens and is cancelled
  // No answer was queued, so the search is cancelled and the typed 99 stays in the edit.
  ASSERT_EQ(tela.windows.size(), 1);
  EXPECT_EQ(janela->editempresa->text(), QString("99"));
  EXPECT_EQ(janela->LABELEMPRESA->text(), QString("não encontrada"));
  janela->BtnImprimir->click();
  EXPECT_EQ(previas, 0);
  ASSERT_FALSE(tela.messages.isEmpty());
  EXPECT_EQ(tela.messages.last().text,
            QString("Entidade Contábil não encontrada: \"99\". Informe o código de uma entidade cadastrada."));

  janela->editempresa->setText("2");
  janela->editempresaExit2();
  janela->DATAFINAL->clear();
  QTest::keyClicks(janela->DATAFINAL, "31012018");
  janela->BtnImprimir->click();
  EXPECT_EQ(previas, 0);
  ASSERT_FALSE(tela.messages.isEmpty());
  EXPECT_EQ(tela.messages.last().text,
            QString("Período inválido: a data final (31/01/2018) é anterior à data inicial (01/02/2018). Informe um "
                    "período que termine depois de começar."));

  janela->DATAFINAL->clear();
  // A period whose end equals its start is accepted and produces the single preview.
  QTest::keyClicks(janela->DATAFINAL, "01022018");  // one day
  janela->BtnImprimir->click();
  EXPECT_EQ(previas, 1) << tela.texts().join('\n').toStdString();
}

}  // namespace
