/*
 * Sends a laid-out report to its output. PDF and XLSX files are written from the report's print
 * settings. The screen preview, the printer and opening a file after export go through handlers
 * kept in function-local statics, which stay empty until the set functions install them.
 * printReport lays the report out once and then picks a branch by device name; ImprimeRelatorio
 * overwrites a fixed set of print settings before calling it.
 */
#include "platform/reportengine/Print.h"

#include "platform/core/Outcomes.h"
#include "platform/reportengine/Layout.h"

namespace report {

namespace {
// Function-local statics exist on first use whatever the static initialisation order, and an empty
// handler means the device was never installed.
DeviceHandler& screenDevice() {
  static DeviceHandler handler;
  return handler;
}
DeviceHandler& printerDevice() {
  static DeviceHandler handler;
  return handler;
}
std::function<void(const QString&)>& fileOpener() {
  static std::function<void(const QString&)> opener;
  return opener;
}
}  // namespace

void setScreenDevice(DeviceHandler handler) { screenDevice() = std::move(handler); }
void setPrinterDevice(DeviceHandler handler) { printerDevice() = std::move(handler); }
void setFileOpener(std::function<void(const QString&)> opener) { fileOpener() = std::move(opener); }

PdfOptions pdfOptions(const Report& report) {
  PdfOptions o;
  // An empty PDF title falls back to the report name, and xlsxOptions uses the same rule, so both
  // files get the same title.
  o.title = report.print.pdfTitle.isEmpty() ? report.name : report.print.pdfTitle;
  o.author = report.print.pdfAuthor;
  o.creator = report.print.pdfCreator;
  o.pdfA = report.print.pdfA;
  return o;
}

XlsxOptions xlsxOptions(const Report& report) {
  XlsxOptions o;
  o.title = report.print.pdfTitle.isEmpty() ? report.name : report.print.pdfTitle;
  o.author = report.print.xlsxAuthor;
  o.application = report.print.xlsxApplication;
  if (!report.name.isEmpty()) o.sheetName = report.name;
  return o;
}

void exportPdf(const Report& report, const Document& document, const QString& path) {
  writePdf(document, path, pdfOptions(report));
}

void exportXlsx(const Report& report, const Document& document, const QString& path) {
  writeXlsx(document, path, xlsxOptions(report));
  // Only the XLSX export opens the file afterwards; exportPdf ignores openAfterExport.
  if (report.print.openAfterExport && fileOpener()) fileOpener()(path);
}

void printReport(Report& report) {
  // A blank or whitespace-only deviceType means Screen, and names compare without regard to case,
  // so "pdf" selects the PDF branch.
  const QString device = report.print.deviceType.trimmed().isEmpty() ? QStringLiteral("Screen")
                                                                     : report.print.deviceType.trimmed();
  const Document document = layout(report);
  if (device.compare(QLatin1String("Screen"), Qt::CaseInsensitive) == 0) {
    if (!screenDevice()) throw AppError(QStringLiteral("A visualização do relatório em tela não está disponível."));
    screenDevice()(report, document);
  } else if (device.compare(QLatin1String("Printer"), Qt::CaseInsensitive) == 0) {
    if (!printerDevice()) throw AppError(QStringLiteral("A impressora não está disponível."));
    printerDevice()(report, document);
  } else if (device.compare(QLatin1String("PDF"), Qt::CaseInsensitive) == 0) {
    // The trimmed path is both checked and used, so a path of only spaces counts as missing.
    if (report.print.outputFile.trimmed().isEmpty())
      throw AppError(QStringLiteral("Informe o arquivo em que o relatório será gravado."));
    exportPdf(report, document, report.print.outputFile.trimmed());
  } else if (device.compare(QLatin1String("XLSX"), Qt::CaseInsensitive) == 0) {
    if (report.print.outputFile.trimmed().isEmpty())
      throw AppError(QStringLiteral("Informe o arquivo em que o relatório será gravado."));
    exportXlsx(report, document, report.print.outputFile.trimmed());
  } else {
    throw AppError(QStringLiteral("Dispositivo de impressão desconhecido: %1").arg(device));
  }
}

void ImprimeRelatorio(Report& report, const QString& fileName, std::optional<int> zoomPercent) {
  PrintSettings& s = report.print;
  s.continuousPages = true;
  // A missing, zero or negative zoom leaves the current zoomPercent as it is.
  if (zoomPercent && *zoomPercent > 0) s.zoomPercent = *zoomPercent;
  s.textSearch = true;
  s.defaultFileDevice = QStringLiteral("PDF");
  s.pdfTitle = QStringLiteral("Impressão");
  s.allowPrintToFile = true;
  s.openAfterExport = true;
  report.noData = NoDataBehavior::BlankPage;
  // A non-empty file name forces PDF with no dialog and replaces any device already set; without
  // one, an existing device is kept and only an empty one becomes Screen.
  const QString file = fileName.trimmed();
  if (!file.isEmpty()) {
    s.deviceType = QStringLiteral("PDF");
    s.showPrintDialog = false;
    s.outputFile = file;
  } else if (s.deviceType.trimmed().isEmpty()) {
    s.deviceType = QStringLiteral("Screen");
  }
  printReport(report);
}

}  // namespace report
