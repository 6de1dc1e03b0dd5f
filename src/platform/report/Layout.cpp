/*
 * Turns a Report into a Document of positioned page items. run() first fixes the row order and
 * where each group breaks, resolves each band's visible components once into Prepared entries, and
 * computes every total over all rows before placing anything, so a group header can show its
 * group's total. It then walks the positions: footers of closing groups innermost first, opening
 * headers kept with their first detail row, the detail, then the last footers and the summary.
 * place() starts a new page or splits a band when room runs out, newPage reprints continuing group
 * headers, and page counts are filled in after the last page.
 */
#include "platform/report/Layout.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImageReader>
#include <QPartialOrdering>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "platform/core/Outcomes.h"
#include "platform/os/StopRequest.h"
#include "platform/report/Format.h"

namespace report {

namespace {

// Text is measured on a 1200 dpi image so that widths match the resolution the PDF is written
// with; toMm converts back, e.g. 1200 px is 25.4 mm.
constexpr double kMeasureDpi = 1200.0;
// Tolerance in millimetres for comparing positions and heights, so that rounding does not push a
// band that fits exactly onto the next page.
constexpr double kEps = 1e-6;

// ---- Columns: a field's values read once, typed, for sorting and group breaks.

struct Column {
  // readColumn decides the kind once for the whole column: Number when every non-null value is
  // numeric, Text when every one is a string, Other otherwise; only the matching vector is filled.
  enum Kind { Number, Text, Other } kind = Number;
  std::vector<double> num;
  std::vector<QString> str;
  std::vector<QVariant> var;
  std::vector<char> null;

  int compare(int a, int b) const {
    // Nulls sort first: a null a against a non-null b gives 0 - 1 = -1; two nulls compare equal.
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
        // When Qt cannot order the two values, for instance of different types, their text
        // decides, so the sort still gets an answer for every pair.
        return QString::compare(var[a].toString(), var[b].toString());
      }
    }
    return 0;
  }
  bool equal(int a, int b) const {
    // Two nulls are equal, a null and a value never, so a group breaks between an empty key and a
    // filled one.
    if (null[a] || null[b]) return null[a] == null[b];
    switch (kind) {
      case Number: return num[a] == num[b];
      case Text: return str[a] == str[b];
      case Other: return compare(a, b) == 0;
    }
    return true;
  }
};

// Reads every row of the field once, then converts to doubles or strings when the whole column
// allows it, so the sort and the break detection compare plain values. A column of nulls only
// counts as Number.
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
    // A null row gets 0.0 only as a filler; compare and equal look at the null flag first.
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

// A sort or break field that is not in the pipeline stops the whole layout with an AppError naming
// `what`, the field and the pipeline.
int requireField(const Pipeline& p, const QString& field, const QString& what) {
  const int i = p.fieldIndex(field);
  if (i < 0)
    throw AppError(QStringLiteral("%1: o campo %2 não existe nos dados %3.").arg(what, field, p.name()));
  return i;
}

// ---- Text measurement at the resolution the PDF is written with.

class Measurer {
 public:
  // Font metrics need the graphical platform, hence the check; the 1x1 image only carries the
  // resolution fonts and layouts read: 1200 / 0.0254 gives about 47244 dots per metre.
  Measurer() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
      throw AppError(QStringLiteral("O relatório precisa de uma aplicação gráfica para medir textos."));
    device_ = QImage(1, 1, QImage::Format_ARGB32);
    const int dpm = int(std::lround(kMeasureDpi / 0.0254));
    device_.setDotsPerMeterX(dpm);
    device_.setDotsPerMeterY(dpm);
  }

  struct Font {
    QFont font;
    std::unique_ptr<QFontMetricsF> metrics;
  };

  // Cached by the document's font index, so each distinct FontSpec gets one QFont and one
  // QFontMetricsF for the whole report; the index is the key, so callers pass the matching pair.
  Font& font(int index, const FontSpec& fontSpec) {
    auto it = fonts_.find(index);
    if (it != fonts_.end()) return it->second;
    Font f;
    f.font = QFont(fontSpec.toQFont(), &device_);
    f.metrics = std::make_unique<QFontMetricsF>(f.font, &device_);
    return fonts_.emplace(index, std::move(f)).first->second;
  }

  double lineHeight(int index, const FontSpec& fontSpec) { return toMm(font(index, fontSpec).metrics->lineSpacing()); }

  // The lines a paragraph breaks into at `widthMm`.
  QStringList wrap(const QString& paragraph, int index, const FontSpec& fontSpec, double widthMm) {
    QStringList lines;
    // An empty paragraph still yields one empty line, so blank lines between paragraphs keep their
    // height.
    if (paragraph.isEmpty()) {
      lines << QString();
      return lines;
    }
    Font& f = font(index, fontSpec);
    QTextLayout layout(paragraph, f.font, &device_);
    QTextOption option;
    // Words that fit stay whole; a word longer than the width is broken anywhere, so every
    // character lands on some line.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    // Width in device pixels: 50 mm gives 50 / 25.4 * 1200, about 2362; at least 1 so a zero width
    // still lays out text.
    const double width = std::max(1.0, widthMm / 25.4 * kMeasureDpi);
    for (;;) {
      QTextLine line = layout.createLine();
      if (!line.isValid()) break;
      line.setLineWidth(width);
      QString text = paragraph.mid(line.textStart(), line.textLength());
      while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
      lines << text;
    }
    layout.endLayout();
    return lines;
  }

  static double toMm(double px) { return px * 25.4 / kMeasureDpi; }

 private:
  QImage device_;
  std::unordered_map<int, Font> fonts_;
};

