// The layout store: default layout before a print, the manager's operations, supplied layouts, two
// users changing one row, the footer stamp.
#include <gtest/gtest.h>

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "TestInstallation.h"
#include "data/Tdm.h"
#include "platform/db/Firebird.h"
#include "platform/reportengine/Template.h"
#include "platform/core/Outcomes.h"
#include "platform/ui/UserInterface.h"
#include "reports/ArmazemLayouts.h"
#include "reports/GerenciadorLayout.h"
#include "reports/TdmRelatorios.h"

using relatorios::ArmazemLayouts;
using relatorios::GerenciadorLayout;
using relatorios::TdmRelatorios;

namespace {

const QString kForm = QStringLiteral("frmconsolidacaocomparaReceita");

// A report whose layout tells which version it is: the text of its label "Versao".
void montaRelatorio(report::Report& r, const QString& versao) {
  r.resetLayout();
  r.name = QStringLiteral("relatorio2");
  r.pageHeader().height = 10;
  r.pageHeader().addLabel(QStringLiteral("Versao"), versao, QRectF(0, 0, 50, 5));
  r.pageFooter().height = 6;
}

QString versao(const report::Report& r) { return r.label(QStringLiteral("Versao")).text; }

QByteArray layoutCom(const QString& texto) {
  report::Report r;
  montaRelatorio(r, texto);
  return r.templateBytes();
}

ui::WindowResult nome(const QString& texto) { return {true, {{QStringLiteral("valor"), texto}}}; }

// The scripted screen; its designer writes "desenhado" into the label of the report it is given.
struct Tela : ui::ScriptedUserInterface {
  ui::WindowResult openWindow(const ui::WindowRequest& pedido) override {
    if (pedido.name == QLatin1String("TDesignerRelatorio"))
      static_cast<report::Report*>(pedido.params.value("relatorio").value<void*>())->label("Versao").text = "desenhado";
    return ScriptedUserInterface::openWindow(pedido);
  }
};

class Layouts : public ::testing::Test {
 protected:
  void SetUp() override { montaRelatorio(relatorio, QStringLiteral("embutido")); }

  // A row written straight into the table, as another module of the suite would.
  void grava(const QString& nome, const QByteArray& layout, const QString& padrao, bool fornecido = false) {
    QSqlDatabase db = inst.openCurrent();
    fb::exec(db,
             "INSERT INTO RB_RELATORIOS (PASTA, CODIGO, NOME, TIPO, MODIFICADO, LAYOUT, FORMULARIO, PADRAO, "
             "COMPONENTE, CHAVE_VANDREL) VALUES (0, 0, ?, 1, 43100.5, ?, 'FRMCONSOLIDACAOCOMPARARECEITA', ?, "
             "'RELATORIO2', ?)",
             {nome, layout, padrao, fornecido ? QVariant(7) : QVariant(QMetaType(QMetaType::Int))});
  }
  QStringList nomesNoBanco() {
    QStringList nomes;
    QSqlQuery q = fb::exec(inst.openCurrent(), "SELECT NOME, PADRAO FROM RB_RELATORIOS ORDER BY NOME");
    while (q.next()) nomes << q.value(0).toString() + ":" + q.value(1).toString();
    return nomes;
  }

