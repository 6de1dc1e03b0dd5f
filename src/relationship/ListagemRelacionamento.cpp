/*
 * Builds the printable listing of one relationship page with the report engine. cabecalhoDoCliente
 * gathers the entity's header data and logo, and titulo names the listing for its type. listagem
 * lays out a page header and a one-row detail band from a per-type column table, then binds the
 * given rows as the data pipeline. The header captions and the detail fields are placed from the
 * same column table, so the two stay aligned column by column.
 */
#include "relationship/ListagemRelacionamento.h"

#include "data/ImprimeRelatorio.h"
#include "data/Tdm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/reportengine/DataSetPipeline.h"

namespace listagem_relacionamento {
namespace {

using namespace report;

constexpr double kMargem = 6.35;
// Printable width in millimetres: 210 minus both margins, 197.3.
constexpr double kLargura = 210 - 2 * kMargem;
constexpr double kLinha = 4.2;

// One printed column: the caption, the data field it prints, and its left offset and width in
// millimetres from the left margin.
struct Coluna {
  QString legenda;
  QString campo;
  double x, largura;
};

QList<Coluna> colunas(TipoRelacao tipo) {
  switch (tipo) {
    case TipoRelacao::Receita:
      // Each layout leaves a 1 mm gap between columns, for example 0+28 then 29. The last column
      // takes the rest of the width, 197.3 - 73 = 124.3 for the revenue description.
      return {{"Código Siope", "CONTA_SIOPE", 0, 28}, {"Ficha", "FICHA", 29, 12},
              {"Código da Receita", "CODRE", 42, 30}, {"Descrição da Receita", "NOMRE", 73, kLargura - 73}};
    case TipoRelacao::Deducao:
      return {{"Código Siope", "CONTA_SIOPE", 0, 28}, {"Ficha", "FICHA", 29, 12},
              {"Código da Dedução", "CODRE_REF", 42, 30}, {"Descrição da Dedução", "NOMRE", 73, kLargura - 73}};
    case TipoRelacao::Despesa:
      return {{"Código Siope", "CONTA_SIOPE", 0, 28}, {"Código da Despesa", "CATEC", 29, 28},
              {"Descrição da Despesa", "NOME", 58, kLargura - 58}};
  }
  // Not reached for the three enum values; any other value gets no columns.
  return {};
}

// Sets the size, the weight, and left, vertically centred alignment on a component. It returns the
// component so the caller can still override the alignment.
Component& texto(Component& c, double pontos, bool negrito = false) {
  c.font.pointSize = pontos;
  c.font.bold = negrito;
  c.alignment = Qt::AlignLeft | Qt::AlignVCenter;
  return c;
}

}  // namespace

Cabecalho cabecalhoDoCliente(Tdm& dm) {
  // The municipality row is reloaded before its fields are read, so the header shows its values as
  // they are now.
  dm.reloadMunicipality();
  Cabecalho c;
  c.nome = dm.municipality(QStringLiteral("CLNT1")).toString().trimmed();
  c.endereco = dm.municipality(QStringLiteral("ENDERE")).toString().trimmed();
  c.cnpj = dm.municipality(QStringLiteral("CGC")).toString().trimmed();
  c.exercicio = dm.municipality(QStringLiteral("MEXER")).toString().trimmed();
  // Only the first LOGO row is used. With no row, or bytes QImage cannot decode, the logo stays
  // null and the header text starts at the left edge.
  const RowSet logo = dm.queryExercise(QStringLiteral("SELECT FIRST 1 LOGO FROM LOGO"));
  if (!logo.rows.isEmpty()) c.logo = QImage::fromData(logo.rows.first().value(0).toByteArray());
  return c;
}

QString titulo(TipoRelacao tipo) {
  switch (tipo) {
    case TipoRelacao::Receita: return QStringLiteral("Relacionamento das Tabelas [Receita]");
    case TipoRelacao::Deducao: return QStringLiteral("Relacionamento das Tabelas [Dedução]");
    case TipoRelacao::Despesa: return QStringLiteral("Relacionamento das Tabelas [Despesa]");
  }
  return {};
}

std::unique_ptr<Report> listagem(TipoRelacao tipo, const ClientDataSet& linhas, const Cabecalho& cabecalho) {
  auto r = std::make_unique<Report>();
  Report& rel = *r;
  rel.name = QStringLiteral("RelRelacionamento");
  rel.page = PageSetup::a4(false);
  rel.page.marginLeft = rel.page.marginTop = rel.page.marginRight = rel.page.marginBottom = kMargem;
  rel.noData = NoDataBehavior::BlankPage;
  funcoes::marcaDocumento(rel.print);

  // The entity header region, the title, two rules and the captions on every page.
  Band& cab = rel.pageHeader();
  cab.height = 38;
  // Header text moves 22 mm right only when there is a logo, clearing its 20 mm image. The entity
  // labels are cut to 140 - x so they end before the right-hand labels at 142.3.
  const double x = cabecalho.logo.isNull() ? 0 : 22;
  if (!cabecalho.logo.isNull()) cab.addImage(QStringLiteral("imgLogo"), QRectF(0, 0, 20, 18)).image = cabecalho.logo;
  texto(cab.addLabel(QStringLiteral("lblEntidade"), cabecalho.nome, QRectF(x, 0, 140 - x, 6)), 11, true);
  texto(cab.addLabel(QStringLiteral("lblEndereco"), cabecalho.endereco, QRectF(x, 6, 140 - x, 4.5)), 8);
  texto(cab.addLabel(QStringLiteral("lblCnpj"), QStringLiteral("CNPJ: ") + cabecalho.cnpj, QRectF(x, 10.5, 140 - x, 4.5)),
        8);
  Component& exercicio = texto(cab.addLabel(QStringLiteral("lblExercicio"),
                                            QStringLiteral("Exercício: ") + cabecalho.exercicio,
                                            QRectF(kLargura - 55, 0, 55, 5)),
                               9);
  exercicio.alignment = Qt::AlignRight | Qt::AlignVCenter;
  Component& pagina = texto(cab.addSystem(QStringLiteral("sysPagina"), SystemVariable::PageNofM,
                                          QRectF(kLargura - 55, 5, 55, 4.5)),
                            8);
  pagina.alignment = Qt::AlignRight | Qt::AlignVCenter;
  // The title sits at 21 mm, below the 18 mm logo, and spans the full width so the centring is
  // relative to the page.
  Component& t = texto(cab.addLabel(QStringLiteral("lblTitulo"), titulo(tipo), QRectF(0, 21, kLargura, 6)), 12, true);
  t.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
  cab.addLine(QStringLiteral("linTitulo1"), QRectF(0, 28, kLargura, 0)).penWidth = 0.4;
  // Captions run from 29 to 33.8 mm, between the two rules. They use each column's own x and
  // width, the same values the detail fields use below.
  for (const Coluna& c : colunas(tipo))
    texto(cab.addLabel("lbl" + c.campo, c.legenda, QRectF(c.x, 29, c.largura, kLinha + 0.6)), 8, true);
  cab.addLine(QStringLiteral("linTitulo2"), QRectF(0, 34.5, kLargura, 0)).penWidth = 0.2;

  Band& d = rel.detail();
  d.height = kLinha;
  for (const Coluna& c : colunas(tipo)) {
    Component& campo = texto(d.addField("db" + c.campo, c.campo, QRectF(c.x, 0, c.largura, kLinha)), 8);
    // Only the description columns wrap; code columns stay on one line.
    campo.wordWrap = c.campo == QLatin1String("NOMRE") || c.campo == QLatin1String("NOME");
  }
  rel.setDataPipeline(makeDataSetPipeline(linhas, linhas.name()));
  return r;
}

}  // namespace listagem_relacionamento
