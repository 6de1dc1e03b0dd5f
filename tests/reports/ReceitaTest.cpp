// The revenue comparative over a small hand-made municipality: the printed group headers carry the totals
// worked out here from the movements themselves, not from the database's procedure.
#include <gtest/gtest.h>

#include <QDate>
#include <QMap>
#include <QSqlQuery>
#include <functional>

#include "TestInstallation.h"
#include "data/Tdm.h"
#include "platform/db/Firebird.h"
#include "platform/reportengine/Format.h"
#include "platform/reportengine/Print.h"
#include "platform/ui/UserInterface.h"
#include "reports/ComparativoReceita.h"
#include "reports/GerenciadorLayout.h"
#include "MunicipioReceita.h"

using namespace relatorios;
using namespace municipio_receita;

namespace {

// SetUp writes the municipality and captures every screen print as text lines in impresso. The
// members are built in the order they are declared: tela comes before the port that routes to it,
// and dm before the report that takes it.
class Receita : public ::testing::Test {
 protected:
  void SetUp() override {
    municipio_receita::grava(inst);
    // A screen print stores the document's lines instead of showing them. TearDown puts an empty
    // device back, so no later print writes into a fixture that is gone.
    report::setScreenDevice([this](report::Report&, const report::Document& d) { impresso = d.textLines(); });
    // With a level count of 7, all seven revenue levels print headers; the last test lowers it to
    // see the levels above the count go silent.
    Tdm::setRevenueLevel(7);
  }
  void TearDown() override { report::setScreenDevice({}); }

  // The period matches kInicio and kFim. niveis gets one flag per entry of itensNivelReceita(), in
  // that list's order, and a flag is true only when the entry is in itens.
  EscolhasReceita escolhas(const QStringList& itens) {
    EscolhasReceita e;
    e.dataInicial = "01/03/2018";
    e.dataFinal = "30/06/2018";
    for (const QString& item : itensNivelReceita()) e.niveis << itens.contains(item);
    return e;
  }
  // The printed line that begins with these texts ("code | name"), without its leading ficha number.
  QString linha(const QString& inicio) const {
    // Returns the first match only. The empty result lets callers assert that a header is absent.
    for (const QString& l : impresso)
      if (l.startsWith(inicio + " | ")) return l;
    return {};
  }

