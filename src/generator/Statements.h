#pragma once
#include <QString>
#include <QStringList>
#include <optional>

#include "generator/Periodo.h"

// Every SQL statement the generator runs, built from the queries' own parts: the expense head over
// DESPESA_NIVEL with its joins and fixed conditions, the clauses that narrow it, and the tail that
// groups and orders. Pure functions: the same inputs give the same text, nothing touches a database.
// Every value that comes from outside (a code read from a table, the entity the user typed) enters
// through sql::quoted, or as a number.
namespace statements {

// ---- expense queries

// The sub-function a query covers: one code, or the list of sub-functions that SIOPE counts together.
struct Subfunction {
  QString code;
  bool list = false;
};

// The infant-education column a query keeps to ("D.EDCRECHE = 'S'"), or none.
enum class InfantColumn { None, Creche, PreEscola };

// Everything that narrows an expense query besides the period.
struct ExpenseFilter {
  QStringList types;             // D.TIPO values
  Subfunction subfunction;
  QString resource;              // the section's resource clause ("AND ..."); empty: every resource
  std::optional<qint64> entity;  // D.EMPRESA; none: every entity
  InfantColumn column = InfantColumn::None;
  QString salary;                // the salário-educação clause; empty: none
};

// The parts, in the order a query puts them.
QString expenseHead(const Periodo& periodo, const QString& valueColumns, const QStringList& types);
QString accountClause(const QString& account);
QString subfunctionClause(const Subfunction& subfunction);
QString entityClause(std::optional<qint64> entity);
QString columnClause(InfantColumn column);
QString expenseTail();

// A section query: current appropriation, committed, liquidated and paid per record and account.
QString expenseSection(const Periodo& periodo, const ExpenseFilter& filter);
// The following year's appropriation of one account, narrowed as the section query that found it.
QString expenseFollowingYear(const Periodo& periodo, const ExpenseFilter& filter, const QString& account);
// The same with the account bound to its one "?", for a query prepared once and run per account.
QString expenseFollowingYearBound(const Periodo& periodo, const ExpenseFilter& filter);
// The FUNDEB records of one kind ("FO" or "FM") without amounts; every resource counts.
QString fundebRecords(const Periodo& periodo, const ExpenseFilter& filter, const QString& type);

// ---- the period's rows of every expense query at once

// What an expense query asks of a budget record, as its own WHERE asks it after the fixed head: types,
// sub-function, resource, entity, infant-education column and salário-educação clauses.
QString expenseCondition(const ExpenseFilter& filter);

// What the period query answers besides the head's columns.
enum class PeriodAmounts { Current, Appropriation };

// One query for the period answering every expense query at once: the head's columns, one 0/1 column
// CONDICAO<i> per condition of `conditions` (expenseCondition texts: whether the query would return the
// row), then the amounts, over every type and sub-function of `types` and `subfunctions`. Grouped as each
// query groups and sorted as they sort, the grouped columns breaking ties (a query of its own leaves the
// order of such rows to the engine). Binds :DATAINI and :DATAFIM.
QString expensePeriod(PeriodAmounts amounts, const QStringList& conditions, const QStringList& types,
                      const QStringList& subfunctions, std::optional<qint64> entity);
// The sub-functions SIOPE counts together with the education function (the list of Subfunction::list).
const QStringList& subfunctionList();

// ---- resource filters (clauses that go into ExpenseFilter::resource and ::salary)

// The values between quotes, separated by commas; "''" when there is none, so that "IN (...)" stays valid.
QString quotedList(const QStringList& values);
// Own resources chosen by source code: "AND (D.FONCODIGO IN ('0001'))". `sources` is not empty.
QString ownResourcesBySource(const QStringList& sources);
// Linked resources chosen by link group: " AND ( (D.VINGRUPO = '003') ) ". `groups` is not empty.
QString linkedResourcesByGroup(const QStringList& groups);
// The state's rule for own resources ("D.FONCODIGO IN (...)" from the accounting plan), and its opposite.
QString ownResourcesByRule(const QString& rule);
QString linkedResourcesByRule(const QString& rule);
// Rio Grande do Sul with SIAPC "V": own resources are the links 000001 and 000020.
QString ownResourcesRioGrandeDoSul();
QString linkedResourcesRioGrandeDoSul();
// The salário-educação filter: records whose link (or source) is among `codes`, or, with `enters`
// false, records whose link (or source) is not. No codes: nothing is among them.
QString salaryByLink(const QStringList& codes, bool enters);
QString salaryBySource(const QStringList& codes, bool enters);
// The links and the sources of the salário-educação revenue, one column.
QString salaryRevenueLinks();
QString salaryRevenueSources();

// ---- revenue

// Forecast and collected revenue per entity and SIOPE account with the deductions (negative) after
// them; binds :DATAINI and :DATAFIM. `accountFilter` is the state's condition on RECDIS.CODRE.
QString revenue(const QString& accountFilter);

// ---- checks before a run

QString unrelatedSubfunctions366();       // the records of sub-functions 366..368 with their SIOPE_ID
QString sourcesOfEducation();             // sources of the education records and whether they are linked
QString linkSelection();                  // CADCLI.SIOPE_VINCULO, the chosen link groups
QString siapc();                          // TCERS_PARAM.SIAPC
QString unclassifiedInfantEducation();    // COUNT of 12.365 records neither creche nor pre-school
QString unrelatedRevenue(const QString& accountFilter);      // COUNT of revenue records without a SIOPE account
QString unrelatedDeductions(const QString& deductionFilter); // COUNT of deductions without a SIOPE account
QString unrelatedExpenses();              // COUNT of expense classifications in use without a SIOPE account

// Budget records of sub-function 365 that no infant-education query takes (neither mark is "S") and
// that the check above lets through: the run goes on and leaves their amounts out of the file. The count
// ("SELECT COUNT(*)"), and the records with their amounts up to the end of the period (FICHA, CFPRO, TIPO,
// EDCRECHE, EDPREESCOLA, DOT_ATUAL, EMPENHADO, LIQUIDADO, PAGO; "?" for the start and the end dates).
QString infantEducationUnmarked(std::optional<qint64> entity);
QString infantEducationUnmarkedAmounts(std::optional<qint64> entity);

// The records behind those counts, for the check that lists every blocker.
QString unclassifiedInfantEducationRecords();                    // FICHA, CFPRO, TIPO
QString unrelatedRevenueRecords(const QString& accountFilter);     // FICHA, CODRE, NOMRE
QString unrelatedDeductionRecords(const QString& deductionFilter); // FICHA, CODRE, NOMRE, CODRE_REF
QString unrelatedExpenseRecords();        // CATEC, NOME and the FICHA of each budget record using it

}  // namespace statements
