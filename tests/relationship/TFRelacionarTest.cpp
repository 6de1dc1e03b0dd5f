// The relationship editor's and the code list's windows on the offscreen platform.
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QTabBar>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "Contas.h"
#include "errors/ExceptionHandler.h"
#include "generator/TdmGeradorBimestral.h"
#include "platform/db/Firebird.h"
#include "platform/db/WriteTransaction.h"
#include "platform/reportengine/Print.h"
#include "platform/text/Windows1252.h"
#include "relationship/Gravacao.h"
#include "data/widgets/Grade.h"
#include "generator/widgets/RegistroParametros.h"
#include "relationship/widgets/RegistroJanelas.h"
#include "relationship/widgets/TFLista.h"
#include "relationship/widgets/TFRelacionar.h"

namespace {

void selecionaLinha(GradeDados* grade, const QString& campo, const QString& valor) {
  ASSERT_TRUE(grade->dados()->locate(campo, valor)) << valor.toStdString();
  grade->sincroniza();
}

}  // namespace

class JanelaRelacionar : public Contas {
 protected:
  void SetUp() override {
    Contas::SetUp();
    contexto();
    registraJanelasRelacionamento();
    registraParametros();
  }
};

TEST_F(JanelaRelacionar, EachMenuEntryOpensItsTypeWithItsTitleButtonsAndPages) {
  struct Caso {
    QString titulo, pagina;
    bool botoes;
    QString grade;
    int linhas;
  };
  const Caso casos[] = {
      {"Relacionamento dos Códigos SIOPE [RECEITA]", "TabSheetReceita", true, "DBGridR_BIM", 7},
      {"Relacionamento dos Códigos SIOPE [RECEITA DEDUÇÃO]", "TabSheetDeduz", false, "DBGridDEDUZ", 2},
      {"Relacionamento dos Códigos SIOPE [DESPESA]", "TabSheetDespesa", true, "DBGridD_BIM", 5},
  };
  TelaComJanelas janelas;
  ui::ScopedPort porta2(&janelas);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.pagina.toStdString());
    bool verificou = false;
    quandoAbrirModal([&](QWidget* modal) {
      auto* janela = qobject_cast<TFRelacionar*>(modal);
      ASSERT_NE(janela, nullptr);
      EXPECT_EQ(janela->windowTitle(), "(QUAX - SIOPE)");
      EXPECT_EQ(janela->lblTitulo->text(), c.titulo);
      auto* paginas = janela->findChild<QTabWidget*>("PageControl1");
      EXPECT_EQ(paginas->currentWidget()->objectName(), c.pagina);
      EXPECT_FALSE(paginas->tabBar()->isVisible());
      EXPECT_EQ(janela->BitRelacionar->isVisible(), c.botoes);
      EXPECT_EQ(janela->BntExportar->isVisible(), c.botoes);
      EXPECT_EQ(janela->BntImportar->isVisible(), c.botoes);
      EXPECT_TRUE(janela->BntImprimir->isVisible());
      EXPECT_EQ(janela->paginas()->tabText(0), "Bimestral/Anual - Exercicio Atual - 2018");
      EXPECT_EQ(janela->paginas()->tabText(1), "Anual - Exercicio Seguinte (Valores Orçados) - 2019");
      EXPECT_TRUE(janela->paginas()->isTabVisible(1));
      EXPECT_EQ(janela->grade()->objectName(), c.grade);
      EXPECT_EQ(janela->focusWidget(), janela->grade());
      EXPECT_EQ(janela->grade()->modelo()->headerData(0, Qt::Horizontal).toString(), "Código SIOPE [F2]");
      EXPECT_EQ(janela->textoStatus(), QString::number(c.linhas) + " Registros Encontrados...");
      QTest::keyClick(janela, Qt::Key_Escape);  // nothing pending: closes without asking
      verificou = true;
    });
    janelas.openWindow({"TFRelacionar", {{"lblTitulo", c.titulo}, {"pagina", c.pagina}, {"botoes", c.botoes}}});
    EXPECT_TRUE(verificou);
  }
  EXPECT_TRUE(janelas.messages.isEmpty()) << janelas.texts().join('\n').toStdString();
}

