/*
 * Turns a pre-flight check's blockers and warnings into report rows and lays out the report that
 * prints them. dadosDaVerificacao fills a data set with one row per record involved.
 * relatorioVerificacao groups those rows on ORDEM and reads them through a pipeline, so the data
 * set must already be filled when the report prints.
 */
#include "generator/checkreports/RelatorioVerificacao.h"

#include "generator/PreflightCheck.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/reportengine/DataSetPipeline.h"

namespace relatorios {
namespace {

using namespace report;

constexpr double kLargura = 190;  // portrait A4 with 10 mm margins
// Height in millimetres of one line of text.
constexpr double kLinha = 4.5;

// Sets size and weight and hangs the text from the top-left of its box, so a wrapped neighbour
// keeps the same first line.
Component& texto(Component& c, double pontos, bool negrito = false) {
  c.font.pointSize = pontos;
  c.font.bold = negrito;
  c.alignment = Qt::AlignLeft | Qt::AlignTop;
  return c;
}

// A text that breaks into lines at its width; the band grows with it.
Component& longo(Component& c) {
  c.wordWrap = true;
  return c;
}

}  // namespace

// The group on ORDEM needs each blocker's rows to share one ORDEM value, and the blockers and
// warnings to share one numbering.
void dadosDaVerificacao(const QList<Blocker>& pendencias, ClientDataSet& dados, const QList<Blocker>& avisos) {
  dados.setFieldDefs({FieldDef(QStringLiteral("ORDEM"), FieldType::Int32),
                      FieldDef(QStringLiteral("PENDENCIA"), FieldType::String, 600),
                      FieldDef(QStringLiteral("CORRECAO"), FieldType::String, 600),
                      FieldDef(QStringLiteral("REGISTRO"), FieldType::String, 300)});
  dados.createDataSet();
  // Each list numbers its messages from 1, while ORDEM continues from primeira. With 2 blockers
  // and 1 warning, the blockers get ORDEM 1 and 2 with "1. " and "2. ", and the warning gets ORDEM
  // 3 with "Aviso 1. ".
  const auto acrescenta = [&](const QList<Blocker>& lista, const QString& prefixo, int primeira) {
    for (int i = 0; i < lista.size(); ++i) {
      const Blocker& p = lista[i];
      const QString pendencia = prefixo + QString::number(i + 1) + ". " + oneLine(p.message);
      const QString correcao = "O que fazer: " + p.remedy;
      // A blocker with no records still gets one row with an empty REGISTRO, so its group header,
      // message and correction still print.
      const QStringList registros = p.records.isEmpty() ? QStringList{QString()} : p.records;
      for (const QString& r : registros) dados.appendRecord({primeira + i, pendencia, correcao, r});
    }
  };
  acrescenta(pendencias, QString(), 1);
  acrescenta(avisos, QStringLiteral("Aviso "), static_cast<int>(pendencias.size()) + 1);
  // Moves back to the first row after the appends.
  dados.first();
}

std::unique_ptr<Report> relatorioVerificacao(const ClientDataSet& dados, const QString& escolhas,
                                             const QString& resumo) {
  auto r = std::make_unique<Report>();
  Report& rel = *r;
  rel.name = QStringLiteral("RelVerificacao");
  rel.page = PageSetup::a4(false);
  rel.page.marginLeft = rel.page.marginTop = rel.page.marginRight = rel.page.marginBottom = 10;
  rel.noData = NoDataBehavior::BlankReport;

  Band& cab = rel.pageHeader();
  // The 24 mm band holds the title at 0, the choices at 9, the summary at 14 and the rule at 22.
  cab.height = 24;
  Component& titulo = texto(cab.addLabel(QStringLiteral("lblTitulo"), QStringLiteral("Verificação da Geração do SIOPE"),
                                         QRectF(0, 0, kLargura, 8)),
                            14, true);
  titulo.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
  texto(cab.addLabel(QStringLiteral("lblEscolhas"), escolhas, QRectF(0, 9, kLargura, kLinha)), 9);
  texto(cab.addLabel(QStringLiteral("lblResumo"), resumo, QRectF(0, 14, kLargura, 5)), 10, true);
  cab.addLine(QStringLiteral("linCabecalho"), QRectF(0, 22, kLargura, 0)).penWidth = 0.3;

  // A rule over each blocker; a message or a correction that breaks into lines pushes down what follows.
  Group& g = rel.addGroup(QStringLiteral("grpPendencia"), QStringLiteral("ORDEM"));
  Band& gc = g.header();
  // The header starts at 12 mm: a rule at 1, the message at 2, and the correction indented 4 mm at
  // 7. Wrapped text enlarges it.
  gc.height = 12;
  gc.addLine(QStringLiteral("linPendencia"), QRectF(0, 1, kLargura, 0)).penWidth = 0.2;
  longo(texto(gc.addField(QStringLiteral("dbPendencia"), QStringLiteral("PENDENCIA"), QRectF(0, 2, kLargura, kLinha)),
              9, true));
  longo(texto(gc.addField(QStringLiteral("dbCorrecao"), QStringLiteral("CORRECAO"), QRectF(4, 7, kLargura - 4, kLinha)),
              8.5));

  Band& d = rel.detail();
  d.height = kLinha;
  // Records are indented 8 mm, under the correction's 4 mm indent.
  longo(texto(d.addField(QStringLiteral("dbRegistro"), QStringLiteral("REGISTRO"), QRectF(8, 0.25, kLargura - 8, 4)), 8.5));

  Band& rodape = rel.pageFooter();
  rodape.height = 7;
  rodape.addLine(QStringLiteral("linRodape"), QRectF(0, 1, kLargura, 0)).penWidth = 0.2;
  texto(rodape.addSystem(QStringLiteral("sysImpressao"), SystemVariable::PrintDateTime, QRectF(0, 2, 80, 4),
                         QStringLiteral("\"Impresso em \"dd/mm/yyyy hh:nn")),
        7);
  Component& pagina = texto(
      rodape.addSystem(QStringLiteral("sysPagina"), SystemVariable::PageNofM, QRectF(kLargura - 60, 2, 60, 4)), 7);
  pagina.alignment = Qt::AlignRight | Qt::AlignTop;

  rel.setDataPipeline(makeDataSetPipeline(dados, QStringLiteral("cdsVerificacao")));
  // Sorting on ORDEM keeps each number's rows together for the group and puts the blockers before
  // the warnings.
  rel.sortFields = {QStringLiteral("ORDEM")};
  return r;
}

}  // namespace relatorios
