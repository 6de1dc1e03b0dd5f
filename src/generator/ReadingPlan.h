#pragma once
#include <QHash>
#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "generator/Periodo.h"
#include "generator/Statements.h"
#include "platform/dataset/ClientDataSet.h"

// The rows of one expense query as the merge reads them: a data set and which of its rows, in the order
// the query gives them.
struct QueryRows {
  std::shared_ptr<const ClientDataSet> data;
  std::vector<int> rows;
};

// Where a run reads its figures. Every plan gives every query the same rows in the same order, so the
// work documents and the file come out the same:
// - CombinedPlan, the run's own: one reading of DESPESA_NIVEL per period and database answers every
//   expense query at once (the period's rows put together in the program, generator/PeriodAssembly, or
//   the engine's own period query where the program cannot be sure of them; each query's rows are picked
//   in memory by marks the database works out with the predicates of the queries' own conditions). Where a query's rows tie on its sort keys but differ in
//   what the merge takes from the first of them, the order is the engine's alone: the query's own
//   statement is asked over the keys of its rows instead of the procedure (statements::keysSource), which
//   the engine sorts as it would sort the query's rows, without running the procedure again. Every read
//   of a database happens in one snapshot transaction, so the figures come from one moment however many
//   users post movements meanwhile;
// - the literal plan (bench/literalplan, linked only by the benchmark and the test that compares the
//   plans): every expense query on its own and one following-year query per account, each in a
//   transaction of its own: the statement sequence the generator ran first.
class ReadingPlan {
 public:
  using Connection = std::function<QSqlDatabase()>;
  virtual ~ReadingPlan() = default;

  virtual QSqlDatabase current() = 0;     // the current exercise's database
  virtual QSqlDatabase following() = 0;  // the following exercise's
  // Every expense query the part will ask, current year and following year, told before it asks the
  // first; a plan that reads query by query never asks.
  struct Announcement {
    QList<statements::ExpenseFilter> currentQueries, followingQueries;
  };
  virtual void announce(const std::function<Announcement()>& queries) = 0;
  // A query of an expense section (current year), the following year's appropriation of one account
  // narrowed as that query, and the FUNDEB records of one type without amounts.
  virtual QueryRows section(const statements::ExpenseFilter& filter) = 0;
  virtual QueryRows followingYearBudget(const statements::ExpenseFilter& filter, const QString& account) = 0;
  virtual QueryRows fundeb(const statements::ExpenseFilter& filter, const QString& type) = 0;
};

class CombinedPlan : public ReadingPlan {
 public:
  // Opens the run's own connection to the current exercise (`base`, as the database context reaches it)
  // on the calling thread and starts its snapshot. The following exercise's connection is the
  // generator's; its snapshot starts at its first read here.
  CombinedPlan(const Periodo& period, const QString& base, Connection following);
  // Ends both snapshots (nothing was written) and closes the run's connection.
  ~CombinedPlan() override;

  QSqlDatabase current() override { return current_; }
  QSqlDatabase following() override;
  void announce(const std::function<Announcement()>& queries) override;
  QueryRows section(const statements::ExpenseFilter& filter) override;
  QueryRows followingYearBudget(const statements::ExpenseFilter& filter, const QString& account) override;
  QueryRows fundeb(const statements::ExpenseFilter& filter, const QString& type) override;

  // The rows of a period query, with where to find what each query picks by.
  struct PeriodRows;

 private:
  // The period's rows; `procedure` caches DESPESA_NIVEL's output types on that database.
  std::shared_ptr<PeriodRows> load(QSqlDatabase db, statements::PeriodAmounts amounts,
                                    const QList<statements::ExpenseFilter>& filters, QMap<QString, QString>& procedure);
  void mark(QSqlDatabase db, PeriodRows& p, const ClientDataSet& pairs, const QStringList& types,
            const QStringList& subfunctions) const;
  QueryRows pick(const PeriodRows& p, const statements::ExpenseFilter& filter,
                           const std::vector<int>& candidates) const;
  bool engineOrder(const PeriodRows& p, const QueryRows& rows) const;
  QueryRows inEngineOrder(QSqlDatabase db, const PeriodRows& p, const QueryRows& rows,
                          QMap<QString, QString>& types, const std::function<QString(const QString&)>& sql,
                          const QVariantList& values = {});

  Periodo period_;
  QString connectionName_;
  QSqlDatabase current_;
  Connection openFollowing_;
  QSqlDatabase following_;
  bool followingInTransaction_ = false;
  QList<statements::ExpenseFilter> currentQueries_, followingQueries_;
  std::shared_ptr<PeriodRows> currentPeriod_, followingPeriod_;
  QMap<QString, QString> currentTypes_, followingTypes_;  // DESPESA_NIVEL's output column types, read when needed
};
