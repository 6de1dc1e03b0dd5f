/*
 * Searches a laid-out Document and groups its text into lines. find lists every case-insensitive
 * hit in page and item order. findNext resumes after a given hit, wrapping around the document.
 * lines gathers one page's non-empty text items into rows by their tops, left to right, and
 * writeXlsx builds its rows from it. textLines joins every page's lines.
 */
#include "platform/reportengine/Document.h"

#include <algorithm>
#include <cmath>

namespace report {

std::vector<Document::Hit> Document::find(const QString& text) const {
  std::vector<Hit> hits;
  if (text.isEmpty()) return hits;
  for (int p = 0; p < int(pages.size()); ++p) {
    const auto& items = pages[p].items;
    for (int i = 0; i < int(items.size()); ++i)
      if (items[i].kind == ItemKind::Text && items[i].text.contains(text, Qt::CaseInsensitive)) hits.push_back({p, i});
  }
  return hits;
}

Document::Hit Document::findNext(const QString& text, Hit from) const {
  if (text.isEmpty() || pages.empty()) return {};
  const int pageCountNow = int(pages.size());
  int p = from.page < 0 ? 0 : from.page;
  // Page -1 starts at the first item of the first page; otherwise the scan starts just after
  // `from`.
  int i = from.page < 0 ? 0 : from.item + 1;
  // pageCount + 1 passes revisit the starting page from item 0 after wrapping. For example, with 3
  // pages and from on page 1, it scans pages 1, 2, 0, 1, so hits before `from` on its own page are
  // found.
  for (int scanned = 0; scanned <= pageCountNow; ++scanned) {
    const auto& items = pages[p].items;
    for (; i < int(items.size()); ++i)
      if (items[i].kind == ItemKind::Text && items[i].text.contains(text, Qt::CaseInsensitive)) return {p, i};
    p = (p + 1) % pageCountNow;
    i = 0;
  }
  return {};
}

std::vector<Document::Line> Document::lines(int page) const {
  std::vector<Line> out;
  if (page < 0 || page >= int(pages.size())) return out;
  std::vector<const PageItem*> texts;
  for (const PageItem& item : pages[page].items)
    if (item.kind == ItemKind::Text && !item.text.isEmpty()) texts.push_back(&item);
  std::stable_sort(texts.begin(), texts.end(), [](const PageItem* a, const PageItem* b) {
    // Tops are compared in tenths of a millimetre, then left edges.
    const long ya = std::lround(a->y * 10), yb = std::lround(b->y * 10);
    if (ya != yb) return ya < yb;
    return a->x < b->x;
  });
  for (const PageItem* item : texts) {
    // Items whose tops are within half a millimetre share a line.
    if (out.empty() || std::fabs(item->y - out.back().top) > 0.5) out.push_back(Line{item->y, {}, {}});
    out.back().texts << item->text;
    out.back().items.push_back(item);
  }
  for (Line& line : out) {
    // The items of a line can differ by a tenth of a millimetre and so arrive ordered by top; this
    // re-sorts them by left edge.
    std::vector<int> order(line.items.size());
    for (int i = 0; i < int(order.size()); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return line.items[a]->x < line.items[b]->x; });
    Line sorted{line.top, {}, {}};
    for (int i : order) {
      sorted.texts << line.texts[i];
      sorted.items.push_back(line.items[i]);
    }
    line = sorted;
  }
  return out;
}

QStringList Document::textLines() const {
  QStringList out;
  for (int p = 0; p < int(pages.size()); ++p)
    for (const Line& line : lines(p)) out << line.texts.join(QStringLiteral(" | "));
  return out;
}

}  // namespace report
