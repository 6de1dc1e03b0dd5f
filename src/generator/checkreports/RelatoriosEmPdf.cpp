/*
 * Writes each report as a PDF named after the report into one folder, which is created when it is
 * constructed. The files written are listed in order.
 */
#include "generator/checkreports/RelatoriosEmPdf.h"

#include <QDir>
#include <QFileInfo>

#include "platform/core/Outcomes.h"
#include "platform/reportengine/Print.h"

RelatoriosEmPdf::RelatoriosEmPdf(const QString& pasta) : pasta_(QDir(pasta).absolutePath()) {
  // A name of only spaces is refused before any folder is created.
  if (pasta.trimmed().isEmpty()) throw AppError(QStringLiteral("Informe a pasta dos relatórios."));
  // mkpath also succeeds when the folder exists; isDir then confirms that the path is a folder.
  if (!QDir().mkpath(pasta_) || !QFileInfo(pasta_).isDir())
    throw AppError(QStringLiteral("Não foi possível criar a pasta dos relatórios: ") + QDir::toNativeSeparators(pasta_));
}

QStringList RelatoriosEmPdf::arquivosPossiveis(const QString& pasta) {
  QStringList arquivos;
  // The list includes VERIFICACAO.pdf, which the check report writes, as well as the four reports
  // of a run.
  for (const char* nome : {"RECEITA", "DESPESA", "RECEITAS_NAO_IMPORTADAS", "DESPESAS_NAO_IMPORTADAS", "VERIFICACAO"})
    arquivos << QDir(QDir(pasta).absolutePath()).filePath(QString::fromLatin1(nome) + QStringLiteral(".pdf"));
  return arquivos;
}

void RelatoriosEmPdf::emite(report::Report& relatorio, const QString& nome) {
  const QString arquivo = QDir(pasta_).filePath(nome + QStringLiteral(".pdf"));
  relatorio.print.deviceType = QStringLiteral("PDF");
  relatorio.print.showPrintDialog = false;
  relatorio.print.outputFile = arquivo;
  report::printReport(relatorio);
  // The file is listed only after printReport returns, so a report that throws is not counted.
  arquivos_ << arquivo;
}
