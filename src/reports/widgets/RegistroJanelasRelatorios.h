#pragma once
#include <functional>

class QDialog;

// Registers the windows of the reports under their class names (see reports/TdmRelatorios.h and
// reports/GerenciadorLayout.h for what each takes and hands back):
//   "TFRelatorioImp", "TFRelatorio", "InputQuery", "TDesignerRelatorio", and the report windows.
//
// `mostraModal` shows a dialog modally and returns its result; the program passes the dimmed background
// of its common dialogs (which frees a window whose result is 0). Without it the dialog simply runs.
using MostraModal = std::function<int(QDialog*)>;
void registraJanelasRelatorios(MostraModal mostraModal = {});
