/*
 * Checks the expense comparative TRelatorioDespesa over the comparativo data. Every group header's
 * totals must match those worked out by conferencia's esperado, for many groupings, filters and
 * entity scopes. Refusals must come before the query, and values a user types must be validated or
 * quoted in the SQL. The stored reserve flag RD_DESPESANIVEL in CADCLI must return to its value
 * after each print, even when a print fails. The tests also cover layout changes, stored layouts
 * that lack a level, and the database context's helpers. The parametrized suites run on the
 * SoLeitura fixture, while the RelatorioDespesa fixture writes its own data and collects messages
 * in tela.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QSqlQuery>
#include <map>
#include <set>

#include "data/Funcoes.h"
#include "Comparativo.h"
#include "Conferencia.h"
#include "TestInstallation.h"
#include "data/ImprimeRelatorio.h"
#include "data/Tdm.h"
#include "platform/db/Firebird.h"
#include "platform/reportengine/Layout.h"
#include "platform/reportengine/Render.h"
#include "platform/core/Outcomes.h"
#include "platform/ui/UserInterface.h"
#include "reports/AgrupamentosDespesa.h"
#include "reports/FontesRelatorio.h"
#include "reports/FiltroDespesa.h"
#include "reports/LayoutDespesa.h"
#include "reports/RelatorioDespesa.h"

using filtrodespesa::Escopo;
using filtrodespesa::Opcoes;

using namespace conferencia;

namespace {

// SetUp writes the comparativo data into this test's installation, and the port sends every
// message to tela.
class RelatorioDespesa : public ::testing::Test {
 protected:
  void SetUp() override { comparativo::cria(inst); }

  // Returns the RecordingBackend that imprimeGravando fills with the printed pages and lines.
  report::RecordingBackend imprime(TRelatorioDespesa& t, const Opcoes& o) { return imprimeGravando(t, o); }

  TestInstallation inst;
  ui::ScriptedUserInterface tela;
  ui::ScopedPort porta{&tela};
};

// ---- Group totals against the movements.


struct CasoTotais {
  const char* nome;
  QStringList agrupamentos;
  bool fichas, processado, reserva;
};

class Totais : public SoLeitura, public ::testing::WithParamInterface<CasoTotais> {};

TEST_P(Totais, CadaCabecalhoTrazOsTotaisDoSeuGrupo) {
  Tdm dm;
  TRelatorioDespesa t(dm);
  Opcoes o = opcoes(GetParam().agrupamentos);
  o.fichas = GetParam().fichas;
  o.processado = GetParam().processado;
  o.reserva = GetParam().reserva;
  // confere compares each recorded header with the totals esperado(o) works out for its group.
  const report::RecordingBackend rec = imprime(t, o);
  confere(rec, o, esperado(o));
  const QString linhas = rec.lineTexts().join('\n');
  // "NÃO PROC." holds "PROC.", so when processado is false neither text may appear.
  EXPECT_EQ(linhas.contains("PROC."), GetParam().processado);
  EXPECT_EQ(linhas.contains("NÃO PROC."), GetParam().processado);
  // These groupings all fit the built-in layout, so no message is shown.
  EXPECT_TRUE(tela.messages.isEmpty());
}

const QStringList kDoze = {"Entidade", "Poder",    "Orgão",     "Unidade",      "Função",      "SubFunção",
                           "Programa", "Proj.Atividade", "Categoria", "Elemento", "Fonte Codigo", "CA Grupo"};

INSTANTIATE_TEST_SUITE_P(
    Agrupamentos, Totais,
    ::testing::Values(CasoTotais{"UmComFichas", {"Função"}, true, false, true},
                      CasoTotais{"UmSemFichas", {"Função"}, false, false, true},
                      CasoTotais{"TresComFichasProcessado", {"Entidade", "SubFunção", "Fonte Codigo"}, true, true, true},
                      CasoTotais{"TresSemFichasSemReserva", {"Entidade", "SubFunção", "Fonte Codigo"}, false, false, false},
                      CasoTotais{"DozeComFichas", kDoze, true, false, false},
                      CasoTotais{"DozeSemFichasProcessado", kDoze, false, true, true},
                      CasoTotais{"OutrosCampos", {"Fonte STN", "CA Codigo", "Func. Prog.", "Catec"}, true, false, true}),
    [](const auto& info) { return std::string(info.param.nome); });

// ---- Filters and entity scope: the same totals, over the fichas the filter keeps.

struct CasoFiltro {
  const char* nome;
  // ajusta changes valid options; entra says which fichas the expected totals keep.
  std::function<void(Opcoes&)> ajusta;
  std::function<bool(const comparativo::Ficha&)> entra;
};

class Filtros : public SoLeitura, public ::testing::WithParamInterface<CasoFiltro> {};

TEST_P(Filtros, SoAsFichasDoFiltroSomam) {
  Tdm dm;
  TRelatorioDespesa t(dm);
  Opcoes o = opcoes({"Entidade", "SubFunção"});
  GetParam().ajusta(o);
  confere(imprime(t, o), o, esperado(o, GetParam().entra));
}

INSTANTIATE_TEST_SUITE_P(
    Despesa, Filtros,
    ::testing::Values(
        CasoFiltro{"Entidade", [](Opcoes& o) { o.escopo = Escopo::Entidade; o.empresa = " 2 "; },
                   [](const auto& f) { return f.empresa == 2; }},
        CasoFiltro{"GrupoDeEntidades", [](Opcoes& o) { o.escopo = Escopo::Grupo; o.grupo = "10"; },
                   [](const auto& f) { return f.empresa != 2; }},
        CasoFiltro{"UnidadeComPosicoesEmBranco", [](Opcoes& o) { o.local = "01     "; },
                   [](const auto& f) { return f.poder == "01"; }},
        CasoFiltro{"Funcional", [](Opcoes& o) { o.funcional = "12.365.    .    .    "; },
                   [](const auto& f) { return f.subfuncao == "365"; }},
        CasoFiltro{"Categoria", [](Opcoes& o) { o.categoria = "3.3.  .  .  "; },
                   [](const auto& f) { return f.catec.startsWith("3.3"); }},
        CasoFiltro{"SemIntraOrcamentaria", [](Opcoes& o) { o.intra = true; },
                   [](const auto& f) { return f.modalidade() != "91"; }},
        CasoFiltro{"Creche", [](Opcoes& o) { o.creche = true; }, [](const auto& f) { return f.creche == "S"; }},
        CasoFiltro{"TiposEFontes",
                   [](Opcoes& o) {
                     // A source's code is the text before "-". EF and FO are selected, ED is not,
                     // and 0003 is not listed, so those fichas drop out.
                     o.tipos = {{"EF", true}, {"FO", true}, {"ED", false}};
                     o.fontes = {{"0001-RECURSOS ORDINÁRIOS", true}, {"0002-FUNDEB", true}};
                   },
                   [](const auto& f) { return (f.tipo == "EF" || f.tipo == "FO") && f.foncodigo != "0003"; }},
        CasoFiltro{"VinculoEFonteStn",
                   [](Opcoes& o) { o.vingrupo = "00"; o.vincodigo = "00"; o.fonteStn = "1.500"; o.induso = "1"; },
                   [](const auto& f) { return f.fonteStn == "1.500" && f.vincodigo.startsWith("00"); }}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(RelatorioDespesa, EscopoDaEntidadeNoCabecalho) {
  Tdm dm;
  TRelatorioDespesa t(dm);
  Opcoes o = opcoes({"Função"});
  o.escopo = Escopo::Grupo;
  o.grupo = "10";
  o.nomeGrupo = "EDUCAÇÃO";
  // The group's name prints in the heading instead of "CONSOLIDADO".
  QString linhas = imprime(t, o).lineTexts().join('\n');
  EXPECT_TRUE(linhas.contains("EDUCAÇÃO"));
  EXPECT_FALSE(linhas.contains("CONSOLIDADO"));
  EXPECT_TRUE(linhas.contains("DE 01/02/2018 ATÉ 28/02/2018"));
  EXPECT_TRUE(linhas.contains("COMPARATIVO DA DESPESA AUTORIZADA/REALIZADA"));

  o.escopo = Escopo::Entidade;
  o.empresa = "2";
  o.titulo = "MEU TÍTULO";
  linhas = imprime(t, o).lineTexts().join('\n');
  EXPECT_TRUE(linhas.contains("CÂMARA MUNICIPAL"));  // entity 2 prints its own name
  EXPECT_TRUE(linhas.contains("MEU TÍTULO"));

  o.escopo = Escopo::Consolidado;
  linhas = imprime(t, o).lineTexts().join('\n');
  EXPECT_TRUE(linhas.contains("CONSOLIDADO"));
  EXPECT_TRUE(linhas.contains("MUNICÍPIO DE TESTE"));
  // Consolidated prints the municipality's name and the footer from the Cliente data.
  EXPECT_TRUE(linhas.contains("Rodapé de teste"));
}

TEST_F(RelatorioDespesa, GrupoSemEntidadesAvisaESaiConsolidado) {
  Tdm dm;
  TRelatorioDespesa t(dm);
  Opcoes o = opcoes({"Entidade"});
  o.escopo = Escopo::Grupo;
  // Group 20 has no entities. The report warns once with an information icon and prints
  // consolidated, so every ficha counts.
  o.grupo = "20";
  confere(imprime(t, o), o, esperado(o));
  ASSERT_EQ(tela.messages.size(), 1);
  EXPECT_EQ(tela.messages[0].text, QString("Nenhuma Empresa foi Encontrada Nesse Grupo(\"Consolidado\") !"));
  EXPECT_EQ(tela.messages[0].icon, ui::Icon::Information);
}

TEST_F(RelatorioDespesa, VerificacoesQueParamAntesDaConsulta) {
  Tdm dm;
  TRelatorioDespesa t(dm);
  QStringList focos;
  // foco records the field that gets focus on a refusal; only the two date checks move it.
  t.foco = [&](const QString& c) { focos << c; };
  struct Caso {
    std::function<void(Opcoes&)> ajusta;
    QString mensagem;
  };
  const QList<Caso> casos = {
      {[](Opcoes& o) { o.agrupamentos = {"", "Função"}; }, "Pelo menos um agrupamento deve ser informado!"},
      {[](Opcoes& o) { o.escopo = Escopo::Entidade; }, "Empresa deve ser informada!"},
      {[](Opcoes& o) { o.dataInicial = "  /  /    "; }, "Especifique a data inicial!"},
      {[](Opcoes& o) { o.dataFinal = ""; }, "Especifique a data final!"},
  };
  for (const Caso& c : casos) {
    tela.messages.clear();
    Opcoes o = opcoes({"Função"});
    c.ajusta(o);
    EXPECT_FALSE(t.prepara(o));
    ASSERT_EQ(tela.messages.size(), 1);
    EXPECT_EQ(tela.messages[0].text, c.mensagem);
    EXPECT_EQ(tela.messages[0].title, QString("Atenção"));
  }
  EXPECT_EQ(focos, QStringList({"DATAINICIAL", "DATAFINAL"}));
  // Every refusal comes before the query, so the stored flag keeps "F".
  EXPECT_EQ(reservaGravada(dm).toString(), QString("F"));
}

// ---- What a user types never changes the SQL.

TEST_F(RelatorioDespesa, ValoresDigitadosEntramValidadosOuEntreAspas) {
  Tdm dm;
  TRelatorioDespesa t(dm);
  struct Caso {
    std::function<void(Opcoes&)> ajusta;
    bool recusa;
  };
  // recusa true: codes, dates and masks must be validated and refused. recusa false: free text,
  // which is quoted and matches nothing.
  const QList<Caso> casos = {
      {[](Opcoes& o) { o.escopo = Escopo::Entidade; o.empresa = "1 OR 1=1"; }, true},
      {[](Opcoes& o) { o.escopo = Escopo::Grupo; o.grupo = "10) OR (1=1"; }, true},
      {[](Opcoes& o) { o.dataInicial = "31/02/2018"; }, true},
      {[](Opcoes& o) { o.dataFinal = "28/02/2018' OR '1'='1"; }, true},
      {[](Opcoes& o) { o.local = "01' OR "; }, true},
      {[](Opcoes& o) { o.funcional = "12.3'5.    .    .    "; }, true},
      {[](Opcoes& o) { o.categoria = "3.3.9x.  .  "; }, true},
      {[](Opcoes& o) { o.vingrupo = "0' OR '1'='1"; }, false},
      {[](Opcoes& o) { o.fonteStn = "1.500' OR '1'='1"; }, false},
      {[](Opcoes& o) { o.fontes = {{"0001' OR '1'='1-X", true}}; }, false},
  };
  for (const Caso& c : casos) {
    Opcoes o = opcoes({"Entidade"});
    c.ajusta(o);
    if (c.recusa) {
      // refused either way: as an error, or with its message (an entity code that names no entity)
      bool preparado = true;
      try {
        preparado = t.prepara(o);
      } catch (const AppError&) {
        preparado = false;
      }
      EXPECT_FALSE(preparado) << t.filtro().toStdString();
    } else {
      // quoted: a value that matches nothing, so the report is blank
      ASSERT_TRUE(t.prepara(o));
      EXPECT_EQ(t.query2()->rowCount(), 0) << t.filtro().toStdString();
      // The query is closed before the next case prepares again.
      t.fecha();
    }
    EXPECT_EQ(reservaGravada(dm).toString(), QString("F"));
  }
}

TEST(FiltroDespesa, TextoDoFiltro) {
  Opcoes o;
  // Empty options give an empty string, with no WHERE.
  EXPECT_EQ(filtrodespesa::MontaFiltro(o, {}), QString());
  o.local = "01     ";
  o.funcional = "  .   .    .    .    ";
  o.categoria = "3.3.  .  .  ";
  o.intra = true;
  o.tipos = {{"", true}, {"EF", false}};
  o.fontes = {{"0001-RECURSOS", true}, {"0002-FUNDEB", true}};
  // The blank functional mask adds nothing, and blank category parts become "__". The selected
  // empty tipo becomes IS NULL, while the unselected EF is left out. Each selected source adds its
  // code, joined by OR.
  EXPECT_EQ(filtrodespesa::MontaFiltro(o, " DESDIS.EMPRESA=1"),
            QString(" WHERE  DESDIS.EMPRESA=1 AND DESDIS.CODLO LIKE '01_____%' AND A.CATEC LIKE '3.3.__.__.__%' AND "
                    "A.MODALIDADE <> 91 AND (  DESDIS.TIPO IS NULL) AND (DESDIS.FONCODIGO  = '0001' OR "
                    "DESDIS.FONCODIGO  = '0002')"));
  Opcoes so;
  so.fontes = {{"0003-SAL", true}};
  EXPECT_EQ(filtrodespesa::MontaFiltro(so, {}), QString(" WHERE (DESDIS.FONCODIGO  = '0003')"));
  // The quote in the code is doubled inside the LIKE literal.
  so.vincodigo = "0'1";
  EXPECT_EQ(filtrodespesa::MontaFiltro(so, {}),
            QString(" WHERE A.VINCODIGO LIKE '0''1%' AND (DESDIS.FONCODIGO  = '0003')"));
  // 2018 is not a leap year, so 29/02 throws ConversionError.
  EXPECT_THROW(filtrodespesa::data("29/02/2018"), ConversionError);
  EXPECT_EQ(filtrodespesa::data("28/02/2018"), QDate(2018, 2, 28));
}

TEST(Agrupamentos, NomesListasENomesDigitados) {
  // 24 grouping names in all.
  EXPECT_EQ(agrupamentos::todos().size(), 24);
  EXPECT_EQ(agrupamentos::RetornaNomeLogicoCampo("Fonte Detalh."), QString("FONRO"));
  EXPECT_EQ(agrupamentos::RetornaNomeLogicoCampo(""), QString());
  // Typed names are matched after trimming and ignoring case and accents; "fonte" matches none of
  // them.
  EXPECT_EQ(agrupamentos::nomePorTexto(" subfuncao "), QString("SubFunção"));
  EXPECT_EQ(agrupamentos::nomePorTexto("ORGAO"), QString("Orgão"));
  EXPECT_EQ(agrupamentos::nomePorTexto("proj.atividade"), QString("Proj.Atividade"));
  EXPECT_EQ(agrupamentos::nomePorTexto("fonte"), QString());
  // A list offers the empty entry and every name no other list shows, its own current choice included.
  const QStringList escolhidos = {"Função", "SubFunção", "", "", "", "", "", "", "", "", "", ""};
  // List 1 drops "Função", which list 0 shows, and keeps its own "SubFunção": 23 names plus the
  // empty entry make 24.
  const QStringList segunda = agrupamentos::opcoesDaLista(escolhidos, 1);
  EXPECT_EQ(segunda.first(), QString());
  EXPECT_FALSE(segunda.contains("Função"));
  EXPECT_TRUE(segunda.contains("SubFunção"));
  EXPECT_EQ(segunda.size(), 24);
}

// ---- The reserve flag is the suite's: it holds its stored value after every print.

TEST_F(RelatorioDespesa, ReservaVoltaAoValorGravadoDepoisDeCadaImpressao) {
  Tdm dm;
  // Three stored values: "F", "T" and NULL.
  for (const QVariant& gravado : {QVariant("F"), QVariant("T"), QVariant(QMetaType(QMetaType::QString))}) {
    fb::exec(dm.Conexao(), "UPDATE CADCLI SET RD_DESPESANIVEL = ?", {gravado});
    for (bool marcado : {true, false}) {
      TRelatorioDespesa t(dm);
      // Only a stored "F" leaves the box unchecked; NULL reads as "" and counts as checked.
      EXPECT_EQ(t.FormShow(), gravado.toString() != "F");
      Opcoes o = opcoes({"Função"});
      o.reserva = marcado;
      QVariant duranteAConsulta;
      // etapa runs while prepara queries, so it sees the flag as written for the query: the
      // checked box's value.
      t.etapa = [&](const QString&) { duranteAConsulta = reservaGravada(dm); };
      ASSERT_TRUE(t.prepara(o));
      EXPECT_EQ(duranteAConsulta.toString(), QString(marcado ? "T" : "F"));
      // After the print, NULL is put back as NULL, not as an empty text.
      EXPECT_EQ(reservaGravada(dm).isNull(), gravado.isNull());
      EXPECT_EQ(reservaGravada(dm).toString(), gravado.toString());
    }
  }
}

TEST_F(RelatorioDespesa, ReservaVoltaTambemQuandoAConsultaFalha) {
  Tdm dm;
  TRelatorioDespesa t(dm);
  t.FormShow();
  QStringList mensagens;
  t.LMENSAGEM = [&](const QString& m) { mensagens << m; };
  // The hook throws, so the print fails halfway through the query.
  t.etapa = [&](const QString&) { throw AppError("falha injetada"); };
  Opcoes o = opcoes({"Função"});
  o.reserva = true;  // stored 'F': the query runs with 'T'
  // The error leaves BtnImprimirClick. The flag is back to "F", no query is left open, and the
  // wait message was cleared with "".
  EXPECT_THROW(t.BtnImprimirClick(o, {}), AppError);
  EXPECT_EQ(reservaGravada(dm).toString(), QString("F"));
  EXPECT_EQ(t.query2(), nullptr);
  EXPECT_EQ(mensagens, QStringList({"Calculando relatório. Aguarde...", ""}));

  // A database error in the middle of the queries (a name table that is gone) ends the same way.
  t.etapa = {};
  // With TABACAO gone, one of the report's queries fails inside the database.
  fb::exec(inst.openCurrent(), "DROP TABLE TABACAO");
  EXPECT_THROW(t.BtnImprimirClick(o, {}), AppError);
  EXPECT_EQ(reservaGravada(dm).toString(), QString("F"));
}

TEST_F(RelatorioDespesa, FecharAJanelaGravaOValorLidoAoMostrar) {
  Tdm dm;
  // With NULL stored, FormShow checks the box and RD() gives "T", which FormClose writes back.
  fb::exec(dm.Conexao(), "UPDATE CADCLI SET RD_DESPESANIVEL = NULL");
  TRelatorioDespesa t(dm);
  EXPECT_TRUE(t.FormShow());
  EXPECT_EQ(t.RD(), QString("T"));
  t.FormClose();
  EXPECT_EQ(reservaGravada(dm).toString(), QString("T"));
}

// ---- The layout: levels switched by the choices, a stored layout without a level, the processed split.

TEST_F(RelatorioDespesa, CamadaDoLayoutAjustadaACadaImpressao) {
  Tdm dm;
  TRelatorioDespesa t(dm);
  Opcoes o = opcoes({"Função", "SubFunção"});
  o.processado = true;
  o.destaque = false;
  // With two groupings, the header of ppGroup22 shows and that of ppGroup23 stays hidden; destaque
  // false makes Ret01 white.
  ASSERT_TRUE(t.prepara(o));
  report::Report& r = t.Relatorio();
  EXPECT_TRUE(r.group("ppGroup22").header().visible);
  EXPECT_FALSE(r.group("ppGroup23").header().visible);
  EXPECT_EQ(r.component("Ret01").background, QColor(Qt::white));
  // When processed, the to-pay column sums PROCESSADO and the balance sums NPROCESSADO; otherwise
  // the to-pay column sums APAGAR.
  EXPECT_EQ(r.total("T_APAGAR").field, QString("PROCESSADO"));
  EXPECT_EQ(r.total("T_SALDO").field, QString("NPROCESSADO"));
  // The sort runs by the chosen groupings, then by FICHA.
  EXPECT_EQ(r.sortFields, QStringList({"FUNCAO", "SUBFUNCAO", "FICHA"}));
  t.fecha();

  o.processado = false;
  o.destaque = true;
  o.agrupamentos = {"Função"};
  const QString linhas = imprime(t, o).lineTexts().join('\n');
  EXPECT_FALSE(linhas.contains("PROC."));
  EXPECT_TRUE(linhas.contains("SALDO"));
  EXPECT_EQ(r.total("T_APAGAR").field, QString("APAGAR"));
  EXPECT_FALSE(r.group("ppGroup22").header().visible);
  EXPECT_NE(r.component("Ret01").background, QColor(Qt::white));

  // A stored layout without the second level: the advice, and the report still prints.
  r.removeGroup("ppGroup22");
  o.agrupamentos = {"Função", "SubFunção"};
  tela.messages.clear();
  ASSERT_TRUE(t.prepara(o));
  ASSERT_EQ(tela.messages.size(), 1);
  EXPECT_TRUE(tela.messages[0].text.startsWith("Caso tenha alterado o layout restaure o layout padrão"));
}

// A stored default layout that lacks a level (a valid template) is not printed with: the message names
// what it lacks and the built-in layout prints every level's totals.
TEST_F(RelatorioDespesa, LayoutGuardadoSemUmNivelDaLugarAoLayoutOriginal) {
  // The stored default lacks the group ppGroup23 and the field NOME5, and the message must name
  // both.
  std::unique_ptr<report::Report> falho = layoutdespesa::Relatorio();
  falho->removeGroup("ppGroup23");
  falho->removeComponent("NOME5");
  fb::exec(inst.openCurrent(),
           "INSERT INTO RB_RELATORIOS (PASTA, CODIGO, NOME, TIPO, MODIFICADO, LAYOUT, FORMULARIO, PADRAO, COMPONENTE) "
           "VALUES (0, 0, 'Sem nivel', 1, 43100.5, ?, 'FRMCONSOLIDACAODESPESACAT1', 'S', 'RELATORIO')",
           {falho->templateBytes()});
  Tdm dm;
  TRelatorioDespesa t(dm);
  // Three groupings, so the third level needs ppGroup23; the totals come from the built-in layout.
  Opcoes o = opcoes({"Entidade", "Função", "SubFunção"});
  o.reserva = t.FormShow();
  confere(imprime(t, o), o, esperado(o));
  ASSERT_EQ(tela.messages.size(), 1);
  const QString texto = tela.messages[0].text;
  EXPECT_TRUE(texto.startsWith("O layout \"Sem nivel\" guardado no banco de dados não serve para este relatório"))
      << texto.toStdString();
  EXPECT_TRUE(texto.contains("o grupo \"ppGroup23\"")) << texto.toStdString();
  EXPECT_TRUE(texto.contains("o campo \"NOME5\"")) << texto.toStdString();
  EXPECT_TRUE(texto.contains("layout original")) << texto.toStdString();
}

TEST_F(RelatorioDespesa, PeriodoSemMovimentoImprimeRelatorioEmBranco) {
  Tdm dm;
  fb::exec(dm.Conexao(), "DELETE FROM DESALD");
  fb::exec(dm.Conexao(), "DELETE FROM DESPAG");
  fb::exec(dm.Conexao(), "DELETE FROM DESLIQ");
  fb::exec(dm.Conexao(), "DELETE FROM DESPES");
  fb::exec(dm.Conexao(), "DELETE FROM DESDIS");
  TRelatorioDespesa t(dm);
  // With every ficha and movement deleted, the report is still one page with a TOTAL line.
  const report::RecordingBackend rec = imprime(t, opcoes({"Função"}));
  EXPECT_EQ(rec.pages, 1);
  EXPECT_TRUE(rec.lineTexts().join('\n').contains("TOTAL"));
}

}  // namespace

namespace {

// ---- What the database context offers every report.

TEST_F(RelatorioDespesa, ZoomDaPrevisualizacaoEFontesNomeadas) {
  // With no ZOOM key, the result is nullopt. The section without the key gives 120, and ZOOM=85
  // gives 85.
  EXPECT_EQ(funcoes::zoomDaConfiguracao(), std::nullopt);
  QFile ini(inst.progFolder() + "QUAX.INI");
  ASSERT_TRUE(ini.open(QIODevice::Append));
  // Writes CRLF line endings, appended after the existing content.
  ini.write("\r\n[PARAMINDIVIDUAL]\r\nOUTRA=1\r\n");
  ini.close();
  EXPECT_EQ(funcoes::zoomDaConfiguracao(), 120);
  ASSERT_TRUE(ini.open(QIODevice::Append));
  ini.write("ZOOM=85\r\n");
  ini.close();
  EXPECT_EQ(funcoes::zoomDaConfiguracao(), 85);

  Tdm dm;
  QObject janela;
  funcoes::CaptionForm(&janela);
  // CaptionForm sets the object's windowTitle property to the program's version text.
  EXPECT_EQ(janela.property("windowTitle").toString(), funcoes::VersaoPrograma());
  EXPECT_EQ(dm.cdscliente().value(0, "ENTIDADENOME").toString(), QString("PREFEITURA MUNICIPAL"));
  EXPECT_EQ(dm.cdsfoncodigo().rows.size(), 3);
  report::Report r;
  // For entity "2" and a title, four data pipelines are registered, and the header names the
  // Câmara.
  fontes::registraFontesRelatorio(dm, r, "2", "TÍTULO");
  for (const char* nome : {"Cliente", "Logotipo", "DBPAssinatura", "Cabecalho"}) EXPECT_NE(r.pipeline(nome), nullptr);
  EXPECT_EQ(r.pipeline("Cabecalho")->value(0, "NOME_ENTIDADE").toString(), QString("CÂMARA MUNICIPAL"));
  EXPECT_EQ(r.pipeline("Cabecalho")->value(0, "TITULO_RELATORIO").toString(), QString("TÍTULO"));
  EXPECT_EQ(r.pipeline("Cliente")->value(0, "RODAPE").toString(), QString("Rodapé de teste"));
}

}  // namespace
