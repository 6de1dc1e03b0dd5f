/*
 * Registers three callbacks with the report engine: a modal PreviewWindow for the screen, printing
 * for the printer, and the desktop's handler for exported files, each parented to whichever window
 * is active when it runs.
 */
#include "platform/reportengine/widgets/WidgetDevices.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>

#include "platform/reportengine/Print.h"
#include "platform/reportengine/widgets/PreviewWindow.h"

namespace report {

void installWidgetDevices() {
  setScreenDevice([](Report& report, const Document& document) {
    PreviewWindow window(report, document, QApplication::activeWindow());
    if (report.print.maximized)
      window.showMaximized();
    // exec blocks until the preview closes, so the screen device returns only after the person is
    // done with it.
    window.exec();
  });
  setPrinterDevice([](Report& report, const Document& document) {
    printDocument(report, document, QApplication::activeWindow(), report.print.showPrintDialog);
  });
  setFileOpener([](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); });
}

}  // namespace report
