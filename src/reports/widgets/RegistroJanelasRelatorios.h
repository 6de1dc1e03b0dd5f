#pragma once

// Registers the windows of the reports under their class names (see reports/TdmRelatorios.h and
// reports/GerenciadorLayout.h for what each takes and hands back):
//   "TFRelatorioImp", "TFRelatorio", "InputQuery", "TDesignerRelatorio", and the report windows.
void registraJanelasRelatorios();
