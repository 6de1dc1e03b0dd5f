#pragma once
#include "generator/PlanoDeLeitura.h"
#include "generator/TdmGeradorBimestral.h"

// The literal plan: every expense query on its own and one following-year query per account, each in a
// transaction of its own, the statement sequence the generator ran first. Not in the product: the
// benchmark measures the run against it and a test compares both plans' files byte for byte.
class PlanoLiteral : public PlanoDeLeitura {
 public:
  PlanoLiteral(const Periodo& periodo, Conexao atual, Conexao seguinte);

  // For TdmGeradorBimestral::setReadingPlan.
  static TdmGeradorBimestral::PlanFactory factory();

  QSqlDatabase atual() override { return atual_(); }
  QSqlDatabase seguinte() override { return seguinte_(); }
  void anuncia(const std::function<Anuncio()>&) override {}
  LinhasDaConsulta secao(const statements::ExpenseFilter& filtro) override;
  LinhasDaConsulta orcadoSeguinte(const statements::ExpenseFilter& filtro, const QString& conta) override;
  LinhasDaConsulta fundeb(const statements::ExpenseFilter& filtro, const QString& tipo) override;

 private:
  Periodo periodo_;
  Conexao atual_, seguinte_;
};
