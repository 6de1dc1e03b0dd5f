#pragma once
#include <QStringList>
#include <QTextStream>

// siope-gerador verificar --bimestre N [--empresa N] [--sem-receitas] [--sem-despesas]
// Every check of a generation run with those choices, without stopping at the first and without writing
// anything: each blocker with the records involved and what to do. Status 1 when there is any, 0 when none.
namespace comandos {

extern const char* const kUsoVerificar;

// `args` are the words after "verificar" (the --pasta-ini option already taken out).
int verificar(QStringList args, QTextStream& out);

}  // namespace comandos
