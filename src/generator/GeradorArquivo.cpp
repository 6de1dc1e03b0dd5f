// Writing the SIOPE file from the work documents, with the check of every code against SIOPE's list and
// the offer of the reports of codes SIOPE does not know.
#include "generator/DocumentosTrabalho.h"
#include "generator/RelatoriosGeracao.h"
#include "generator/TdmGeradorBimestral.h"
#include "platform/ui/UserInterface.h"

namespace {

// What the system said is the cause (no space left, permission denied, read-only file system, ...).
QString falhaDeEscrita(const QString& causa) {
  return "Não foi possivel inserir registro no arquivo de importação \"SIOPE\": " + causa + '.';
}

}  // namespace

bool TdmGeradorBimestral::writeStep(const WriteStep& passo, std::optional<ReportOffer>& offer) {
  state_.I = 0;
  // Status "2" marks the step as being filled. STATUS_TXT says how the step closes: "1" once lines
  // were written, "3" when the document has no records.
  STATUS_ARQUIVO(passo.caption, QStringLiteral("2"));
  state_.STATUS_TXT = QStringLiteral("1");
  GAUGE(TTela::Gauge::Parte, 0, false, -99);

  ClientDataSet doc(QStringLiteral("cdsDocumento"));
  doc.loadFromFile(documentPath(passo.document));
  // The lines are written in the step's key order, so the file follows that order rather than the
  // order of insertion.
  doc.setIndexFieldNames(passo.order);
  // Held in a shared pointer because, when the step finds unknown codes, ownership moves into the
  // offer that outlives this call.
  auto naoRelacionadas = std::make_shared<ClientDataSet>(QStringLiteral("cdsNaoRelacionadas"));
  naoRelacionadas->loadFromFile(documentPath(passo.unrelatedDocument));

  // An empty document still saves the unrelated document and closes the status, with "3" instead
  // of "1".
  if (doc.isEmpty()) {
    state_.STATUS_TXT = QStringLiteral("3");
  } else {
    GAUGE(TTela::Gauge::Parte, -99, false, doc.recordCount());
    for (doc.first(); !doc.eof(); doc.next()) {
      const QString codigo = doc.value("CODIGO").toString();
      // A code missing from SIOPE's list is still written to the file. The check only decides
      // which rows go to the report of codes that must be entered by hand.
      if (!passo.known(codigo)) naoRelacionadas->appendRecord(passo.unrelatedRow(doc));
      QStringList campos = {doc.value("PREFIXO").toString(), doc.value("EMPRESA").toString(),
                            doc.value("PLANILHA").toString(), ArquivoSiope::FORMATA_CODIGO(codigo),
                            ArquivoSiope::limpaDescricao(doc.value("DESCRICAO").toString())};
      // The amount columns follow the order of passo.amounts, so revenue lines carry three values
      // and expense lines carry five.
      for (const QString& valor : passo.amounts) campos << ArquivoSiope::formataValor(doc.value(valor), decimalSeparator_);
      // On a failed write, the unrelated rows gathered so far are not saved and fileIncomplete_
      // stays set for the caller.
      if (!file_->escreveLinha(campos, state_.D)) {
        // The step ends here: its status row stays "being filled" and no report is offered.
        fileIncomplete_ = true;
        ui::showMessage(falhaDeEscrita(file_->erro()), QStringLiteral("Atenção"), ui::Icon::Warning);
        return false;
      }
      ++state_.I;
      GAUGE(TTela::Gauge::Parte, -99, true, -99);
    }
  }
  // The appended rows are folded into the data before saving, and the document is saved even when
  // no code was unknown.
  naoRelacionadas->mergeChangeLog();
  naoRelacionadas->saveToFile(documentPath(passo.unrelatedDocument), SaveOption::SkipDiskSync);
  GAUGE(TTela::Gauge::Todos, -99, true, -99);
  STATUS_ARQUIVO(QString(), state_.STATUS_TXT);
  // The codes SIOPE will not import are offered once the step is over, by whoever runs the phases.
  if (!naoRelacionadas->isEmpty()) offer = passo.offer(std::move(naoRelacionadas));
  return true;
}

