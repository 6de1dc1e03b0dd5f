#pragma once
#include <QString>
#include <QVariant>
#include <vector>

#include "platform/reportengine/Pipeline.h"
#include "platform/reportengine/Report.h"

// The order in which a report's rows print and where its groups break: each field's values read once,
// typed (numbers, texts or other values), compared row against row. Part of the layout (Layout.h).
namespace report::engine {

// A field's values, typed once for sorting and group breaks.
struct Column {
  enum Kind { Number, Text, Other } kind = Number;
  std::vector<double> num;
  std::vector<QString> str;
  std::vector<QVariant> var;
  std::vector<char> null;

  // Nulls first; numbers as numbers, texts by their characters.
  int compare(int a, int b) const;
  bool equal(int a, int b) const;
};

Column readColumn(const Pipeline& p, int field);

// The field's index; AppError naming `what` when the pipeline lacks it.
int requireField(const Pipeline& p, const QString& field, const QString& what);

// The report's rows in print order, and per position the outermost group that breaks there.
struct RowOrder {
  Pipeline* data = nullptr;  // none when the report has no data pipeline (the detail prints once)
  int rows = 0;              // positions to print
  int groupCount = 0;
  std::vector<int> order;       // position -> pipeline row (-1: no row behind it)
  std::vector<int> breakLevel;  // position -> outermost group that breaks there (groupCount: none)

  int rowAt(int pos) const { return pos >= 0 && pos < rows ? order[pos] : -1; }
};
RowOrder orderRows(const Report& report);

}  // namespace report::engine
