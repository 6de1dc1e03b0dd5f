#pragma once
#include <unordered_map>
#include <vector>

#include "platform/reportengine/Report.h"
#include "platform/reportengine/RowOrder.h"

namespace report::engine {

// The totals pass: before any band is laid out, every total component's value is worked out over the
// sorted rows, for each instance of the group that restarts it (so a group header prints the total of
// its own group) or, for a running total, up to each printed position.
class TotalsPass {
 public:
  TotalsPass(const Report& report, const RowOrder& rows) : r_(report), rows_(rows) {}

  // The slot of a total component printed in `group`'s bands (-1: the report's); equal totals share one.
  // -1 when it has nothing to total (its pipeline or field is missing).
  int slot(const Component& c, int group);
  // Works every slot out; after the last slot() call.
  void compute();
  // The slot's value for the band printed at `pos`; false when it has none (a minimum of no values).
  bool value(int slot, int pos, double& value) const;

 private:
  struct Slot {
    Pipeline* pipeline = nullptr;
    int field = -1;
    TotalFunction function = TotalFunction::Sum;
    int level = -1;  // group index whose breaks restart it; -1 = the whole report
    bool running = false;
    std::vector<double> values;  // per instance of the level (ahead) or per printed position (running)
    std::vector<char> valid;
  };
  const std::vector<int>& instances(int level);
  const std::vector<double>& numbers(Pipeline* p, int field, const std::vector<char>** nulls);

  const Report& r_;
  const RowOrder& rows_;
  std::vector<Slot> slots_;
  std::unordered_map<int, std::vector<int>> instances_;   // level -> position -> instance
  std::unordered_map<int, std::vector<double>> numbers_;  // field -> row -> value
  std::unordered_map<int, std::vector<char>> numberNull_;
};

}  // namespace report::engine
