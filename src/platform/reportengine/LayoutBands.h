#pragma once
#include <vector>

#include "platform/reportengine/Document.h"
#include "platform/reportengine/Pipeline.h"
#include "platform/reportengine/Report.h"

namespace report::engine {

// A printed component of a band, with what it needs resolved once.
struct PreparedItem {
  const Component* c = nullptr;
  int font = 0;    // index in the document's fonts
  int format = 0;  // index in the document's formats
  Pipeline* pipeline = nullptr;  // data kinds; nullptr when the pipeline is missing
  bool mainPipeline = false;
  int field = -1;
  int total = -1;  // TotalsPass slot
  int image = -1;  // static image index
};

// A band of the report with its printed components.
struct PreparedBand {
  const Band* band = nullptr;
  int group = -1;
  std::vector<PreparedItem> items;
  bool visible = false;
};

// A band built for one position: its height and its items, y relative to the band's top.
struct BuiltBand {
  const PreparedBand* pb = nullptr;
  int row = -1;
  double height = 0;
  std::vector<PageItem> items;
};

constexpr double kEps = 1e-6;

}  // namespace report::engine
