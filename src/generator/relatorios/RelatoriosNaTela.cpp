/*
 * Sends any report to the screen preview; the second argument is ignored.
 */
#include "generator/relatorios/RelatoriosNaTela.h"

#include "platform/report/Print.h"

void RelatoriosNaTela::emite(report::Report& relatorio, const QString&) {
  relatorio.print.deviceType = QStringLiteral("Screen");
  report::printReport(relatorio);
}
