#pragma once
#include "generator/ReadingPlan.h"
#include "generator/TdmGeradorBimestral.h"

// The literal plan: every expense query on its own and one following-year query per account, each in a
// transaction of its own, the statement sequence the generator ran first. Not in the product: the
// benchmark measures the run against it and a test compares both plans' files byte for byte.
class LiteralPlan : public ReadingPlan {
 public:
  LiteralPlan(const Periodo& period, Connection current, Connection following);

  // For TdmGeradorBimestral::setReadingPlan.
  static TdmGeradorBimestral::PlanFactory factory();

  QSqlDatabase current() override { return current_(); }
  QSqlDatabase following() override { return following_(); }
  void announce(const std::function<Announcement()>&) override {}
  QueryRows section(const statements::ExpenseFilter& filter) override;
  QueryRows followingYearBudget(const statements::ExpenseFilter& filter, const QString& account) override;
  QueryRows fundeb(const statements::ExpenseFilter& filter, const QString& type) override;

 private:
  Periodo period_;
  Connection current_, following_;
};
