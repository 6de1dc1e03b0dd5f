#pragma once
#include <QString>
#include <functional>
#include <optional>

#include "platform/reportengine/Document.h"
#include "platform/reportengine/PdfExport.h"
#include "platform/reportengine/Report.h"
#include "platform/reportengine/XlsxExport.h"

// Sending a report to its device. "PDF" and "XLSX" are written here; "Screen" (the preview) and
// "Printer" (the system's print dialog) need windows, so the windowing layer installs them
// (installWidgetDevices in platform/reportengine/widgets); without it they raise AppError.
namespace report {

using DeviceHandler = std::function<void(Report& report, const Document& document)>;
void setScreenDevice(DeviceHandler handler);
void setPrinterDevice(DeviceHandler handler);
// Opens an exported file with the desktop's program for it; nothing happens until one is installed.
void setFileOpener(std::function<void(const QString& path)> opener);

// Lays the report out and sends it to report.print.deviceType ("Screen" when empty).
void printReport(Report& report);

PdfOptions pdfOptions(const Report& report);
XlsxOptions xlsxOptions(const Report& report);
// Exports with the report's settings; the spreadsheet is opened afterwards when the settings ask for it.
void exportPdf(const Report& report, const Document& document, const QString& path);
void exportXlsx(const Report& report, const Document& document, const QString& path);

// The system's print routine: continuous pages in the preview at the zoom given (the configuration's
// "PARAMINDIVIDUAL" ZOOM when the caller has one, the engine's default otherwise), text search on,
// "PDF" as the file format with the title "Impressão", spreadsheet export opening the file afterwards,
// and a blank page when there is no data. The author and application the documents name are the
// report's own (the suite marks its reports: funcoes::marcaDocumento). With a file name the report goes
// to that PDF without any dialog; otherwise a report without a device goes to the screen.
void ImprimeRelatorio(Report& report, const QString& fileName, std::optional<int> zoomPercent = {});

}  // namespace report