TEST_F(JanelaRelacionar, F2OpensTheCodeListWhereTitlesAreRefusedAndTheChosenCodeIsPropagated) {
  TelaComJanelas janelas;
  ui::ScopedPort porta2(&janelas);
  TFRelacionar janela(*dm, TipoRelacao::Receita);
  janela.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
  selecionaLinha(janela.grade(), "CODRE", "1112");
  bool viu = false;
  quandoAbrirModal([&](QWidget* modal) {
    auto* lista = qobject_cast<TFLista*>(modal);
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(lista->windowTitle(), "LISTA");
    EXPECT_EQ(lista->pNome->text(), "Lista de Códigos da Receita do SIOPE");
    EXPECT_EQ(lista->lblStatus->text(), "1112 - IMPOSTOS SOBRE O PATRIMÔNIO");
    EXPECT_EQ(lista->edCodigo->text(), "41112");
    EXPECT_EQ(lista->lista().cdsLista.recordCount(), 1);
    // A wider prefix brings a title entry; a double-click on it is refused and the list stays.
    lista->edCodigo->setText("411");
    EXPECT_EQ(lista->lista().cdsLista.recordCount(), 3);
    lista->grade()->setFocus();
    const QPoint titulo = lista->grade()->visualRect(lista->grade()->model()->index(1, 0)).center();
    QTest::mouseClick(lista->grade()->viewport(), Qt::LeftButton, {}, titulo);
    QTest::mouseDClick(lista->grade()->viewport(), Qt::LeftButton, {}, titulo);
    EXPECT_EQ(lista->lista().codigoAtual(), "41113030100");
    EXPECT_TRUE(lista->isVisible());
    // Searching by description, then Enter in the grid takes the entry.
    lista->edCodigo->clear();
    lista->edPesquisa->setText("licença");
    QTest::keyClick(lista->edPesquisa, Qt::Key_Return);
    ASSERT_EQ(lista->lista().cdsLista.recordCount(), 1);
    QTest::keyClick(lista->edPesquisa, Qt::Key_Down);
    EXPECT_EQ(lista->focusWidget(), lista->grade());
    viu = true;
    QTest::keyClick(lista->grade(), Qt::Key_Return);
  });
  QTest::keyClick(janela.grade(), Qt::Key_F2);
  EXPECT_TRUE(viu);
  EXPECT_EQ(janelas.texts(), QStringList({"A Conta Relacionada Não Pode Ser Título!"}));
  const ClientDataSet& ds = janela.relacao().linhas();
  EXPECT_EQ(ds.value("CODRE").toString().trimmed(), "1112");
  EXPECT_EQ(ds.lookup("CODRE", "1112.01.0.2", "CONTA_SIOPE").toString(), "41113050100");  // was empty
  EXPECT_EQ(ds.lookup("CODRE", "1112.01.0.1", "CONTA_SIOPE").toString(), "41112010100");  // kept
  janela.relacao().PENDENTES = false;
  janelas.answers = {ui::No};
  janela.btncancelarClick();
  EXPECT_FALSE(janela.isVisible());
  EXPECT_EQ(receita(20), "null");  // answered No
}

TEST_F(JanelaRelacionar, UnsavedChangesAreAskedAboutOnPageChangeAndOnClose) {
  TFRelacionar janela(*dm, TipoRelacao::Despesa);
  janela.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
  selecionaLinha(janela.grade(), "CATEC", "3.1.90.11.00");
  janela.LimparaCampo1Click();
  tela.answers = {ui::Yes};
  janela.paginas()->setCurrentIndex(1);
  EXPECT_EQ(tela.texts(), QStringList({"Existem Dados Sem Gravar, Deseja Gravar Antes de Fechar?"}));
  EXPECT_EQ(despesa("3.1.90.11.00"), "null");  // saved on Yes, without the success box
  EXPECT_EQ(janela.grade()->objectName(), "DBGridD_ANU");
  EXPECT_EQ(janela.focusWidget(), janela.grade());
  EXPECT_EQ(janela.textoStatus(), "3 Registros Encontrados...");
  EXPECT_TRUE(janela.BitRelacionar->isVisible());  // expense: offered on both pages

  tela.messages.clear();
  janela.LimparTodosSIOPE1Click();
  tela.answers = {ui::No};
  QTest::keyClick(janela.grade(), Qt::Key_Escape);
  EXPECT_EQ(tela.texts(), QStringList({"Existem Dados Sem Gravar, Deseja Gravar Antes de Fechar?"}));
  EXPECT_FALSE(janela.isVisible());
}