bool TdmGeradorBimestral::writeRevenue(std::optional<ReportOffer>& offer) {
  return writeStep(
      {QStringLiteral("Gerando o Arquivo CVS da Receita"), documentos::kReceita, QStringLiteral("CODIGO"),
       documentos::kReceitaNaoRelacionada,
       {QStringLiteral("VALOR1"), QStringLiteral("VALOR2"), QStringLiteral("VALOR3")},
       // A revenue account is known with any CHAVE.
       [this](const QString& codigo) { return QrAux1.locate(QStringLiteral("CODIGO"), codigo); },
       [](const ClientDataSet& doc) {
         const documentos::GrupoReceita grupo = documentos::grupoDaReceita(doc.value("CODIGO").toString());
         // The row follows camposReceitaNaoRelacionada: the code's group from grupoDaReceita, and
         // three amounts.
         return QVariantList{doc.value("PREFIXO"), doc.value("EMPRESA"), doc.value("PLANILHA"), doc.value("CODIGO"),
                             doc.value("DESCRICAO"), grupo.grupo, grupo.nome, doc.value("VALOR1"),
                             doc.value("VALOR2"), doc.value("VALOR3")};
       },
       [this](std::shared_ptr<ClientDataSet> naoRelacionadas) {
         naoRelacionadas->setIndexFieldNames(QStringLiteral("CODIGO"));
         return ReportOffer{
             QStringLiteral("Existem Receitas Que Não Serão Importadas Automáticamente!\rEssas Receitas Terão Que "
                            "Ser Cadastradas Manualmente!\r\rDeseja Visualizar o Relatório Com Essas Receitas e "
                            "Seus Respectivos Valores?"),
             std::move(naoRelacionadas),
             {"Previsão Atualizada " + state_.ANO, "Receitas Realizadas " + state_.ANO,
              "Receitas Orçadas " + QString::number(state_.ANO.toInt() + 1)},
             &RelatoriosGeracao::receitasNaoImportadas};
       }},
      offer);
}

bool TdmGeradorBimestral::writeExpenses(std::optional<ReportOffer>& offer) {
  return writeStep(
      {QStringLiteral("Gerando o Arquivo CVS da Despesa"), documentos::kDespesa,
       QStringLiteral("PLANILHA;SUBFUNCAO;CODIGO;TIPO"), documentos::kDespesaNaoRelacionada,
       {QStringLiteral("VALOR1"), QStringLiteral("VALOR2"), QStringLiteral("VALOR3"), QStringLiteral("VALOR4"),
        QStringLiteral("VALOR5")},
       // An expense account is known only with a CHAVE beginning with "#".
       [this](const QString& codigo) {
         // PartialKey lets "#" match any CHAVE that begins with '#', with CODIGO compared in full.
         return QrAux1.locate(QStringLiteral("CODIGO;CHAVE"), QVariantList{codigo, QStringLiteral("#")},
                              LocateOption::PartialKey);
       },
       [](const ClientDataSet& doc) {
         // The row follows camposDespesaNaoRelacionada: SUBFUNCAO is repeated as GRUPO, TIPO is
         // left null, and NOME_GRUPO is a fixed text.
         return QVariantList{doc.value("PREFIXO"),  doc.value("EMPRESA"),   doc.value("PLANILHA"),
                             doc.value("SUBFUNCAO"), doc.value("CODIGO"),   doc.value("DESCRICAO"),
                             doc.value("SUBFUNCAO"), QVariant(),
                             QStringLiteral("DESPESAS PRÓPRIAS CUSTEADAS COM IMPOSTOS E TRANSFERÊNCIA"),
                             doc.value("VALOR1"),   doc.value("VALOR2"),    doc.value("VALOR3"),
                             doc.value("VALOR4"),   doc.value("VALOR5")};
       },
       [this](std::shared_ptr<ClientDataSet> naoRelacionadas) {
         naoRelacionadas->setIndexFieldNames(QStringLiteral("PLANILHA;SUBFUNCAO;CODIGO"));
         // For ANO "2018", the first four columns are headed 2018 and the fifth, the following
         // year's appropriation, 2019.
         const QString proximo = QString::number(state_.ANO.toInt() + 1);
         return ReportOffer{
             QStringLiteral("Existem Despesas Que Não Serão Importadas Automáticamente!\rEssas Despesas Terão Que "
                            "Ser Cadastradas Manualmente!\r\rDeseja Visualizar o Relatório Com Essas Despesas e "
                            "Seus Respectivos Valores?"),
             std::move(naoRelacionadas),
             {state_.ANO, state_.ANO, state_.ANO, state_.ANO, proximo},
             &RelatoriosGeracao::despesasNaoImportadas};
       }},
      offer);
}

