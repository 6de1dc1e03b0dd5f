// The lookup fields of the two comparative windows, one table: a known code typed shows its name and
// opens nothing; an unknown code opens the field's lookup, whose choice fills the field (or, cancelled,
// leaves what the window has always left); the search button beside the field opens the same lookup.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "../Conferencia.h"
#include "reports/widgets/TfrmconsolidacaoDespesaCat1.h"
#include "reports/widgets/TfrmconsolidacaocomparaReceita.h"

using namespace conferencia;

namespace {

// Picks which of the two comparative windows SetUp builds for a case.
enum class Comparativo { Despesa, Receita };

// One row per lookup field: the object names that findChild uses to reach the edit, the label and
// the search button, and the texts expected after a known code, a chosen row and a cancelled
// lookup; an empty string means "none" and is tested with *ptr.
struct Caso {
  const char* nome;
  Comparativo janela;
  const char* edicao;
  const char* rotulo;  // the label the check and the lookup fill ("" when none)
  const char* conhecido;
  const char* textoConhecido;  // the edit after a known code (formatted where the field formats)
  const char* nomeConhecido;
  const char* desconhecido;
  const char* pesquisa;          // the lookup window opened
  const char* aviso;             // message before it opens ("" when none)
  QVariantMap escolha;           // the row the lookup hands back
  const char* textoEscolhido;
  const char* nomeEscolhido;
  const char* textoCancelado;    // the edit after the lookup is cancelled
  const char* nomeCancelado;
  const char* botao;             // the search button ("" when the field has none)
  // Defaults to an empty map, so only the cases whose lookup is the generic Tdmpesquisa-style
  // window (induso and fongrupo) expect parameters; every other lookup must be opened with none.
  QVariantMap parametros = {};   // what the generic lookup is told
};

// The query, table and description column the generic lookup must receive for the usage field;
// kFonGrupo below is the same for the source group.
const QVariantMap kInduso{{"consulta", "select * from foninduso"}, {"TABELA", "foninduso"}, {"CAMPO", "DESCRICAO"}};
const QVariantMap kFonGrupo{{"consulta", "select * from fongrupo"}, {"TABELA", "fongrupo"}, {"CAMPO", "FONGRUPODESC"}};
// The row the link lookup hands back, shared by both link fields: the group field takes VINGRUPO
// "002" with EDUCAÇÃO and the code field takes VINCODIGO "005" with FUNDEB 70.
const QVariantMap kVinculo{{"VINGRUPO", "002"}, {"VINCODIGO", "005"}, {"VINGRUPONOME", "EDUCAÇÃO"},
                           {"VINCODIGONOME", "FUNDEB 70"}};

// Example: DespesaFonteStn types "1540", expects "1.540" back with no lookup, and on "9999"
// expects TFrmFonteSTN to open and its row to put "1.500" in the edit.
const Caso kCasos[] = {
    {"DespesaEntidade", Comparativo::Despesa, "editempresa", "LABELEMPRESA", "2", "2", "CÂMARA MUNICIPAL", "9",
     "TFrmPesquisaEmpresa", "", {{"EMPRESA", 3}, {"NOME", "FUNDO MUNICIPAL DE EDUCAÇÃO"}}, "3",
     "FUNDO MUNICIPAL DE EDUCAÇÃO", "9", "não encontrada", "SpeedButton4"},
    {"DespesaGrupo", Comparativo::Despesa, "edgrupo", "LBLGRUPO", "10", "10", "EDUCAÇÃO", "99", "TFLocalizaEmpGrupo", "",
     {{"GRUPO", 20}, {"DESCRICAO", "SEM ENTIDADES"}}, "20", "SEM ENTIDADES", "99", "", "spGrupo"},
    {"DespesaInduso", Comparativo::Despesa, "Edinduso", "", "2", "2", "", "7", "Tfrmpesquisa", "",
     {{"FONINDUSO", 1}, {"DESCRICAO", "NÃO DESTINADO"}}, "1", "", "", "", "btninduso", kInduso},
    {"DespesaFonGrupo", Comparativo::Despesa, "edfongrupo", "", "001", "001", "", "9", "Tfrmpesquisa", "",
     {{"FONGRUPO", "002"}, {"FONGRUPODESC", "OUTRAS FONTES"}}, "002", "", "", "", "btnfongrupo", kFonGrupo},
    {"DespesaFonteStn", Comparativo::Despesa, "EdFonteSTN", "", "1540", "1.540", "", "9999", "TFrmFonteSTN", "",
     {{"FONTE_STN", "1.500"}, {"NOME", "RECURSOS NÃO VINCULADOS"}}, "1.500", "", "", "", "btnloctipo"},
    {"DespesaVinGrupo", Comparativo::Despesa, "edVingrupo", "LGRUPO", "00", "00", "", "9", "TFrmPesquisaVinculo",
     "Não existem vinculos iniciando com 9", kVinculo, "002", "EDUCAÇÃO", "9", "", "btnconsultaPre"},
    {"DespesaVinCodigo", Comparativo::Despesa, "edVinCodigo", "LCODIGO", "00", "00", "", "7", "TFrmPesquisaVinculo",
     "Não existem vinculos iniciando com grupo \"\" and subgrupo iniciando com \"7\"", kVinculo, "005", "FUNDEB 70",
     "7", "", ""},
    {"ReceitaEntidade", Comparativo::Receita, "editempresa", "LABELEMPRESA", "2", "2", "CÂMARA MUNICIPAL", "9",
     "TFrmPesquisaEmpresa", "", {{"EMPRESA", 3}, {"NOME", "FUNDO MUNICIPAL DE EDUCAÇÃO"}}, "3",
     "FUNDO MUNICIPAL DE EDUCAÇÃO", "9", "não encontrada", ""},
    {"ReceitaGrupo", Comparativo::Receita, "edgrupo", "LBLGRUPO", "10", "10", "EDUCAÇÃO", "99", "TFLocalizaEmpGrupo", "",
     {{"GRUPO", 20}, {"DESCRICAO", "SEM ENTIDADES"}}, "20", "SEM ENTIDADES", "99", "", ""},
    // The revenue window checks the source as typed: "1540" is no source there.
    {"ReceitaFonteStn", Comparativo::Receita, "EdFonteSTN", "", "1.540", "1.540", "", "1540", "TFrmFonteSTN", "",
     {{"FONTE_STN", "1.500"}, {"NOME", "RECURSOS NÃO VINCULADOS"}}, "1.500", "", "", "", ""},
};

// Lets gtest print a failing parameter as its name instead of the struct's raw bytes.
void PrintTo(const Caso& caso, std::ostream* os) { *os << caso.nome; }

// Keeps only the cases with a search button: the six expense cases other than DespesaVinCodigo,
// which feed CamposComBotao.
std::vector<Caso> comBotao() {
  std::vector<Caso> casos;
  for (const Caso& c : kCasos)
    if (*c.botao) casos.push_back(c);
  return casos;
}

// tela is not declared here; the tests read from it the windows and messages the field opened, and
// queue in it the answers those windows return.
class CamposPesquisa : public SoLeitura, public ::testing::WithParamInterface<Caso> {
 protected:
  // Each test gets a fresh data module and window; the short wait lets the shown window handle its
  // pending events before anything is typed.
  void SetUp() override {
    dm = std::make_unique<Tdm>();
    if (GetParam().janela == Comparativo::Despesa)
      janela.reset(new TfrmconsolidacaoDespesaCat1(*dm));
    else
      janela.reset(new TfrmconsolidacaocomparaReceita(*dm));
    janela->show();
    QTest::qWait(10);
  }
  // The window goes first because it was built over *dm and must not outlive it.
  void TearDown() override {
    janela.reset();
    dm.reset();
  }
  // Looked up by object name on each call; a wrong name in a case gives a null pointer here.
  QLineEdit* edicao() const { return janela->findChild<QLineEdit*>(GetParam().edicao); }
  // Cases with no label compare against "", so this returns empty for them; a named label that is
  // missing yields "<sem rótulo>", so the mismatch shows in the failure message.
  QString rotulo() const {
    if (!*GetParam().rotulo) return {};
    auto* l = janela->findChild<QLabel*>(GetParam().rotulo);
    return l ? l->text() : QStringLiteral("<sem rótulo>");
  }
  // Types the code and leaves the edit.
  void digita(const QString& codigo) {
    // setText does not emit editingFinished, so the signal is emitted by hand to run the window's
    // check as if the user had left the field.
    edicao()->setText(codigo);
    emit edicao()->editingFinished();
  }
  // Exactly one window must have opened, with the case's name and parameters.
  void confereAPesquisaAberta() {
    ASSERT_EQ(tela.windows.size(), 1);
    EXPECT_EQ(tela.windows[0].name, QString(GetParam().pesquisa));
    EXPECT_EQ(tela.windows[0].params, GetParam().parametros);
  }