  TestInstallation inst;
  Tela tela;
  ui::ScopedPort porta{&tela};
  Tdm dm;
  TdmRelatorios dmRelatorios{dm};
  report::Report relatorio;
};

TEST_F(Layouts, DefaultLayoutBeforeAPrint) {
  // None stored: the report keeps what it holds.
  EXPECT_EQ(dmRelatorios.CarregarLayoutPadrao(kForm, relatorio), QString());
  EXPECT_EQ(versao(relatorio), QString("embutido"));

  // Rows that are not defaults are not used; one default is loaded without asking.
  grava("Outro", layoutCom("outro"), "N");
  grava("Meu", layoutCom("meu"), "S");
  EXPECT_EQ(dmRelatorios.CarregarLayoutPadrao(kForm, relatorio), QString("Meu"));
  EXPECT_EQ(versao(relatorio), QString("meu"));
  EXPECT_TRUE(tela.windows.isEmpty());

  // Two defaults: the chooser lists them in name order and the one picked prints.
  grava("Antigo", layoutCom("antigo"), "S");
  tela.windowAnswers << ui::WindowResult{true, {{"NOME", "Antigo"}}};
  EXPECT_EQ(dmRelatorios.CarregarLayoutPadrao(kForm, relatorio), QString("Antigo"));
  EXPECT_EQ(versao(relatorio), QString("antigo"));
  ASSERT_EQ(tela.windows.size(), 1);
  EXPECT_EQ(tela.windows[0].name, QString("TFRelatorioImp"));
  EXPECT_EQ(tela.windows[0].params["nomes"].toStringList(), QStringList({"Antigo", "Meu"}));
  EXPECT_EQ(tela.windows[0].params["datas"].toStringList()[0], QString("31/12/2017 12:00"));

  // Chooser left without a choice: the message, and no print.
  tela.windowAnswers << ui::WindowResult{};
  EXPECT_THROW(dmRelatorios.CarregarLayoutPadrao(kForm, relatorio), OperationAborted);
  EXPECT_EQ(tela.messages.last().text, QString("Selecione um layout deseja usar para imprimir!"));
}

TEST_F(Layouts, AStoredLayoutThatIsNoTemplateLeavesTheBuiltInOne) {
  grava("Estragado", QByteArray("isto nao e um modelo"), "S");
  EXPECT_EQ(dmRelatorios.CarregarLayoutPadrao(kForm, relatorio), QString());
  EXPECT_EQ(versao(relatorio), QString("embutido"));
  ASSERT_EQ(tela.messages.size(), 1);
  EXPECT_TRUE(tela.messages[0].text.contains("\"Estragado\"")) << tela.messages[0].text.toStdString();
  EXPECT_TRUE(tela.messages[0].text.contains("layout original"));
  EXPECT_EQ(tela.messages[0].icon, ui::Icon::Warning);
}

TEST_F(Layouts, ManagerIncludesCopiesRenamesMarksAndDeletes) {
  GerenciadorLayout g(dm.Conexao(), kForm, {}, relatorio, relatorio);
  g.PreencheRelatorios();
  // Incluir: a blank name is refused and asked again; the layout the report holds is stored.
  tela.windowAnswers << nome("  ") << nome("Novo");
  ASSERT_TRUE(g.NovoRelatorio());
  EXPECT_EQ(tela.messages[0].text, QString("Nome de Relatório Inválido"));
  EXPECT_EQ(tela.messages[0].title, QString("Validação"));
  EXPECT_EQ(tela.windows[0].params["prompt"].toString(), QString("Nome do Relatório"));
  EXPECT_EQ(nomesNoBanco(), QStringList({"Novo:N"}));
  // Cancelled: nothing stored.
  tela.windowAnswers << ui::WindowResult{};
  EXPECT_FALSE(g.NovoRelatorio());
  EXPECT_EQ(tela.messages.last().text, QString("Você clicou em \"Cancelar\". O Relatório não foi Salvo"));

  ASSERT_TRUE(g.Seleciona("Novo"));
  tela.windowAnswers << nome("Copia: (1)/x");
  ASSERT_TRUE(g.Copiar());
  EXPECT_EQ(nomesNoBanco(), QStringList({"Copia: (1)/x:N", "Novo:N"}));
  EXPECT_EQ(g.NomeArquivoProposto(), QString("Copia 1x.RTM"));

  tela.windowAnswers << nome("Renomeado");
  ASSERT_TRUE(g.Renomear());
  ASSERT_TRUE(g.Padrao());
  EXPECT_EQ(nomesNoBanco(), QStringList({"Novo:N", "Renomeado:S"}));

  // Alterar: the designer, then the question; Yes stores what the designer left in the working report.
  tela.answers << ui::No;
  ASSERT_TRUE(g.Seleciona("Renomeado"));
  EXPECT_FALSE(g.Alterar());
  tela.answers << ui::Yes;
  ASSERT_TRUE(g.Alterar());
  EXPECT_EQ(tela.windows.last().name, QString("TDesignerRelatorio"));
  montaRelatorio(relatorio, "outra coisa");
  EXPECT_EQ(dmRelatorios.CarregarLayoutPadrao(kForm, relatorio), QString("Renomeado"));
  EXPECT_EQ(versao(relatorio), QString("desenhado"));
  EXPECT_EQ(tela.messages.last().text, QString("Deseja Salvar as Alterações feitas no Relatório Selecionado?"));

  tela.answers << ui::Yes;
  ASSERT_TRUE(g.Original());
  EXPECT_EQ(nomesNoBanco(), QStringList({"Novo:N", "Renomeado:N"}));
  EXPECT_TRUE(tela.messages.last().text.startsWith("Layout Padrão Restaurado Com Sucesso!"));

  tela.answers << ui::Yes;
  ASSERT_TRUE(g.Seleciona("Novo"));
  ASSERT_TRUE(g.Excluir());
  EXPECT_EQ(nomesNoBanco(), QStringList({"Renomeado:N"}));
}

TEST_F(Layouts, SuppliedLayoutsAreProtectedButTheirCopiesAreNot) {
  grava("Da Suite", layoutCom("suite"), "N", true);
  GerenciadorLayout g(dm.Conexao(), kForm, {}, relatorio, relatorio);
  g.PreencheRelatorios();
  ASSERT_TRUE(g.Seleciona("Da Suite"));
  EXPECT_FALSE(g.Alterar());
  EXPECT_EQ(tela.messages.last().text, QString("Esse Relatório não Pode Sofrer Alteração\nSe Desejar Altera-lo Clique "
                                               "em \"Opções\" >> \"Copiar\" e Salve com outro nome!"));
  EXPECT_FALSE(g.Renomear());
  EXPECT_TRUE(tela.messages.last().text.startsWith("Esse Relatório não Pode Sofre Alteração"));
  EXPECT_FALSE(g.Excluir());
  EXPECT_TRUE(tela.messages.last().text.startsWith("Esse Relatório não Pode ser Excluído"));
  EXPECT_TRUE(tela.windows.isEmpty());  // no designer, no name asked
  EXPECT_EQ(nomesNoBanco(), QStringList({"Da Suite:N"}));

  tela.windowAnswers << nome("Minha");
  ASSERT_TRUE(g.Copiar());
  ASSERT_TRUE(g.Seleciona("Minha"));
  EXPECT_FALSE(g.armazem().atual().fornecido);
  tela.windowAnswers << nome("Minha 2");
  EXPECT_TRUE(g.Renomear());
  tela.answers << ui::Yes;
  EXPECT_TRUE(g.Excluir());
  EXPECT_EQ(nomesNoBanco(), QStringList({"Da Suite:N"}));
}

TEST_F(Layouts, FilesSavedAndLoadedAndABadFileStoresNothing) {
  QTemporaryDir pasta;
  grava("Meu", layoutCom("meu"), "N");
  GerenciadorLayout g(dm.Conexao(), kForm, {}, relatorio, relatorio);
  g.PreencheRelatorios();
  EXPECT_FALSE(g.SalvarEmArquivo(pasta.filePath("x.RTM")));
  EXPECT_EQ(tela.messages.last().text, QString("Selecione um Relatório"));
  ASSERT_TRUE(g.Seleciona("Meu"));
  ASSERT_TRUE(g.SalvarEmArquivo(pasta.filePath("Meu.RTM")));

  tela.windowAnswers << nome("Do Arquivo");
  ASSERT_TRUE(g.CarregarDeArquivo(pasta.filePath("Meu.RTM")));
  QFile f(pasta.filePath("Meu.RTM"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QSqlQuery q = fb::exec(inst.openCurrent(), "SELECT LAYOUT FROM RB_RELATORIOS WHERE NOME = 'Do Arquivo'");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toByteArray(), f.readAll());  // the file's bytes exactly

  QFile ruim(pasta.filePath("ruim.RTM"));
  ASSERT_TRUE(ruim.open(QIODevice::WriteOnly));
  ruim.write("{\"format\": \"outro\"}");
  ruim.close();
  tela.windowAnswers << nome("Ruim");
  EXPECT_THROW(g.CarregarDeArquivo(ruim.fileName()), report::TemplateError);
  EXPECT_EQ(nomesNoBanco(), QStringList({"Do Arquivo:N", "Meu:N"}));
}

// Two users with the same layout open: the second change meets a row the first one changed and is
// refused; nothing the first one wrote is overwritten.
TEST_F(Layouts, AConcurrentChangeIsRefusedNotOverwritten) {
  grava("Comum", layoutCom("original"), "N");
  ArmazemLayouts primeiro(dm.Conexao(), kForm, "relatorio2");
  ArmazemLayouts segundo(inst.openCurrent(), kForm, "relatorio2");
  primeiro.carrega();
  segundo.carrega();
  ASSERT_TRUE(primeiro.seleciona("Comum"));
  ASSERT_TRUE(segundo.seleciona("Comum"));

  ASSERT_TRUE(primeiro.renomeia("Do Primeiro"));
  EXPECT_FALSE(segundo.alteraLayout(layoutCom("do segundo")));
  EXPECT_FALSE(tela.messages.isEmpty());
  EXPECT_EQ(nomesNoBanco(), QStringList({"Do Primeiro:N"}));
  QSqlQuery q = fb::exec(inst.openCurrent(), "SELECT LAYOUT FROM RB_RELATORIOS");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toByteArray(), layoutCom("original"));

  // The second one has read the rows again: a change of the current content goes through.
  ASSERT_TRUE(segundo.seleciona("Do Primeiro"));
  EXPECT_TRUE(segundo.marcaPadrao());
  // ... and a delete from the first one, still holding the row as it was, is refused.
  EXPECT_FALSE(primeiro.exclui());
  EXPECT_EQ(nomesNoBanco(), QStringList({"Do Primeiro:S"}));
}

TEST_F(Layouts, FooterStampOnlyWhenTheClientAsksForIt) {
  EXPECT_EQ(dmRelatorios.CarregarLayoutPadrao(kForm, relatorio), QString());
  EXPECT_EQ(relatorio.find("CarimboPrograma"), nullptr);

  fb::exec(inst.openCurrent(), "UPDATE CADCLI SET DATAHORAREL = 'S'");
  fb::exec(inst.openCurrent(), "INSERT INTO VERSAO (NROSCRIPT) VALUES (412)");
  dm.reloadMunicipality();
  Tdm::setUser("MARIA");
  dmRelatorios.CarregarLayoutPadrao(kForm, relatorio);
  dmRelatorios.CarregarLayoutPadrao(kForm, relatorio);  // stamped again in place, not twice
  EXPECT_EQ(relatorio.pageFooter().height, 10);
  EXPECT_EQ(relatorio.pageFooter().components().size(), 3u);
  const report::Component& programa = relatorio.label("CarimboPrograma");
  EXPECT_TRUE(programa.text.startsWith("Vandrel S/C Zuru. Software - (")) << programa.text.toStdString();
  EXPECT_TRUE(programa.text.endsWith(" - 412)"));
  EXPECT_EQ(programa.top, 7);
  EXPECT_EQ(programa.left, 20);
  EXPECT_EQ(relatorio.label("CarimboUsuario").text, QString("Usuário: MARIA"));
  EXPECT_EQ(relatorio.label("CarimboUsuario").left, 140);
  EXPECT_EQ(relatorio.label("CarimboDataHora").top, 10);
}

// "Incluir", "Copiar", "Renomear" and "Carregar de Arquivo" refuse a name the report already has (asked
// again where the window asks again); the store looks again in the database when it writes, so a name
// another user stored meanwhile is refused too.
TEST_F(Layouts, ANameTheReportHasIsRefused) {
  grava("Meu", layoutCom("meu"), "N");
  GerenciadorLayout g(dm.Conexao(), kForm, {}, relatorio, relatorio);
  g.PreencheRelatorios();
  tela.windowAnswers << nome("Meu") << nome("Linha\nQuebrada") << nome("Novo");
  ASSERT_TRUE(g.NovoRelatorio());
  ASSERT_EQ(tela.messages.size(), 2);
  EXPECT_EQ(tela.messages[0].text, QString("Já existe um layout com o nome \"Meu\" neste relatório. Escolha outro nome."));
  EXPECT_EQ(tela.messages[0].title, QString("Validação"));
  EXPECT_TRUE(tela.messages[1].text.contains("quebras de linha"));
  EXPECT_EQ(nomesNoBanco(), QStringList({"Meu:N", "Novo:N"}));

  ASSERT_TRUE(g.Seleciona("Novo"));
  tela.windowAnswers << nome("Meu");
  EXPECT_FALSE(g.Renomear());
  tela.windowAnswers << nome("Meu") << ui::WindowResult{};
  EXPECT_FALSE(g.Copiar());
  QTemporaryDir pasta;
  const QString arquivo = pasta.filePath("x.RTM");
  ASSERT_TRUE(g.SalvarEmArquivo(arquivo));
  tela.windowAnswers << nome("Meu");
  EXPECT_FALSE(g.CarregarDeArquivo(arquivo));
  tela.windowAnswers << nome(QString("x").repeated(61));
  EXPECT_FALSE(g.CarregarDeArquivo(arquivo));
  EXPECT_TRUE(tela.messages.last().text.contains("no máximo 60 caracteres"));
  EXPECT_EQ(nomesNoBanco(), QStringList({"Meu:N", "Novo:N"}));

  // Another user stores "Tardio" after this manager read the rows: the store finds it when it writes.
  ArmazemLayouts outro(inst.openCurrent(), kForm, "relatorio2");
  outro.carrega();
  ASSERT_TRUE(outro.inclui("Tardio", layoutCom("outro")));
  tela.messages.clear();
  EXPECT_FALSE(g.armazem().inclui("Tardio", layoutCom("meu")));
  ASSERT_EQ(tela.messages.size(), 1);
  EXPECT_TRUE(tela.messages[0].text.startsWith("Já existe um layout com o nome \"Tardio\""));
  ASSERT_TRUE(g.Seleciona("Novo"));
  EXPECT_FALSE(g.armazem().renomeia("Tardio"));
  EXPECT_EQ(nomesNoBanco(), QStringList({"Meu:N", "Novo:N", "Tardio:N"}));
}

// A database written before names were kept apart holds three layouts of one name. Each action goes to
// the row chosen by its key: the third one previews, becomes the default and is deleted, and the first
// one (the user's edited layout) stays as it was.
TEST_F(Layouts, RowsThatShareANameAreActedOnByKey) {
  grava("Igual", layoutCom("primeiro"), "N");
  grava("Igual", layoutCom("segundo"), "N");
  grava("Igual", layoutCom("terceiro"), "N");
  GerenciadorLayout g(dm.Conexao(), kForm, {}, relatorio, relatorio);
  g.PreencheRelatorios();
  const QList<relatorios::LinhaLayout> linhas = g.armazem().linhas();
  ASSERT_EQ(linhas.size(), 3);
  EXPECT_FALSE(g.Seleciona("Igual"));  // a name alone does not say which
  ASSERT_TRUE(g.Seleciona(linhas[2].codigo));
  EXPECT_EQ(versao(relatorio), QString("terceiro"));
  ASSERT_TRUE(g.Padrao());
  QSqlQuery q = fb::exec(inst.openCurrent(), "SELECT CODIGO FROM RB_RELATORIOS WHERE PADRAO = 'S'");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), linhas[2].codigo);
  EXPECT_EQ(dmRelatorios.CarregarLayoutPadrao(kForm, relatorio), QString("Igual"));
  EXPECT_EQ(versao(relatorio), QString("terceiro"));

  // Two defaults of one name: the line picked in the chooser is the one printed.
  ASSERT_TRUE(g.Seleciona(linhas[0].codigo));
  ASSERT_TRUE(g.Padrao());
  tela.windowAnswers << ui::WindowResult{true, {{"NOME", "Igual"}, {"LINHA", 1}}};
  EXPECT_EQ(dmRelatorios.CarregarLayoutPadrao(kForm, relatorio), QString("Igual"));
  EXPECT_EQ(versao(relatorio), QString("terceiro"));
  EXPECT_EQ(tela.windows.last().params["nomes"].toStringList(), QStringList({"Igual", "Igual"}));

  ASSERT_TRUE(g.Seleciona(linhas[2].codigo));
  tela.answers << ui::Yes;
  ASSERT_TRUE(g.Excluir());
  QStringList restantes;
  QSqlQuery r = fb::exec(inst.openCurrent(), "SELECT CODIGO, LAYOUT FROM RB_RELATORIOS ORDER BY CODIGO");
  while (r.next()) {
    report::Report lido;
    lido.loadTemplate(r.value(1).toByteArray());
    restantes << QString::number(r.value(0).toInt()) + ":" + versao(lido);
  }
  EXPECT_EQ(restantes, QStringList({QString::number(linhas[0].codigo) + ":primeiro",
                                    QString::number(linhas[1].codigo) + ":segundo"}));
  // One of them given a name of its own: the name is new, so it goes through.
  ASSERT_TRUE(g.Seleciona(linhas[1].codigo));
  tela.windowAnswers << nome("Segundo");
  ASSERT_TRUE(g.Renomear());
  EXPECT_EQ(nomesNoBanco(), QStringList({"Igual:S", "Segundo:N"}));
}

TEST(RetiraSimbolos, DropsTheFifteenSymbolsOnly) {
  EXPECT_EQ(relatorios::RetiraSimbolos(QString::fromUtf8(",.:/*-\u00B4\"()[]{}|a b\\c")), QString("a b\\c"));
}

}  // namespace
