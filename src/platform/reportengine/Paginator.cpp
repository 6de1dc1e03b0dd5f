/*
 * Places built bands on pages and keeps a cursor down the current page. startPage opens a page,
 * prints its header and reserves the footer's height; place puts a band at the cursor, starts a
 * new page for it, or cuts it into pieces; newPage finishes the current page, starts the next and
 * reprints the headers of open groups. Page numbers are resolved as each item is placed, while
 * page counts and "N of M" texts are recorded as page and item indexes and written by
 * fillPageCounts after the last page.
 */
#include "platform/reportengine/Paginator.h"

#include <algorithm>

#include "platform/core/Outcomes.h"
#include "platform/os/StopRequest.h"

namespace report::engine {

// A page number is formatted at once. Any other page variable is recorded by its 0-based page
// index and its index in the page's items, which stays valid because items are only appended.
void Paginator::resolvePageVariable(PageItem& item, int itemIndex) {
  if (!item.pageVariable) return;
  const auto variable = SystemVariable(item.pageVariable - 1);
  const QString& format = doc_.formats[item.format];
  if (variable == SystemVariable::PageNumber) {
    item.text = formatNumber(pageNumber_, format, symbols_);
    item.pageVariable = 0;
  } else {
    pageCountItems_.emplace_back(pageNumber_ - 1, itemIndex);
  }
}

void Paginator::placeAt(BuiltBand& b, double from, double to, double y) {
  PrintedBand printed;
  printed.name = b.pb->band->name();
  printed.kind = b.pb->band->kind();
  printed.group = b.pb->group;
  printed.row = b.row;
  printed.top = float(y);
  printed.height = float(std::min(to, b.height) - from);
  const int bandIndex = int(page_->bands.size());
  page_->bands.push_back(printed);
  // A whole band moves its items out; a piece copies them, since later pieces still need the band.
  // An item goes in the piece where its top lies, so an item crossing a cut prints whole there.
  const bool whole = from <= kEps && to >= b.height - kEps;
  for (PageItem& item : b.items) {
    if (!whole) {
      if (item.y < from - kEps || item.y >= to - kEps) continue;
    }
    PageItem placed = whole ? std::move(item) : item;
    placed.y = float(placed.y - from + y);
    placed.band = bandIndex;
    page_->items.push_back(std::move(placed));
    resolvePageVariable(page_->items.back(), int(page_->items.size()) - 1);
  }
  // Page headers, footers and reprinted group headers do not count as body, so a page holding only
  // them is not considered started when deciding on a new page.
  if (b.pb->band->kind() != BandKind::PageHeader && b.pb->band->kind() != BandKind::PageFooter && !placingReprint_)
    pageHasBody_ = true;
}

void Paginator::place(BuiltBand& b) {
  if (b.height <= contentBottom_ - cursor_ + kEps) {
    placeAt(b, 0, b.height, cursor_);
    cursor_ += b.height;
    return;
  }
  // A new page is tried only when the current one has body and the band fits a fresh page. If
  // reprinted headers then leave too little room, the band is split.
  if (pageHasBody_ && b.height <= freshRoom() + kEps) {
    newPage();
    if (b.height <= contentBottom_ - cursor_ + kEps) {
      placeAt(b, 0, b.height, cursor_);
      cursor_ += b.height;
      return;
    }
  }
  // Taller than a page: print it in pieces, cutting between text lines.
  double from = 0;
  for (int guard = 0; guard < 100000; ++guard) {
    // Every piece advances at least 1, so the loop moves on even when the cursor is past the
    // content bottom.
    const double available = std::max(1.0, contentBottom_ - cursor_);
    double cut = from + available;
    if (cut < b.height - kEps) {
      // The cut moves up to the top of a text that straddles it, starts after this piece and fits
      // the space. Example: available 100 from 0 cuts at 100; a text at 95 of height 10 moves the
      // cut to 95.
      for (const PageItem& item : b.items)
        if (item.kind == ItemKind::Text && item.y < cut - kEps && item.y + item.h > cut + kEps && item.y > from + kEps &&
            item.h <= available)
          cut = std::min(cut, double(item.y));
    } else {
      cut = b.height;
    }
    placeAt(b, from, cut, cursor_);
    cursor_ += cut - from;
    from = cut;
    if (from >= b.height - kEps) break;
    newPage();
  }
}

void Paginator::placeBand(const PreparedBand& pb, int pos) {
  if (!pb.visible) return;
  BuiltBand b;
  build_(pb, pos, b);
  place(b);
}

void Paginator::printPageHeader() {
  const Band& header = *pageHeader_.band;
  if (!pageHeader_.visible) return;
  if (pageNumber_ == 1 && !header.printOnFirstPage) return;
  BuiltBand b;
  build_(pageHeader_, nextPos_, b);
  placeAt(b, 0, b.height, cursor_);
  cursor_ += b.height;
}

void Paginator::printReprints() {
  placingReprint_ = true;
  const int groupCount = int(groupHeaders_.size());
  for (int g = 0; g < reprintUpTo_ && g < groupCount; ++g) {
    if (!r_.groups()[g]->reprintHeader || !groupHeaders_[g].visible) continue;
    BuiltBand b;
    build_(groupHeaders_[g], nextPos_, b);
    if (b.height > contentBottom_ - cursor_ + kEps) break;
    placeAt(b, 0, b.height, cursor_);
    cursor_ += b.height;
  }
  placingReprint_ = false;
}

void Paginator::startPage() {
  // The progress is told the count of pages done before the new page is added; stopping or a false
  // answer throws before anything changes.
  os::throwIfStopped();  // a page at a time: stopped work ends here
  if (progress_ && !progress_(int(doc_.pages.size()))) throw OperationAborted();
  doc_.pages.emplace_back();
  page_ = &doc_.pages.back();
  ++pageNumber_;
  pageHasBody_ = false;
  cursor_ = r_.page.marginTop;
  // The footer's height is reserved whenever that band is visible, even on a page where
  // printOnFirstPage or printOnLastPage later keeps it off.
  const double footer = pageFooter_.visible ? pageFooter_.band->height : 0.0;
  contentBottom_ = r_.page.height() - r_.page.marginBottom - footer;
  printPageHeader();
  freshTop_ = r_.page.marginTop + (pageHeader_.visible ? pageHeader_.band->height : 0.0);
}

void Paginator::finishPage(bool last) {
  if (!page_ || !pageFooter_.visible) return;
  const Band& footer = *pageFooter_.band;
  if (pageNumber_ == 1 && !footer.printOnFirstPage) return;
  if (last && !footer.printOnLastPage) return;
  BuiltBand b;
  build_(pageFooter_, lastPos_, b);
  placeAt(b, 0, b.height, r_.page.height() - r_.page.marginBottom - footer.height);
}

void Paginator::newPage() {
  finishPage(false);
  startPage();
  printReprints();
}

void Paginator::fillPageCounts() {
  const int count = int(doc_.pages.size());
  for (const auto& [pageIndex, itemIndex] : pageCountItems_) {
    PageItem& item = doc_.pages[pageIndex].items[itemIndex];
    const QString& format = doc_.formats[item.format];
    if (SystemVariable(item.pageVariable - 1) == SystemVariable::PageCount) {
      item.text = formatNumber(count, format, symbols_);
    } else {
      // %1 is the page's 1-based number and %2 the page count.
      QString text = format.isEmpty() ? QStringLiteral("Página %1 de %2") : format;
      item.text = text.replace(QLatin1String("%1"), QString::number(pageIndex + 1))
                      .replace(QLatin1String("%2"), QString::number(count));
    }
    item.pageVariable = 0;
  }
}

}  // namespace report::engine
