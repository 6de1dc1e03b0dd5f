#pragma once
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <optional>

#include "generator/Statements.h"
#include "platform/dataset/ClientDataSet.h"

// The period query's rows put together in the program from plain reads (the procedure's movements, the
// budget records the query takes, the categories; statements::expenseMovements and the two after it; the
// sub-functions' order comes with the pairs of codes the marks are read by):
// the engine runs the procedure and reads two tables, and the program joins, groups and sums what the
// engine would, in the engine's order. At a big city's size the engine's join, grouping and sort of the
// movements cost more than half the procedure itself.
//
// The engine still decides what is equal and what comes first: every text the rows are grouped or sorted
// by travels with its rank in the engine's own order of that column (so any collation and character set
// sorts as the engine sorts it), sums are exact in the amounts' smallest unit and reach the rows as the
// driver reads the engine's sums. Where the program could not be sure to give the very rows the engine
// would (amounts of a floating type or too large to read back exactly, a movement whose category the
// table does not hold as written: none, or one equal only under the collation; texts equal under the
// collation but written differently within one group), there are no rows and the caller asks the engine.
namespace periodassembly {

struct Request {
  statements::PeriodAmounts amounts = statements::PeriodAmounts::Current;
  QStringList predicates;    // answered per record, in CONDICOES
  QStringList types, subfunctions;
  std::optional<qint64> entity;
  QVariantMap dates;         // :DATAINI and :DATAFIM
  QMap<QString, QString> procedureTypes;  // DESPESA_NIVEL's output columns and their SQL types
  const ClientDataSet* codes = nullptr;    // statements::expenseCodeMarks over the same records
};

// The rows, fields and order of statements::expensePeriod for the request, or null (see above).
std::shared_ptr<ClientDataSet> assemble(QSqlDatabase db, const Request& request);

// DESPESA_NIVEL's output columns and their SQL types ("NUMERIC(18,2)"; empty for a type not known).
QMap<QString, QString> procedureTypes(QSqlDatabase db);

// How the driver reads a scaled integer of the engine (NUMERIC and DECIMAL) as a double.
double asDriverReads(qint64 units, int scale);

}  // namespace periodassembly
