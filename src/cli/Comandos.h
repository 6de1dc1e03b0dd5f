#pragma once
#include <QString>
#include <QTextStream>

// The command line's commands over the same domain code as the windows.
namespace comandos {

// Every path kind resolved and whether each database opens: what support asks a user to run.
int caminhos(QTextStream& out);

// Exercise, state, entity, revenue level and version of the configured installation.
int contexto(QTextStream& out);

struct OpcoesGerar {
  int bimestre = 0;
  QString saida;
  QString empresa;
  QString usuario;
  bool receitas = true;
  bool despesas = true;
};

// One generation run, as the window's "Gerar Arquivos" does it.
int gerar(const OpcoesGerar& opcoes, QTextStream& out);

// Lays out a complete demo installation under `dir`.
int demo(const QString& dir, int escala, QTextStream& out);

}  // namespace comandos
