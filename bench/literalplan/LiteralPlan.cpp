/*
 * Answers each reading-plan request by building the statement from the stored period and the
 * filter, running it on the current or following connection, and returning every loaded row. The
 * factory wraps construction in a lambda, so the generator can build one plan per period from its
 * two connection callables.
 */
#include "LiteralPlan.h"

#include <numeric>

using statements::ExpenseFilter;

namespace {

// Every row of one statement, in the order the engine gives them.
QueryRows runQuery(QSqlDatabase db, const QString& sql) {
  auto data = std::make_shared<ClientDataSet>(QStringLiteral("qrDespesa"));
  data->loadFromSql(db, sql);
  // The row list is simply 0 to recordCount-1, so three records give {0, 1, 2}, with no filtering
  // or reordering.
  std::vector<int> rows(static_cast<size_t>(data->recordCount()));
  std::iota(rows.begin(), rows.end(), 0);
  return {std::move(data), std::move(rows)};
}

}  // namespace

LiteralPlan::LiteralPlan(const Periodo& period, Connection current, Connection following)
    : period_(period), current_(std::move(current)), following_(std::move(following)) {}

TdmGeradorBimestral::PlanFactory LiteralPlan::factory() {
  return [](const Periodo& period, Connection current, Connection following) -> std::unique_ptr<ReadingPlan> {
    return std::make_unique<LiteralPlan>(period, std::move(current), std::move(following));
  };
}

QueryRows LiteralPlan::section(const ExpenseFilter& filter) {
  return runQuery(current_(), statements::expenseSection(period_, filter));
}

QueryRows LiteralPlan::followingYearBudget(const ExpenseFilter& filter, const QString& account) {
  // This is the only query that reads from the following-year connection.
  return runQuery(following_(), statements::expenseFollowingYear(period_, filter, account));
}

QueryRows LiteralPlan::fundeb(const ExpenseFilter& filter, const QString& type) {
  return runQuery(current_(), statements::fundebRecords(period_, filter, type));
}