  std::unique_ptr<Tdm> dm;
  std::unique_ptr<QWidget> janela;
};

// A known code only fills the label or formats the edit: no window and no message may appear.
TEST_P(CamposPesquisa, CodigoConhecidoMostraSeuNomeSemPesquisar) {
  digita(GetParam().conhecido);
  EXPECT_EQ(edicao()->text(), QString(GetParam().textoConhecido));
  EXPECT_EQ(rotulo(), QString(GetParam().nomeConhecido));
  EXPECT_TRUE(tela.windows.isEmpty());
  EXPECT_TRUE(tela.messages.isEmpty());
}

TEST_P(CamposPesquisa, CodigoDesconhecidoAbreAPesquisaEAEscolhaPreencheOCampo) {
  // The answer is queued before typing, because the lookup opens and reads it inside digita.
  tela.windowAnswers = {ui::WindowResult{true, GetParam().escolha}};
  digita(GetParam().desconhecido);
  confereAPesquisaAberta();
  // Only the two link cases have a warning; it is shown with the title "Atenção" before the lookup
  // opens.
  if (*GetParam().aviso) {
    ASSERT_EQ(tela.messages.size(), 1);
    EXPECT_EQ(tela.messages[0].text, QString(GetParam().aviso));
    EXPECT_EQ(tela.messages[0].title, QString("Atenção"));
  } else {
    EXPECT_TRUE(tela.messages.isEmpty());
  }
  EXPECT_EQ(edicao()->text(), QString(GetParam().textoEscolhido));
  EXPECT_EQ(rotulo(), QString(GetParam().nomeEscolhido));
}

// A cancelled lookup leaves a case-specific state, e.g. DespesaGrupo keeps "99" while
// DespesaInduso expects the edit emptied and the entity cases set the label to "não encontrada".
TEST_P(CamposPesquisa, PesquisaCanceladaDeixaOCampoComoSempre) {
  tela.windowAnswers = {ui::WindowResult{false, {}}};
  digita(GetParam().desconhecido);
  confereAPesquisaAberta();
  EXPECT_EQ(edicao()->text(), QString(GetParam().textoCancelado));
  EXPECT_EQ(rotulo(), QString(GetParam().nomeCancelado));
}

// A separate fixture so that it can be instantiated with comBotao() alone.
class CamposComBotao : public CamposPesquisa {};

// The button is clicked twice: once cancelled, which must keep the known code, then accepted,
// which must fill the edit and the label with the chosen row.
TEST_P(CamposComBotao, BotaoAbreAMesmaPesquisa) {
  auto* botao = janela->findChild<QToolButton*>(GetParam().botao);
  ASSERT_NE(botao, nullptr);
  // A cancelled search changes nothing.
  edicao()->setText(GetParam().conhecido);
  tela.windowAnswers = {ui::WindowResult{false, {}}};
  botao->click();
  confereAPesquisaAberta();
  EXPECT_EQ(edicao()->text(), QString(GetParam().conhecido));
  // Cleared so that the second confereAPesquisaAberta sees only the window this click opens.
  tela.windows.clear();
  tela.windowAnswers = {ui::WindowResult{true, GetParam().escolha}};
  botao->click();
  confereAPesquisaAberta();
  EXPECT_EQ(edicao()->text(), QString(GetParam().textoEscolhido));
  EXPECT_EQ(rotulo(), QString(GetParam().nomeEscolhido));
  EXPECT_TRUE(tela.messages.isEmpty());
}

// The suffix of each test name comes from the case's nome, so the names must be unique and valid
// as gtest names.
std::string nomeDoCaso(const ::testing::TestParamInfo<Caso>& i) { return i.param.nome; }
// Both suites share the prefix Comparativos; the fixtures differ, so the full names do not clash.
INSTANTIATE_TEST_SUITE_P(Comparativos, CamposPesquisa, ::testing::ValuesIn(kCasos), nomeDoCaso);
INSTANTIATE_TEST_SUITE_P(Comparativos, CamposComBotao, ::testing::ValuesIn(comBotao()), nomeDoCaso);

}  // namespace
