/*
 * Answers each reading-plan request by building the statement from the stored period and the
 * filter, running it on the current or following connection, and returning every loaded row. The
 * factory wraps construction in a lambda, so the generator can build one plan per period from its
 * two connection callables.
 */
#include "PlanoLiteral.h"

#include <numeric>

using statements::ExpenseFilter;

namespace {

// Every row of one statement, in the order the engine gives them.
LinhasDaConsulta consulta(QSqlDatabase db, const QString& sql) {
  auto dados = std::make_shared<ClientDataSet>(QStringLiteral("qrDespesa"));
  dados->loadFromSql(db, sql);
  // The row list is simply 0 to recordCount-1, so three records give {0, 1, 2}, with no filtering
  // or reordering.
  std::vector<int> linhas(static_cast<size_t>(dados->recordCount()));
  std::iota(linhas.begin(), linhas.end(), 0);
  return {std::move(dados), std::move(linhas)};
}

}  // namespace

PlanoLiteral::PlanoLiteral(const Periodo& periodo, Conexao atual, Conexao seguinte)
    : periodo_(periodo), atual_(std::move(atual)), seguinte_(std::move(seguinte)) {}

TdmGeradorBimestral::PlanFactory PlanoLiteral::factory() {
  return [](const Periodo& periodo, Conexao atual, Conexao seguinte) -> std::unique_ptr<PlanoDeLeitura> {
    return std::make_unique<PlanoLiteral>(periodo, std::move(atual), std::move(seguinte));
  };
}

LinhasDaConsulta PlanoLiteral::secao(const ExpenseFilter& filtro) {
  return consulta(atual_(), statements::expenseSection(periodo_, filtro));
}

LinhasDaConsulta PlanoLiteral::orcadoSeguinte(const ExpenseFilter& filtro, const QString& conta) {
  // This is the only query that reads from the following-year connection, which is called afresh
  // for each statement.
  return consulta(seguinte_(), statements::expenseFollowingYear(periodo_, filtro, conta));
}

LinhasDaConsulta PlanoLiteral::fundeb(const ExpenseFilter& filtro, const QString& tipo) {
  return consulta(atual_(), statements::fundebRecords(periodo_, filtro, tipo));
}
