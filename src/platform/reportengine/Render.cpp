/*
 * Sends a laid-out document through a paint backend one page at a time. One backend paints items
 * on a QPainter, converting millimetres to device units; the other only records them. render calls
 * beginDocument, then beginPage, drawItem for each item and endPage for each page in range, then
 * endDocument. The recording backend's line queries group recorded texts by page and vertical
 * position.
 */
#include "platform/reportengine/Render.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "platform/os/StopRequest.h"

namespace report {

void render(const Document& document, PaintBackend& backend, int first, int last) {
  const int count = document.pageCount();
  // Any last outside 0..count-1, the default -1 included, becomes the final page, and a negative
  // first becomes 0. An empty document gives last = -1, so no page is drawn, but beginDocument and
  // endDocument still run.
  if (last < 0 || last >= count) last = count - 1;
  first = std::max(0, first);
  backend.beginDocument(document);
  for (int p = first; p <= last; ++p) {
    os::throwIfStopped();  // a page at a time: stopped work ends here
    backend.beginPage(p);
    for (const PageItem& item : document.pages[p].items) backend.drawItem(item);
    backend.endPage(p);
  }
  backend.endDocument();
}

// ---- PainterBackend

PainterBackend::PainterBackend(QPainter& painter, double dpi, QPointF origin)
    : painter_(painter), scale_(dpi / 25.4), origin_(origin) {}

void PainterBackend::beginDocument(const Document& document) {
  document_ = &document;
  // The font cache is keyed by index into the document's font table, so it is cleared whenever a
  // new document starts.
  fonts_.clear();
  currentFont_ = -1;
  painter_.setRenderHint(QPainter::Antialiasing, true);
  painter_.setRenderHint(QPainter::TextAntialiasing, true);
  painter_.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

void PainterBackend::beginPage(int) { currentFont_ = -1; }

QRectF PainterBackend::toDevice(float x, float y, float w, float h) const {
  // scale_ is dpi/25.4, so at 254 dpi a 10 mm offset becomes 100 device units, added to origin_.
  return QRectF(origin_.x() + x * scale_, origin_.y() + y * scale_, w * scale_, h * scale_);
}

void PainterBackend::drawItem(const PageItem& item) {
  switch (item.kind) {
    case ItemKind::Text: {
      if (item.text.isEmpty()) return;
      // setFont is called only when the font index differs from the previous text item's. An index
      // past the document's font table falls back to a default FontSpec.
      if (currentFont_ != item.font) {
        auto it = fonts_.find(item.font);
        if (it == fonts_.end()) {
          const FontSpec fontSpec = item.font < document_->fonts.size() ? document_->fonts[item.font] : FontSpec();
          it = fonts_.emplace(item.font, QFont(fontSpec.toQFont(), painter_.device())).first;
        }
        painter_.setFont(it->second);
        currentFont_ = item.font;
      }
      painter_.setPen(QColor::fromRgba(item.color));
      painter_.drawText(toDevice(item.x, item.y, item.w, item.h),
                        int(item.alignment) | Qt::TextDontClip | Qt::TextSingleLine, item.text);
      break;
    }
    case ItemKind::Line: {
      QPen pen(QColor::fromRgba(item.color));
      // The width in mm is scaled, but never below 0.5 device unit, so a zero-width line still
      // shows; 0.1 mm at 72 dpi is about 0.28 and becomes 0.5.
      pen.setWidthF(std::max(0.5, item.penWidth * scale_));
      pen.setCapStyle(Qt::FlatCap);
      painter_.setPen(pen);
      const QRectF r = toDevice(item.x, item.y, item.w, item.h);
      painter_.drawLine(r.topLeft(), r.bottomRight());
      break;
    }
    case ItemKind::Rect:
    case ItemKind::RoundRect:
    case ItemKind::Ellipse: {
      if (item.penWidth > 0) {
        QPen pen(QColor::fromRgba(item.color));
        pen.setWidthF(std::max(0.5, item.penWidth * scale_));
        pen.setJoinStyle(Qt::MiterJoin);
        painter_.setPen(pen);
      } else {
        painter_.setPen(Qt::NoPen);
      }
      // A fill is drawn only when its alpha is non-zero, and the brush is reset after drawing so
      // later items are not filled.
      painter_.setBrush(qAlpha(item.fill) ? QBrush(QColor::fromRgba(item.fill)) : QBrush(Qt::NoBrush));
      const QRectF r = toDevice(item.x, item.y, item.w, item.h);
      if (item.kind == ItemKind::Rect)
        painter_.drawRect(r);
      else if (item.kind == ItemKind::Ellipse)
        painter_.drawEllipse(r);
      else
        painter_.drawRoundedRect(r, 2 * scale_, 2 * scale_);
      painter_.setBrush(Qt::NoBrush);
      break;
    }
    case ItemKind::Image:
      if (item.image >= 0 && item.image < int(document_->images.size()))
        painter_.drawImage(toDevice(item.x, item.y, item.w, item.h), document_->images[item.image]);
      break;
  }
}

QImage renderPage(const Document& document, int page, double dpi) {
  // The page size in mm becomes pixels, rounded up; a 210 mm width at 96 dpi is 793.7, giving 794
  // pixels.
  const QSize size(int(std::ceil(document.pageWidth / 25.4 * dpi)), int(std::ceil(document.pageHeight / 25.4 * dpi)));
  QImage image(size, QImage::Format_RGB32);
  const int dpm = int(std::lround(dpi / 0.0254));
  image.setDotsPerMeterX(dpm);
  image.setDotsPerMeterY(dpm);
  image.fill(Qt::white);
  if (page < 0 || page >= document.pageCount()) return image;
  QPainter painter(&image);
  PainterBackend backend(painter, dpi);
  render(document, backend, page, page);
  return image;
}

// ---- RecordingBackend

void RecordingBackend::beginPage(int page) {
  page_ = page;
  // pages is the highest page index seen plus one, so rendering only page 3 reports 4 pages.
  pages = std::max(pages, page + 1);
}

void RecordingBackend::drawItem(const PageItem& item) {
  Entry e;
  e.page = page_;
  e.kind = item.kind;
  e.text = item.text;
  e.rect = item.rect();
  if (document_ && item.font < document_->fonts.size()) e.font = document_->fonts[item.font];
  e.alignment = Qt::Alignment(item.alignment);
  e.color = QColor::fromRgba(item.color);
  e.fill = qAlpha(item.fill) ? QColor::fromRgba(item.fill) : QColor();
  e.penWidth = item.penWidth;
  e.numeric = item.numeric;
  e.number = item.number;
  entries.push_back(std::move(e));
}

std::vector<RecordingBackend::Entry> RecordingBackend::texts(int page) const {
  std::vector<Entry> out;
  for (const Entry& e : entries)
    if (e.kind == ItemKind::Text && !e.text.isEmpty() && (page < 0 || e.page == page)) out.push_back(e);
  return out;
}

std::vector<RecordingBackend::Line> RecordingBackend::lines(int page) const {
  std::vector<Entry> all = texts(page);
  std::stable_sort(all.begin(), all.end(), [](const Entry& a, const Entry& b) {
    if (a.page != b.page) return a.page < b.page;
    // Entries are sorted by page, then by top rounded to a tenth of a millimetre, then by left, so
    // the grouping loop below sees them in reading order.
    const long ya = std::lround(a.rect.top() * 10), yb = std::lround(b.rect.top() * 10);
    if (ya != yb) return ya < yb;
    return a.rect.left() < b.rect.left();
  });
  std::vector<Line> out;
  for (const Entry& e : all) {
    // A new line starts on a page change or when a top is more than 0.5 mm from the line's first
    // top. Tops 10.0, 10.4 and 10.9 give two lines, because each is compared with 10.0.
    if (out.empty() || out.back().page != e.page || std::fabs(e.rect.top() - out.back().top) > 0.5)
      out.push_back(Line{e.page, e.rect.top(), {}, {}});
    out.back().entries.push_back(e);
  }
  for (Line& line : out) {
    std::stable_sort(line.entries.begin(), line.entries.end(),
                     [](const Entry& a, const Entry& b) { return a.rect.left() < b.rect.left(); });
    for (const Entry& e : line.entries) line.texts << e.text;
  }
  return out;
}

QStringList RecordingBackend::lineTexts(int page) const {
  QStringList out;
  for (const Line& line : lines(page)) out << line.joined();
  return out;
}

}  // namespace report
