// The revenue window, the layout manager and the print log on the offscreen platform.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSqlQuery>
#include <QRadioButton>
#include <QSqlQueryModel>
#include <QTreeWidget>

#include <QElapsedTimer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>

#include "MunicipioReceita.h"
#include "ProcedimentoLento.h"
#include "TestInstallation.h"
#include "data/Tdm.h"
#include "platform/db/Firebird.h"
#include "platform/reportengine/Print.h"
#include "platform/reportengine/widgets/PreviewWindow.h"
#include "platform/ui/UserInterface.h"
#include "reports/ComparativoReceita.h"
#include "reports/GerenciadorLayout.h"
#include "reports/widgets/TFRelatorio.h"
#include "reports/widgets/TfrmLogImp.h"
#include "reports/widgets/TfrmconsolidacaocomparaReceita.h"

using namespace municipio_receita;

namespace {

// Checks every item whose text matches exactly; a text absent from the list changes nothing.
void marca(QListWidget* lista, const QString& texto) {
  for (int i = 0; i < lista->count(); ++i)
    if (lista->item(i)->text() == texto) lista->item(i)->setCheckState(Qt::Checked);
}

// The members are built in declaration order, so tela exists before porta takes its address, and
// Tdm is built after porta.
class Janelas : public ::testing::Test {
 protected:
  void SetUp() override {
    grava(inst);
    // Printed documents go to impresso as text lines instead of a preview, so the tests read the
    // report's output directly.
    report::setScreenDevice([this](report::Report&, const report::Document& d) { impresso = d.textLines(); });
    Tdm::setRevenueLevel(7);
  }
  // Reset so that no later test writes through a lambda that holds this destroyed fixture.
  void TearDown() override { report::setScreenDevice({}); }