TEST_F(JanelaRelacionar, TheRevenueFollowingPageHidesAutomaticRelatingAndASaveFailureKeepsThePage) {
  sql("CREATE EXCEPTION E_CONTA_BLOQUEADA 'Conta bloqueada'");
  fb::runScript(municipio->atual,
                "SET TERM ^ ;\nCREATE TRIGGER RECDIS_BLOQUEIO FOR RECDIS BEFORE UPDATE AS BEGIN IF (NEW.FICHA = 2) "
                "THEN EXCEPTION E_CONTA_BLOQUEADA; END^\nSET TERM ; ^\n");
  TFRelacionar janela(*dm, TipoRelacao::Receita);
  janela.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
  janela.BitRelacionarClick();
  tela.messages.clear();
  tela.answers = {ui::Yes};
  janela.paginas()->setCurrentIndex(1);  // Yes saves; the save is refused: the page stays with its changes
  EXPECT_EQ(janela.paginas()->currentIndex(), 0);
  EXPECT_EQ(janela.relacao().linhas().changeCount(), 4);
  EXPECT_TRUE(tela.texts().contains(relacionamento::kFalhaGravacao));

  dm.reset();
  fb::exec(municipio->atual, "DROP TRIGGER RECDIS_BLOQUEIO");
  contexto();
  TFRelacionar outra(*dm, TipoRelacao::Receita);
  outra.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&outra));
  outra.paginas()->setCurrentIndex(1);
  EXPECT_FALSE(outra.BitRelacionar->isVisible());
  outra.paginas()->setCurrentIndex(0);
  EXPECT_TRUE(outra.BitRelacionar->isVisible());
  janela.hide();
}

TEST_F(JanelaRelacionar, TheListingGoesToThePreviewWithThePagesRows) {
  int paginas = 0;
  int linhas = 0;
  report::setScreenDevice([&](report::Report& r, const report::Document& d) {
    paginas = d.pageCount();
    linhas = r.dataPipeline()->rowCount();
  });
  TFRelacionar janela(*dm, TipoRelacao::Despesa);
  janela.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
  janela.BntImprimir->click();
  report::setScreenDevice({});
  EXPECT_EQ(paginas, 1);
  EXPECT_EQ(linhas, 5);
  janela.hide();
}

// A relationship file never replaces one of the installation's files, existing or not yet written: the
// save dialog asks again, and the file goes where the user then says.
TEST_F(JanelaRelacionar, ExportAsksAgainForANameOfTheInstallation) {
  const auto le = [](const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  const QString lista = inst.tabdefFolder() + "SIOPE_DESPESA_2017.XML";
  const QString documento = inst.baseFolder() + "ARQ2018/IMPORTAR_DESPESA_SIOPE";  // ".xml" is appended
  const QByteArray antes = le(lista);
  QStringList respostas = {lista, documento, inst.root() + "relacao"};
  int perguntas = 0;
  TFRelacionar janela(*dm, TipoRelacao::Despesa);
  janela.setEscolheArquivo([&](bool salvar) {
    EXPECT_TRUE(salvar);
    ++perguntas;
    return respostas.isEmpty() ? QString() : respostas.takeFirst();
  });
  janela.show();
  tela.messages.clear();
  janela.BntExportar->click();
  EXPECT_EQ(perguntas, 3);
  const QStringList textos = tela.texts();
  ASSERT_EQ(textos.size(), 3) << textos.join('\n').toStdString();
  EXPECT_TRUE(textos[0].contains("SIOPE_DESPESA_2017.XML pertence à instalação do QUAX")) << textos[0].toStdString();
  EXPECT_TRUE(textos[1].contains("IMPORTAR_DESPESA_SIOPE.xml pertence à instalação do QUAX")) << textos[1].toStdString();
  EXPECT_EQ(textos[2], QString("Exportado Com Sucesso!"));
  EXPECT_EQ(le(lista), antes);
  EXPECT_FALSE(QFile::exists(documento + ".xml"));
  EXPECT_TRUE(QFile::exists(inst.root() + "relacao.xml"));
  janela.hide();
}

// Relating every account from the windows (automatic relating, F2 for the one without correlation, saving
// each page), then the generator's completeness checks pass and the file carries the chosen codes.
TEST_F(JanelaRelacionar, AfterRelatingEverythingFromTheWindowsTheGeneratorRuns) {
  prontoParaGerar();
  {
    TFRelacionar receitas(*dm, TipoRelacao::Receita);
    receitas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&receitas));
    receitas.BitRelacionarClick();
    selecionaLinha(receitas.grade(), "CODRE", "2110.01.0.1");
    tela.windowAnswers = {{true, {{"CODIGO", "41113050100"}, {"CHAVE", "#2"}}}};
    QTest::keyClick(receitas.grade(), Qt::Key_F2);
    receitas.btnOKClick();
    receitas.hide();
  }
  {
    TFRelacionar despesas(*dm, TipoRelacao::Despesa);
    despesas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&despesas));
    despesas.BitRelacionarClick();
    despesas.btnOKClick();
    despesas.hide();
  }
  EXPECT_EQ(receita(21), "41113050100");
  EXPECT_EQ(despesa("4.4.90.52.00"), "33190110000");
  tela.messages.clear();
  TelaTeste telaGeracao;
  telaGeracao.caminho = inst.root() + "SIOPE.csv";
  TdmGeradorBimestral gerador(*dm);
  ASSERT_TRUE(gerador.VERIFICA_TELA(telaGeracao)) << tela.texts().join('\n').toStdString();
  ASSERT_TRUE(gerador.GERA_ARQUIVO(telaGeracao)) << tela.texts().join('\n').toStdString();
  QFile csv(telaGeracao.caminho);
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  const QString conteudo = text::fromWindows1252(csv.readAll());
  for (const char* codigo : {"4.72.10.29.01.00;", "4.11.13.05.01.00;Operações de Crédito;", "3.31.90.11.00.00;Equipamentos;"})
    EXPECT_TRUE(conteudo.contains(codigo)) << codigo << "\n" << conteudo.toStdString();
}

