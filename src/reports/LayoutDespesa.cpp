/*
 * Builds, in code, the built-in layout of the expense comparative report. The page header carries
 * the logo, entity lines, exercise year, title, period and a two-line ruled column heading. Twelve
 * hidden group levels, ppGroup21 to ppGroup32, each have a tinted header line with a caption,
 * code, wrapping name and totals, and a FICHA level ppGroup33 follows. A summary of totals and a
 * footer close the page. Every total row uses the nine value columns of colunasValor, placed by
 * colunaX. faltas is attached as the report's layout requirement, so stored layouts lacking those
 * groups or components are refused.
 */
#include "reports/LayoutDespesa.h"

#include <optional>

namespace layoutdespesa {
namespace {

using namespace report;

// Landscape Letter with 6.35 mm margins: 266.3 mm to print on. The amounts fill the right side in nine
// columns wide enough for "-999.999.999,99" at 7 points.
constexpr double kLargura = 266.3;
// Value columns start at 99.8 mm. Nine columns of 18.5 mm end at 99.8 + 9 × 18.5 = 266.3 mm,
// exactly the printable width.
constexpr double kValorX = 99.8;
constexpr double kValorLargura = 18.5;
// Caption runs 0 to 15.5 mm, code 15.5 to 37.5 mm and name 38 to 99.3 mm, leaving 0.5 mm before
// the first value column.
constexpr double kCaptionX = 0, kCaptionLargura = 15.5;
constexpr double kCodigoX = 15.5, kCodigoLargura = 22;
constexpr double kNomeX = 38, kNomeLargura = 61.3;
const QColor kDestaque(171, 192, 214);

// Column i's left edge: column 8 (SALDO) sits at 99.8 + 8 × 18.5 = 247.8 mm.
double colunaX(int i) { return kValorX + i * kValorLargura; }

// Whatever horizontal alignment is given, AlignTop is always added, so text hangs from the top of
// its box when a band grows.
Component& texto(Component& c, double pontos, bool negrito = false, Qt::Alignment alinhamento = Qt::AlignLeft) {
  c.font.pointSize = pontos;
  c.font.bold = negrito;
  c.alignment = alinhamento | Qt::AlignTop;
  return c;
}

Component& rotulo(Band& b, const QString& nome, const QString& t, const QRectF& mm, double pontos, bool negrito,
                  Qt::Alignment alinhamento = Qt::AlignLeft) {
  return texto(b.addLabel(nome, t, mm), pontos, negrito, alinhamento);
}

// The nine totals of a band, named prefix + column.
void totais(Band& b, const QString& prefixo, double top, double altura, double pontos, bool negrito) {
  const QStringList& colunas = colunasValor();
  // Each total sums the column of the same name and is named prefix + column. For example,
  // "G3_EMPMES" is level 2's EMPENHADO for the period.
  for (int i = 0; i < colunas.size(); ++i)
    texto(b.addTotal(prefixo + colunas[i], colunas[i], QRectF(colunaX(i), top, kValorLargura, altura), kFormatoValor),
          pontos, negrito, Qt::AlignRight);
}

void cabecalho(Report& r) {
  Band& b = r.pageHeader();
  // A height of 47.89 mm holds everything down to the second heading rule at 46 mm.
  b.height = 47.89;
  Component& logo = b.addImage(QStringLiteral("LOGO"), QRectF(0, 1, 24, 20));
  // The image reads the LOGO field of the "Logotipo" source, not the report's main data.
  logo.pipeline = QStringLiteral("Logotipo");
  logo.field = QStringLiteral("LOGO");
  texto(b.addLabel(QStringLiteral("NOME_ENTIDADE"), {}, QRectF(27, 1, 180, 6)), 12, true);
  texto(b.addLabel(QStringLiteral("ENDERECO_ENTIDADE"), {}, QRectF(27, 7.5, 180, 4)), 8);
  texto(b.addLabel(QStringLiteral("CNPJ_ENTIDADE"), {}, QRectF(27, 11.5, 180, 4)), 8);
  rotulo(b, QStringLiteral("lblExercicio"), QStringLiteral("Exercício:"), QRectF(27, 15.5, 16, 4), 8, false);
  Component& exercicio = texto(b.addField(QStringLiteral("MEXER"), QStringLiteral("MEXER"), QRectF(43, 15.5, 20, 4)), 8);
  // The exercise year comes from the "Cliente" source's MEXER field.
  exercicio.pipeline = QStringLiteral("Cliente");
  Component& grupo = rotulo(b, QStringLiteral("ppLabel2"), {}, QRectF(27, 19.5, 180, 4), 8, true);
  grupo.visible = false;
  rotulo(b, QStringLiteral("TIT"), kTituloPadrao, QRectF(0, 24, kLargura, 5), 10, true, Qt::AlignHCenter);
  rotulo(b, QStringLiteral("PERI"), {}, QRectF(0, 29.5, kLargura, 5), 10, true, Qt::AlignHCenter);
  texto(b.addSystem(QStringLiteral("PAGINA"), SystemVariable::PageNumber, QRectF(kLargura - 30, 1, 30, 4),
                    QStringLiteral("pag 00")),
        8, false, Qt::AlignRight);
  Component& consolidado =
      rotulo(b, QStringLiteral("LBLCONC"), QStringLiteral("CONSOLIDADO"), QRectF(kLargura - 40, 6, 40, 5), 9, true,
             Qt::AlignRight);
  consolidado.visible = false;

  // The ruled column heading, two lines.
  const double l1 = 37, l2 = 41;
  b.addLine(QStringLiteral("linTitulo1"), QRectF(0, 36, kLargura, 0)).penWidth = 0.3;
  rotulo(b, QStringLiteral("lblCodigo"), QStringLiteral("CODIGO"), QRectF(kCodigoX, l1 + 2, kCodigoLargura, 4), 7, true);
  rotulo(b, QStringLiteral("lblEspecificacao"), QStringLiteral("ESPECIFICAÇÃO"), QRectF(kNomeX, l1 + 2, kNomeLargura, 4),
         7, true);
  // Places a centred bold heading over `colunas` value columns starting at `coluna`. EMPENHADO,
  // for instance, spans columns 1 and 2: x 118.3 mm, width 37 mm. It returns a pointer so a caller
  // can adjust the label, as PPROCESSADO below is hidden.
  const auto sobre = [&](const QString& nome, const QString& t, int coluna, int colunas, double top) {
    return &rotulo(b, nome, t, QRectF(colunaX(coluna), top, colunas * kValorLargura, 4), 7, true, Qt::AlignHCenter);
  };
  sobre(QStringLiteral("lblDotacao"), QStringLiteral("DOTAÇÃO"), 0, 1, l1);
  sobre(QStringLiteral("lblAtual"), QStringLiteral("ATUAL"), 0, 1, l2);
  sobre(QStringLiteral("lblEmpenhado"), QStringLiteral("EMPENHADO"), 1, 2, l1);
  sobre(QStringLiteral("lblEmpPeriodo"), QStringLiteral("PERIODO"), 1, 1, l2);
  sobre(QStringLiteral("lblEmpAcumulado"), QStringLiteral("ACUMULADO"), 2, 1, l2);
  sobre(QStringLiteral("lblLiquidado"), QStringLiteral("LIQUIDADO"), 3, 2, l1);
  sobre(QStringLiteral("lblLiqPeriodo"), QStringLiteral("PERIODO"), 3, 1, l2);
  sobre(QStringLiteral("lblLiqAcumulado"), QStringLiteral("ACUMULADO"), 4, 1, l2);
  sobre(QStringLiteral("lblPago"), QStringLiteral("PAGO"), 5, 2, l1);
  sobre(QStringLiteral("lblPagoPeriodo"), QStringLiteral("PERIODO"), 5, 1, l2);
  sobre(QStringLiteral("lblPagoAcumulado"), QStringLiteral("ACUMULADO"), 6, 1, l2);
  sobre(QStringLiteral("lblAPagar"), QStringLiteral("A PAGAR"), 7, 1, l1);
  sobre(QStringLiteral("PPROCESSADO"), {}, 7, 1, l2)->visible = false;
  sobre(QStringLiteral("PSALDO"), QStringLiteral("SALDO"), 8, 1, l1);
  sobre(QStringLiteral("PNPPROCESSADO"), QStringLiteral("A EMPENHAR"), 8, 1, l2);
  b.addLine(QStringLiteral("linTitulo2"), QRectF(0, 46, kLargura, 0)).penWidth = 0.3;
}

// Group level i (0 .. 11): a tinted line with the caption, the code, the name (which wraps and makes
// the line grow) and the nine totals of the group, with a rule under it.
void nivel(Report& r, int i) {
  // The group header starts hidden at 4 mm high.
  Group& g = r.addGroup(grupo(i));
  Band& b = g.header();
  b.height = 4;
  b.visible = false;
  const QString n = QString::number(i);
  // The shape is named with two digits from 1: level 0 gets "Ret01", level 11 gets "Ret12".
  Component& fundo = b.addShape(QStringLiteral("Ret%1").arg(i + 1, 2, 10, QLatin1Char('0')), QRectF(0, 0, kLargura, 4));
  fundo.background = kDestaque;
  fundo.penWidth = 0;
  // The tint stretches with the band, and the rule below shifts with it, so a wrapped name keeps
  // both fitting the line.
  fundo.stretchWithBand = true;
  rotulo(b, QStringLiteral("DESC") + n, {}, QRectF(kCaptionX, 0.5, kCaptionLargura, 3.5), 6, true);
  texto(b.addField(QStringLiteral("COD") + n, {}, QRectF(kCodigoX, 0.5, kCodigoLargura, 3.5)), 6);
  Component& nome = texto(b.addField(QStringLiteral("NOME") + n, {}, QRectF(kNomeX, 0.5, kNomeLargura, 3.5)), 6);
  nome.wordWrap = true;
  // Totals of level i carry the prefix G(i+1)_, so level 0's are G1_DOTACATUAL and so on.
  totais(b, QStringLiteral("G%1_").arg(i + 1), 0.5, 3.5, 6, false);
  Component& regua = b.addLine(QStringLiteral("LIN") + n, QRectF(0, 4, kLargura, 0));
  regua.penWidth = 0.1;
  regua.shiftWithBand = true;
}

void nivelFicha(Report& r) {
  // The last level breaks on the FICHA field; its totals carry the prefix F_ and print at 7
  // points.
  Group& g = r.addGroup(grupo(12), QStringLiteral("FICHA"));
  Band& b = g.header();
  b.height = 3;
  rotulo(b, QStringLiteral("lblFicha"), QStringLiteral("FICHA"), QRectF(kCaptionX, 0, kCaptionLargura, 3), 8, false);
  texto(b.addField(QStringLiteral("dbFicha"), QStringLiteral("FICHA"), QRectF(kCodigoX, 0, kCodigoLargura, 3)), 8);
  texto(b.addField(QStringLiteral("dbCatec"), QStringLiteral("CATEC"), QRectF(kNomeX, 0, kNomeLargura, 3)), 8);
  totais(b, QStringLiteral("F_"), 0, 3, 7, false);
}

void resumo(Report& r) {
  Band& b = r.summary();
  b.height = 6;
  b.addLine(QStringLiteral("linTotal"), QRectF(0, 0.5, kLargura, 0)).penWidth = 0.3;
  rotulo(b, QStringLiteral("lblTotal"), QStringLiteral("TOTAL"), QRectF(kCaptionX, 1.5, 30, 4), 7, true);
  // The grand totals use the prefix T_ and bold 7-point text.
  totais(b, QStringLiteral("T_"), 1.5, 4, 7, true);
}

void rodape(Report& r) {
  Band& b = r.pageFooter();
  b.height = 6;
  b.addLine(QStringLiteral("linRodape"), QRectF(0, 0.5, kLargura, 0)).penWidth = 0.2;
  Component& c = texto(b.addField(QStringLiteral("RODAPE"), QStringLiteral("RODAPE"), QRectF(0, 1.5, kLargura, 4)), 7);
  // The footer text is the "Cliente" source's RODAPE field.
  c.pipeline = QStringLiteral("Cliente");
}

}  // namespace

// The order fixes the placement: the column at index i prints at colunaX(i), from DOTACATUAL at
// 99.8 mm to SALDO at 247.8 mm.
const QStringList& colunasValor() {
  static const QStringList colunas = {QStringLiteral("DOTACATUAL"), QStringLiteral("EMPMES"), QStringLiteral("EMPATUAL"),
                                      QStringLiteral("LIQMES"),     QStringLiteral("LIQATUAL"), QStringLiteral("PAGOMES"),
                                      QStringLiteral("PAGOATUAL"),  QStringLiteral("APAGAR"), QStringLiteral("SALDO")};
  return colunas;
}

// Level 0 is "ppGroup21"; level 12, the FICHA level, is "ppGroup33".
QString grupo(int i) { return QStringLiteral("ppGroup%1").arg(21 + i); }

// Lists in readable words what a layout lacks: any of the thirteen groups, and for each of the
// twelve levels its DESC label, COD and NOME fields and its Ret shape, which may be of any kind. A
// component present with the wrong kind is listed without the article; section drops it, so "o
// campo" gives "\"COD0\" como campo".
QStringList faltas(const Report& r) {
  QStringList f;
  for (int i = 0; i <= 12; ++i)
    if (!r.findGroup(grupo(i))) f << QStringLiteral("o grupo \"%1\"").arg(grupo(i));
  const auto exige = [&](const QString& nome, const char* oQue, std::optional<ComponentKind> tipo) {
    const Component* c = r.find(nome);
    if (!c) f << QStringLiteral("%1 \"%2\"").arg(QString::fromUtf8(oQue), nome);
    else if (tipo && c->kind() != *tipo)
      f << QStringLiteral("\"%1\" como %2").arg(nome, QString::fromUtf8(oQue).section(QLatin1Char(' '), 1));
  };
  for (int i = 0; i < 12; ++i) {
    const QString n = QString::number(i);
    exige(QStringLiteral("DESC") + n, "o rótulo", ComponentKind::Label);
    exige(QStringLiteral("COD") + n, "o campo", ComponentKind::DataField);
    exige(QStringLiteral("NOME") + n, "o campo", ComponentKind::DataField);
    exige(QStringLiteral("Ret%1").arg(i + 1, 2, 10, QLatin1Char('0')), "o componente", std::nullopt);
  }
  return f;
}

std::unique_ptr<Report> Relatorio() {
  auto r = std::make_unique<Report>();
  r->name = QStringLiteral("Relatorio");
  r->page = PageSetup::letter(true);
  r->page.paperWidth = 216;
  r->page.paperHeight = 279;
  r->page.marginLeft = r->page.marginTop = r->page.marginRight = r->page.marginBottom = 6.35;
  // With no data rows a blank report prints instead of none.
  r->noData = NoDataBehavior::BlankReport;
  r->print.maximized = true;
  r->dataPipelineName = QStringLiteral("query2");
  // The layout manager and the print path use this function to decide whether a stored layout
  // fits.
  r->layoutRequirements = faltas;
  cabecalho(*r);
  for (int i = 0; i < 12; ++i) nivel(*r, i);
  nivelFicha(*r);
  // The detail band is hidden, so only group lines, totals, header and footer print.
  r->detail().visible = false;
  resumo(*r);
  rodape(*r);
  return r;
}

}  // namespace layoutdespesa
