#pragma once
#include <QString>
#include <QStringList>

#include "generator/RelatoriosGeracao.h"
#include "platform/reportengine/Report.h"

// The generator's report port over the report engine: builds each report (RelatoriosSiope.h) and hands it
// to an output. A report that cannot be produced never stops the run: its error is shown and the run goes
// on (the SIOPE file may still be half written when the unrelated-code lists are offered); a preview the
// user cancels is simply not shown.
class RelatoriosDoGerador : public RelatoriosGeracao {
 public:
  void receitasNaoImportadas(ClientDataSet& dados, const QStringList& legendas) override;
  void despesasNaoImportadas(ClientDataSet& dados, const QStringList& anos) override;
  void conferenciaReceita(ClientDataSet& dados, const QStringList& legendas) override;
  void conferenciaDespesa(ClientDataSet& dados, const QStringList& anos) override;
  void verificacao(const QList<Blocker>& pendencias, const QList<Blocker>& avisos,
                   const QString& escolhas) override;

  // Messages of the reports that could not be produced, in order.
  const QStringList& falhas() const { return falhas_; }

 protected:
  // Sends one report to the output; `nome` names it ("RECEITA", "DESPESAS_NAO_IMPORTADAS"...).
  virtual void emite(report::Report& relatorio, const QString& nome) = 0;

 private:
  template <typename Monta>
  void produz(const QString& nome, Monta monta);
  QStringList falhas_;
};