// Another user holds a row of the page in an open transaction: "&Salvar" waits the lock timeout, then the
// window says who holds the row; nothing was saved and every change is still pending on the page.
TEST_F(JanelaRelacionar, ASaveThatMeetsARowAnotherUserHoldsSaysWhoAndKeepsTheChanges) {
  qputenv("QUAX_ESPERA_TRAVA", "1");
  TFRelacionar janela(*dm, TipoRelacao::Receita);
  janela.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
  const QString antes = receita(1);
  janela.LimparTodosSIOPE1Click();
  const int pendentes = janela.relacao().linhas().changeCount();
  ASSERT_GT(pendentes, 1);
  // The other user holds a row the save changes (one with a code, which "Limpar Todos" clears; a row
  // without one is not written and holding it stops nothing): the last in the order the save goes, so that
  // the rows before it are written first and have to be undone.
  ASSERT_NE(receita(4), "null");
  fb::WriteTransaction outroUsuario(municipio->atual);
  ASSERT_EQ(outroUsuario.execute("UPDATE RECDIS SET CONTA_SIOPE = CONTA_SIOPE WHERE FICHA = 4"), 1);
  tela.messages.clear();
  try {
    janela.btnOKClick();
    ADD_FAILURE() << "the save went through";
  } catch (...) {
    erros::trataExcecao(std::current_exception());  // what the program shows for an error of a window
  }
  qunsetenv("QUAX_ESPERA_TRAVA");
  ASSERT_EQ(tela.messages.size(), 1) << tela.texts().join('\n').toStdString();
  EXPECT_EQ(tela.messages[0].icon, ui::Icon::Warning);
  EXPECT_TRUE(tela.messages[0].text.startsWith("Outro usuário está alterando os mesmos registros")) << tela.texts().join('\n').toStdString();
  EXPECT_TRUE(tela.messages[0].text.contains("as alterações continuam pendentes")) << tela.texts().join('\n').toStdString();
  EXPECT_TRUE(tela.messages[0].text.contains("depois de esperar 1 segundo, não foi feita")) << tela.texts().join('\n').toStdString();
  // Who: this test's own process holds the row, embedded or through a server.
  EXPECT_TRUE(tela.messages[0].text.contains("Quem está com os registros: usuário ")) << tela.texts().join('\n').toStdString();
  EXPECT_TRUE(tela.messages[0].text.contains(QString(" (processo %1)").arg(QCoreApplication::applicationPid())))
      << tela.texts().join('\n').toStdString();
  EXPECT_EQ(janela.relacao().linhas().changeCount(), pendentes);
  outroUsuario.rollback();
  EXPECT_EQ(receita(1), antes);  // rows saved before the wait were undone with the rest
  janela.hide();
}
