#pragma once
#include <QStringList>
#include <QTextStream>

namespace comandos {

// siope-gerador log-impressao --pasta-ini DIR [--origem JANELA] [--usuario TEXTO] [--descricao TEXTO]
//   [--de dd/mm/aaaa [--ate dd/mm/aaaa]]
// The print log of this module, as the window "Log de impressão de documentos" lists it: one line per
// entry, newest first (date, user, description, protocol, certificate). A bad date is a usage error (2).
int logImpressao(QStringList args, QTextStream& out);

}  // namespace comandos
