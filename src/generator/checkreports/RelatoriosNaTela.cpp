/*
 * Sends each report to the report engine's screen device instead of a file.
 */
#include "generator/checkreports/RelatoriosNaTela.h"

#include "platform/reportengine/Print.h"

void RelatoriosNaTela::emite(report::Report& relatorio, const QString&) {
  relatorio.print.deviceType = QStringLiteral("Screen");
  report::printReport(relatorio);
}
