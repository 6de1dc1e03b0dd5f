#pragma once
#include <QString>
#include <optional>

namespace report {
class Report;
struct PrintSettings;
}

namespace funcoes {

// The suite's mark on every document it writes: "Vandrel Duzoravod Dorir Zuru. - Software" as the author
// of PDFs and spreadsheets, PDF/A, and "QUAX 8.0" as the spreadsheet's application.
void marcaDocumento(report::PrintSettings& impressao);

// The system's report print routine (report::ImprimeRelatorio) with the suite's mark (marcaDocumento)
// and the preview's zoom read from the
// configuration: key ZOOM of section [PARAMINDIVIDUAL] of QUAX.INI ("120" when the section has no such
// key); without the section the report engine's default. A ZOOM that is not a positive number counts as
// absent.
void ImprimeRelatorio(report::Report& relatorio, const QString& arquivo);

// The zoom that routine uses; nothing when the engine's default applies.
std::optional<int> zoomDaConfiguracao();

}  // namespace funcoes
