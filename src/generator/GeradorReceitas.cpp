// Revenue figures: forecast and collected revenue per SIOPE account, deductions with the opposite sign.
#include <QDate>

#include "data/Tdm.h"
#include "generator/DocumentosTrabalho.h"
#include "generator/Statements.h"
#include "generator/TdmGeradorBimestral.h"
#include "generator/Valores.h"
#include "platform/db/CharPadding.h"

// Called at the start of GERA_RECEITAS, so each revenue part starts from new documents rather than
// adding to the last run's figures.
void TdmGeradorBimestral::CRIA_DOC_RECEITA() {
  valores::recriaDocumento(documentPath(documentos::kReceita), documentos::camposReceita());
  valores::recriaDocumento(documentPath(documentos::kReceitaNaoRelacionada), documentos::camposReceitaNaoRelacionada());
}

// Merges the revenue rows from dataIni to DTF into the revenue document, one record per code. Rows
// sharing a code add their values onto the existing record. The return is state_.I, the rows
// counted since the caller reset it, so 0 means nothing was read.
int TdmGeradorBimestral::sumRevenue(QSqlDatabase db, const QString& dataIni, bool seguinte) {
  ClientDataSet linhas(QStringLiteral("qrReceita"));
  const QDate ini = QDate::fromString(dataIni, QStringLiteral("dd/MM/yyyy"));
  const QDate fim = QDate::fromString(state_.DTF, QStringLiteral("dd/MM/yyyy"));
  linhas.loadFromSql(db, statements::revenue(state_.FILTRO_CONTAS),
                     QVariantMap{{QStringLiteral(":DATAINI"), ini}, {QStringLiteral(":DATAFIM"), fim}});
  // The entity filter is applied to the loaded rows, not in the query.
  if (const std::optional<qint64> empresa = entityCode()) {
    linhas.setFilter(" EMPRESA = " + QString::number(*empresa) + " ");
    linhas.setFiltered(true);
  }
  GAUGE(TTela::Gauge::Parte, -99, false, linhas.recordCount());
  if (linhas.isEmpty()) return 0;

  ClientDataSet doc(QStringLiteral("cdsReceita"));
  doc.loadFromFile(documentPath(documentos::kReceita));
  doc.setIndexFieldNames(QStringLiteral("PREFIXO"));
  // The following year only fills VALOR3. The current year fills VALOR1 and VALOR2.
  const QString valor = seguinte ? QStringLiteral("VALOR3") : QStringLiteral("VALOR1");
  for (linhas.first(); !linhas.eof(); linhas.next()) {
    // The padding is removed so codes compare equal in locate and in CODIGO.
    state_.CODIGO_VALIDO = fb::withoutPadding(linhas.value(QStringLiteral("CODRE")).toString()).toString();
    if (doc.locate(QStringLiteral("CODIGO"), state_.CODIGO_VALIDO)) {
      doc.edit();
      doc.setValue(valor, valores::soma(doc.value(valor), linhas.value(QStringLiteral("ORCADA_INICIAL_ANTERIOR"))));
      if (!seguinte)
        doc.setValue("VALOR2", valores::soma(doc.value("VALOR2"), linhas.value(QStringLiteral("REALIZADO_ANTERIOR"))));
    } else {
      doc.append();
      doc.setValue("PREFIXO", state_.PREFIXO);
      // EMPRESA is always "1", whichever entity filtered the rows.
      doc.setValue("EMPRESA", QStringLiteral("1"));
      doc.setValue("PLANILHA", state_.PLANILHA);
      doc.setValue("CODIGO", state_.CODIGO_VALIDO);
      doc.setValue("DESCRICAO", linhas.value(QStringLiteral("DESCRICAO")));
      doc.setValue(valor, linhas.value(QStringLiteral("ORCADA_INICIAL_ANTERIOR")));
      if (!seguinte) doc.setValue("VALOR2", linhas.value(QStringLiteral("REALIZADO_ANTERIOR")));
    }
    doc.post();
    ++state_.I;
    GAUGE(TTela::Gauge::Parte, -99, true, -99);
  }
  doc.mergeChangeLog();
  doc.saveToFile(documentPath(documentos::kReceita), SaveOption::SkipDiskSync);
  return state_.I;
}

// PREFIXO and PLANILHA are set before sumRevenue, which stamps them on each new record.
void TdmGeradorBimestral::GERA_RECEITAS(std::optional<ReportOffer>& offer) {
  CRIA_DOC_RECEITA();
  state_.PREFIXO = QStringLiteral("V");
  state_.PLANILHA = QStringLiteral("1");

  STATUS_ARQUIVO("Balancete da Receita - Exercicio " + state_.ANO, QStringLiteral("2"));
  state_.STATUS_TXT = QStringLiteral("1");
  state_.I = 0;
  GAUGE(TTela::Gauge::Parte, 0, false, -99);
  // The current year is read from 1 January to DTF; with ANO "2018" the start is "01/01/2018". No
  // rows turns the status to "3".
  if (sumRevenue(plan_->current(), "01/01/" + state_.ANO, false) == 0) state_.STATUS_TXT = QStringLiteral("3");
  // The one overall step of revenue, matching the 1 counted for it in startRun. The following-year
  // read below takes no overall step.
  GAUGE(TTela::Gauge::Todos, -99, true, -99);
  STATUS_ARQUIVO(QString(), state_.STATUS_TXT);

  // Only an annual period reads the following exercise, from DTI, through the plan's
  // following-year connection.
  if (period_.anual()) {
    STATUS_ARQUIVO("Balancete da Receita - Exercicio " + QString::number(state_.ANO.toInt() + 1), QStringLiteral("2"));
    state_.STATUS_TXT = QStringLiteral("1");
    state_.I = 0;
    GAUGE(TTela::Gauge::Parte, 0, false, -99);
    if (sumRevenue(plan_->following(), state_.DTI, true) == 0) state_.STATUS_TXT = QStringLiteral("3");
    STATUS_ARQUIVO(QString(), state_.STATUS_TXT);
  }

  writeRevenue(offer);
}
