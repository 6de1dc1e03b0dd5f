// The built-in layout of the revenue comparative (relatorio2).
#include "reports/ComparativoReceita.h"

namespace relatorios {
namespace {

// Display format of every total on this layout: thousands separators, two decimals, a minus sign
// for negatives.
const QString kMoeda = QStringLiteral("#,0.00;-#,0.00");
// The five amount columns, left to right. Each name is the pipeline field a total sums and the
// suffix of its component name, and its index sets the column's position through colunaValor.
const QStringList kValores = {"ORCADA_INICIAL", "ORCADA_ATUAL", "MES", "ATUAL", "SALDO"};
// Columns in millimetres from the left margin of a landscape Letter page (266.7 mm printable).
constexpr double kFicha = 0, kCodigo = 12, kNome = 48, kPrimeiroValor = 151.7, kLarguraValor = 23;

// Left edge of amount column i. For example, i = 2 gives 151.7 + 2 × 23 = 197.7 mm, and the last
// column (i = 4) runs from 243.7 to 266.7 mm, the printable width.
double colunaValor(int i) { return kPrimeiroValor + i * kLarguraValor; }

// Adds an Arial label at the given point size, vertically centred and horizontally aligned as
// asked. It returns the component so the caller can hide or adjust it.
report::Component& texto(report::Band& banda, const QString& nome, const QString& t, const QRectF& mm, double pontos,
                         bool negrito = false, Qt::Alignment alinha = Qt::AlignLeft) {
  report::Component& c = banda.addLabel(nome, t, mm);
  c.font.family = QStringLiteral("Arial");
  c.font.pointSize = pontos;
  c.font.bold = negrito;
  c.alignment = alinha | Qt::AlignVCenter;
  return c;
}

// One total per amount column, named prefix + column (for example "T3_MES" or "TG_SALDO"). Each is
// 0.5 mm narrower than its column, leaving a gap before the next.
void totais(report::Band& banda, const QString& prefixo, double topo, double altura) {
  for (int i = 0; i < kValores.size(); ++i) {
    report::Component& t = banda.addTotal(prefixo + kValores[i], kValores[i],
                                          QRectF(colunaValor(i), topo, kLarguraValor - 0.5, altura), kMoeda);
    t.font.pointSize = 7;
    t.alignment = Qt::AlignRight | Qt::AlignVCenter;
  }
}

// Entity block beside the logo, page number at top right, centred title and period, then a two-row
// column heading between rules at 37 and 47 mm. The 49.48 mm height leaves room below the second
// rule.
void cabecalhoDePagina(report::Report& r) {
  report::Band& b = r.pageHeader();
  b.height = 49.48;
  // The logo, ppLabel1 and LBLCONC are all built hidden.
  report::Component& logo = b.addImage(QStringLiteral("Logo"), QRectF(0, 0, 22, 20));
  logo.visible = false;
  texto(b, "NOME_ENTIDADE", {}, QRectF(25, 0, 190, 6), 12, true);
  texto(b, "ENDERECO_ENTIDADE", {}, QRectF(25, 6.5, 190, 4), 8);
  texto(b, "CNPJ_ENTIDADE", {}, QRectF(25, 10.5, 190, 4), 8);
  texto(b, "lblExercicio", QStringLiteral("Exercício:"), QRectF(25, 15, 16, 4), 8);
  texto(b, "MEXER", {}, QRectF(41, 15, 15, 4), 8);
  report::Component& grupo = texto(b, "ppLabel1", {}, QRectF(25, 19.5, 190, 4), 8, true);
  grupo.visible = false;
  report::Component& conc = texto(b, "LBLCONC", QStringLiteral("CONSOLIDADO"), QRectF(216.7, 0, 50, 5), 9, true,
                                  Qt::AlignRight);
  conc.visible = false;
  report::Component& pagina = b.addSystem(QStringLiteral("Pagina"), report::SystemVariable::PageNumber,
                                          QRectF(226.7, 6, 40, 4), QStringLiteral("pag 00"));
  pagina.font.pointSize = 8;
  pagina.alignment = Qt::AlignRight | Qt::AlignVCenter;
  texto(b, "TIT", ComparativoReceita::kTitulo, QRectF(0, 25, 266.7, 5), 10, true, Qt::AlignHCenter);
  texto(b, "PERI", {}, QRectF(0, 30.5, 266.7, 5), 10, true, Qt::AlignHCenter);

  b.addLine(QStringLiteral("LinhaTitulos"), QRectF(0, 37, 266.7, 0.1));
  texto(b, "pcodigo", QStringLiteral("CODIGO"), QRectF(kFicha, 39.5, 46, 4), 8, true);
  texto(b, "pespecificacao", QStringLiteral("ESPECIFICAÇÃO"), QRectF(kNome, 39.5, 100, 4), 8, true);
  // ORÇADA and ARRECADADA each span two amount columns (0–1 and 2–3), while SALDO sits over the
  // fifth alone. The second row below names each column singly.
  texto(b, "pOrcada", QStringLiteral("ORÇADA"), QRectF(colunaValor(0), 37.5, 2 * kLarguraValor, 4), 8, true,
        Qt::AlignHCenter);
  texto(b, "pArrecadada", QStringLiteral("ARRECADADA"), QRectF(colunaValor(2), 37.5, 2 * kLarguraValor, 4), 8, true,
        Qt::AlignHCenter);
  texto(b, "pSaldo", QStringLiteral("SALDO"), QRectF(colunaValor(4), 37.5, kLarguraValor, 4), 8, true,
        Qt::AlignHCenter);
  // Index-aligned with kValores, so the component names come out as "pSubORCADA_INICIAL" and so
  // on.
  const QStringList segunda = {"INICIAL", "ATUAL", "PERIODO", "ACUMULADA", "A REALIZAR"};
  for (int i = 0; i < segunda.size(); ++i)
    texto(b, QStringLiteral("pSub") + kValores[i], segunda[i], QRectF(colunaValor(i), 42, kLarguraValor, 4), 8, true,
          Qt::AlignHCenter);
  b.addLine(QStringLiteral("LinhaTitulos2"), QRectF(0, 47, 266.7, 0.1));
}

// Group i of the item list: its header shows the item's code and name and the five totals of the group.
void grupo(report::Report& r, int i, const QString& item) {
  // Group names are 1-based (ppGroup1 for item 0), while the component names below use the 0-based
  // i (COD0, NOME0, T0_...).
  report::Group& g = r.addGroup(QStringLiteral("ppGroup%1").arg(i + 1));
  report::Band& h = g.header();
  h.height = 4;
  // Headers start hidden, and the footer is zero high, so a group prints nothing of its own at its
  // end.
  h.visible = false;
  g.footer().height = 0;
  // The code field is the item itself, except for ENTIDADE. The name field follows the item's
  // pattern: "N3" gives "NOME3" plus a hidden FICHA3 bound to FICHA, "VINGRUPO" gives
  // "VINGRUPONOME", "FONINDUSO" gives "NOMEINDUSO", and any other X gives "NOMEX".
  QString codigo = item, nome;
  if (item == QLatin1String("ENTIDADE")) {
    codigo = QStringLiteral("EMPRESA");
    nome = QStringLiteral("NOMEEMPRESA");
  } else if (item.startsWith(QLatin1Char('N'))) {
    const QString k = item.mid(1);
    nome = QStringLiteral("NOME") + k;
    report::Component& ficha = h.addField(QStringLiteral("FICHA") + k, QStringLiteral("FICHA"),
                                          QRectF(kFicha, 0, kCodigo - 1, 4));
    ficha.font.pointSize = 8;
    ficha.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    ficha.visible = false;
  } else if (item == QLatin1String("VINGRUPO") || item == QLatin1String("VINCODIGO")) {
    nome = item + QStringLiteral("NOME");
  } else if (item == QLatin1String("FONINDUSO")) {
    nome = QStringLiteral("NOMEINDUSO");
  } else {
    nome = QStringLiteral("NOME") + item;
  }
  report::Component& c = h.addField(QStringLiteral("COD%1").arg(i), codigo, QRectF(kCodigo, 0, kNome - kCodigo - 1, 4));
  c.font.pointSize = 8;
  c.alignment = Qt::AlignLeft | Qt::AlignVCenter;
  report::Component& n = h.addField(QStringLiteral("NOME%1").arg(i), nome, QRectF(kNome, 0, kPrimeiroValor - kNome - 1, 4));
  n.font.pointSize = 8;
  n.alignment = Qt::AlignLeft | Qt::AlignVCenter;
  // The group's totals sit at the same column positions as the summary's grand totals.
  totais(h, QStringLiteral("T%1_").arg(i), 0, 4);
}

}  // namespace

// One entry per item beyond the layout's group count: a layout with 3 groups and 5 items yields
// entries for groups 4 and 5. It adds one more when pcodigo is absent or is not a label. Group
// names are not checked.
QStringList faltasLayoutReceita(const report::Report& r) {
  QStringList faltas;
  const QStringList& itens = itensNivelReceita();
  for (int i = int(r.groups().size()); i < itens.size(); ++i)
    faltas << QStringLiteral("o grupo %1 (nível \"%2\")").arg(i + 1).arg(itens[i]);
  const report::Component* codigo = r.find(QStringLiteral("pcodigo"));
  if (!codigo) faltas << QStringLiteral("o rótulo \"pcodigo\"");
  else if (codigo->kind() != report::ComponentKind::Label) faltas << QStringLiteral("\"pcodigo\" como rótulo");
  return faltas;
}

void montaLayoutReceita(report::Report& r) {
  r.resetLayout();
  r.name = QStringLiteral("relatorio2");
  r.page = report::PageSetup::letter(true);
  // Letter landscape is 279.4 mm wide, and 279.4 − 2 × 6.35 = 266.7 mm, the width that every
  // full-width element here uses.
  r.page.marginLeft = r.page.marginTop = r.page.marginRight = r.page.marginBottom = 6.35;
  r.noData = report::NoDataBehavior::BlankReport;
  r.dataPipelineName = QStringLiteral("query2");
  r.print.maximized = true;
  // Stored layouts are judged by the same rules this built-in layout meets.
  r.layoutRequirements = faltasLayoutReceita;
  cabecalhoDePagina(r);
  for (int i = 0; i < itensNivelReceita().size(); ++i) grupo(r, i, itensNivelReceita()[i]);
  // The detail is hidden, so rows reach the page only through the group headers' totals and the
  // summary.
  r.detail().height = 4;
  r.detail().visible = false;
  report::Band& s = r.summary();
  s.height = 6;
  s.addLine(QStringLiteral("LinhaTotal"), QRectF(0, 0.5, 266.7, 0.1));
  texto(s, "lblTotal", QStringLiteral("TOTAL"), QRectF(kCodigo, 1, 40, 4), 8, true);
  // Grand totals use prefix TG_, at the group totals' column positions.
  totais(s, QStringLiteral("TG_"), 1, 4);
  report::Band& f = r.pageFooter();
  f.height = 6;
  f.addLine(QStringLiteral("LinhaRodape"), QRectF(0, 0.5, 266.7, 0.1));
  // RODAPE is built empty.
  texto(f, "RODAPE", {}, QRectF(0, 1, 266.7, 4), 7);
}

}  // namespace relatorios