  TestInstallation inst;
  ui::ScriptedUserInterface tela;
  ui::ScopedPort porta{&tela};
  Tdm dm;
  ComparativoReceita receita{dm};
  QStringList impresso;
};

TEST_F(Receita, FirstLevelHeadersAndTheGrandTotal) {
  // Recusa::Nenhuma means nothing refused the print and it went ahead.
  ASSERT_EQ(receita.Imprimir(escolhas({"N1"})), Recusa::Nenhuma);
  // The fichas with codre starting '1' are 1, 2 and 3. Forecast 3500; current 3550 (+200, and -150
  // dated on kFim); period 50+70+30 = 150; accumulated 100+150 = 250, since the deduction of 20 is
  // left out; balance 3300.
  EXPECT_EQ(linha("1 | RECEITAS CORRENTES"),
            "1 | RECEITAS CORRENTES | " + linhaDeTotais(soma([](const Ficha& f) { return f.codre.startsWith('1'); })));
  // Ficha 4 only. The -300 of July 1 and the 999 of July 2 fall after kFim, so the line is 3000 |
  // 3000 | 400 | 400 | 2600.
  EXPECT_EQ(linha("2 | RECEITAS DE CAPITAL"),
            "2 | RECEITAS DE CAPITAL | " + linhaDeTotais(soma([](const Ficha& f) { return f.codre.startsWith('2'); })));
  // All four fichas: 6500 | 6550 | 550 | 650 | 5900.
  EXPECT_EQ(linha("TOTAL"), "TOTAL | " + linhaDeTotais(soma([](const Ficha&) { return true; })));
  EXPECT_TRUE(impresso.contains("COMPARATIVO DA RECEITA PREVISTA/ARRECADADA"));
  EXPECT_TRUE(impresso.contains("DE 01/03/2018 ATÉ 30/06/2018"));
  // One print shows exactly one wait message.
  EXPECT_EQ(tela.waits, QStringList({"Calculando relatório. Aguarde..."}));
}

TEST_F(Receita, EntityHeadersCarryTheWholeEntityAndLevelsInside) {
  ASSERT_EQ(receita.Imprimir(escolhas({"ENTIDADE", "N1", "N2"})), Recusa::Nenhuma);
  // The two assertions that follow require both entity headers to exist, with entity 1 printed
  // before entity 2.
  const int i1 = impresso.indexOf(linha("1 | PREFEITURA DE TESTE"));
  const int i2 = impresso.indexOf(linha("2 | CAMARA DE TESTE"));
  ASSERT_GE(i1, 0);
  ASSERT_GT(i2, i1);
  // Entity 1 holds fichas 1, 2 and 4: 6000 | 6050 | 520 | 620 | 5430. Entity 2 holds ficha 3
  // alone: 500 | 500 | 30 | 30 | 470.
  EXPECT_EQ(impresso[i1], "1 | PREFEITURA DE TESTE | " + linhaDeTotais(soma([](const Ficha& f) { return f.empresa == 1; })));
  EXPECT_EQ(impresso[i2], "2 | CAMARA DE TESTE | " + linhaDeTotais(soma([](const Ficha& f) { return f.empresa == 2; })));
  // Inside entity 1: first-level "1" holds fichas 1 and 2, then "11" the same two.
  EXPECT_EQ(impresso[i1 + 1],
            "1 | RECEITAS CORRENTES | " + linhaDeTotais(soma([](const Ficha& f) { return f.ficha <= 2; })));
  // Both lines come to 3000 | 3050 | 120 | 220 | 2830. Ficha 4 sits under first-level "2", so it
  // is not in them.
  EXPECT_EQ(impresso[i1 + 2], "11 | IMPOSTOS | " + linhaDeTotais(soma([](const Ficha& f) { return f.ficha <= 2; })));
}

TEST_F(Receita, TheLastLevelShowsTheFichaAndHeadsTheColumn) {
  QStringList todos;
  // Chooses N1 to N7, every level the count of 7 allows.
  for (int k = 1; k <= 7; ++k) todos << QString("N%1").arg(k);
  ASSERT_EQ(receita.Imprimir(escolhas(todos)), Recusa::Nenhuma);
  // With the last level shown, the column heading starts with "FICHA  CODIGO |".
  EXPECT_TRUE(impresso.filter(QRegularExpression("^FICHA  CODIGO \\|")).size() > 0) << impresso.join("\n").toStdString();
  EXPECT_EQ(linha("3 | 1113.01.00.00"),
            "3 | 1113.01.00.00 | " + linhaDeTotais(soma([](const Ficha& f) { return f.ficha == 3; })));

  // Levels above the count sort and break but print no header; a shown level below it heads "CODIGO".
  Tdm::setRevenueLevel(3);
  // With N5 above the count of 3, it still sorts and breaks, so no "1112.01" line prints, while N2
  // keeps its header.
  ASSERT_EQ(receita.Imprimir(escolhas({"N1", "N2", "N5"})), Recusa::Nenhuma);
  EXPECT_TRUE(linha("1112.01").isEmpty());
  EXPECT_FALSE(linha("11 | IMPOSTOS").isEmpty());
  EXPECT_TRUE(impresso.filter(QRegularExpression("^       CODIGO \\|")).size() > 0);
}

TEST_F(Receita, OneEntityAndFiltersNarrowTheRows) {
  EscolhasReceita e = escolhas({"N1"});
  // Only ficha 3 counts, so the total is 500 | 500 | 30 | 30 | 470, and the entity's name prints
  // on a line of its own.
  e.escopo = Escopo::Entidade;
  e.empresa = "2";
  ASSERT_EQ(receita.Imprimir(e), Recusa::Nenhuma);
  EXPECT_EQ(linha("TOTAL"), "TOTAL | " + linhaDeTotais(soma([](const Ficha& f) { return f.empresa == 2; })));
  EXPECT_TRUE(impresso.contains("CAMARA DE TESTE"));

  e = escolhas({"N1"});
  e.vingrupo = "001";
  // categoriaVazia is the blank form of the mask. With vingrupo "001", this keeps fichas 1 and 3
  // (ficha 2 is "002"): 1500 | 1700 | 80 | 180 | 1520.
  e.categoria = "1   .  .  .  ";
  e.categoriaVazia = "    .  .  .  ";
  ASSERT_EQ(receita.Imprimir(e), Recusa::Nenhuma);
  EXPECT_EQ(linha("TOTAL"),
            "TOTAL | " + linhaDeTotais(soma([](const Ficha& f) { return f.vingrupo == "001" && f.codre.startsWith('1'); })));

  // A quote typed into a filter is a value, never SQL.
  e.vingrupo = "0' OR '1'='1";
  // The quoted text matches no vingrupo, so no first-level header prints, yet the print is not
  // refused.
  ASSERT_EQ(receita.Imprimir(e), Recusa::Nenhuma);
  EXPECT_TRUE(linha("1 | RECEITAS CORRENTES").isEmpty());
}

TEST_F(Receita, RefusalsSayWhatIsMissing) {
  struct Caso {
    std::function<void(EscolhasReceita&)> muda;
    Recusa recusa;
    const char* mensagem;
  };
  const QList<Caso> casos = {
      {[](EscolhasReceita& e) { e.escopo = Escopo::Entidade; }, Recusa::Empresa, "Empresa deve ser informada!"},
      {[](EscolhasReceita& e) { e.escopo = Escopo::Entidade; e.empresa = "1 OR 1=1"; }, Recusa::Empresa,
       "Código de entidade inválido: 1 OR 1=1"},
      {[](EscolhasReceita& e) { e.dataInicial = "  /  /    "; }, Recusa::DataInicial, "Especifique a data inicial!"},
      {[](EscolhasReceita& e) { e.dataFinal = ""; }, Recusa::DataFinal, "Especifique a data final!"},
      {[](EscolhasReceita& e) { e.niveis.fill(false); }, Recusa::Niveis, "Especifique pelo menos um totalizador!"},
  };
  for (const Caso& c : casos) {
    EscolhasReceita e = escolhas({"N1"});
    c.muda(e);
    // The list is cleared for each case, so the size check counts only the message of that
    // refusal.
    tela.messages.clear();
    EXPECT_EQ(receita.Imprimir(e), c.recusa) << c.mensagem;
    ASSERT_EQ(tela.messages.size(), 1) << c.mensagem;
    EXPECT_EQ(tela.messages[0].text, QString::fromUtf8(c.mensagem));
  }
  EXPECT_TRUE(impresso.isEmpty());
  EscolhasReceita e = escolhas({"N1"});
  // A well-formed but impossible date is not a refusal with a message: it throws AppError, and
  // nothing prints either way.
  e.dataFinal = "31/02/2018";
  EXPECT_THROW(receita.Imprimir(e), AppError);
  EXPECT_TRUE(impresso.isEmpty());
}

TEST_F(Receita, SignatoriesAreOfferedToLayouts) {
  // Entity 2's NOME_TESOU and CARGO_TESOU must come out in PipeCargos under NOME_TESOUREIRO and
  // CARGO_TESOUREIRO.
  inst.exec(inst.openCurrent(), "UPDATE TABEMPRESA SET NOME_TESOU = 'ANA TESOUREIRA', CARGO_TESOU = 'TESOUREIRA' WHERE EMPRESA = 2");
  EscolhasReceita e = escolhas({"N1"});
  e.escopo = Escopo::Entidade;
  e.empresa = "2";
  // The result is not checked; only the pipeline the print leaves behind matters here.
  receita.Imprimir(e);
  const report::Pipeline* cargos = receita.relatorio2().pipeline("PipeCargos");
  ASSERT_NE(cargos, nullptr);
  EXPECT_EQ(cargos->rowCount(), 1);
  EXPECT_EQ(cargos->value(0, "NOME_TESOUREIRO").toString(), QString("ANA TESOUREIRA"));
  EXPECT_EQ(cargos->value(0, "CARGO_TESOUREIRO").toString(), QString("TESOUREIRA"));
}

// A layout with fewer groups than the report has levels is a valid template: stored as the default, or
// left in the report by the layout manager's preview, it is reported in Portuguese and the built-in layout
// prints, never "vector::_M_range_check".
TEST_F(Receita, ALayoutWithFewerGroupsThanLevelsGivesWayToTheBuiltInOne) {
  // Builds the built-in layout, cuts it down to three groups and keeps the bytes as a template the
  // report cannot fill.
  report::Report curto;
  montaLayoutReceita(curto);
  while (curto.groups().size() > 3) curto.removeGroup(curto.groups().back()->name());
  const QByteArray tresGrupos = curto.templateBytes();
  // The expected total is that of all four fichas, which is only right if the built-in layout does
  // the printing.
  const QString total = "TOTAL | " + linhaDeTotais(soma([](const Ficha&) { return true; }));

  struct Caso {
    const char* nome;
    std::function<void()> prepara;
    const char* mensagem;
  };
  const QList<Caso> casos = {
      {"stored as the default",
       [&] {
         // Stores the short layout as the default (PADRAO 'S') for this form and the RELATORIO2
         // component.
         fb::exec(inst.openCurrent(),
                  "INSERT INTO RB_RELATORIOS (PASTA, CODIGO, NOME, TIPO, MODIFICADO, LAYOUT, FORMULARIO, PADRAO, "
                  "COMPONENTE) VALUES (0, 0, 'Tres grupos', 1, 43100.5, ?, 'FRMCONSOLIDACAOCOMPARARECEITA', 'S', "
                  "'RELATORIO2')",
                  {tresGrupos});
       },
       "O layout \"Tres grupos\" guardado no banco de dados não serve para este relatório"},
      {"left by the manager's preview", [&] { receita.relatorio2().loadTemplate(tresGrupos); },
       "Caso tenha alterado o layout restaure o layout padrão"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The store is emptied before each case, so the preview case never also meets the default
    // stored by the first case.
    fb::exec(inst.openCurrent(), "DELETE FROM RB_RELATORIOS");
    c.prepara();
    tela.messages.clear();
    impresso.clear();
    // Four levels need more groups than the three-group layout has; the message names group 4 at
    // level "N3".
    ASSERT_EQ(receita.Imprimir(escolhas({"N1", "N2", "N3", "N4"})), Recusa::Nenhuma);
    EXPECT_EQ(linha("TOTAL"), total) << impresso.join("\n").toStdString();
    EXPECT_FALSE(linha("11 | IMPOSTOS").isEmpty());  // the second level's header: the built-in layout
    ASSERT_EQ(tela.messages.size(), 1);
    EXPECT_TRUE(tela.messages[0].text.startsWith(QString::fromUtf8(c.mensagem))) << tela.messages[0].text.toStdString();
    EXPECT_TRUE(tela.messages[0].text.contains("o grupo 4 (nível \"N3\")")) << tela.messages[0].text.toStdString();
    EXPECT_EQ(tela.messages[0].icon, ui::Icon::Warning);
    // After giving way, the report again has one group per entry of itensNivelReceita().
    EXPECT_EQ(int(receita.relatorio2().groups().size()), int(itensNivelReceita().size()));
  }
}

// The layout manager keeps such layouts out of the store: "Incluir" of what the preview loaded and a
// designer change that drops a group are refused, naming what is missing.
TEST_F(Receita, TheLayoutManagerStoresNoLayoutThatDoesNotFit) {
  // The designer drops the last group of the report it is given.
  struct Desenhista : ui::ScriptedUserInterface {
    // Before the scripted answer, the designer window removes the last group of the report passed
    // as a void* in the "relatorio" parameter.
    ui::WindowResult openWindow(const ui::WindowRequest& pedido) override {
      if (pedido.name == QLatin1String("TDesignerRelatorio")) {
        auto* r = static_cast<report::Report*>(pedido.params.value("relatorio").value<void*>());
        r->removeGroup(r->groups().back()->name());
      }
      return ScriptedUserInterface::openWindow(pedido);
    }
  } desenhista;
  // For this test's scope, user interface calls go to desenhista instead of the fixture's tela.
  ui::ScopedPort porta(&desenhista);
  report::Report curto;
  montaLayoutReceita(curto);
  while (curto.groups().size() > 3) curto.removeGroup(curto.groups().back()->name());
  fb::exec(inst.openCurrent(),
           "INSERT INTO RB_RELATORIOS (PASTA, CODIGO, NOME, TIPO, MODIFICADO, LAYOUT, FORMULARIO, PADRAO, COMPONENTE) "
           "VALUES (0, 0, 'Curto', 1, 43100.5, ?, 'FRMCONSOLIDACAOCOMPARARECEITA', 'N', 'RELATORIO2')",
           {curto.templateBytes()});
  report::Report& r = receita.relatorio2();
  GerenciadorLayout g(dm.Conexao(), ComparativoReceita::kFormulario, {}, r, r);
  g.PreencheRelatorios();
  // "Completo" is the name answered to the prompt, so NovoRelatorio stores the current full layout
  // under it.
  desenhista.windowAnswers << ui::WindowResult{true, {{"valor", "Completo"}}};
  ASSERT_TRUE(g.NovoRelatorio());

  // Once the preview holds "Curto", Incluir is refused because the loaded layout lacks group 4.
  ASSERT_TRUE(g.Seleciona("Curto"));  // the preview shows it
  EXPECT_FALSE(g.NovoRelatorio());
  EXPECT_TRUE(desenhista.messages.last().text.contains("o grupo 4 (nível \"N3\")"))
      << desenhista.messages.last().text.toStdString();

  ASSERT_TRUE(g.Seleciona("Completo"));
  const QByteArray guardado = g.armazem().layoutAtual();
  // Yes confirms the change. The designer then drops group 17 (FONCODIGO), so Alterar is refused.
  desenhista.answers << ui::Yes;
  EXPECT_FALSE(g.Alterar());
  EXPECT_TRUE(desenhista.messages.last().text.contains("o grupo 17 (nível \"FONCODIGO\")"))
      << desenhista.messages.last().text.toStdString();
  g.PreencheRelatorios();
  ASSERT_TRUE(g.Seleciona("Completo"));
  // Reloading shows that the stored "Completo" bytes did not change.
  EXPECT_EQ(g.armazem().layoutAtual(), guardado);
  QSqlQuery q = fb::exec(inst.openCurrent(), "SELECT COUNT(*) FROM RB_RELATORIOS");
  ASSERT_TRUE(q.next());
  // Only "Curto" and "Completo" are in the store; the refused calls added nothing.
  EXPECT_EQ(q.value(0).toInt(), 2);
}

}  // namespace
