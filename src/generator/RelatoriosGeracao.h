#pragma once
#include <QList>
#include <QStringList>

class ClientDataSet;
struct Blocker;

// Where the generator's reports are shown: the screen preview in the program, PDF files on the command
// line. The data sets are ready in the order the reports print them.
class RelatoriosGeracao {
 public:
  virtual ~RelatoriosGeracao() = default;
  // Unrelated revenue: value captions "Previsão Atualizada <ano>", "Receitas Realizadas <ano>",
  // "Receitas Orçadas <ano+1>".
  virtual void receitasNaoImportadas(ClientDataSet& dados, const QStringList& legendas) = 0;
  // Unrelated expenses: year captions for the five value columns.
  virtual void despesasNaoImportadas(ClientDataSet& dados, const QStringList& anos) = 0;
  // Check reports of the run.
  virtual void conferenciaReceita(ClientDataSet& dados, const QStringList& legendas) = 0;
  virtual void conferenciaDespesa(ClientDataSet& dados, const QStringList& anos) = 0;
  // The pre-flight check's blockers, then its warnings; `escolhas` says what was checked. Nothing by default.
  virtual void verificacao(const QList<Blocker>& pendencias, const QList<Blocker>& avisos,
                           const QString& escolhas) {
    (void)pendencias;
    (void)avisos;
    (void)escolhas;
  }
};
