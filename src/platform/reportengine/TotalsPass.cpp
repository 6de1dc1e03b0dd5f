/*
 * Works out every total component's value before layout. slot() registers a total and merges it
 * with any equal one, compute() fills each slot's values by walking the sorted rows, and value()
 * looks a value up by printed position. value() reads the instance tables that compute() builds,
 * so every slot() call must come before compute() and every value() call after it. Group instances
 * come from RowOrder's break levels, and converted field values are cached per field for the data
 * pipeline.
 */
#include "platform/reportengine/TotalsPass.h"

#include <algorithm>
#include <limits>

namespace report::engine {

namespace {

// A total over the values it has seen; false when it has none to show (a minimum of no values).
bool totalOf(TotalFunction function, double sum, int count, double low, double high, double& value) {
  // Sum and Count are valid even with no values (0). Min, Max and Average need at least one,
  // because low and high start at ±infinity.
  switch (function) {
    case TotalFunction::Sum: value = sum; return true;
    case TotalFunction::Count: value = count; return true;
    case TotalFunction::Min: value = low; return count > 0;
    case TotalFunction::Max: value = high; return count > 0;
    case TotalFunction::Average: value = count ? sum / count : 0.0; return count > 0;
  }
  return false;
}

}  // namespace

// Numbers the group instances along the sorted positions: a new instance starts wherever the break
// level is at or above `level`. For example, breakLevel {0,2,1,2} at level 1 gives {0,0,1,1}. At
// level −1 only position 0 starts one, so every position is instance 0.
const std::vector<int>& TotalsPass::instances(int level) {
  auto it = instances_.find(level);
  if (it != instances_.end()) return it->second;
  std::vector<int> inst(rows_.rows);
  int current = -1;
  for (int pos = 0; pos < rows_.rows; ++pos) {
    if (level < 0 ? pos == 0 : rows_.breakLevel[pos] <= level) ++current;
    inst[pos] = current;
  }
  return instances_.emplace(level, std::move(inst)).first->second;
}

const std::vector<double>& TotalsPass::numbers(Pipeline* p, int field, const std::vector<char>** nulls) {
  // keyed by field for the data pipeline; other pipelines are rare and read each time they are asked
  const int key = p == rows_.data ? field : -1000 - field;
  auto it = numbers_.find(key);
  // Only the data pipeline hits the cache; other pipelines are re-read and overwrite their entry
  // on every call.
  if (it == numbers_.end() || p != rows_.data) {
    const int rows = p->rowCount();
    std::vector<double> values(rows);
    std::vector<char> null(rows, 0);
    for (int r = 0; r < rows; ++r) {
      const QVariant v = p->value(r, field);
      // Null or invalid values, and values that do not convert to double, are marked null and
      // skipped by every total.
      if (v.isNull() || !v.isValid()) {
        null[r] = 1;
      } else {
        bool ok = true;
        values[r] = v.toDouble(&ok);
        if (!ok) null[r] = 1;
      }
    }
    numbers_[key] = std::move(values);
    numberNull_[key] = std::move(null);
  }
  *nulls = &numberNull_[key];
  return numbers_[key];
}

int TotalsPass::slot(const Component& c, int group) {
  Slot slot;
  // An empty pipeline name means the report's data pipeline. An unknown name gives null and no
  // slot.
  slot.pipeline = c.pipeline.trimmed().isEmpty() ? rows_.data : r_.pipeline(c.pipeline.trimmed());
  if (!slot.pipeline) return -1;
  slot.field = c.field.trimmed().isEmpty() ? -1 : slot.pipeline->fieldIndex(c.field.trimmed());
  // Only Count may have no field; it then counts every row.
  if (slot.field < 0 && !(c.function == TotalFunction::Count && c.field.trimmed().isEmpty())) return -1;
  slot.function = c.function;
  slot.running = c.running;
  // A named reset group restarts the total at that group's breaks, and an unknown name totals the
  // whole report. Without a name, the total restarts with the group it is printed in.
  if (!c.resetGroup.trimmed().isEmpty()) {
    const Group* g = r_.findGroup(c.resetGroup.trimmed());
    slot.level = g ? r_.groupIndex(g) : -1;
  } else {
    slot.level = group;
  }
  // Other pipelines are not in the sorted order, so they are totalled once, as a whole.
  if (slot.pipeline != rows_.data) {
    slot.level = -1;
    slot.running = false;
  }
  // Linear search for an equal slot, so two components with the same total share one computation.
  for (int i = 0; i < int(slots_.size()); ++i) {
    const Slot& t = slots_[i];
    if (t.pipeline == slot.pipeline && t.field == slot.field && t.function == slot.function &&
        t.level == slot.level && t.running == slot.running)
      return i;
  }
  slots_.push_back(std::move(slot));
  return int(slots_.size()) - 1;
}

void TotalsPass::compute() {
  for (Slot& t : slots_) {
    const bool other = t.pipeline != rows_.data;
    // For the data pipeline the count is the number of sorted positions; for another pipeline it
    // is that pipeline's own row count.
    const int rows = other ? t.pipeline->rowCount() : rows_.rows;
    const std::vector<char>* nulls = nullptr;
    static const std::vector<double> none;
    // A field-less Count gets an empty vector, which is never indexed because the field is below
    // 0.
    const std::vector<double>& values = t.field >= 0 ? numbers(t.pipeline, t.field, &nulls) : none;
    const std::vector<int>* inst = other ? nullptr : &instances(t.level);
    // The last position carries the highest instance number. With no rows there is still one
    // (empty) instance.
    const int instanceCount = rows == 0 ? 1 : (other ? 1 : (*inst)[rows - 1] + 1);

    std::vector<double> sum(instanceCount, 0.0), low(instanceCount, std::numeric_limits<double>::infinity()),
        high(instanceCount, -std::numeric_limits<double>::infinity());
    std::vector<int> count(instanceCount, 0);
    if (t.running) {
      t.values.assign(rows, 0.0);
      t.valid.assign(rows, 0);
    }
    for (int pos = 0; pos < rows; ++pos) {
      // Values are stored by source row, so each sorted position is mapped back through the order.
      const int row = other ? pos : rows_.order[pos];
      const int i = other ? 0 : (*inst)[pos];
      const bool isNull = t.field < 0 ? false : (*nulls)[row] != 0;
      if (!isNull) {
        const double v = t.field < 0 ? 0.0 : values[row];
        sum[i] += v;
        low[i] = std::min(low[i], v);
        high[i] = std::max(high[i], v);
        ++count[i];
      }
      // A running value is the total so far within the current instance; it restarts because each
      // instance has its own accumulators. For example, 5 and 3 in instance 0 and then 2 in
      // instance 1 give 5, 8, 2.
      if (t.running) t.valid[pos] = totalOf(t.function, sum[i], count[i], low[i], high[i], t.values[pos]);
    }
    if (t.running) continue;
    t.values.assign(instanceCount, 0.0);
    t.valid.assign(instanceCount, 0);
    for (int i = 0; i < instanceCount; ++i)
      t.valid[i] = totalOf(t.function, sum[i], count[i], low[i], high[i], t.values[i]);
  }
}

bool TotalsPass::value(int slot, int pos, double& value) const {
  if (slot < 0) return false;
  const Slot& t = slots_[slot];
  int index = 0;
  if (t.pipeline == rows_.data) {
    // With no rows, Sum and Count show 0 and the other functions show nothing.
    if (rows_.rows == 0) {
      value = 0;
      return t.function == TotalFunction::Sum || t.function == TotalFunction::Count;
    }
    // Positions are clamped, so a band printed past either end reads the nearest row.
    const int p = std::clamp(pos, 0, rows_.rows - 1);
    if (t.running) {
      index = p;
    } else {
      // compute() has already built this level's table, because it calls instances() for every
      // data slot.
      auto it = instances_.find(t.level);
      index = it->second[p];
    }
  } else if (t.running) {
    index = int(t.values.size()) - 1;
  }
  // An out-of-range index or a total with no values yields false, and `value` is left untouched.
  if (index < 0 || index >= int(t.values.size()) || !t.valid[index]) return false;
  value = t.values[index];
  return true;
}

}  // namespace report::engine
