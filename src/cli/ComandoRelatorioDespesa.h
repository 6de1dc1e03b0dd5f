#pragma once
#include <QString>
#include <QStringList>
#include <QTextStream>

#include "reports/FiltroDespesa.h"
#include "reports/RelatorioDespesa.h"

// siope-gerador relatorio despesa: the expense comparative report of the window "Comparativo da Despesa
// Autorizada/Realizada", written as PDF or spreadsheet over the same code.
//   relatorio despesa --pasta-ini DIR --de dd/mm/aaaa --ate dd/mm/aaaa [--agrupar CAMPO,CAMPO,...]
//                     [--sem-fichas] [--processado] [--empresa N | --grupo N] [--layout NOME]
//                     (--pdf ARQ | --xlsx ARQ)
//   relatorio despesa --campos        lists the grouping names --agrupar takes
namespace comandos {

inline const char* kUsoRelatorioDespesa =
    "  siope-gerador relatorio despesa --pasta-ini DIR --de dd/mm/aaaa --ate dd/mm/aaaa\n"
    "                      [--agrupar CAMPO,CAMPO,...] [--sem-fichas] [--processado]\n"
    "                      [--empresa N | --grupo N] [--layout NOME] (--pdf ARQUIVO | --xlsx ARQUIVO)\n"
    "  siope-gerador relatorio despesa --campos\n";

// A command line that cannot be understood; the message says why.
struct UsoInvalido {
  QString mensagem;
};

struct PedidoRelatorioDespesa {
  bool campos = false;  // --campos: only list the grouping names
  filtrodespesa::Opcoes opcoes;
  TRelatorioDespesa::Saida saida;
  QString layout;  // a stored layout of the window, by name; empty: the default one
};

// The options after "relatorio despesa" (--pasta-ini already taken). Throws UsoInvalido for a missing or
// malformed date, an unknown grouping name, a code that is not an integer, both --empresa and --grupo,
// or no output (or two).
PedidoRelatorioDespesa interpretaRelatorioDespesa(QStringList args);

// Runs the command: exit status as every command (0 written, 1 refused by a check, 2 wrong usage, 3
// database or file error).
int relatorioDespesa(const QStringList& args, QTextStream& out);

}  // namespace comandos
