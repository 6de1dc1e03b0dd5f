#pragma once
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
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

// The parts, in the order a query puts them. The head reads DESPESA_NIVEL for the period ("... as A", joined
// to its budget record D and category C), or the source given (the rows of a query with its keys only,
// see keysSource).
QString procedureSource(const Periodo& periodo);
QString expenseHead(const Periodo& periodo, const QString& valueColumns, const QStringList& types);
QString expenseHeadFrom(const QString& source, const QString& valueColumns, const QStringList& types);
QString accountClause(const QString& account);
QString subfunctionClause(const Subfunction& subfunction);
QString entityClause(std::optional<qint64> entity);
QString columnClause(InfantColumn column);
QString expenseTail();

// A section query: current appropriation, committed, liquidated and paid per record and account.
QString expenseSection(const Periodo& periodo, const ExpenseFilter& filter);
QString expenseSectionFrom(const QString& source, const ExpenseFilter& filter);
// The following year's appropriation of one account, narrowed as the section query that found it.
QString expenseFollowingYear(const Periodo& periodo, const ExpenseFilter& filter, const QString& account);
// The same with the account bound to its one "?", for a query prepared once and run per account.
QString expenseFollowingYearBound(const Periodo& periodo, const ExpenseFilter& filter);
QString expenseFollowingYearBoundFrom(const QString& source, const ExpenseFilter& filter);
// The FUNDEB records of one kind ("FO" or "FM") without amounts; every resource counts.
QString fundebRecords(const Periodo& periodo, const ExpenseFilter& filter, const QString& type);
QString fundebRecordsFrom(const QString& source, const ExpenseFilter& filter, const QString& type);

// ---- a query's own order, without the procedure
//
// Rows that tie on a query's sort keys come in an order of the engine's sort: it compares whole rows,
// sort keys first and then every value the row carries, within each batch of rows it sorts in memory,
// and merges such batches on the sort keys alone; how many rows a batch holds follows from the width
// of the rows. The query's own statement over a source that gives the same records and categories with
// the procedure's own column types, and to the rows that tie the sums their groups have, hands the
// engine's sort the same rows, of the same width, in the same order (its grouping makes them so) and
// with the same values where they decide: it puts them as the query over the procedure would.

// The output columns of DESPESA_NIVEL: name, field type, sub-type, scale, precision, character length.
QString procedureOutputTypes();
// The SQL type of a column from those (NUMERIC(18,2), VARCHAR(12)...); empty for a type not expected here.
QString sqlType(int fieldType, int subType, int scale, int precision, int characterLength);
// The digits after the point of such an exact numeric type (0 for SMALLINT, INTEGER and BIGINT, 2 for
// NUMERIC(18,2)); none for any other type.
std::optional<int> exactScale(const QString& type);
// One row of a query as keysSource gives it: its budget record, the category of the procedure's rows
// behind it, and the sums its group adds up to (DOTAC, ALTDO, EMPATUAL,
// LIQATUAL, PAGOATUAL as SQL literals, "NULL" for none), or none (every amount zero).
struct KeyRow {
  qint64 record = 0;
  QString category;     // the category of the procedure's rows behind it
  QStringList amounts;
};
// The source "(...) as A (FICHA, CATEC, DOTAC, ALTDO, EMPATUAL, LIQATUAL, PAGOATUAL)" of those rows, cast
// to `types` (column name -> SQL type of the procedure's output), with its joins to D and C, read first
// (outer joins; the rows have both, and the head's conditions need D), for a statement that begins with
// keysPrefix(); the rows go as texts bound to the source's "?", which come before the statement's own.
// No SQL when a type is missing, a value does not fit, or there is no row.
struct KeysSource {
  QString sql;
  QVariantList values;
};
QString keysPrefix();
KeysSource keysSource(const QMap<QString, QString>& types, const QList<KeyRow>& rows);
// An amount as an exact SQL literal of a column of `type` ("NULL" for a null); empty when that cannot be
// written exactly (a binary floating type, or beyond a double's exact integers).
QString amountLiteral(const QVariant& value, const QString& type);

