#pragma once
#include <QStringList>
#include <QTextStream>

// siope-gerador relacionar receita|deducao|despesa [--seguinte] [--limpar] [--importar FILE] [--automatico]
//               [--exportar FILE] [--listar FILE.pdf] [--gravar]
// The relationship editor's page of that type (the current exercise, or the following one) over the same
// domain code as the window. Steps run in this order: clear, import, automatic relating, export, listing.
// Without --gravar nothing reaches the database and the changed rows are printed; with it the page is
// saved in one transaction (any refused row: everything rolled back, each refused row printed, status 3).
namespace comandos {

extern const char* const kUsoRelacionar;

// `args` are the words after "relacionar" (the --pasta-ini option already taken out).
int relacionar(QStringList args, QTextStream& out);

// Whether the command needs the graphical application (the listing lays texts out).
bool relacionarPrecisaDeGui(int argc, char** argv);

}  // namespace comandos
