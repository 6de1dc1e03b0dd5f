#pragma once
#include <QString>
#include <QTextStream>

#include "platform/ui/UserInterface.h"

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
  QString relatorios;  // folder of the report PDFs; empty: no reports
};

// The terminal's answers while the reports are written as PDF: Yes to the offers of the lists of revenue
// and expenses SIOPE will not import, the console's own answer (No) to any other question. Only those
// offers are answered Yes, not the whole run, so that a question added to the run later is never
// accepted on the user's behalf just because reports were asked for.
class RespostasDosRelatorios : public ui::UserInterface {
 public:
  static bool ofertaDeRelatorio(const ui::Message& message);

  ui::Button showMessage(const ui::Message& message) override;
  void beginWait(const QString& text) override { console_.beginWait(text); }
  void endWait() override { console_.endWait(); }
  ui::WindowResult openWindow(const ui::WindowRequest& request) override { return console_.openWindow(request); }

 private:
  ui::ConsoleUserInterface console_;
};

// One generation run, as the window's "Gerar Arquivos" does it. With a report folder "Imprimir
// Relatórios" is ticked, the report offers are accepted and every report is written there as PDF.
int gerar(const OpcoesGerar& opcoes, QTextStream& out);

// Lays out a complete demo installation under `dir`.
int demo(const QString& dir, int escala, QTextStream& out);

}  // namespace comandos