// ---- Prepared report: what every band needs, resolved once.

struct TotalSlot {
  Pipeline* pipeline = nullptr;
  int field = -1;
  TotalFunction function = TotalFunction::Sum;
  int level = -1;  // group index whose breaks restart it; -1 = the whole report
  bool running = false;
  std::vector<double> values;  // per instance of the level (ahead) or per printed position (running)
  // 0 where Min, Max or Average saw no non-null value; nothing is printed for that index.
  std::vector<char> valid;
};

struct Prepared {
  const Component* c = nullptr;
  int font = 0;
  int format = 0;
  Pipeline* pipeline = nullptr;  // data kinds; nullptr when the pipeline is missing
  bool mainPipeline = false;
  int field = -1;
  int total = -1;  // TotalSlot index
  int image = -1;  // static image index
};

struct PreparedBand {
  const Band* band = nullptr;
  int group = -1;
  std::vector<Prepared> items;
  // False when the band is hidden or has no height; its items then stay empty and placeBand skips
  // it.
  bool visible = false;
};

struct Built {
  const PreparedBand* pb = nullptr;
  int row = -1;
  // The design height, grown by texts that wrap past their boxes.
  double height = 0;
  std::vector<PageItem> items;  // y relative to the band's top
};

class Engine {
 public:
  Engine(const Report& report, const LayoutProgress& progress) : r_(report), progress_(progress) {}
  Document run();

 private:
  const Report& r_;
  const LayoutProgress& progress_;
  Document doc_;
  Pipeline* data_ = nullptr;
  int n_ = 0;
  int groupCount_ = 0;
  std::vector<int> order_;       // position -> pipeline row
  std::vector<int> breakLevel_;  // position -> outermost group that breaks there (groupCount_ = none)
  std::vector<TotalSlot> totals_;
  // For each level, the instance number of every position; run() fills it for the totals before
  // computeTotals, and totalValue only reads it.
  std::unordered_map<int, std::vector<int>> instances_;  // level -> position -> instance
  // Other pipelines are keyed by -1000 - field, so their entries never clash with the data
  // pipeline's field indexes.
  std::unordered_map<int, std::vector<double>> numbers_;  // field -> row -> value
  std::unordered_map<int, std::vector<char>> numberNull_;
  std::unique_ptr<Measurer> measurer_;
  NumberSymbols symbols_;

  PreparedBand title_, pageHeader_, detail_, summary_, pageFooter_;
  std::vector<PreparedBand> headers_, footers_;

  // pagination
  Page* page_ = nullptr;
  int pageNumber_ = 0;
  // Millimetres from the page top where the next band goes.
  double cursor_ = 0;
  // Lowest y the body may reach: page height less the bottom margin and the page footer's design
  // height.
  double contentBottom_ = 0;
  // Where the body starts on a new page, under the page header; freshAvailable measures a whole
  // fresh page, to decide whether a new page would help a band.
  double freshTop_ = 0;
  // Set by every band except the page header, the page footer and reprinted group headers; a page
  // without body is never left for a new one, so a band too tall for it is split instead of
  // leaving a blank page.
  bool pageHasBody_ = false;
  // The last position whose detail was placed; the page footer is built for it, while the page
  // header and reprints are built for nextPos_.
  int lastPos_ = -1;
  int nextPos_ = 0;
  int reprintUpTo_ = 0;  // groups [0, reprintUpTo_) continue on the next page
  bool placingReprint_ = false;
  // Items showing the page count, as (page index, item index), filled in at the end of run.
  std::vector<std::pair<int, int>> pageCountItems_;  // (page, item)

  int fontIndex(const FontSpec& f);
  int formatIndex(const QString& format);
  Measurer& measurer() {
    if (!measurer_) measurer_ = std::make_unique<Measurer>();
    return *measurer_;
  }

  void prepareOrder();
  void prepareBand(PreparedBand& pb, const Band& band, int group);
  int totalSlot(const Component& c, int group);
  void computeTotals();
  const std::vector<int>& instances(int level);
  const std::vector<double>& numbers(Pipeline* p, int field, const std::vector<char>** nulls);

  int rowAt(int pos) const { return pos >= 0 && pos < n_ ? order_[pos] : -1; }
  QVariant dataValue(const Prepared& pc, int pos) const;
  bool totalValue(const Prepared& pc, int pos, double& value) const;
  QString textOf(const Prepared& pc, int pos, bool& numeric, double& number);

  void build(const PreparedBand& pb, int pos, Built& out);
  void emitText(const Prepared& pc, const QRectF& rect, const QString& text, bool numeric, double number,
                std::vector<PageItem>& out);

  void startPage();
  void finishPage(bool last);
  void printPageHeader();
  void printReprints();
  void place(Built& b);
  void placeAt(Built& b, double from, double to, double y);
  void placeBand(const PreparedBand& pb, int pos);
  void newPage();
  double freshAvailable() const { return contentBottom_ - freshTop_; }
  void resolvePageVariable(PageItem& item, int itemIndex);
};

