/*
 * Turns a Report into a Document: the rows are put in print order and every total is computed
 * before anything is placed, then each band is prepared once, built for each row position and
 * handed to a Paginator that places it on pages. The Engine owns the Document while it is filled;
 * fonts, formats and images are pooled in it and page items point to them by index. run() prepares
 * every band, computes totals, then walks the rows closing group footers, opening group headers
 * kept with their first detail, and placing details; the last footers and summary follow, and page
 * counts are filled in at the end. build() is given to the Paginator as a callback, so page
 * headers, footers and reprinted group headers are built for whatever position the Paginator is
 * told.
 */
#include "platform/reportengine/Layout.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <memory>

#include "platform/reportengine/Format.h"
#include "platform/reportengine/LayoutBands.h"
#include "platform/reportengine/Paginator.h"
#include "platform/reportengine/RowOrder.h"
#include "platform/reportengine/TextMeasurer.h"
#include "platform/reportengine/TotalsPass.h"

namespace report {

namespace {

using namespace engine;

// The layout of one report: its rows in print order (RowOrder), every total worked out ahead (TotalsPass),
// each band built for its position here, with its texts measured (TextMeasurer) and wrapped, and the
// built bands put on pages (Paginator).
class Engine {
 public:
  // totals_ is constructed from rows_, which works only because rows_ is declared before totals_;
  // reordering those fields would hand TotalsPass an unbuilt RowOrder.
  Engine(const Report& report, const LayoutProgress& progress)
      : r_(report), progress_(progress), rows_(orderRows(report)), totals_(report, rows_) {}
  Document run();

 private:
  const Report& r_;
  const LayoutProgress& progress_;
  Document doc_;
  RowOrder rows_;
  TotalsPass totals_;
  // Made on first use by measurer(), so a layout whose texts never wrap or contain line breaks
  // never constructs one.
  std::unique_ptr<TextMeasurer> measurer_;
  NumberSymbols symbols_;

  // The Paginator keeps references to pageHeader_, pageFooter_ and headers_, so these must not be
  // moved or resized once it exists; headers_ is sized before the Paginator is made.
  PreparedBand title_, pageHeader_, detail_, summary_, pageFooter_;
  std::vector<PreparedBand> headers_, footers_;

  int fontIndex(const FontSpec& f);
  int formatIndex(const QString& format);
  TextMeasurer& measurer() {
    if (!measurer_) measurer_ = std::make_unique<TextMeasurer>();
    return *measurer_;
  }

