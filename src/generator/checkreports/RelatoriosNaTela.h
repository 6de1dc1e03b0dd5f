#pragma once
#include "generator/checkreports/RelatoriosDoGerador.h"

// The program's reports: each one opens in the report engine's screen preview (installed by the
// windowing layer), from which the user prints or exports it.
class RelatoriosNaTela : public RelatoriosDoGerador {
 protected:
  void emite(report::Report& relatorio, const QString& nome) override;
};
