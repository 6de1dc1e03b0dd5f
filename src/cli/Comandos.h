#pragma once
#include <QString>
#include <QTextStream>

// The command line's commands over the same domain code as the windows.
namespace comandos {

// Every path kind resolved and whether each database opens: what support asks a user to run.
int caminhos(QTextStream& out);

// Exercise, state, entity, revenue level and version of the configured installation.
int contexto(QTextStream& out);

// Lays out a complete demo installation under `dir`.
int demo(const QString& dir, int escala, QTextStream& out);

}  // namespace comandos