  void prepareBand(PreparedBand& pb, const Band& band, int group);
  QVariant dataValue(const PreparedItem& pc, int pos) const;
  QString textOf(const PreparedItem& pc, int pos, bool& numeric, double& number);
  void build(const PreparedBand& pb, int pos, BuiltBand& out);
  void emitText(const PreparedItem& pc, const QRectF& rect, const QString& text, bool numeric, double number,
                std::vector<PageItem>& out);
};

// Linear search with deduplication: components with equal fonts share one index. Index 0 is the
// default FontSpec that run() pushes before any band is prepared.
int Engine::fontIndex(const FontSpec& f) {
  for (int i = 0; i < int(doc_.fonts.size()); ++i)
    if (doc_.fonts[i] == f) return i;
  doc_.fonts.push_back(f);
  return int(doc_.fonts.size()) - 1;
}

// An empty picture maps to 0 without a search; any other is appended only when new, so equal
// pictures share one index.
int Engine::formatIndex(const QString& format) {
  if (format.isEmpty()) return 0;
  const int i = int(doc_.formats.indexOf(format));
  if (i >= 0) return i;
  doc_.formats << format;
  return int(doc_.formats.size()) - 1;
}

// Resolves once per band whatever does not depend on the row: font and format indexes, pipeline
// and field index, total slot and static image. A hidden or zero-height band is left with no items
// and visible false, which every caller checks before building it; hidden components are dropped
// here, so build never sees them.
void Engine::prepareBand(PreparedBand& pb, const Band& band, int group) {
  pb.band = &band;
  pb.group = group;
  pb.visible = band.visible && band.height > kEps;
  if (!pb.visible) return;
  for (const auto& cp : band.components()) {
    const Component& c = *cp;
    if (!c.visible) continue;
    PreparedItem p;
    p.c = &c;
    p.font = fontIndex(c.font);
    p.format = formatIndex(c.displayFormat);
    switch (c.kind()) {
      case ComponentKind::DataField:
      case ComponentKind::Memo:
      case ComponentKind::Image:
        if (!c.field.trimmed().isEmpty()) {
          // A blank pipeline name means the main data pipeline. A name the report does not know
          // gives a null pipeline and field -1, so dataValue returns a null variant for it.
          p.pipeline = c.pipeline.trimmed().isEmpty() ? rows_.data : r_.pipeline(c.pipeline.trimmed());
          // Decides in dataValue whether the value follows the printed row or always comes from
          // the first row.
          p.mainPipeline = p.pipeline && p.pipeline == rows_.data;
          p.field = p.pipeline ? p.pipeline->fieldIndex(c.field.trimmed()) : -1;
        }
        // Only an image with no field is pooled here; an image bound to a field is decoded per row
        // in build.
        if (c.kind() == ComponentKind::Image && c.field.trimmed().isEmpty() && !c.image.isNull()) {
          doc_.images.push_back(c.image);
          p.image = int(doc_.images.size()) - 1;
        }
        break;
      case ComponentKind::Total:
        // The slot depends on the band's group as well as the component; bands outside groups pass
        // -1.
        p.total = totals_.slot(c, group);
        break;
      default:
        break;
    }
    pb.items.push_back(p);
  }
}

// For the main pipeline the value comes from the row at this print position, and a negative row
// gives null. Any other pipeline always answers with its first row whatever the position, or null
// when it has no rows.
QVariant Engine::dataValue(const PreparedItem& pc, int pos) const {
  if (!pc.pipeline || pc.field < 0) return {};
  if (pc.mainPipeline) {
    const int row = rows_.rowAt(pos);
    return row < 0 ? QVariant() : pc.pipeline->value(row, pc.field);
  }
  return pc.pipeline->rowCount() > 0 ? pc.pipeline->value(0, pc.field) : QVariant();
}

// Returns the printed text and reports through numeric and number whether the value is a number.
// number is written only when numeric is set to true.
QString Engine::textOf(const PreparedItem& pc, int pos, bool& numeric, double& number) {
  const Component& c = *pc.c;
  numeric = false;
  switch (c.kind()) {
    case ComponentKind::Label:
      return c.text;
    case ComponentKind::Memo:
      if (c.field.trimmed().isEmpty()) return c.text;
      return formatValue(dataValue(pc, pos), {}, r_.locale);
    case ComponentKind::DataField: {
      const QVariant v = dataValue(pc, pos);
      if (isNumeric(v)) {
        numeric = true;
        number = v.toDouble();
      }
      return formatValue(v, c.displayFormat, r_.locale, c.blankWhenZero);
    }
    case ComponentKind::Total: {
      double v = 0;
      // A total with no value prints nothing and is not numeric. A blank-when-zero total that is
      // exactly zero also prints nothing, but stays numeric with number 0.
      if (!totals_.value(pc.total, pos, v)) return {};
      numeric = true;
      number = v;
      if (c.blankWhenZero && v == 0.0) return {};
      return formatNumber(v, c.displayFormat, symbols_);
    }
    case ComponentKind::SystemField:
      switch (c.variable) {
        case SystemVariable::PrintDate:
          // printedAt is fixed once in run(), so every page shows the same moment. A blank picture
          // falls back to a default date, time or date-time picture.
          return formatDateTime(doc_.printedAt, c.displayFormat.isEmpty() ? "dd/mm/yyyy" : c.displayFormat,
                                r_.locale);
        case SystemVariable::PrintTime:
          return formatDateTime(doc_.printedAt, c.displayFormat.isEmpty() ? "hh:nn" : c.displayFormat, r_.locale);
        case SystemVariable::PrintDateTime:
          return formatDateTime(doc_.printedAt, c.displayFormat.isEmpty() ? "dd/mm/yyyy hh:nn" : c.displayFormat,
                                r_.locale);
        default:
          // Page variables are marked by emitText and given their text by the Paginator.
          return {};  // filled in when placed on its page
      }
    default:
      return {};
  }
}

// pageVariable stores the variable plus one so that 0 means none; the Paginator subtracts one
// again when it resolves it.
void Engine::emitText(const PreparedItem& pc, const QRectF& rect, const QString& text, bool numeric, double number,
                      std::vector<PageItem>& out) {
  PageItem item;
  item.kind = ItemKind::Text;
  item.font = std::uint16_t(pc.font);
  item.format = std::uint16_t(pc.format);
  item.alignment = std::uint16_t(pc.c->alignment);
  item.color = pc.c->color.rgba();
  item.x = float(rect.x());
  item.y = float(rect.y());
  item.w = float(rect.width());
  item.h = float(rect.height());
  item.numeric = numeric;
  item.number = number;
  item.text = text;
  if (pc.c->kind() == ComponentKind::SystemField) {
    switch (pc.c->variable) {
      case SystemVariable::PageNumber:
      case SystemVariable::PageCount:
      case SystemVariable::PageNofM:
        item.pageVariable = std::uint8_t(1 + int(pc.c->variable));
        break;
      default:
        break;
    }
  }
  out.push_back(std::move(item));
}

// Lays out every item of the band for one position, with y relative to the band's top. out may be
// reused between calls, which is why its items are cleared first.
void Engine::build(const PreparedBand& pb, int pos, BuiltBand& out) {
  out.pb = &pb;
  out.row = rows_.rowAt(pos);
  out.items.clear();
  const Band& band = *pb.band;
  const double left = r_.page.marginLeft;

  // Texts first. A wrapping text that needs more lines than its box holds grows by the difference, and
  // that growth moves down whatever stands below it in its columns and grows the band, however much room
  // the band's design height had left.
  struct TextPart {
    QString text;
    QStringList lines;  // empty: one line in the component's rectangle
    double lineHeight = 0;
    bool numeric = false;
    double number = 0;
  };
  const size_t count = pb.items.size();
  std::vector<TextPart> parts(count);
  std::vector<double> extra(count, 0.0);  // how much taller the text's box must be
  for (size_t i = 0; i < count; ++i) {
    const PreparedItem& pc = pb.items[i];
    const Component& c = *pc.c;
    if (!c.printsText()) continue;
    TextPart& part = parts[i];
    part.text = textOf(pc, pos, part.numeric, part.number);
    // A text that neither wraps nor contains line breaks keeps its lines empty and prints as one
    // item in its design rectangle.
    const bool multiLine = part.text.contains('\n') || part.text.contains('\r');
    if (!c.wordWrap && !multiLine) continue;
    QString text = part.text;
    // CRLF is turned into LF before lone CR, so "a\r\nb\rc" splits into three paragraphs and not
    // four.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
    const QStringList paragraphs = text.split('\n');
    TextMeasurer& m = measurer();
    for (const QString& paragraph : paragraphs) {
      if (c.wordWrap)
        part.lines += m.wrap(paragraph, pc.font, c.font, c.width);
      else
        part.lines << paragraph;
    }
    while (part.lines.size() > 1 && part.lines.back().isEmpty()) part.lines.removeLast();
    part.lineHeight = m.lineHeight(pc.font, c.font);
    // One line keeps the design height even when the font's line spacing is a little taller.
    if (c.wordWrap && part.lines.size() > 1) extra[i] = std::max(0.0, part.lines.size() * part.lineHeight - c.height);
  }
  // What stands wholly below a growing text and shares some of its width moves down with it (in chains).
  std::vector<size_t> fromTop(count);
  for (size_t i = 0; i < count; ++i) fromTop[i] = i;
  // Going through items from the top down lets pushes chain: an item pushed by 3.5 that itself
  // grows by 2 pushes the items below it by 5.5.
  std::stable_sort(fromTop.begin(), fromTop.end(),
                   [&pb](size_t a, size_t b) { return pb.items[a].c->top < pb.items[b].c->top; });
  std::vector<double> push(count, 0.0);
  for (size_t i : fromTop) {
    const double moves = push[i] + extra[i];
    if (moves <= 0) continue;
    const Component& above = *pb.items[i].c;
    for (size_t j = 0; j < count; ++j) {
      const Component& below = *pb.items[j].c;
      // Below means its top is at or under the growing item's bottom; touching horizontal edges do
      // not count as overlap.
      if (j == i || below.top < above.top + above.height - kEps) continue;
      if (below.left >= above.left + above.width - kEps || above.left >= below.left + below.width - kEps) continue;
      push[j] = std::max(push[j], moves);
    }
  }
  double growth = 0;
  double height = band.height;
  for (size_t j = 0; j < count; ++j) {
    const Component& c = *pb.items[j].c;
    // An item that does not move is skipped, so a design that already reaches past the band does
    // not by itself make the band taller.
    if (push[j] + extra[j] <= 0) continue;  // where it was designed, even if it reaches past the band
    growth = std::max(growth, push[j] + extra[j]);
    height = std::max(height, c.top + push[j] + c.height + extra[j]);
  }
  // The band grows by at least the largest movement. Example: band 20 with a text at top 2, height
  // 10, growing by 5 ends at 17, yet the band becomes 25 and growth 5; an item ending at 27 would
  // make it 27 and growth 7.
  height = std::max(height, band.height + growth);
  growth = height - band.height;
  out.height = height;

  for (size_t i = 0; i < count; ++i) {
    const PreparedItem& pc = pb.items[i];
    const Component& c = *pc.c;
    QRectF rect(left + c.left, c.top, c.width, c.height);
    // A shifting item moves by the band's whole growth or by its own push, whichever is larger; a
    // stretching item takes whatever growth is left below that offset.
    const double offset = c.shiftWithBand ? std::max(push[i], growth) : push[i];
    rect.translate(0, offset);
    if (c.stretchWithBand) rect.setHeight(rect.height() + std::max(0.0, growth - offset));
    const TextPart& part = parts[i];
    // A wrapped text's box is at least as tall as its lines, plus any stretch left beyond its own
    // growth.
    if (c.printsText() && c.wordWrap && part.lines.size() > 1)
      rect.setHeight(std::max(c.height, part.lines.size() * part.lineHeight) +
                     (c.stretchWithBand ? std::max(0.0, growth - offset - extra[i]) : 0));

    switch (c.kind()) {
      case ComponentKind::Label:
      case ComponentKind::DataField:
      case ComponentKind::Total:
      case ComponentKind::Memo:
      case ComponentKind::SystemField: {
        // The fill is pushed before the text so the text draws over it; a fully transparent or
        // invalid background adds nothing.
        if (c.background.isValid() && c.background.alpha() > 0) {
          PageItem fill;
          fill.kind = ItemKind::Rect;
          fill.fill = c.background.rgba();
          fill.x = float(rect.x()), fill.y = float(rect.y()), fill.w = float(rect.width()), fill.h = float(rect.height());
          out.items.push_back(fill);
        }
        // An empty text adds no item except for a system field, whose page variable still needs an
        // item to be filled later.
        if (part.lines.isEmpty()) {
          if (!part.text.isEmpty() || c.kind() == ComponentKind::SystemField)
            emitText(pc, rect, part.text, part.numeric, part.number, out.items);
        } else {
          const Qt::Alignment horizontal = c.alignment & Qt::AlignHorizontal_Mask;
          for (int l = 0; l < part.lines.size(); ++l) {
            // A blank line prints nothing but still takes up its line's height, because each
            // line's y comes from its index. Line items carry no number, and each keeps only the
            // horizontal alignment, set to top in a box exactly one line high.
            if (part.lines[l].isEmpty()) continue;
            const QRectF lineRect(rect.x(), rect.y() + l * part.lineHeight, rect.width(), part.lineHeight);
            emitText(pc, lineRect, part.lines[l], false, 0, out.items);
            out.items.back().alignment = std::uint16_t(horizontal | Qt::AlignTop);
          }
        }
        if (c.border) {
          PageItem frame;
          frame.kind = ItemKind::Rect;
          frame.color = c.color.rgba();
          // A pen width of zero or less draws 0.2 wide for borders and lines.
          frame.penWidth = float(c.penWidth > 0 ? c.penWidth : 0.2);
          frame.x = float(rect.x()), frame.y = float(rect.y()), frame.w = float(rect.width()), frame.h = float(rect.height());
          out.items.push_back(frame);
        }
        break;
      }
      case ComponentKind::Line: {
        PageItem line;
        line.kind = ItemKind::Line;
        line.color = c.color.rgba();
        line.penWidth = float(c.penWidth > 0 ? c.penWidth : 0.2);
        switch (c.linePosition) {
          case LinePosition::Top: line.x = float(rect.left()), line.y = float(rect.top()), line.w = float(rect.width()); break;
          case LinePosition::Bottom: line.x = float(rect.left()), line.y = float(rect.bottom()), line.w = float(rect.width()); break;
          case LinePosition::Left: line.x = float(rect.left()), line.y = float(rect.top()), line.h = float(rect.height()); break;
          case LinePosition::Right: line.x = float(rect.right()), line.y = float(rect.top()), line.h = float(rect.height()); break;
        }
        out.items.push_back(line);
        break;
      }
      case ComponentKind::Shape: {
        PageItem shape;
        // Any shape other than an ellipse or a round rectangle is drawn as a rectangle.
        shape.kind = c.shape == ShapeType::Ellipse ? ItemKind::Ellipse
                                                   : (c.shape == ShapeType::RoundRect ? ItemKind::RoundRect : ItemKind::Rect);
        shape.color = c.color.rgba();
        shape.penWidth = float(std::max(0.0, c.penWidth));
        shape.fill = c.background.isValid() ? c.background.rgba() : 0;
        shape.x = float(rect.x()), shape.y = float(rect.y()), shape.w = float(rect.width()), shape.h = float(rect.height());
        out.items.push_back(shape);
        break;
      }
      case ComponentKind::Image: {
        int index = pc.image;
        // A field image is decoded for each row and each row appends its own copy to the pool. An
        // image of unreadable size, or wider or taller than 10000 pixels, is not decoded and
        // prints nothing.
        if (index < 0 && pc.field >= 0) {
          const QVariant v = dataValue(pc, pos);
          const QByteArray bytes = v.toByteArray();
          if (!bytes.isEmpty()) {
            QBuffer buffer;
            buffer.setData(bytes);
            QImageReader reader(&buffer);
            QImage img;
            if (reader.size().isValid() && reader.size().width() <= 10000 && reader.size().height() <= 10000)
              img = reader.read();
            if (!img.isNull()) {
              doc_.images.push_back(img);
              index = int(doc_.images.size()) - 1;
            }
          }
        }
        if (index < 0) break;
        PageItem image;
        image.kind = ItemKind::Image;
        image.image = index;
        QRectF target = rect;
        // The image is scaled to fit and anchored at the top left: a 200 by 100 image in a 50 by
        // 50 box prints 50 by 25 at the box's top.
        if (c.keepAspect) {
          const QSizeF size = QSizeF(doc_.images[index].size()).scaled(rect.size(), Qt::KeepAspectRatio);
          target = QRectF(rect.topLeft(), size);
        }
        image.x = float(target.x()), image.y = float(target.y()), image.w = float(target.width()), image.h = float(target.height());
        out.items.push_back(image);
        break;
      }
    }
  }
}

// The default font goes in first so it gets index 0, and symbols_ is set before the Paginator
// takes a reference to it.
Document Engine::run() {
  doc_.pageWidth = r_.page.width();
  doc_.pageHeight = r_.page.height();
  doc_.landscape = r_.page.landscape;
  doc_.reportName = r_.name;
  doc_.printedAt = QDateTime::currentDateTime();
  doc_.fonts.push_back(FontSpec());
  symbols_ = NumberSymbols::of(r_.locale);

  const int groupCount = rows_.groupCount;
  const int n = rows_.rows;
  prepareBand(title_, r_.title(), -1);
  prepareBand(pageHeader_, r_.pageHeader(), -1);
  prepareBand(detail_, r_.detail(), -1);
  prepareBand(summary_, r_.summary(), -1);
  prepareBand(pageFooter_, r_.pageFooter(), -1);
  headers_.resize(groupCount);
  footers_.resize(groupCount);
  for (int g = 0; g < groupCount; ++g) {
    prepareBand(headers_[g], r_.groups()[g]->header(), g);
    prepareBand(footers_[g], r_.groups()[g]->footer(), g);
  }
  // Runs after every prepareBand, so it sees each total slot requested while the bands were
  // prepared.
  totals_.compute();

  Paginator pages(r_, doc_, progress_, symbols_, pageHeader_, pageFooter_, headers_,
                  [this](const PreparedBand& pb, int pos, BuiltBand& out) { build(pb, pos, out); });
  // With no rows, NoPages returns no pages and BlankPage returns one empty page with no header,
  // footer or page counts. BlankReport prints the title and summary built for position -1.
  if (n == 0) {
    switch (r_.noData) {
      case NoDataBehavior::NoPages:
        return std::move(doc_);
      case NoDataBehavior::BlankPage:
        doc_.pages.emplace_back();
        return std::move(doc_);
      case NoDataBehavior::BlankReport:
        break;
    }
    pages.setNextPos(-1);
    pages.setLastPos(-1);
    pages.startPage();
    pages.placeBand(title_, -1);
    pages.placeBand(summary_, -1);
    pages.finishPage(true);
  } else {
    pages.setNextPos(0);
    pages.startPage();
    pages.placeBand(title_, 0);
    std::vector<BuiltBand> chain;
    BuiltBand detailBuilt;
    bool detailReady = false;
    for (int pos = 0; pos < n; ++pos) {
      // A level below groupCount means groups from that level inward break at this row. Their
      // footers close innermost first and are built for the previous row, the last one of the
      // group that is closing.
      const int level = rows_.breakLevel[pos];
      if (pos > 0 && level < groupCount) {
        for (int g = groupCount - 1; g >= level; --g) {
          // While footer g is placed, only the groups outside it are still open, so only their
          // headers are reprinted if the footer moves to a new page.
          pages.setReprintUpTo(g);
          pages.placeBand(footers_[g], pos - 1);
        }
      }
      pages.setNextPos(pos);
      if (level < groupCount) {
        bool wantsPage = false;
        // A break starts a new page when any breaking group asks for one, but never before the
        // first row or on a page with no body yet, so no blank page appears.
        for (int g = level; g < groupCount; ++g) wantsPage = wantsPage || r_.groups()[g]->newPage;
        if (pos > 0 && wantsPage && pages.pageHasBody()) {
          pages.setReprintUpTo(level);
          pages.newPage();
        }
        // The headers that open here stay on one page with the first row that follows them.
        chain.clear();
        // Keeps the headers with the first detail row. Example: room 30, headers 20 and detail 15
        // make 35, which does not fit; with 200 free on a fresh page a new page is started. If
        // they would not fit on a fresh page either, they are placed where they are.
        double chainHeight = 0;
        for (int g = level; g < groupCount; ++g) {
          if (!headers_[g].visible) continue;
          chain.emplace_back();
          build(headers_[g], pos, chain.back());
          chainHeight += chain.back().height;
        }
        if (!chain.empty()) {
          double next = 0;
          if (detail_.visible) {
            // The detail is built once here and reused below through detailReady.
            build(detail_, pos, detailBuilt);
            detailReady = true;
            next = detailBuilt.height;
          }
          if (pages.pageHasBody() && chainHeight + next > pages.room() + kEps &&
              chainHeight + next <= pages.freshRoom() + kEps) {
            pages.setReprintUpTo(level);
            pages.newPage();
          }
          pages.setReprintUpTo(level);
          for (BuiltBand& b : chain) pages.place(b);
        }
      }
      // Once the detail row is placed, every group is open, so all headers that ask for it are
      // reprinted on a page the detail starts.
      pages.setReprintUpTo(groupCount);
      if (detail_.visible) {
        if (!detailReady) build(detail_, pos, detailBuilt);
        pages.place(detailBuilt);
      }
      detailReady = false;
      // lastPos is what the page footer is built for; nextPos is what a page header started by a
      // later band is built for.
      pages.setLastPos(pos);
      if (pos + 1 < n) pages.setNextPos(pos + 1);
    }
    for (int g = groupCount - 1; g >= 0; --g) {
      pages.setReprintUpTo(g);
      pages.placeBand(footers_[g], n - 1);
    }
    // No group is open over the summary, so no group header is reprinted above it.
    pages.setReprintUpTo(0);
    pages.placeBand(summary_, n - 1);
    pages.finishPage(true);
  }

  // Page counts are known only now.
  pages.fillPageCounts();
  return std::move(doc_);
}

}  // namespace

Document layout(const Report& report, const LayoutProgress& progress) { return Engine(report, progress).run(); }

}  // namespace report
