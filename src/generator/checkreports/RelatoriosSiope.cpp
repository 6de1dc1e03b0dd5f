/*
 * Lays out the four SIOPE reports on landscape A4: two lists of codes that were not imported and
 * two check reports, for revenue and for expense. The layout functions share column tables and
 * small builders for labels, fields, totals and rules. The public functions take a fresh layout,
 * fill the caption labels by name, then attach the data set and its sort order.
 */
#include "generator/checkreports/RelatoriosSiope.h"

#include "platform/core/Outcomes.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/reportengine/DataSetPipeline.h"

namespace relatorios {
namespace {

using namespace report;

// Landscape A4 with 10 mm margins: 277 mm to print on.
constexpr double kLargura = 277;
constexpr double kLinha = 4;  // height of a line of 8-point text

// One column of text: where it starts and how wide it is (millimetres from the left margin).
struct Coluna {
  // Both values are in millimetres and set where a text's box goes across the page.
  double x, largura;
};

// Revenue reports: code, description and three amounts.
// Codes take up to 20 characters, amounts up to "-999.999.999,99"; descriptions break into lines.
constexpr Coluna kRecCodigo{0, 37};
// Revenue spans 0–37 for the code, 39–145 for the description, and 147–189, 191–233 and 235–277
// for the amounts, so the last amount ends at kLargura with 2 mm gaps between columns.
constexpr Coluna kRecDescricao{39, 106};
constexpr Coluna kRecValores[3] = {{147, 42}, {191, 42}, {235, 42}};
// Expense reports: code, description and five amounts.
constexpr Coluna kDesCodigo{0, 37};
constexpr Coluna kDesDescricao{39, 72};
// The expense description takes 39–111, and the five 32 mm amounts leave 1 mm between them; the
// last one ends at 245 + 32 = 277.
constexpr Coluna kDesValores[5] = {{113, 32}, {146, 32}, {179, 32}, {212, 32}, {245, 32}};

// A box at the column's position and width, starting at `top`, one line high by default.
QRectF em(const Coluna& c, double top, double altura = kLinha) { return QRectF(c.x, top, c.largura, altura); }

// Replaces `r` with a new landscape report with 10 mm margins (297 − 20 = 277 mm of width) that
// prints a blank page without data. It returns a reference so the caller can keep building while
// `r` owns the report.
Report& novo(std::unique_ptr<Report>& r, const QString& nome) {
  r = std::make_unique<Report>();
  r->name = nome;
  r->page = PageSetup::a4(true);
  r->page.marginLeft = r->page.marginTop = r->page.marginRight = r->page.marginBottom = 10;
  r->noData = NoDataBehavior::BlankPage;
  return *r;
}

Component& fonte(Component& c, double pontos, bool negrito = false, bool italico = false) {
  c.font.pointSize = pontos;
  c.font.bold = negrito;
  c.font.italic = italico;
  return c;
}

// Texts of a line all hang from the top of their boxes, so that one broken into lines (which the engine
// sets from the top) keeps the baseline of its neighbours.
Component& aDireita(Component& c) {
  c.alignment = Qt::AlignRight | Qt::AlignTop;
  return c;
}

// A label of 8 points by default, hung from the top-left.
Component& rotulo(Band& b, const QString& nome, const QString& texto, const QRectF& mm, double pontos = 8,
                  bool negrito = false) {
  Component& c = fonte(b.addLabel(nome, texto, mm), pontos, negrito);
  c.alignment = Qt::AlignLeft | Qt::AlignTop;
  return c;
}

Component& campo(Band& b, const QString& nome, const QString& field, const QRectF& mm, bool negrito = false) {
  // A data field in 8 points, left-aligned from the top.
  Component& c = fonte(b.addField(nome, field, mm), 8, negrito);
  c.alignment = Qt::AlignLeft | Qt::AlignTop;
  return c;
}

// A text field that breaks into lines at its width; the band grows with it.
Component& campoLongo(Band& b, const QString& nome, const QString& field, const QRectF& mm, bool negrito = false) {
  Component& c = campo(b, nome, field, mm, negrito);
  c.wordWrap = true;
  return c;
}

// An amount in the shared kFormatoValor format, right-aligned.
Component& valor(Band& b, const QString& nome, const QString& field, const QRectF& mm) {
  return aDireita(fonte(b.addField(nome, field, mm, kFormatoValor), 8));
}

// A running total of `field` in the same format, bold.
Component& soma(Band& b, const QString& nome, const QString& field, const QRectF& mm) {
  return aDireita(fonte(b.addTotal(nome, field, mm, kFormatoValor), 8, true));
}

Component& regua(Band& b, const QString& nome, double top, double espessura = 0.3) {
  // A horizontal rule across the full width, so its box has zero height.
  Component& c = b.addLine(nome, QRectF(0, top, kLargura, 0));
  c.penWidth = espessura;
  return c;
}

// The framed box behind a group header's texts; it grows with the band when a name breaks into lines.
void caixa(Band& b, const QString& nome, double top, double altura) {
  Component& c = b.addShape(nome, QRectF(0, top, kLargura, altura));
  c.penWidth = 0.3;
  // A light grey fill behind the header texts.
  c.background = QColor(0xec, 0xec, 0xec);
  c.stretchWithBand = true;
}

void titulo(Band& cabecalho, const QString& texto, double pontos, bool italico) {
  // The label is named lblTitulo because that is the label RelatoriosDoGerador reads for the PDF
  // title.
  Component& c = fonte(cabecalho.addLabel(QStringLiteral("lblTitulo"), texto, QRectF(0, 0, kLargura, 8)), pontos,
                       true, italico);
  c.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
}

void prefeitura(Band& cabecalho) {
  Component& c = rotulo(cabecalho, QStringLiteral("lblPrefeitura"), QStringLiteral("Prefeitura Municipal de Modelandia"),
                        QRectF(0, 8.5, kLargura, 5), 10, true);
  c.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
}

// Print date on the left, "Página n de m" on the right, under a rule.
void rodape(Report& r) {
  Band& b = r.pageFooter();
  // The 7 mm band holds a rule at 1 mm and both texts at 2 mm.
  b.height = 7;
  regua(b, QStringLiteral("linRodape"), 1, 0.2);
  fonte(b.addSystem(QStringLiteral("sysImpressao"), SystemVariable::PrintDateTime, QRectF(0, 2, 80, kLinha),
                    QStringLiteral("\"Impresso em \"dd/mm/yyyy hh:nn")),
        7)
      .alignment = Qt::AlignLeft | Qt::AlignTop;
  aDireita(fonte(b.addSystem(QStringLiteral("sysPagina"), SystemVariable::PageNofM,
                             QRectF(kLargura - 60, 2, 60, kLinha)),
                 7));
}

// Captions of the amount columns: lblValor<n> over each column, and lblAno<n> under it when asked.
template <size_t N>
void legendasValores(Band& b, const Coluna (&colunas)[N], const QStringList& textos, double top, bool anos,
                     double pontos) {
  // With N = 3 this makes kLegendaValor + "1" to "3". textos.value gives an empty text for a
  // missing index, so an empty list leaves the captions blank for defineLegendas to fill.
  for (size_t i = 0; i < N; ++i) {
    const QString n = QString::number(i + 1);
    aDireita(rotulo(b, kLegendaValor + n, textos.value(int(i)), em(colunas[i], top), pontos, true));
    // The year caption goes one line (4 mm) below its column caption.
    if (anos) aDireita(rotulo(b, kLegendaAno + n, QString(), em(colunas[i], top + kLinha), pontos, true));
  }
}

template <size_t N>
void valores(Band& b, const Coluna (&colunas)[N], const QString& prefixo, double top, bool somas) {
  // Column i is bound to field VALOR<i>, and the component is named with the prefix plus i, for
  // example dbValor1 or totValor1.
  for (size_t i = 0; i < N; ++i) {
    const QString n = QString::number(i + 1);
    if (somas)
      soma(b, prefixo + n, QStringLiteral("VALOR") + n, em(colunas[i], top));
    else
      valor(b, prefixo + n, QStringLiteral("VALOR") + n, em(colunas[i], top));
  }
}

// The detail rows every report of the run prints (code, description and amounts), and the page footer.
template <size_t N>
void detalheERodape(Report& rel, const Coluna& codigo, const Coluna& descricao, const Coluna (&colunas)[N]) {
  Band& d = rel.detail();
  // The texts start 0.25 mm down inside the 4.5 mm band; a wrapped description makes the band
  // taller.
  d.height = 4.5;
  campo(d, QStringLiteral("dbCodigo"), QStringLiteral("CODIGO"), em(codigo, 0.25));
  campoLongo(d, QStringLiteral("dbDescricao"), QStringLiteral("DESCRICAO"), em(descricao, 0.25));
  valores(d, colunas, QStringLiteral("dbValor"), 0.25, false);
  rodape(rel);
}

// The check reports' group footer: "Total" and the group's sums above a rule.
template <size_t N>
void totaisDoGrupo(Group& g, const Coluna& descricao, const Coluna (&colunas)[N]) {
  Band& gr = g.footer();
  // The label "Total" sits in the description column, and the rule at 6 mm closes the 7 mm band.
  gr.height = 7;
  rotulo(gr, QStringLiteral("lblTotal"), QStringLiteral("Total"), em(descricao, 1), 8, true);
  valores(gr, colunas, QStringLiteral("totValor"), 1, true);
  regua(gr, QStringLiteral("linTotal"), 6);
}

// The group on GRUPO of both lists of codes SIOPE does not know: a framed header with the group, its name
// and the sums of its rows, computed ahead; then the detail rows and the page footer.
template <size_t N>
void grupoComSomasEDetalhe(Report& rel, const Coluna& codigo, const Coluna& descricao, const Coluna (&colunas)[N],
                           double larguraNomeGrupo) {
  Group& g = rel.addGroup(QStringLiteral("grpGrupo"), QStringLiteral("GRUPO"));
  Band& gc = g.header();
  gc.height = 8;
  caixa(gc, QStringLiteral("shpGrupo"), 1, 6);
  campo(gc, QStringLiteral("dbGrupo"), QStringLiteral("GRUPO"), QRectF(2, 2.3, 10, kLinha), true);
  // The name box ends just before the first amount column: 14 + 131 = 145 against 147 for revenue,
  // and 14 + 97 = 111 against 113 for expense.
  campoLongo(gc, QStringLiteral("dbNomeGrupo"), QStringLiteral("NOME_GRUPO"), QRectF(14, 2.3, larguraNomeGrupo, kLinha),
             true);
  valores(gc, colunas, QStringLiteral("totValor"), 2.3, true);
  detalheERodape(rel, codigo, descricao, colunas);
}

// There are five captions, in the order of kDesValores and of VALOR1 to VALOR5.
const QStringList kLegendasDespesa = {QStringLiteral("Dotação Atualizada"), QStringLiteral("Desp. Empenhadas"),
                                      QStringLiteral("Desp. Liquidadas"), QStringLiteral("Desp. Pagas"),
                                      QStringLiteral("Despesa Orçadas")};

std::unique_ptr<Report> comDados(std::unique_ptr<Report> r, const ClientDataSet& dados, const QString& nome,
                                 const QStringList& ordem) {
  // The pipeline name identifies the data set to the engine, and sortFields orders its rows before
  // the groups break on them.
  r->setDataPipeline(makeDataSetPipeline(dados, nome));
  r->sortFields = ordem;
  return r;
}

}  // namespace

std::unique_ptr<Report> layoutReceitasNaoImportadas() {
  std::unique_ptr<Report> r;
  Report& rel = novo(r, QStringLiteral("RelReceitasNaoImportadas"));

  Band& cab = rel.pageHeader();
  // The 22 mm header holds the title at 0, the prefecture at 8.5, the column captions at 16 and
  // the rule at 21.
  cab.height = 22;
  titulo(cab, QStringLiteral("Lista das Receitas que Não Foram Importadas para o SIOPE"), 14, true);
  prefeitura(cab);
  rotulo(cab, QStringLiteral("lblCodigo"), QStringLiteral("Código da Receita"), em(kRecCodigo, 16), 8, true);
  rotulo(cab, QStringLiteral("lblDescricao"), QStringLiteral("Descrição da Receita"), em(kRecDescricao, 16), 8, true);
  // The amount captions start blank; receitasNaoImportadas fills them from `legendas`.
  legendasValores(cab, kRecValores, {}, 16, false, 8);
  regua(cab, QStringLiteral("linCabecalho"), 21);

  grupoComSomasEDetalhe(rel, kRecCodigo, kRecDescricao, kRecValores, 131);
  return r;
}

std::unique_ptr<Report> layoutDespesasNaoImportadas() {
  std::unique_ptr<Report> r;
  Report& rel = novo(r, QStringLiteral("RelDespesasNaoImportadas"));

  Band& cab = rel.pageHeader();
  // The year captions add a line under the column captions (16 + 4 = 20, ending at 24), so the
  // rule moves to 25 and the band to 26.
  cab.height = 26;
  titulo(cab, QStringLiteral("Lista das Despesas que Não Foram Importadas para o SIOPE"), 14, true);
  prefeitura(cab);
  rotulo(cab, QStringLiteral("lblCodigo"), QStringLiteral("Código da Despesa"), em(kDesCodigo, 20), 8, true);
  rotulo(cab, QStringLiteral("lblDescricao"), QStringLiteral("Descrição da Receita"), em(kDesDescricao, 20), 8, true);
  QStringList legendas = kLegendasDespesa;
  // Only the first caption of the copy changes; kLegendasDespesa keeps its text for the check
  // report.
  legendas[0] = QStringLiteral("Dotacação Atualizada");  // this list's own wording
  legendasValores(cab, kDesValores, legendas, 16, true, 7);
  regua(cab, QStringLiteral("linCabecalho"), 25);

  // Rows of one NOME_GRUPO stay together; the group prints nothing of its own.
  Group& externo = rel.addGroup(QStringLiteral("grpNomeGrupo"), QStringLiteral("NOME_GRUPO"));
  // Zero-height bands make the group break on NOME_GRUPO without printing anything.
  externo.header().height = 0;
  externo.footer().height = 0;

  // This group is added after the NOME_GRUPO group, inside it.
  grupoComSomasEDetalhe(rel, kDesCodigo, kDesDescricao, kDesValores, 97);
  return r;
}

std::unique_ptr<Report> layoutConferenciaReceita() {
  std::unique_ptr<Report> r;
  Report& rel = novo(r, QStringLiteral("RelReceita"));

  Band& cab = rel.pageHeader();
  // The 17 mm header holds the title 0–8, a rule at 10, the captions at 11 and a rule at 16.
  cab.height = 17;
  titulo(cab, QStringLiteral("RECEITA"), 16, false);
  regua(cab, QStringLiteral("linTitulo"), 10);
  rotulo(cab, QStringLiteral("lblCodigo"), QStringLiteral("Codigo"), em(kRecCodigo, 11), 8, true);
  rotulo(cab, QStringLiteral("lblDescricao"), QStringLiteral("Descrição"), em(kRecDescricao, 11), 8, true);
  legendasValores(cab, kRecValores, {}, 11, false, 8);
  regua(cab, QStringLiteral("linCabecalho"), 16);

  Group& g = rel.addGroup(QStringLiteral("grpGrupo"), QStringLiteral("GRUPO"));
  Band& gc = g.header();
  gc.height = 8;
  caixa(gc, QStringLiteral("shpGrupo"), 1, 6);
  campo(gc, QStringLiteral("dbGrupo"), QStringLiteral("GRUPO"), QRectF(2, 2.3, 10, kLinha), true);
  // 14 + 260 = 274 mm fits in the 277 mm width, since this group header has no sums; the totals go
  // in the group footer.
  campoLongo(gc, QStringLiteral("dbNomeGrupo"), QStringLiteral("NOME_GRUPO"), QRectF(14, 2.3, 260, kLinha), true);

  totaisDoGrupo(g, kRecDescricao, kRecValores);
  detalheERodape(rel, kRecCodigo, kRecDescricao, kRecValores);
  return r;
}

std::unique_ptr<Report> layoutConferenciaDespesa() {
  std::unique_ptr<Report> r;
  Report& rel = novo(r, QStringLiteral("RelDespesa"));

  Band& cab = rel.pageHeader();
  // The amount captions start at 11, with their years at 15, level with the code and description
  // captions; the rule sits at 20 in a 21 mm band.
  cab.height = 21;
  titulo(cab, QStringLiteral("DESPESA"), 16, false);
  regua(cab, QStringLiteral("linTitulo"), 10);
  rotulo(cab, QStringLiteral("lblCodigo"), QStringLiteral("Codigo"), em(kDesCodigo, 15), 8, true);
  rotulo(cab, QStringLiteral("lblDescricao"), QStringLiteral("Descrição da Despesa"), em(kDesDescricao, 15), 8, true);
  legendasValores(cab, kDesValores, kLegendasDespesa, 11, true, 7);
  regua(cab, QStringLiteral("linCabecalho"), 20);

  Group& g = rel.addGroup(QStringLiteral("grpPlanilha"), QStringLiteral("PLANILHA"));
  Band& gc = g.header();
  gc.height = 8;
  caixa(gc, QStringLiteral("shpPlanilha"), 1, 6);
  campo(gc, QStringLiteral("dbSubfuncao"), QStringLiteral("SUBFUNCAO"), QRectF(2, 2.3, 8, kLinha), true);
  rotulo(gc, QStringLiteral("lblDo"), QStringLiteral("do"), QRectF(10.5, 2.3, 5, kLinha), 8, true);
  // The group header reads as the subfunction, "do" and the sheet name; the name box ends at 15.5
  // + 259 = 274.5 mm.
  campoLongo(gc, QStringLiteral("dbNomePlanilha"), QStringLiteral("NOME_PLANILHA"), QRectF(15.5, 2.3, 259, kLinha), true);

  totaisDoGrupo(g, kDesDescricao, kDesValores);
  detalheERodape(rel, kDesCodigo, kDesDescricao, kDesValores);
  return r;
}

void defineLegendas(Report& relatorio, const QString& prefixo, const QStringList& textos) {
  // Sets the labels prefix + "1" to prefix + n from the n texts, so two years fill kLegendaAno +
  // "1" and kLegendaAno + "2".
  for (int i = 0; i < textos.size(); ++i) relatorio.label(prefixo + QString::number(i + 1)).text = textos.at(i);
}

std::unique_ptr<Report> receitasNaoImportadas(const ClientDataSet& dados, const QStringList& legendas) {
  auto r = layoutReceitasNaoImportadas();
  defineLegendas(*r, kLegendaValor, legendas);
  // Rows come in CODIGO order.
  return comDados(std::move(r), dados, QStringLiteral("cdsRecNao"), {QStringLiteral("CODIGO")});
}

std::unique_ptr<Report> despesasNaoImportadas(const ClientDataSet& dados, const QStringList& anos) {
  auto r = layoutDespesasNaoImportadas();
  defineLegendas(*r, kLegendaAno, anos);
  // Rows are sorted by sheet, then subfunction, then code.
  return comDados(std::move(r), dados, QStringLiteral("cdsDepNao"),
                  {QStringLiteral("PLANILHA"), QStringLiteral("SUBFUNCAO"), QStringLiteral("CODIGO")});
}

std::unique_ptr<Report> conferenciaReceita(const ClientDataSet& dados, const QStringList& legendas) {
  auto r = layoutConferenciaReceita();
  defineLegendas(*r, kLegendaValor, legendas);
  return comDados(std::move(r), dados, QStringLiteral("cdsRelReceita"), {QStringLiteral("CODIGO")});
}

std::unique_ptr<Report> conferenciaDespesa(const ClientDataSet& dados, const QStringList& anos) {
  auto r = layoutConferenciaDespesa();
  defineLegendas(*r, kLegendaAno, anos);
  // The same order as the list of expenses not imported, which makes each sheet's rows consecutive
  // for the group on PLANILHA.
  return comDados(std::move(r), dados, QStringLiteral("cdsRelDespesa"),
                  {QStringLiteral("PLANILHA"), QStringLiteral("SUBFUNCAO"), QStringLiteral("CODIGO")});
}

}  // namespace relatorios