// Linear search keeps one entry per distinct FontSpec; index 0 is the default FontSpec run()
// pushes first.
int Engine::fontIndex(const FontSpec& f) {
  for (int i = 0; i < int(doc_.fonts.size()); ++i)
    if (doc_.fonts[i] == f) return i;
  doc_.fonts.push_back(f);
  return int(doc_.fonts.size()) - 1;
}

int Engine::formatIndex(const QString& format) {
  // An empty format always maps to index 0, without a lookup.
  if (format.isEmpty()) return 0;
  const int i = int(doc_.formats.indexOf(format));
  if (i >= 0) return i;
  doc_.formats << format;
  return int(doc_.formats.size()) - 1;
}

void Engine::prepareOrder() {
  data_ = r_.dataPipeline();
  groupCount_ = int(r_.groups().size());
  if (r_.dataPipelineName.trimmed().isEmpty()) {
    // No data pipeline at all: the detail band prints once, with no row behind it.
    data_ = nullptr;
    n_ = 1;
    order_ = {-1};
  } else {
    // A named pipeline that cannot be found gives no rows, so run takes its no-data path.
    n_ = data_ ? data_->rowCount() : 0;
    order_ = data_ ? sortRows(*data_, r_.sortFields) : std::vector<int>{};
  }
  breakLevel_.assign(n_, groupCount_);
  if (n_ == 0) return;
  // The first position opens every group; a breakLevel_ of groupCount_ means that no group breaks
  // there.
  breakLevel_[0] = 0;
  if (!data_) return;
  // Every group with a break field compares its field on consecutive rows; the outermost difference wins.
  std::vector<std::pair<int, Column>> columns;
  for (int g = 0; g < groupCount_; ++g) {
    const Group& group = *r_.groups()[g];
    // A group without a break field never breaks after the first position: all positions form one
    // instance of it.
    if (group.breakField.trimmed().isEmpty()) continue;
    const int field =
        requireField(*data_, group.breakField.trimmed(), QStringLiteral("Grupo %1").arg(group.name()));
    columns.emplace_back(g, readColumn(*data_, field));
  }
  for (int pos = 1; pos < n_; ++pos) {
    const int a = order_[pos - 1], b = order_[pos];
    // columns is in group order, so the first difference belongs to the outermost group, and every
    // group inside it breaks with it. Example with groups country (0) and city (1): (BR, Rio) then
    // (BR, SP) gives level 1, (BR, SP) then (PT, SP) gives level 0.
    for (const auto& [g, column] : columns) {
      if (!column.equal(a, b)) {
        breakLevel_[pos] = g;
        break;
      }
    }
  }
}

const std::vector<int>& Engine::instances(int level) {
  auto it = instances_.find(level);
  if (it != instances_.end()) return it->second;
  std::vector<int> inst(n_);
  int current = -1;
  for (int pos = 0; pos < n_; ++pos) {
    // Level -1 counts the whole report as one instance; otherwise a break at this level or an
    // outer one starts a new instance. Example: breakLevel_ {0,1,1,0} gives {0,1,2,3} at level 1
    // and {0,0,0,1} at level 0.
    if (level < 0 ? pos == 0 : breakLevel_[pos] <= level) ++current;
    inst[pos] = current;
  }
  return instances_.emplace(level, std::move(inst)).first->second;
}

