/*
 * Implements the generator's report port. Each public method hands a builder lambda to produz,
 * which builds the report, sets its PDF title from lblTitulo, marks it, and passes it to the
 * subclass's emite. A cancelled preview is dropped silently. Any other AppError is recorded in
 * falhas_ and shown, and the caller goes on.
 */
#include "generator/checkreports/RelatoriosDoGerador.h"

#include "data/ImprimeRelatorio.h"
#include "generator/PreflightCheck.h"
#include "generator/checkreports/RelatorioVerificacao.h"
#include "generator/checkreports/RelatoriosSiope.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/core/Outcomes.h"
#include "platform/ui/UserInterface.h"

// The builder runs inside the try, so errors raised while building the layout or binding data are
// caught as well as printing errors.
template <typename Monta>
void RelatoriosDoGerador::produz(const QString& nome, Monta monta) {
  try {
    std::unique_ptr<report::Report> relatorio = monta();
    report::PrintSettings& s = relatorio->print;
    // Every report built here names its title label lblTitulo, and that label's text becomes the
    // PDF title.
    s.pdfTitle = relatorio->label(QStringLiteral("lblTitulo")).text;
    funcoes::marcaDocumento(s);
    emite(*relatorio, nome);
  } catch (const OperationAborted&) {
    // The user closed the preview while it was being prepared.
  } catch (const AppError& e) {
    // The message is recorded before it is shown, so falhas() keeps the order in which the
    // failures happened.
    falhas_ << e.message();
    ui::showMessage(e.message(), QStringLiteral("Erro"), ui::Icon::Error);
  }
}

void RelatoriosDoGerador::receitasNaoImportadas(ClientDataSet& dados, const QStringList& legendas) {
  produz(QStringLiteral("RECEITAS_NAO_IMPORTADAS"), [&] { return relatorios::receitasNaoImportadas(dados, legendas); });
}

void RelatoriosDoGerador::despesasNaoImportadas(ClientDataSet& dados, const QStringList& anos) {
  produz(QStringLiteral("DESPESAS_NAO_IMPORTADAS"), [&] { return relatorios::despesasNaoImportadas(dados, anos); });
}

void RelatoriosDoGerador::conferenciaReceita(ClientDataSet& dados, const QStringList& legendas) {
  produz(QStringLiteral("RECEITA"), [&] { return relatorios::conferenciaReceita(dados, legendas); });
}

void RelatoriosDoGerador::conferenciaDespesa(ClientDataSet& dados, const QStringList& anos) {
  produz(QStringLiteral("DESPESA"), [&] { return relatorios::conferenciaDespesa(dados, anos); });
}

void RelatoriosDoGerador::verificacao(const QList<Blocker>& pendencias, const QList<Blocker>& avisos,
                                      const QString& escolhas) {
  // The data set lives in this function and the report only refers to it, so it must outlive
  // produz, which prints before returning.
  ClientDataSet dados(QStringLiteral("cdsVerificacao"));
  relatorios::dadosDaVerificacao(pendencias, dados, avisos);
  produz(QStringLiteral("VERIFICACAO"), [&] {
    // The summary counts both lists, so the header can say how many warnings follow.
    return relatorios::relatorioVerificacao(dados, escolhas, blockerSummary(pendencias, avisos));
  });
}