void TdmGeradorBimestral::offerReport(const std::optional<ReportOffer>& offer) {
  // Does nothing without an offer, or when the user declines it.
  if (!offer || !ui::ask(offer->question)) return;
  // Calls the report method stored in the offer on the report object. Without reports_, the user's
  // answer has no effect.
  if (reports_) (reports_->*offer->show)(*offer->rows, offer->captions);
}

// Rebuilds the revenue report table from the revenue document, adding each code's group. It saves
// the table to its own document and then reads it back from there. Expenses come straight from the
// expense document. The caption lists take the next year from ANO + 1.
void TdmGeradorBimestral::readCheckReports(RunEnding& ending) {
  // The revenue report table: the revenue document with the group of every code.
  ClientDataSet receita(QStringLiteral("cdsReceita"));
  receita.loadFromFile(documentPath(documentos::kReceita));
  receita.setIndexFieldNames(QStringLiteral("CODIGO"));
  ClientDataSet tabela(QStringLiteral("cdsRelReceita"));
  tabela.setFieldDefs(documentos::camposRelatorioReceita());
  tabela.createDataSet();
  for (receita.first(); !receita.eof(); receita.next()) {
    const documentos::GrupoReceita grupo = documentos::grupoDaReceita(receita.value("CODIGO").toString());
    tabela.appendRecord({receita.value("PREFIXO"), receita.value("EMPRESA"), receita.value("PLANILHA"),
                         receita.value("CODIGO"), receita.value("DESCRICAO"), grupo.grupo, grupo.nome,
                         receita.value("VALOR1"), receita.value("VALOR2"), receita.value("VALOR3")});
  }
  tabela.mergeChangeLog();
  tabela.saveToFile(documentPath(documentos::kRelatorioReceita), SaveOption::SkipDiskSync);
  // The report uses the copy read back from disk, not the table built in memory.
  ending.revenue = std::make_shared<ClientDataSet>(QStringLiteral("cdsRelReceita"));
  ending.revenue->loadFromFile(documentPath(documentos::kRelatorioReceita));
  ending.revenue->setIndexFieldNames(QStringLiteral("CODIGO"));

  ending.expenses = std::make_shared<ClientDataSet>(QStringLiteral("cdsRelDespesa"));
  ending.expenses->loadFromFile(documentPath(documentos::kDespesa));
  ending.expenses->setIndexFieldNames(QStringLiteral("PLANILHA;SUBFUNCAO;CODIGO"));

  const QString proximo = QString::number(state_.ANO.toInt() + 1);
  ending.revenueCaptions = {"Previsão Realizada " + state_.ANO, "Receitas Realizadas " + state_.ANO,
                            "Receitas Orçadas " + proximo};
  ending.expenseYears = {state_.ANO, state_.ANO, state_.ANO, state_.ANO, proximo};
}

void TdmGeradorBimestral::showCheckReports(const RunEnding& ending) {
  // A message is shown only when both reports are empty. Otherwise each non-empty report is shown
  // on its own. Both pointers must already be set by readCheckReports.
  if (ending.revenue->isEmpty() && ending.expenses->isEmpty()) {
    ui::showMessage(QStringLiteral("Não existe dados a ser impressos!"), QStringLiteral("Atenção"), ui::Icon::Warning);
    return;
  }
  if (!ending.revenue->isEmpty() && reports_) reports_->conferenciaReceita(*ending.revenue, ending.revenueCaptions);
  if (!ending.expenses->isEmpty() && reports_) reports_->conferenciaDespesa(*ending.expenses, ending.expenseYears);
}
