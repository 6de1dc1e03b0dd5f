/*
 * Builds the error list window's report in two steps. layoutRelatorioErros lays out a portrait
 * page header and one stretching memo, and relatorioErros fills the header labels and the memo.
 * entidadeDoCliente supplies the header's entity texts from the municipality record, trimmed.
 */
#include "generator/checkreports/RelatorioErros.h"

#include "data/Tdm.h"

namespace relatorios {
namespace {

using namespace report;

// Portrait A4 with 10 mm margins.
constexpr double kLargura = 190;

// Adds a label with the given point size and weight, aligned left and centred vertically, and
// returns it so the caller can change alignment or wrapping.
Component& rotulo(Band& b, const QString& nome, const QString& texto, const QRectF& mm, double pontos,
                  bool negrito = false) {
  Component& c = b.addLabel(nome, texto, mm);
  c.font.pointSize = pontos;
  c.font.bold = negrito;
  c.alignment = Qt::AlignLeft | Qt::AlignVCenter;
  return c;
}

}  // namespace

EntidadeRelatorio entidadeDoCliente(Tdm& dm) {
  // The record is read again before the three fields are taken, so all three come from the same
  // read.
  dm.reloadMunicipality();
  EntidadeRelatorio e;
  e.nome = dm.municipality(QStringLiteral("CLNT1")).toString().trimmed();
  e.endereco = dm.municipality(QStringLiteral("ENDERE")).toString().trimmed();
  e.cnpj = dm.municipality(QStringLiteral("CGC")).toString().trimmed();
  return e;
}

std::unique_ptr<Report> layoutRelatorioErros() {
  auto r = std::make_unique<Report>();
  Report& rel = *r;
  rel.name = QStringLiteral("Relatorio");
  rel.page = PageSetup::a4(false);
  // 210 mm of A4 width minus two 10 mm margins leaves the 190 mm of kLargura.
  rel.page.marginLeft = rel.page.marginTop = rel.page.marginRight = rel.page.marginBottom = 10;
  rel.noData = NoDataBehavior::BlankReport;

  // A long entity name breaks into lines and pushes the rest of the header down.
  Band& cab = rel.pageHeader();
  cab.height = 30;
  // The name gets 145 mm, which leaves room for the 40 mm exercise and page labels at x 150 on the
  // right.
  Component& entidade = rotulo(cab, QStringLiteral("lblEntidade"), QString(), QRectF(0, 0, 145, 6), 12, true);
  entidade.wordWrap = true;
  entidade.alignment = Qt::AlignLeft | Qt::AlignTop;
  // shiftWithBand makes the address follow the entity name down when the name wraps; the CNPJ,
  // title and rule below do the same.
  rotulo(cab, QStringLiteral("lblEndereco"), QString(), QRectF(0, 6, 145, 4.5), 9).shiftWithBand = true;
  rotulo(cab, QStringLiteral("lblCnpj"), QString(), QRectF(0, 10.5, 145, 4.5), 9).shiftWithBand = true;
  Component& exercicio = rotulo(cab, QStringLiteral("lblExercicio"), QStringLiteral("Exercício: "),
                                QRectF(kLargura - 40, 0, 40, 6), 9);
  exercicio.alignment = Qt::AlignRight | Qt::AlignVCenter;
  Component& titulo = rotulo(cab, QStringLiteral("lblTitulo"), QStringLiteral("RELATORIO DE ERROS EXPORTAÇÃO SAGRES"),
                             QRectF(0, 17, kLargura, 7), 13, true);
  titulo.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
  titulo.shiftWithBand = true;
  Component& pagina =
      cab.addSystem(QStringLiteral("sysPagina"), SystemVariable::PageNumber, QRectF(kLargura - 40, 6, 40, 4.5),
                    QStringLiteral("\"Página \"0"));
  pagina.font.pointSize = 9;
  pagina.alignment = Qt::AlignRight | Qt::AlignVCenter;
  Component& linha = cab.addLine(QStringLiteral("linCabecalho"), QRectF(0, 27, kLargura, 0));
  linha.penWidth = 0.3;
  // The rule sits at 27 mm inside the 30 mm band.
  linha.shiftWithBand = true;

  Band& d = rel.detail();
  d.height = 6;
  Component& memo = d.addMemo(QStringLiteral("memErros"), QString(), QRectF(0, 1, kLargura, 5));
  memo.font.family = QStringLiteral("Courier New");
  memo.font.pointSize = 9;
  memo.wordWrap = true;
  // The memo grows with its text; the detail band's 6 mm is only its starting height.
  memo.stretchWithBand = true;
  return r;
}

std::unique_ptr<Report> relatorioErros(const EntidadeRelatorio& entidade, const QString& texto) {
  auto r = layoutRelatorioErros();
  // The exercise value appended to the label stays empty here.
  r->label(QStringLiteral("lblExercicio")).text = QStringLiteral("Exercício: ");
  r->label(QStringLiteral("lblEntidade")).text = entidade.nome;
  r->label(QStringLiteral("lblEndereco")).text = entidade.endereco;
  r->label(QStringLiteral("lblCnpj")).text = entidade.cnpj;
  // The memo is looked up as a Memo, not through label().
  r->component(QStringLiteral("memErros"), report::ComponentKind::Memo).text = texto;
  return r;
}

}  // namespace relatorios
