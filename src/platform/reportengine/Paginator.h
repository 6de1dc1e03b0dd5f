#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "platform/reportengine/Format.h"
#include "platform/reportengine/Layout.h"
#include "platform/reportengine/LayoutBands.h"

namespace report::engine {

// Puts built bands on pages, top to bottom. A band that does not fit starts a new page (a band taller
// than a page prints in pieces, cut between text lines); every page gets its page header and footer and
// the headers of the groups that go on over it. Page numbers are written as items are placed, page counts
// once the last page is known. Before each page the layout's progress is told and a stopped piece of work
// ends (os/StopRequest.h).
class Paginator {
 public:
  using Build = std::function<void(const PreparedBand& band, int pos, BuiltBand& out)>;

  Paginator(const Report& report, Document& doc, const LayoutProgress& progress, const NumberSymbols& symbols,
            const PreparedBand& pageHeader, const PreparedBand& pageFooter,
            const std::vector<PreparedBand>& groupHeaders, Build build)
      : r_(report),
        doc_(doc),
        progress_(progress),
        symbols_(symbols),
        pageHeader_(pageHeader),
        pageFooter_(pageFooter),
        groupHeaders_(groupHeaders),
        build_(std::move(build)) {}

  void startPage();
  void finishPage(bool last);
  // Finishes the page and starts the next, with the group headers that go on over it.
  void newPage();
  void place(BuiltBand& b);
  void placeBand(const PreparedBand& pb, int pos);
  // The page counts and "page N of M" texts; after the last page.
  void fillPageCounts();

  double room() const { return contentBottom_ - cursor_; }
  double freshRoom() const { return contentBottom_ - freshTop_; }  // on a new page, below its header
  bool pageHasBody() const { return pageHasBody_; }

  // The positions the page header (the next row) and footer (the last row printed) are built for.
  void setNextPos(int pos) { nextPos_ = pos; }
  void setLastPos(int pos) { lastPos_ = pos; }
  // Groups [0, n) go on over a new page: their headers are printed again there when they ask to be.
  void setReprintUpTo(int n) { reprintUpTo_ = n; }

 private:
  void printPageHeader();
  void printReprints();
  void placeAt(BuiltBand& b, double from, double to, double y);
  void resolvePageVariable(PageItem& item, int itemIndex);

  const Report& r_;
  Document& doc_;
  const LayoutProgress& progress_;
  const NumberSymbols& symbols_;
  const PreparedBand& pageHeader_;
  const PreparedBand& pageFooter_;
  const std::vector<PreparedBand>& groupHeaders_;
  Build build_;

  Page* page_ = nullptr;
  int pageNumber_ = 0;
  double cursor_ = 0;
  double contentBottom_ = 0;
  double freshTop_ = 0;
  bool pageHasBody_ = false;
  int lastPos_ = -1;
  int nextPos_ = 0;
  int reprintUpTo_ = 0;
  bool placingReprint_ = false;
  std::vector<std::pair<int, int>> pageCountItems_;  // (page, item)
};

}  // namespace report::engine