  TestInstallation inst;
  ui::ScriptedUserInterface tela;
  ui::ScopedPort porta{&tela};
  Tdm dm;
  QStringList impresso;
};

TEST_F(Janelas, RevenueWindowPrintsWhatItsControlsSay) {
  // The entity's revenue mask, written with zeros, becomes the code field's mask.
  inst.exec(inst.openCurrent(), "UPDATE CADCLI SET MASCARA_RECEITA = '0.0.0.0.00.00'");
  // The module keeps the municipality it loaded, so it is reloaded for the window to see the new
  // mask.
  dm.reloadMunicipality();
  {
    // Scoped so that this window is gone before the second one is built over the same dm.
    TfrmconsolidacaocomparaReceita outra(dm);
    outra.FormShow();
    // Each 0 of the stored mask becomes 9, and ";_" shows blank positions as underscores.
    EXPECT_EQ(outra.edcategoria->inputMask(), QString("9.9.9.9.99.99;_"));
  }
  inst.exec(inst.openCurrent(), "UPDATE CADCLI SET MASCARA_RECEITA = '0000.00.00.00'");
  dm.reloadMunicipality();
  TfrmconsolidacaocomparaReceita janela(dm);
  janela.FormShow();
  EXPECT_EQ(janela.windowTitle(), "Contas (" + QString(QUAX_VERSAO) + ")");
  EXPECT_EQ(janela.ENS->count(), 1);  // the one type of the fixture's revenue records

  // Nothing chosen: the dates are asked for first.
  janela.BtnImprimirClick();
  // With no start date the only complaint is this message, and the status label stays empty.
  EXPECT_EQ(tela.messages.last().text, QString("Especifique a data inicial!"));
  EXPECT_TRUE(janela.LMENSAGEM->text().isEmpty());

  // Typed as bare digits; the masked edit formats them, as the printed heading "DE 01/03/2018 ATÉ
  // 30/06/2018" confirms.
  janela.DATAINICIAL->setText("01032018");
  janela.DATAFINAL->setText("30062018");
  marca(janela.lista, "N1");
  janela.rbEntidade->setChecked(true);
  janela.editempresa->setText("1");
  janela.BtnImprimirClick();
  // The expected total is worked out from the fixture's records of entity 1 only.
  EXPECT_TRUE(impresso.contains("TOTAL | " + linhaDeTotais(soma([](const Ficha& f) { return f.empresa == 1; }))))
      << impresso.join("\n").toStdString();
  EXPECT_TRUE(impresso.contains("DE 01/03/2018 ATÉ 30/06/2018"));

  // A partial revenue code: the untyped positions match anything.
  janela.rbConsolidado->setChecked(true);
  // Only the first position is typed, so the expected total sums every record whose code starts
  // with '2'.
  janela.edcategoria->setText("2");
  janela.BtnImprimirClick();
  EXPECT_TRUE(impresso.contains("TOTAL | " + linhaDeTotais(soma([](const Ficha& f) { return f.codre.startsWith('2'); }))))
      << impresso.join("\n").toStdString();

  janela.btnLogImpClick();
  EXPECT_EQ(tela.windows.last().name, QString("TfrmLogImp"));
  // The log is opened for this window's own name, which is what LOGIMPRESSAO.ORIGEM is filtered
  // on.
  EXPECT_EQ(tela.windows.last().params["origem"].toString(), QString("frmconsolidacaocomparaReceita"));
  janela.BtnLayoutClick();
  EXPECT_EQ(tela.windows.last().name, QString("TFRelatorio"));
}

// The revenue window: a code of no entity (its search cancelled) and a period that ends before it starts
// are refused with a message, and nothing prints.
TEST_F(Janelas, RevenueWindowRefusesAnUnknownEntityAndAReversedPeriod) {
  TfrmconsolidacaocomparaReceita janela(dm);
  janela.FormShow();
  janela.DATAINICIAL->setText("01032018");
  janela.DATAFINAL->setText("30062018");
  marca(janela.lista, "N1");
  janela.rbEntidade->setChecked(true);
  janela.editempresa->setText("99");
  // No answer is queued for the lookup, so it returns cancelled and the label shows "não
  // encontrada".
  janela.editempresaExit();  // the search opens and is cancelled
  ASSERT_FALSE(tela.windows.isEmpty());
  EXPECT_EQ(tela.windows.last().name, QString("TFrmPesquisaEmpresa"));
  EXPECT_EQ(janela.LABELEMPRESA->text(), QString("não encontrada"));
  // The label alone does not stop the print: the print step checks the code again and refuses with
  // a message.
  janela.BtnImprimirClick();
  EXPECT_TRUE(impresso.isEmpty()) << impresso.join("\n").toStdString();
  ASSERT_FALSE(tela.messages.isEmpty());
  EXPECT_EQ(tela.messages.last().text,
            QString("Entidade Contábil não encontrada: \"99\". Informe o código de uma entidade cadastrada."));

  janela.editempresa->setText("1");
  // The end date falls before 01/03/2018, so printing is refused even with a valid entity.
  janela.DATAFINAL->setText("28022018");
  janela.BtnImprimirClick();
  EXPECT_TRUE(impresso.isEmpty()) << impresso.join("\n").toStdString();
  ASSERT_FALSE(tela.messages.isEmpty());
  EXPECT_TRUE(tela.messages.last().text.startsWith("Período inválido: a data final (28/02/2018)"))
      << tela.messages.last().text.toStdString();

  janela.DATAFINAL->setText("30062018");
  janela.BtnImprimirClick();
  EXPECT_FALSE(impresso.isEmpty());
}

// "Cancela&r" while the report is being calculated (its query runs off the window's thread) stops it at
// once: nothing is printed, the window stays, and it prints again afterwards.
TEST_F(Janelas, CancelarStopsTheReportBeingCalculated) {
  QSqlDatabase nossa = inst.openCurrent();
  // The revenue procedure is made slow through our own connection, so the report's query is still
  // running when the watcher looks.
  tornaLento(nossa, "RECEITA_NIVEL", 60000);
  TfrmconsolidacaocomparaReceita janela(dm);
  janela.FormShow();
  janela.show();
  janela.DATAINICIAL->setText("01032018");  // the period the fixture's totals are worked out for
  janela.DATAFINAL->setText("30062018");
  marca(janela.lista, "N1");
  QElapsedTimer desdeOCancelar;
  bool viuRodando = false;
  QTimer vigia;
  // The report's query runs off the window's thread, so this timer keeps firing while the print
  // click waits; it polls the monitoring tables every 50 ms and acts only once, on the first poll
  // that sees the query active.
  QObject::connect(&vigia, &QTimer::timeout, [&] {
    if (viuRodando) return;
    QSqlQuery q = fb::exec(nossa, "SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE = 1 AND "
                                  "MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$SQL_TEXT CONTAINING 'RECEITA_NIVEL'");
    if (!q.next() || q.value(0).toInt() == 0) return;
    viuRodando = true;
    EXPECT_FALSE(janela.BtnImprimir->isEnabled());  // no second print while this one runs
    desdeOCancelar.start();
    janela.btncancel->click();
  });
  vigia.start(50);
  impresso.clear();
  // Returns only after the report has ended, whether cancelled or finished.
  janela.BtnImprimir->click();
  vigia.stop();
  ASSERT_TRUE(viuRodando);
  const qint64 ms = desdeOCancelar.elapsed();
  EXPECT_LT(ms, 20000);  // generous: a minute of work was left
  std::printf("[ medida ] the revenue report stopped %lld ms after \"Cancelar\"\n", ms);
  EXPECT_TRUE(impresso.isEmpty()) << impresso.join("\n").toStdString();
  EXPECT_TRUE(janela.isVisible());
  EXPECT_TRUE(janela.BtnImprimir->isEnabled());
  EXPECT_TRUE(janela.LMENSAGEM->text().isEmpty());

  // Back to normal speed, so this print completes and its total must cover every record.
  tornaLento(nossa, "RECEITA_NIVEL", 0);
  janela.BtnImprimir->click();
  EXPECT_TRUE(impresso.contains("TOTAL | " + linhaDeTotais(soma([](const Ficha&) { return true; }))))
      << impresso.join("\n").toStdString();
  // With no report running, the same button closes the window instead.
  janela.btncancel->click();  // nothing running: the window closes
  EXPECT_FALSE(janela.isVisible());
}

TEST_F(Janelas, LayoutManagerListsPreviewsAndProtects) {
  TfrmconsolidacaocomparaReceita receita(dm);
  report::Report& r = receita.comparativo().relatorio2();
  // Created with no layouts stored, so the list starts empty.
  relatorios::GerenciadorLayout g(dm.Conexao(), "frmconsolidacaocomparaReceita", {}, r, r);
  TFRelatorio janela(g);
  EXPECT_EQ(janela.lista()->topLevelItemCount(), 0);
  // The queued answer is the name the inclusion prompt returns; column 2 of the new line shows its
  // PADRAO flag, "N".
  tela.windowAnswers << ui::WindowResult{true, {{"valor", "Meu layout"}}};
  janela.BtnIncluirClick();
  ASSERT_EQ(janela.lista()->topLevelItemCount(), 1);
  EXPECT_EQ(janela.lista()->topLevelItem(0)->text(0), QString("Meu layout"));
  EXPECT_EQ(janela.lista()->topLevelItem(0)->text(2), QString("N"));
  janela.seleciona("Meu layout");
  EXPECT_EQ(janela.status(), QString("1 página(s)"));
  janela.BtnPadraoClick();
  EXPECT_EQ(janela.lista()->topLevelItem(0)->text(2), QString("S"));
  const int zoom = janela.previa()->zoom();
  janela.zoom(5);
  EXPECT_EQ(janela.previa()->zoom(), zoom + 5);
}

// Three lines of one name (a database written before names were kept apart): the third line previews the
// third layout, "Padrão" marks it and "Excluir" deletes it; the first one, the user's edited default,
// stays as it was.
TEST_F(Janelas, LayoutManagerActsOnTheLineChosenWhenNamesRepeat) {
  TfrmconsolidacaocomparaReceita receita(dm);
  report::Report& r = receita.comparativo().relatorio2();
  // Each stored layout carries a "Versao" label with its own text, so a row read back can be told
  // apart from the others.
  const auto layoutCom = [](const QString& texto) {
    report::Report l;
    relatorios::montaLayoutReceita(l);
    l.pageHeader().addLabel("Versao", texto, QRectF(0, 0, 50, 5));
    return l.templateBytes();
  };
  // Three rows share one name and only the first is the default, S.
  for (const QString& versao : {"primeiro", "segundo", "terceiro"})
    fb::exec(inst.openCurrent(),
             "INSERT INTO RB_RELATORIOS (PASTA, CODIGO, NOME, TIPO, MODIFICADO, LAYOUT, FORMULARIO, PADRAO, COMPONENTE) "
             "VALUES (0, 0, 'Meu layout', 1, 43100.5, ?, 'FRMCONSOLIDACAOCOMPARARECEITA', ?, 'RELATORIO2')",
             {layoutCom(versao), versao == "primeiro" ? "S" : "N"});
  // Reads every row back as "versao:padrao", in CODIGO order.
  const auto linhas = [&] {
    QStringList l;
    QSqlQuery q = fb::exec(inst.openCurrent(), "SELECT LAYOUT, PADRAO FROM RB_RELATORIOS ORDER BY CODIGO");
    while (q.next()) {
      report::Report lido;
      lido.loadTemplate(q.value(0).toByteArray());
      l << lido.label("Versao").text + ":" + q.value(1).toString();
    }
    return l;
  };
  relatorios::GerenciadorLayout g(dm.Conexao(), "frmconsolidacaocomparaReceita", {}, r, r);
  TFRelatorio janela(g);
  ASSERT_EQ(janela.lista()->topLevelItemCount(), 3);
  // Choosing the third line must load the third layout into the report, which is what the label
  // check proves.
  janela.lista()->setCurrentItem(janela.lista()->topLevelItem(2));
  EXPECT_EQ(r.label("Versao").text, QString("terceiro"));
  EXPECT_EQ(janela.status(), QString("1 página(s)"));
  janela.BtnPadraoClick();
  // Marking the third row as default leaves the first row's S as it was.
  EXPECT_EQ(linhas(), QStringList({"primeiro:S", "segundo:N", "terceiro:S"}));
  EXPECT_EQ(janela.lista()->currentItem(), janela.lista()->topLevelItem(2));
  // Answers yes to the confirmation that the delete asks for.
  tela.answers << ui::Yes;
  janela.BtnExcluirClick();
  EXPECT_EQ(linhas(), QStringList({"primeiro:S", "segundo:N"}));
  EXPECT_EQ(janela.lista()->topLevelItemCount(), 2);

  // A name the report has is refused in the window too.
  tela.windowAnswers << ui::WindowResult{true, {{"valor", "Meu layout"}}} << ui::WindowResult{};
  janela.BtnIncluirClick();
  EXPECT_TRUE(tela.texts().join('\n').contains("Já existe um layout com o nome \"Meu layout\""));
  EXPECT_EQ(linhas(), QStringList({"primeiro:S", "segundo:N"}));
}

TEST_F(Janelas, PrintLogShowsTheWindowsEntriesAndRefusesABadDate) {
  // Two entries on the same date, but only the first has this window's ORIGEM, so the log opens
  // with a single row.
  inst.exec(inst.openCurrent(), "INSERT INTO LOGIMPRESSAO (ID, SISTEMA, ORIGEM, DESCRICAO, USUARIO, DATA) VALUES "
                                "(0, 'QUAX8', 'frmconsolidacaocomparaReceita', 'Receita', 'MARIA', '2018-03-31')");
  inst.exec(inst.openCurrent(), "INSERT INTO LOGIMPRESSAO (ID, SISTEMA, ORIGEM, DESCRICAO, USUARIO, DATA) VALUES "
                                "(0, 'QUAX8', 'outra', 'Outra', 'MARIA', '2018-03-31')");
  TfrmLogImp janela(dm.Conexao(), "frmconsolidacaocomparaReceita");
  EXPECT_EQ(janela.modelo()->rowCount(), 1);
  // 31/02 is no date: the search throws AppError and leaves the model empty, and a valid date
  // finds the entry again.
  janela.mskD1->setText("31022018");
  EXPECT_THROW(janela.BtnLocalizarClick(), AppError);
  EXPECT_EQ(janela.modelo()->rowCount(), 0);
  janela.mskD1->setText("31032018");
  janela.BtnLocalizarClick();
  EXPECT_EQ(janela.modelo()->rowCount(), 1);
}

}  // namespace
