/*
 * Prints a report after stamping the suite's author and format marks on its print settings. The
 * preview zoom comes from configuration and is read anew on every call.
 */
#include "data/ImprimeRelatorio.h"

#include "data/Configuracao.h"
#include "platform/reportengine/Print.h"

namespace funcoes {

std::optional<int> zoomDaConfiguracao() {
  const IniFile ini = config::lerQuaxIni();
  if (!ini.hasSection(QStringLiteral("PARAMINDIVIDUAL"))) return std::nullopt;
  bool ok = false;
  const int zoom = ini.value(QStringLiteral("PARAMINDIVIDUAL"), QStringLiteral("ZOOM"), QStringLiteral("120"))
                       .trimmed()
                       .toInt(&ok);
  // Text such as "abc", "0" or "-5" gives nothing, leaving the engine's default. A section without
  // the key yields 120.
  if (!ok || zoom <= 0) return std::nullopt;
  return zoom;
}

void marcaDocumento(report::PrintSettings& impressao) {
  impressao.pdfAuthor = QStringLiteral("Vandrel Duzoravod Dorir Zuru. - Software");
  impressao.pdfA = true;
  impressao.xlsxApplication = QStringLiteral("QUAX 8.0");
  impressao.xlsxAuthor = impressao.pdfAuthor;
}

void ImprimeRelatorio(report::Report& relatorio, const QString& arquivo) {
  // The marks are set before printing so that they reach the written file.
  marcaDocumento(relatorio.print);
  report::ImprimeRelatorio(relatorio, arquivo, zoomDaConfiguracao());
}

}  // namespace funcoes