const std::vector<double>& Engine::numbers(Pipeline* p, int field, const std::vector<char>** nulls) {
  // keyed by field for the data pipeline; other pipelines are rare and read each time they are asked
  const int key = p == data_ ? field : -1000 - field;
  auto it = numbers_.find(key);
  // Any pipeline other than the data pipeline is read again on each call, replacing the entry read
  // last time.
  if (it == numbers_.end() || p != data_) {
    const int rows = p->rowCount();
    std::vector<double> values(rows);
    std::vector<char> null(rows, 0);
    for (int r = 0; r < rows; ++r) {
      const QVariant v = p->value(r, field);
      // Null, invalid and non-numeric values are all marked null, so the totals skip them.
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

// Components with the same pipeline, field, function, reset level and running flag share one slot,
// so each distinct total is computed once. Returns -1 when the pipeline or the field is not found;
// a Count with no field is accepted and counts rows.
int Engine::totalSlot(const Component& c, int group) {
  TotalSlot slot;
  slot.pipeline = c.pipeline.trimmed().isEmpty() ? data_ : r_.pipeline(c.pipeline.trimmed());
  if (!slot.pipeline) return -1;
  slot.field = c.field.trimmed().isEmpty() ? -1 : slot.pipeline->fieldIndex(c.field.trimmed());
  if (slot.field < 0 && !(c.function == TotalFunction::Count && c.field.trimmed().isEmpty())) return -1;
  slot.function = c.function;
  slot.running = c.running;
  // An explicit reset group overrides the band's own group; a name that matches no group resets
  // over the whole report (-1).
  if (!c.resetGroup.trimmed().isEmpty()) {
    const Group* g = r_.findGroup(c.resetGroup.trimmed());
    slot.level = g ? r_.groupIndex(g) : -1;
  } else {
    slot.level = group;
  }
  // A total over another pipeline covers all of its rows once: never per group, never running.
  if (slot.pipeline != data_) {
    slot.level = -1;
    slot.running = false;
  }
  for (int i = 0; i < int(totals_.size()); ++i) {
    const TotalSlot& t = totals_[i];
    if (t.pipeline == slot.pipeline && t.field == slot.field && t.function == slot.function &&
        t.level == slot.level && t.running == slot.running)
      return i;
  }
  totals_.push_back(std::move(slot));
  return int(totals_.size()) - 1;
}

// First pass: every total over its whole group instance (or, when running, up to each position).
void Engine::computeTotals() {
  for (TotalSlot& t : totals_) {
    const bool other = t.pipeline != data_;
    const int rows = other ? t.pipeline->rowCount() : n_;
    const std::vector<char>* nulls = nullptr;
    static const std::vector<double> none;
    const std::vector<double>& values = t.field >= 0 ? numbers(t.pipeline, t.field, &nulls) : none;
    const std::vector<int>* inst = other ? nullptr : &instances(t.level);
    // The last position's instance plus one; with no rows there is one empty instance, so Sum and
    // Count still give 0.
    const int instanceCount = rows == 0 ? 1 : (other ? 1 : (*inst)[rows - 1] + 1);

    std::vector<double> sum(instanceCount, 0.0), low(instanceCount, std::numeric_limits<double>::infinity()),
        high(instanceCount, -std::numeric_limits<double>::infinity());
    std::vector<int> count(instanceCount, 0);
    if (t.running) {
      t.values.assign(rows, 0.0);
      t.valid.assign(rows, 0);
    }
    for (int pos = 0; pos < rows; ++pos) {
      const int row = other ? pos : order_[pos];
      const int i = other ? 0 : (*inst)[pos];
      // A Count with no field takes every row as present with value 0, so count[i] is the
      // instance's row count.
      const bool isNull = t.field < 0 ? false : (*nulls)[row] != 0;
      if (!isNull) {
        const double v = t.field < 0 ? 0.0 : values[row];
        sum[i] += v;
        low[i] = std::min(low[i], v);
        high[i] = std::max(high[i], v);
        ++count[i];
      }
      // A running total keeps the instance's figure as it stands after each position: a running
      // Sum over 2, 3 and 5 in one instance prints 2, 5 and 10.
      if (t.running) {
        switch (t.function) {
          case TotalFunction::Sum: t.values[pos] = sum[i]; t.valid[pos] = 1; break;
          case TotalFunction::Count: t.values[pos] = count[i]; t.valid[pos] = 1; break;
          case TotalFunction::Min: t.values[pos] = low[i]; t.valid[pos] = count[i] > 0; break;
          case TotalFunction::Max: t.values[pos] = high[i]; t.valid[pos] = count[i] > 0; break;
          case TotalFunction::Average:
            t.values[pos] = count[i] ? sum[i] / count[i] : 0.0;
            t.valid[pos] = count[i] > 0;
            break;
        }
      }
    }
    // Running slots are indexed by position and are complete; the others keep one value per
    // instance.
    if (t.running) continue;
    t.values.assign(instanceCount, 0.0);
    t.valid.assign(instanceCount, 0);
    for (int i = 0; i < instanceCount; ++i) {
      switch (t.function) {
        case TotalFunction::Sum: t.values[i] = sum[i]; t.valid[i] = 1; break;
        case TotalFunction::Count: t.values[i] = count[i]; t.valid[i] = 1; break;
        // An instance with no non-null value keeps the infinity but is marked invalid, so nothing
        // prints.
        case TotalFunction::Min: t.values[i] = low[i]; t.valid[i] = count[i] > 0; break;
        case TotalFunction::Max: t.values[i] = high[i]; t.valid[i] = count[i] > 0; break;
        case TotalFunction::Average:
          t.values[i] = count[i] ? sum[i] / count[i] : 0.0;
          t.valid[i] = count[i] > 0;
          break;
      }
    }
  }
}

void Engine::prepareBand(PreparedBand& pb, const Band& band, int group) {
  pb.band = &band;
  pb.group = group;
  pb.visible = band.visible && band.height > kEps;
  if (!pb.visible) return;
  for (const auto& cp : band.components()) {
    const Component& c = *cp;
    if (!c.visible) continue;
    Prepared p;
    p.c = &c;
    // Every visible component gets a font and a format index, even one that prints no text.
    p.font = fontIndex(c.font);
    p.format = formatIndex(c.displayFormat);
    switch (c.kind()) {
      case ComponentKind::DataField:
      case ComponentKind::Memo:
      case ComponentKind::Image:
        if (!c.field.trimmed().isEmpty()) {
          // An empty pipeline name means the report's data pipeline; mainPipeline makes dataValue
          // read the row at the position, while any other pipeline gives its first row.
          p.pipeline = c.pipeline.trimmed().isEmpty() ? data_ : r_.pipeline(c.pipeline.trimmed());
          p.mainPipeline = p.pipeline && p.pipeline == data_;
          p.field = p.pipeline ? p.pipeline->fieldIndex(c.field.trimmed()) : -1;
        }
        // A static image goes into the document once, here; an image read from a field is added in
        // build for each row it prints on.
        if (c.kind() == ComponentKind::Image && c.field.trimmed().isEmpty() && !c.image.isNull()) {
          doc_.images.push_back(c.image);
          p.image = int(doc_.images.size()) - 1;
        }
        break;
      case ComponentKind::Total:
        p.total = totalSlot(c, group);
        break;
      default:
        break;
    }
    pb.items.push_back(p);
  }
}

QVariant Engine::dataValue(const Prepared& pc, int pos) const {
  // No pipeline or an unknown field gives a null variant, which prints blank.
  if (!pc.pipeline || pc.field < 0) return {};
  if (pc.mainPipeline) {
    const int row = rowAt(pos);
    return row < 0 ? QVariant() : pc.pipeline->value(row, pc.field);
  }
  return pc.pipeline->rowCount() > 0 ? pc.pipeline->value(0, pc.field) : QVariant();
}

bool Engine::totalValue(const Prepared& pc, int pos, double& value) const {
  if (pc.total < 0) return false;
  const TotalSlot& t = totals_[pc.total];
  int index = 0;
  if (t.pipeline == data_) {
    // With no data rows, Sum and Count print 0 and the other functions print nothing.
    if (n_ == 0) {
      value = 0;
      return t.function == TotalFunction::Sum || t.function == TotalFunction::Count;
    }
    // A page footer closed before any detail was placed is built for position -1; clamping gives
    // it the first position's totals.
    const int p = std::clamp(pos, 0, n_ - 1);
    if (t.running) {
      index = p;
    } else {
      auto it = instances_.find(t.level);
      // The level is present: run() filled instances_ for every non-running data total before
      // computing them, and this const method could not fill it.
      index = it->second[p];
    }
  } else if (t.running) {
    index = int(t.values.size()) - 1;
  }
  // A non-running total over another pipeline stays at index 0, its single instance.
  if (index < 0 || index >= int(t.values.size()) || !t.valid[index]) return false;
  value = t.values[index];
  return true;
}

QString Engine::textOf(const Prepared& pc, int pos, bool& numeric, double& number) {
  const Component& c = *pc.c;
  numeric = false;
  switch (c.kind()) {
    case ComponentKind::Label:
      return c.text;
    case ComponentKind::Memo:
      if (c.field.trimmed().isEmpty()) return c.text;
      // A memo's field value is formatted without the display format.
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
      if (!totalValue(pc, pos, v)) return {};
      numeric = true;
      number = v;
      // Blank-when-zero is tested on the raw total, before formatting.
      if (c.blankWhenZero && v == 0.0) return {};
      return formatNumber(v, c.displayFormat, symbols_);
    }
    case ComponentKind::SystemField:
      switch (c.variable) {
        // All three read the printedAt taken once at the start of run, so every page shows the
        // same moment.
        case SystemVariable::PrintDate:
          return formatDateTime(doc_.printedAt, c.displayFormat.isEmpty() ? "dd/mm/yyyy" : c.displayFormat,
                                r_.locale);
        case SystemVariable::PrintTime:
          return formatDateTime(doc_.printedAt, c.displayFormat.isEmpty() ? "hh:nn" : c.displayFormat, r_.locale);
        case SystemVariable::PrintDateTime:
          return formatDateTime(doc_.printedAt, c.displayFormat.isEmpty() ? "dd/mm/yyyy hh:nn" : c.displayFormat,
                                r_.locale);
        default:
          return {};  // filled in when placed on its page
      }
    default:
      return {};
  }
}

void Engine::emitText(const Prepared& pc, const QRectF& rect, const QString& text, bool numeric, double number,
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
        // The SystemVariable plus one, so 0 means no page variable; resolvePageVariable and run
        // subtract the one again.
        item.pageVariable = std::uint8_t(1 + int(pc.c->variable));
        break;
      default:
        break;
    }
  }
  out.push_back(std::move(item));
}

