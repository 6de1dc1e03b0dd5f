/*
 * Reads each sort or group-break field of a pipeline once into a typed column, sorts the row
 * indices stably by the report's sort fields, and records at each print position the outermost
 * group whose break field changes there. readColumn decides a column's type from all its non-null
 * values, and Column::compare and Column::equal then work on row indices of that column. orderRows
 * calls sortRows first and compares break columns on rows that are neighbours in the sorted order,
 * so groups break where the printed sequence changes, not where the pipeline's own order does.
 */
#include "platform/reportengine/RowOrder.h"

#include <QPartialOrdering>
#include <algorithm>
#include <utility>

#include "platform/core/Outcomes.h"
#include "platform/reportengine/Format.h"
#include "platform/reportengine/Layout.h"

namespace report {
namespace engine {

int Column::compare(int a, int b) const {
  // Nulls come first: a null a against a non-null b gives 0 - 1 = -1, and two nulls give 0.
  if (null[a] || null[b]) return int(!null[a]) - int(!null[b]);
  switch (kind) {
    case Number:
      return num[a] < num[b] ? -1 : (num[a] > num[b] ? 1 : 0);
    case Text:
      return QString::compare(str[a], str[b]);
    case Other: {
      const QPartialOrdering o = QVariant::compare(var[a], var[b]);
      if (o == QPartialOrdering::Less) return -1;
      if (o == QPartialOrdering::Greater) return 1;
      if (o == QPartialOrdering::Equivalent) return 0;
      // Values QVariant cannot order (unordered) fall back to comparing their text forms, so the
      // sort always gets an answer.
      return QString::compare(var[a].toString(), var[b].toString());
    }
  }
  return 0;
}

bool Column::equal(int a, int b) const {
  // Two nulls count as equal, and a null never equals a value.
  if (null[a] || null[b]) return null[a] == null[b];
  switch (kind) {
    case Number: return num[a] == num[b];
    case Text: return str[a] == str[b];
    case Other: return compare(a, b) == 0;
  }
  return true;
}

// A column whose values are all null keeps allNumbers true and becomes a Number column with every
// row flagged null.
Column readColumn(const Pipeline& p, int field) {
  const int n = p.rowCount();
  Column c;
  std::vector<QVariant> values(n);
  bool allNumbers = true, allTexts = true;
  c.null.assign(n, 0);
  for (int r = 0; r < n; ++r) {
    values[r] = p.value(r, field);
    if (values[r].isNull()) {
      c.null[r] = 1;
      continue;
    }
    const bool number = isNumeric(values[r]);
    const bool text = values[r].typeId() == QMetaType::QString;
    allNumbers = allNumbers && number;
    allTexts = allTexts && text;
  }
  if (allNumbers) {
    c.kind = Column::Number;
    c.num.resize(n);
    // Null rows get a 0.0 placeholder that compare and equal never read, since they test the null
    // flag first.
    for (int r = 0; r < n; ++r) c.num[r] = c.null[r] ? 0.0 : values[r].toDouble();
  } else if (allTexts) {
    c.kind = Column::Text;
    c.str.resize(n);
    for (int r = 0; r < n; ++r)
      if (!c.null[r]) c.str[r] = values[r].toString();
  } else {
    c.kind = Column::Other;
    c.var = std::move(values);
  }
  return c;
}

int requireField(const Pipeline& p, const QString& field, const QString& what) {
  const int i = p.fieldIndex(field);
  if (i < 0)
    throw AppError(QStringLiteral("%1: o campo %2 não existe nos dados %3.").arg(what, field, p.name()));
  return i;
}

RowOrder orderRows(const Report& r) {
  RowOrder o;
  o.data = r.dataPipeline();
  o.groupCount = int(r.groups().size());
  if (r.dataPipelineName.trimmed().isEmpty()) {
    // No data pipeline at all: the detail band prints once, with no row behind it.
    o.data = nullptr;
    o.rows = 1;
    o.order = {-1};
  } else {
    // A named but unregistered pipeline gives zero rows, so the report prints as having no data.
    o.rows = o.data ? o.data->rowCount() : 0;
    o.order = o.data ? sortRows(*o.data, r.sortFields) : std::vector<int>{};
  }
  // Every position defaults to groupCount (no break); position 0 then breaks at level 0 so every
  // group's header prints before the first row.
  o.breakLevel.assign(o.rows, o.groupCount);
  if (o.rows == 0) return o;
  o.breakLevel[0] = 0;
  if (!o.data) return o;
  // Every group with a break field compares its field on consecutive rows; the outermost difference wins.
  std::vector<std::pair<int, Column>> columns;
  for (int g = 0; g < o.groupCount; ++g) {
    const Group& group = *r.groups()[g];
    // A group without a break field never breaks after the first row, so it keeps one instance for
    // the whole report.
    if (group.breakField.trimmed().isEmpty()) continue;
    const int field = requireField(*o.data, group.breakField.trimmed(), QStringLiteral("Grupo %1").arg(group.name()));
    columns.emplace_back(g, readColumn(*o.data, field));
  }
  for (int pos = 1; pos < o.rows; ++pos) {
    const int a = o.order[pos - 1], b = o.order[pos];
    // Columns are in group order, outermost first, so the first difference found is the outermost
    // break. With groups Region (0) and City (1), a row changing only City gets level 1, and one
    // changing Region gets 0.
    for (const auto& [g, column] : columns) {
      if (!column.equal(a, b)) {
        o.breakLevel[pos] = g;
        break;
      }
    }
  }
  return o;
}

}  // namespace engine

// Returns the pipeline's own order when no non-blank field is given; std::stable_sort keeps rows
// with equal keys in pipeline order. A missing field raises AppError before anything is sorted.
std::vector<int> sortRows(const Pipeline& pipeline, const QStringList& fields) {
  const int n = pipeline.rowCount();
  std::vector<int> order(n);
  for (int i = 0; i < n; ++i) order[i] = i;
  if (n == 0) return order;  // nothing to sort (a closed data set has no fields either)
  std::vector<engine::Column> columns;
  for (const QString& f : fields) {
    if (f.trimmed().isEmpty()) continue;
    columns.push_back(
        engine::readColumn(pipeline, engine::requireField(pipeline, f.trimmed(), QStringLiteral("Ordem do relatório"))));
  }
  if (columns.empty()) return order;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    for (const engine::Column& c : columns) {
      const int cmp = c.compare(a, b);
      if (cmp != 0) return cmp < 0;
    }
    return false;
  });
  return order;
}

}  // namespace report