// ---- the period's rows of every expense query at once

// What an expense query asks of a budget record, as its own WHERE asks it after the fixed head: types,
// sub-function, resource, entity, infant-education column and salário-educação clauses.
QString expenseCondition(const ExpenseFilter& filter);

// What the period query answers besides the head's columns.
enum class PeriodAmounts { Current, Appropriation };

// One query for the period answering every expense query at once: the head's columns, CONDICOES (the marks
// of the predicates of `predicates`, as expenseMarks gives them, for the row's budget record),
// CATEC_MOVIMENTO (a category of DESPESA_NIVEL behind the row, the least), then the amounts (for the current
// period also SOMA_DOTAC and SOMA_ALTDO, the parts of DOT_ATUAL), over every type and sub-function of
// `types` and `subfunctions`. Grouped as each query groups and sorted as they sort, the grouped columns
// breaking ties (a query of its own leaves the order of such rows to the engine). Binds :DATAINI and
// :DATAFIM.
QString expensePeriod(PeriodAmounts amounts, const QStringList& predicates, const QStringList& types,
                      const QStringList& subfunctions, std::optional<qint64> entity);
// The same rows read in three plain parts, for the program to join and group itself (the engine's join,
// grouping and sort of the movements cost more than the procedure at a big city's size):
// - the procedure's movements: FICHA, CATEC and the amounts (DOTAC alone for the appropriation). Binds
//   the first and the last day, in that order;
// - the budget records the period query takes (its WHERE), one row each: FICHA, CATEC, SUBFUNCAO,
//   SIOPE_ID, CAMPO_PLANILHA, TIPO and CONDICOES as expensePeriod gives them;
// - every category: CATEC, NOME, CODIGO (its SIOPE account) and the ranks of each of the three in the
//   engine's order (ORDEM_CATEC, ORDEM_NOME, ORDEM_CODIGO; nulls first, as the engine sorts them).
QString expenseMovements(PeriodAmounts amounts);
QString expenseRecords(const QStringList& predicates, const QStringList& types, const QStringList& subfunctions,
                       std::optional<qint64> entity);
QString expenseCategories();
// The predicates whose conjunction expenseCondition is: the types, then each clause after its "AND" where
// it stands alone ("(...)" or "NOT (...)"); a condition with a clause that does not is one predicate, its
// whole text. Queries share most predicates (the same types, sub-function or resource clause), so that
// each is asked once however many queries use it; those of the types and the sub-function read D.TIPO
// and D.SUBFUNCAO alone (byCodes), and are asked once per pair of codes instead of once per record.
struct ConditionPart {
  QString predicate;
  bool byCodes = false;
};
QList<ConditionPart> expenseConditionParts(const ExpenseFilter& filter);
// Which budget records of those the queries take: FICHA, TIPO, SUBFUNCAO and CONDICOES, the record's marks
// of the predicates of `predicates` (expenseConditionParts texts, which read only the record's own columns;
// marksOf reads them; a query takes a record that meets all of its predicates). Over the budget
// records alone (what expensePeriod's rows answer for predicates of any column).
QString expenseMarks(const QStringList& predicates, const QStringList& types, const QStringList& subfunctions,
                     std::optional<qint64> entity);
// The same for predicates that read D.TIPO and D.SUBFUNCAO alone, over each pair of those the records have:
// TIPO, SUBFUNCAO, CONDICOES and ORDEM_SUBFUNCAO, the rank of the sub-function in the engine's own order
// of them (equal sub-functions, equal ranks).
QString expenseCodeMarks(const QStringList& predicates, const QStringList& types, const QStringList& subfunctions,
                         std::optional<qint64> entity);
// A CONDICOES of those statements as one character per predicate of the `count` they were asked, '1' where
// the record meets it (the engine gives the marks as one number, or as such a text for many predicates).
QByteArray marksOf(const QVariant& value, qsizetype count);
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