// Builds a band's items for one position without touching any page: x includes the left margin, y
// stays relative to the band's top until placeAt.
void Engine::build(const PreparedBand& pb, int pos, Built& out) {
  out.pb = &pb;
  out.row = rowAt(pos);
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
    const Prepared& pc = pb.items[i];
    const Component& c = *pc.c;
    if (!c.printsText()) continue;
    TextPart& part = parts[i];
    part.text = textOf(pc, pos, part.numeric, part.number);
    const bool multiLine = part.text.contains('\n') || part.text.contains('\r');
    // A single-line text without word wrap keeps lines empty and becomes one item in its design
    // rectangle.
    if (!c.wordWrap && !multiLine) continue;
    QString text = part.text;
    // \r\n and a lone \r both become \n, so each line break splits paragraphs exactly once.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
    const QStringList paragraphs = text.split('\n');
    Measurer& m = measurer();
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
  // Stable sort by top, so an item pushed by one above it has its push known before it passes the
  // push on to what stands below it.
  std::stable_sort(fromTop.begin(), fromTop.end(),
                   [&pb](size_t a, size_t b) { return pb.items[a].c->top < pb.items[b].c->top; });
  std::vector<double> push(count, 0.0);
  for (size_t i : fromTop) {
    const double moves = push[i] + extra[i];
    if (moves <= 0) continue;
    const Component& above = *pb.items[i].c;
    for (size_t j = 0; j < count; ++j) {
      const Component& below = *pb.items[j].c;
      // Only items whose top is at or below the growing item's bottom count; the next test keeps
      // only those that overlap it horizontally, edges that merely touch within kEps excluded.
      if (j == i || below.top < above.top + above.height - kEps) continue;
      if (below.left >= above.left + above.width - kEps || above.left >= below.left + below.width - kEps) continue;
      // Several growing items above take the largest push, not the sum.
      push[j] = std::max(push[j], moves);
    }
  }
  double growth = 0;
  double height = band.height;
  for (size_t j = 0; j < count; ++j) {
    const Component& c = *pb.items[j].c;
    if (push[j] + extra[j] <= 0) continue;  // where it was designed, even if it reaches past the band
    growth = std::max(growth, push[j] + extra[j]);
    height = std::max(height, c.top + push[j] + c.height + extra[j]);
  }
  // Example: band 20 mm, a text at top 15 with height 5 grown by 2.6: height = 15 + 5 + 2.6 =
  // 22.6, growth 2.6.
  height = std::max(height, band.height + growth);
  growth = height - band.height;
  out.height = height;

  for (size_t i = 0; i < count; ++i) {
    const Prepared& pc = pb.items[i];
    const Component& c = *pc.c;
    QRectF rect(left + c.left, c.top, c.width, c.height);
    // shiftWithBand items follow the band's whole growth even when nothing above pushes them.
    const double offset = c.shiftWithBand ? std::max(push[i], growth) : push[i];
    rect.translate(0, offset);
    // stretchWithBand items grow by whatever the band grew beyond their own shift, so their bottom
    // follows the band's.
    if (c.stretchWithBand) rect.setHeight(rect.height() + std::max(0.0, growth - offset));
    const TextPart& part = parts[i];
    if (c.printsText() && c.wordWrap && part.lines.size() > 1)
      rect.setHeight(std::max(c.height, part.lines.size() * part.lineHeight) +
                     (c.stretchWithBand ? std::max(0.0, growth - offset - extra[i]) : 0));

    switch (c.kind()) {
      case ComponentKind::Label:
      case ComponentKind::DataField:
      case ComponentKind::Total:
      case ComponentKind::Memo:
      case ComponentKind::SystemField: {
        if (c.background.isValid() && c.background.alpha() > 0) {
          PageItem fill;
          fill.kind = ItemKind::Rect;
          fill.fill = c.background.rgba();
          fill.x = float(rect.x()), fill.y = float(rect.y()), fill.w = float(rect.width()), fill.h = float(rect.height());
          out.items.push_back(fill);
        }
        if (part.lines.isEmpty()) {
          // Empty text gives no item, except a system field, whose text is filled in once it lands
          // on a page.
          if (!part.text.isEmpty() || c.kind() == ComponentKind::SystemField)
            emitText(pc, rect, part.text, part.numeric, part.number, out.items);
        } else {
          const Qt::Alignment horizontal = c.alignment & Qt::AlignHorizontal_Mask;
          for (int l = 0; l < part.lines.size(); ++l) {
            if (part.lines[l].isEmpty()) continue;
            const QRectF lineRect(rect.x(), rect.y() + l * part.lineHeight, rect.width(), part.lineHeight);
            emitText(pc, lineRect, part.lines[l], false, 0, out.items);
            // Each line's rectangle is exactly one line high, so the vertical alignment becomes
            // top; the horizontal one stays.
            out.items.back().alignment = std::uint16_t(horizontal | Qt::AlignTop);
          }
        }
        if (c.border) {
          PageItem frame;
          frame.kind = ItemKind::Rect;
          frame.color = c.color.rgba();
          // A zero or negative pen width draws 0.2.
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
        if (index < 0 && pc.field >= 0) {
          const QVariant v = dataValue(pc, pos);
          const QByteArray bytes = v.toByteArray();
          if (!bytes.isEmpty()) {
            QBuffer buffer;
            buffer.setData(bytes);
            QImageReader reader(&buffer);
            QImage img;
            // The image is read only when its header gives a size of at most 10000 pixels on each
            // side; otherwise nothing is printed.
            if (reader.size().isValid() && reader.size().width() <= 10000 && reader.size().height() <= 10000)
              img = reader.read();
            if (!img.isNull()) {
              // Each printed row adds its own entry to doc_.images, even for identical bytes.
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
        if (c.keepAspect) {
          // Scaled into the box keeping its proportions, anchored at the box's top left.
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

// A page number is known as soon as the item lands on the current page; a page count, or N of M,
// waits in pageCountItems_ until run knows how many pages there are.
void Engine::resolvePageVariable(PageItem& item, int itemIndex) {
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

void Engine::placeAt(Built& b, double from, double to, double y) {
  PrintedBand printed;
  printed.name = b.pb->band->name();
  printed.kind = b.pb->band->kind();
  printed.group = b.pb->group;
  printed.row = b.row;
  printed.top = float(y);
  // The piece's height: its bottom, clipped to the band's height, less its top.
  printed.height = float(std::min(to, b.height) - from);
  const int bandIndex = int(page_->bands.size());
  page_->bands.push_back(printed);
  // A whole band moves its items out of b; a piece copies only the items whose top lies in [from,
  // to), so each item prints in exactly one piece.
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
  // Page headers, page footers and reprinted group headers do not count as body, so a page holding
  // only them is treated as empty.
  if (b.pb->band->kind() != BandKind::PageHeader && b.pb->band->kind() != BandKind::PageFooter && !placingReprint_)
    pageHasBody_ = true;
}

void Engine::place(Built& b) {
  if (b.height <= contentBottom_ - cursor_ + kEps) {
    placeAt(b, 0, b.height, cursor_);
    cursor_ += b.height;
    return;
  }
  // A new page helps only when this page already has body and the band fits a fresh page;
  // otherwise the band is split here.
  if (pageHasBody_ && b.height <= freshAvailable() + kEps) {
    newPage();
    // Checked again because the reprinted group headers may have taken part of the fresh page.
    if (b.height <= contentBottom_ - cursor_ + kEps) {
      placeAt(b, 0, b.height, cursor_);
      cursor_ += b.height;
      return;
    }
  }
  // Taller than a page: print it in pieces, cutting between text lines.
  double from = 0;
  std::vector<char> done(b.items.size(), 0);
  // At most 100000 pieces.
  for (int guard = 0; guard < 100000; ++guard) {
    // At least 1 mm, so a full page still advances.
    const double available = std::max(1.0, contentBottom_ - cursor_);
    double cut = from + available;
    if (cut < b.height - kEps) {
      // The cut moves up to the top of a text line it would slice, unless the line starts at the
      // piece's top or is taller than the room. Example: room 100 mm from 0 and a line at 98 mm,
      // 4.2 mm high: the cut is 98.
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

void Engine::placeBand(const PreparedBand& pb, int pos) {
  if (!pb.visible) return;
  Built b;
  build(pb, pos, b);
  place(b);
}

void Engine::printPageHeader() {
  const Band& header = *pageHeader_.band;
  if (!pageHeader_.visible) return;
  // The first page prints the header only when printOnFirstPage is set.
  if (pageNumber_ == 1 && !header.printOnFirstPage) return;
  Built b;
  // Built for nextPos_, so its fields show the row the page starts with.
  build(pageHeader_, nextPos_, b);
  // Placed directly, not through place(): a page header is never split nor moved to another page.
  placeAt(b, 0, b.height, cursor_);
  cursor_ += b.height;
}

void Engine::printReprints() {
  placingReprint_ = true;
  // Only groups outer than reprintUpTo_ continue on this page; the first reprinted header that
  // does not fit ends the reprints.
  for (int g = 0; g < reprintUpTo_ && g < groupCount_; ++g) {
    if (!r_.groups()[g]->reprintHeader || !headers_[g].visible) continue;
    Built b;
    build(headers_[g], nextPos_, b);
    if (b.height > contentBottom_ - cursor_ + kEps) break;
    placeAt(b, 0, b.height, cursor_);
    cursor_ += b.height;
  }
  placingReprint_ = false;
}

void Engine::startPage() {
  os::throwIfStopped();  // a page at a time: stopped work ends here
  // The callback gets the number of pages done so far; false aborts the layout.
  if (progress_ && !progress_(int(doc_.pages.size()))) throw OperationAborted();
  doc_.pages.emplace_back();
  page_ = &doc_.pages.back();
  ++pageNumber_;
  pageHasBody_ = false;
  cursor_ = r_.page.marginTop;
  // The footer's design height is reserved, whatever its built height.
  const double footer = pageFooter_.visible ? pageFooter_.band->height : 0.0;
  contentBottom_ = r_.page.height() - r_.page.marginBottom - footer;
  printPageHeader();
  freshTop_ = r_.page.marginTop + (pageHeader_.visible ? pageHeader_.band->height : 0.0);
}

void Engine::finishPage(bool last) {
  if (!page_ || !pageFooter_.visible) return;
  const Band& footer = *pageFooter_.band;
  // The footer's first-page and last-page settings can each leave it out.
  if (pageNumber_ == 1 && !footer.printOnFirstPage) return;
  if (last && !footer.printOnLastPage) return;
  Built b;
  // Built for the last position placed, so its fields show the page's last row.
  build(pageFooter_, lastPos_, b);
  // Placed at a fixed spot below contentBottom_, so it never moves the cursor.
  placeAt(b, 0, b.height, r_.page.height() - r_.page.marginBottom - footer.height);
}

void Engine::newPage() {
  // The old page's footer first, then the new page with its header, then the reprinted group
  // headers.
  finishPage(false);
  startPage();
  printReprints();
}

Document Engine::run() {
  doc_.pageWidth = r_.page.width();
  doc_.pageHeight = r_.page.height();
  doc_.landscape = r_.page.landscape;
  doc_.reportName = r_.name;
  doc_.printedAt = QDateTime::currentDateTime();
  doc_.fonts.push_back(FontSpec());
  symbols_ = NumberSymbols::of(r_.locale);

  prepareOrder();
  prepareBand(title_, r_.title(), -1);
  prepareBand(pageHeader_, r_.pageHeader(), -1);
  prepareBand(detail_, r_.detail(), -1);
  prepareBand(summary_, r_.summary(), -1);
  prepareBand(pageFooter_, r_.pageFooter(), -1);
  headers_.resize(groupCount_);
  footers_.resize(groupCount_);
  for (int g = 0; g < groupCount_; ++g) {
    prepareBand(headers_[g], r_.groups()[g]->header(), g);
    prepareBand(footers_[g], r_.groups()[g]->footer(), g);
  }
  // Fills instances_ for every level a non-running data total uses, so that totalValue, which is
  // const, finds them.
  for (const TotalSlot& t : totals_)
    if (t.pipeline == data_ && !t.running) instances(t.level);
  computeTotals();

  if (n_ == 0) {
    switch (r_.noData) {
      case NoDataBehavior::NoPages:
        // NoPages returns no pages, BlankPage one page with no items; BlankReport goes on to print
        // the title and the summary for position -1.
        return std::move(doc_);
      case NoDataBehavior::BlankPage:
        doc_.pages.emplace_back();
        return std::move(doc_);
      case NoDataBehavior::BlankReport:
        break;
    }
    nextPos_ = -1;
    lastPos_ = -1;
    startPage();
    placeBand(title_, -1);
    placeBand(summary_, -1);
    finishPage(true);
  } else {
    nextPos_ = 0;
    startPage();
    placeBand(title_, 0);
    std::vector<Built> chain;
    Built detailBuilt;
    bool detailReady = false;
    for (int pos = 0; pos < n_; ++pos) {
      const int level = breakLevel_[pos];
      if (pos > 0 && level < groupCount_) {
        // Footers close innermost first, down to the breaking level, each built for the previous
        // position so its fields and totals are the closing instance's; reprintUpTo_ = g makes a
        // page break here reprint only the groups outside g, which continue.
        for (int g = groupCount_ - 1; g >= level; --g) {
          reprintUpTo_ = g;
          placeBand(footers_[g], pos - 1);
        }
      }
      nextPos_ = pos;
      if (level < groupCount_) {
        bool wantsPage = false;
        // Any group that opens here may ask for the new page: the breaking level or one inside it.
        for (int g = level; g < groupCount_; ++g) wantsPage = wantsPage || r_.groups()[g]->newPage;
        // Never before the first row, nor on a page that has no body yet.
        if (pos > 0 && wantsPage && pageHasBody_) {
          reprintUpTo_ = level;
          newPage();
        }
        // The headers that open here stay on one page with the first row that follows them.
        chain.clear();
        double chainHeight = 0;
        for (int g = level; g < groupCount_; ++g) {
          if (!headers_[g].visible) continue;
          chain.emplace_back();
          build(headers_[g], pos, chain.back());
          chainHeight += chain.back().height;
        }
        if (!chain.empty()) {
          double next = 0;
          // The detail is built now to know its height, and reused below through detailReady.
          if (detail_.visible) {
            build(detail_, pos, detailBuilt);
            detailReady = true;
            next = detailBuilt.height;
          }
          // Headers and first detail move together to a fresh page when they do not fit here but
          // do fit a fresh page; otherwise they are placed here and may be split.
          if (pageHasBody_ && chainHeight + next > contentBottom_ - cursor_ + kEps &&
              chainHeight + next <= freshAvailable() + kEps) {
            reprintUpTo_ = level;
            newPage();
          }
          // While the opening headers are placed, only the groups outside them reprint on a new
          // page.
          reprintUpTo_ = level;
          for (Built& b : chain) place(b);
        }
      }
      // During the detail every group continues, so all of them reprint.
      reprintUpTo_ = groupCount_;
      if (detail_.visible) {
        if (!detailReady) build(detail_, pos, detailBuilt);
        place(detailBuilt);
      }
      detailReady = false;
      lastPos_ = pos;
      // After the last row nextPos_ stays at it, so a page started by the closing footers or the
      // summary builds its header for the last row.
      if (pos + 1 < n_) nextPos_ = pos + 1;
    }
    // The last footers close innermost first, each built for the last position.
    for (int g = groupCount_ - 1; g >= 0; --g) {
      reprintUpTo_ = g;
      placeBand(footers_[g], n_ - 1);
    }
    // The summary follows every group, so none reprints.
    reprintUpTo_ = 0;
    placeBand(summary_, n_ - 1);
    finishPage(true);
  }

  // Page counts are known only now.
  const int count = int(doc_.pages.size());
  for (const auto& [pageIndex, itemIndex] : pageCountItems_) {
    PageItem& item = doc_.pages[pageIndex].items[itemIndex];
    const QString& format = doc_.formats[item.format];
    // PageCount gets the count in its number format; N of M replaces %1 and %2 in its format text,
    // "Página %1 de %2" by default: page 2 of 5 gives "Página 2 de 5".
    if (SystemVariable(item.pageVariable - 1) == SystemVariable::PageCount) {
      item.text = formatNumber(count, format, symbols_);
    } else {
      QString text = format.isEmpty() ? QStringLiteral("Página %1 de %2") : format;
      item.text = text.replace(QLatin1String("%1"), QString::number(pageIndex + 1))
                      .replace(QLatin1String("%2"), QString::number(count));
    }
    item.pageVariable = 0;
  }
  return std::move(doc_);
}

}  // namespace

// Orders the pipeline's rows by the given fields in turn, skipping blank names; with none it
// returns the rows in pipeline order, and an unknown field throws.
std::vector<int> sortRows(const Pipeline& pipeline, const QStringList& fields) {
  const int n = pipeline.rowCount();
  std::vector<int> order(n);
  for (int i = 0; i < n; ++i) order[i] = i;
  if (n == 0) return order;  // nothing to sort (a closed data set has no fields either)
  std::vector<Column> columns;
  for (const QString& f : fields) {
    if (f.trimmed().isEmpty()) continue;
    columns.push_back(readColumn(pipeline, requireField(pipeline, f.trimmed(), QStringLiteral("Ordem do relatório"))));
  }
  if (columns.empty()) return order;
  // Stable, so rows with equal keys keep their pipeline order.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    for (const Column& c : columns) {
      const int cmp = c.compare(a, b);
      if (cmp != 0) return cmp < 0;
    }
    return false;
  });
  return order;
}

// Each call lays out with a fresh Engine, so nothing is kept between reports.
Document layout(const Report& report, const LayoutProgress& progress) { return Engine(report, progress).run(); }

}  // namespace report
