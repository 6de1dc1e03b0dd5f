/*
 * Writes a report's layout as an indented JSON document and reads one back through TemplateReader,
 * which checks every value's type, range and length before accepting it. Reading fills a fresh
 * Report and only then hands it over with swapLayout, so a TemplateError leaves the target report
 * as it was. Enumerations travel as the words in the Names tables, which serve both writing and
 * reading. Each reader helper receives a path such as report.bands.detail.components[2] that names
 * the faulty place in the error message, and checkNames runs last, once every band and component
 * exists.
 */
#include "platform/reportengine/Template.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <cmath>

#include "platform/os/OutputGuard.h"
#include "platform/reportengine/Report.h"

namespace report {

namespace {

// ---- names of enumerations in the file

template <typename E>
struct Names {
  E value;
  const char* name;
};

const Names<ComponentKind> kKinds[] = {
    {ComponentKind::Label, "label"},       {ComponentKind::DataField, "dataField"},
    {ComponentKind::Total, "total"},       {ComponentKind::Memo, "memo"},
    {ComponentKind::SystemField, "systemField"}, {ComponentKind::Image, "image"},
    {ComponentKind::Line, "line"},         {ComponentKind::Shape, "shape"},
};
const Names<TotalFunction> kFunctions[] = {{TotalFunction::Sum, "sum"},
                                           {TotalFunction::Count, "count"},
                                           {TotalFunction::Min, "min"},
                                           {TotalFunction::Max, "max"},
                                           {TotalFunction::Average, "average"}};
const Names<SystemVariable> kVariables[] = {{SystemVariable::PageNumber, "pageNumber"},
                                            {SystemVariable::PageCount, "pageCount"},
                                            {SystemVariable::PageNofM, "pageNofM"},
                                            {SystemVariable::PrintDate, "printDate"},
                                            {SystemVariable::PrintTime, "printTime"},
                                            {SystemVariable::PrintDateTime, "printDateTime"}};
const Names<LinePosition> kLinePositions[] = {{LinePosition::Top, "top"},
                                              {LinePosition::Bottom, "bottom"},
                                              {LinePosition::Left, "left"},
                                              {LinePosition::Right, "right"}};
const Names<ShapeType> kShapes[] = {
    {ShapeType::Rectangle, "rectangle"}, {ShapeType::RoundRect, "roundRect"}, {ShapeType::Ellipse, "ellipse"}};
const Names<NoDataBehavior> kNoData[] = {{NoDataBehavior::NoPages, "noPages"},
                                         {NoDataBehavior::BlankPage, "blankPage"},
                                         {NoDataBehavior::BlankReport, "blankReport"}};
const Names<Qt::Alignment> kHorizontal[] = {{Qt::AlignLeft, "left"},
                                            {Qt::AlignHCenter, "center"},
                                            {Qt::AlignRight, "right"},
                                            {Qt::AlignJustify, "justify"}};
const Names<Qt::Alignment> kVertical[] = {
    {Qt::AlignTop, "top"}, {Qt::AlignVCenter, "middle"}, {Qt::AlignBottom, "bottom"}};

// Linear search of the table; a value not listed, such as a masked alignment holding two flags, is
// written as the table's first entry (left, top, label and so on).
template <typename E, size_t N>
QString nameOf(const Names<E> (&table)[N], E value) {
  for (const auto& n : table)
    if (n.value == value) return QString::fromLatin1(n.name);
  return QString::fromLatin1(table[0].name);
}

// Opaque colours are written as #rrggbb and translucent ones as #aarrggbb, the two forms the
// reader's pattern accepts.
QString colorText(const QColor& c) { return c.name(c.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb); }

// ---- writing

QJsonObject writeComponent(const Component& c) {
  // Geometry, colours and pen width are written for every kind; font, alignment, wrapping, border
  // and format only for kinds that print text, and the rest per kind. Anything not written comes
  // back as the reader's fallback.
  QJsonObject o;
  o["kind"] = nameOf(kKinds, c.kind());
  o["name"] = c.name();
  o["left"] = c.left;
  o["top"] = c.top;
  o["width"] = c.width;
  o["height"] = c.height;
  o["visible"] = c.visible;
  o["color"] = colorText(c.color);
  // An invalid (transparent) background is left out, and the reader's fallback QColor() makes it
  // invalid again.
  if (c.background.isValid()) o["background"] = colorText(c.background);
  o["stretchWithBand"] = c.stretchWithBand;
  o["shiftWithBand"] = c.shiftWithBand;
  o["penWidth"] = c.penWidth;
  if (c.printsText()) {
    QJsonObject font;
    font["family"] = c.font.family;
    font["size"] = c.font.pointSize;
    font["bold"] = c.font.bold;
    font["italic"] = c.font.italic;
    font["underline"] = c.font.underline;
    font["strikeOut"] = c.font.strikeOut;
    o["font"] = font;
    QJsonObject alignment;
    // Masking splits the alignment flags into a horizontal and a vertical part, each named from
    // its own table and joined again by the reader.
    alignment["horizontal"] = nameOf(kHorizontal, c.alignment & Qt::AlignHorizontal_Mask);
    alignment["vertical"] = nameOf(kVertical, c.alignment & Qt::AlignVertical_Mask);
    o["alignment"] = alignment;
    o["wordWrap"] = c.wordWrap;
    o["border"] = c.border;
    o["format"] = c.displayFormat;
  }
  switch (c.kind()) {
    case ComponentKind::Label:
      o["text"] = c.text;
      break;
    case ComponentKind::Memo:
      o["text"] = c.text;
      o["pipeline"] = c.pipeline;
      o["field"] = c.field;
      break;
    case ComponentKind::DataField:
      o["pipeline"] = c.pipeline;
      o["field"] = c.field;
      o["blankWhenZero"] = c.blankWhenZero;
      break;
    case ComponentKind::Total:
      o["pipeline"] = c.pipeline;
      o["field"] = c.field;
      o["blankWhenZero"] = c.blankWhenZero;
      o["function"] = nameOf(kFunctions, c.function);
      o["resetGroup"] = c.resetGroup;
      o["running"] = c.running;
      break;
    case ComponentKind::SystemField:
      o["variable"] = nameOf(kVariables, c.variable);
      break;
    case ComponentKind::Line:
      o["linePosition"] = nameOf(kLinePositions, c.linePosition);
      break;
    case ComponentKind::Shape:
      o["shape"] = nameOf(kShapes, c.shape);
      break;
    case ComponentKind::Image: {
      o["pipeline"] = c.pipeline;
      o["field"] = c.field;
      o["keepAspect"] = c.keepAspect;
      // The image is embedded as base64 PNG text; a component without an image gets no image key
      // at all.
      if (!c.image.isNull()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        c.image.save(&buffer, "PNG");
        o["image"] = QString::fromLatin1(png.toBase64());
      }
      break;
    }
  }
  return o;
}

QJsonObject writeBand(const Band& b) {
  QJsonObject o;
  o["name"] = b.name();
  o["height"] = b.height;
  o["visible"] = b.visible;
  // Only page header and page footer carry these flags; for other bands the reader defaults both
  // to true.
  if (b.kind() == BandKind::PageHeader || b.kind() == BandKind::PageFooter) {
    o["printOnFirstPage"] = b.printOnFirstPage;
    o["printOnLastPage"] = b.printOnLastPage;
  }
  QJsonArray components;
  for (const auto& c : b.components()) components.append(writeComponent(*c));
  o["components"] = components;
  return o;
}

}  // namespace

// ---- reading

class TemplateReader {
 public:
  // TemplateReader is a friend of Report, Band and Component, so it fills private members such as
  // groups_, name_ and band_ directly.
  explicit TemplateReader(Report& target) : r_(target) {}

  void read(const QByteArray& bytes) {
    // The size limit is tested before parsing; loadTemplate(QIODevice&) reads one byte past the
    // limit, so an oversized file fails here instead of being cut short.
    if (bytes.size() > kTemplateMaxBytes) fail({}, QStringLiteral("arquivo grande demais"));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
      fail({}, QStringLiteral("não é um modelo de relatório (%1 na posição %2)").arg(error.errorString()).arg(error.offset));
    if (!doc.isObject()) fail({}, QStringLiteral("não é um modelo de relatório"));
    const QJsonObject root = doc.object();
    if (root.value("format").toString() != QLatin1String(kTemplateFormat))
      fail("format", QStringLiteral("não é um modelo de relatório"));
    const QJsonValue version = root.value("version");
    // The version must be a whole number of at least 1 (1.5 or 0 fail), and one newer than
    // kTemplateVersion gets its own message.
    if (!version.isDouble() || version.toDouble() != std::floor(version.toDouble()) || version.toDouble() < 1)
      fail("version", QStringLiteral("versão inválida"));
    if (version.toDouble() > kTemplateVersion)
      fail("version", QStringLiteral("versão %1 é mais nova que a suportada (%2)")
                          .arg(version.toInt())
                          .arg(kTemplateVersion));
    // Names are checked only after everything is read, because checkNames walks the bands and
    // components now held by r_.
    readReport(object(root, "report", "report"), "report");
    checkNames();
  }

 private:
  Report& r_;
  // Counts components across all bands of the template, so the cap in readBand applies to the
  // whole file.
  int components_ = 0;

  // Builds "Modelo de relatório inválido: where: what", leaving out the place when where is empty;
  // being [[noreturn]], it can end helpers that must return a value.
  [[noreturn]] static void fail(const QString& where, const QString& what) {
    throw TemplateError(QStringLiteral("Modelo de relatório inválido: %1%2")
                            .arg(where.isEmpty() ? QString() : where + QStringLiteral(": "), what));
  }

  // An absent optional key yields an empty object, which readers treat as all fallbacks; a present
  // key that is not an object fails even when optional.
  static QJsonObject object(const QJsonObject& o, const char* key, const QString& where, bool required = true) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() && !required) return {};
    if (!v.isObject()) fail(where, QStringLiteral("objeto esperado"));
    return v.toObject();
  }
  // A missing list reads as empty; anything other than a list fails.
  static QJsonArray array(const QJsonObject& o, const char* key, const QString& where) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return {};
    if (!v.isArray()) fail(where, QStringLiteral("lista esperada"));
    return v.toArray();
  }
  static QString text(const QJsonObject& o, const char* key, const QString& where, const QString& fallback = {},
                      int maxLength = 1 << 20) {
    const QJsonValue v = o.value(QLatin1String(key));
    // JSON null is accepted like a missing key and gives the fallback.
    if (v.isUndefined() || v.isNull()) return fallback;
    if (!v.isString()) fail(where + '.' + key, QStringLiteral("texto esperado"));
    const QString s = v.toString();
    if (s.size() > maxLength) fail(where + '.' + key, QStringLiteral("texto longo demais"));
    return s;
  }
  static double number(const QJsonObject& o, const char* key, const QString& where, double fallback, double low,
                       double high) {
    const QJsonValue v = o.value(QLatin1String(key));
    // JSON numbers are all doubles, so whole numbers pass too; NaN, infinities and values outside
    // low..high fail, e.g. a page width of 5 against the range 10 to 5000.
    if (v.isUndefined()) return fallback;
    if (!v.isDouble()) fail(where + '.' + key, QStringLiteral("número esperado"));
    const double d = v.toDouble();
    if (!std::isfinite(d) || d < low || d > high)
      fail(where + '.' + key, QStringLiteral("valor fora do intervalo de %1 a %2").arg(low).arg(high));
    return d;
  }
  static bool boolean(const QJsonObject& o, const char* key, const QString& where, bool fallback) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return fallback;
    if (!v.isBool()) fail(where + '.' + key, QStringLiteral("verdadeiro ou falso esperado"));
    return v.toBool();
  }
  template <typename E, size_t N>
  static E choice(const QJsonObject& o, const char* key, const QString& where, const Names<E> (&table)[N], E fallback) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return fallback;
    // A non-string value reads as an empty string, which matches no table entry and fails as an
    // unknown value; the message shows at most 50 characters of it.
    const QString s = v.toString();
    for (const auto& n : table)
      if (s == QLatin1String(n.name)) return n.value;
    fail(where + '.' + key, QStringLiteral("valor desconhecido \"%1\"").arg(s.left(50)));
  }
  static QColor color(const QJsonObject& o, const char* key, const QString& where, const QColor& fallback) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return fallback;
    const QString s = v.toString();
    // The pattern admits only #rrggbb or #aarrggbb, and QColor reads the 8-digit form alpha first,
    // as colorText writes it.
    static const QRegularExpression hex(QStringLiteral("^#([0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})$"));
    if (!v.isString() || !hex.match(s).hasMatch()) fail(where + '.' + key, QStringLiteral("cor #rrggbb esperada"));
    QColor c(s);
    if (!c.isValid()) fail(where + '.' + key, QStringLiteral("cor inválida"));
    return c;
  }
  // Names of components, groups, pipelines and fields: one line of printable characters.
  static QString identifier(const QJsonObject& o, const char* key, const QString& where, const QString& fallback = {}) {
    // Identifiers are capped at 200 characters and reject C0 control characters and DEL, so a name
    // stays on one line.
    const QString s = text(o, key, where, fallback, 200);
    for (const QChar c : s)
      if (c.unicode() < 0x20 || c.unicode() == 0x7f) fail(where + '.' + key, QStringLiteral("caractere de controle"));
    return s;
  }
  static QString name(const QJsonObject& o, const QString& where, const QString& fallback = {}) {
    // The name is trimmed; a band passes its current name as fallback so an unnamed band keeps it,
    // while a blank name fails.
    const QString n = identifier(o, "name", where, fallback).trimmed();
    if (n.isEmpty()) fail(where + ".name", QStringLiteral("nome em branco"));
    return n;
  }

  // r_ is a fresh report, so every key missing from the file takes the fallback given here, not a
  // value the target had before.
  void readReport(const QJsonObject& o, const QString& where) {
    r_.name = text(o, "name", where, {}, 200);
    r_.dataPipelineName = identifier(o, "dataPipeline", where);
    r_.noData = choice(o, "noData", where, kNoData, NoDataBehavior::BlankPage);
    const QString pageWhere = where + ".page";
    const QJsonObject page = object(o, "page", pageWhere);
    PageSetup& p = r_.page;
    // A missing paper name reads as "Custom", not PageSetup's default "A4".
    p.paperName = text(page, "paper", pageWhere, QStringLiteral("Custom"), 50);
    p.paperWidth = number(page, "width", pageWhere, 210, 10, 5000);
    p.paperHeight = number(page, "height", pageWhere, 297, 10, 5000);
    const QString orientation = text(page, "orientation", pageWhere, QStringLiteral("portrait"), 20);
    if (orientation != "portrait" && orientation != "landscape")
      fail(pageWhere + ".orientation", QStringLiteral("\"portrait\" ou \"landscape\" esperado"));
    p.landscape = orientation == "landscape";
    const QJsonObject margins = object(page, "margins", pageWhere + ".margins", false);
    const QString mw = pageWhere + ".margins";
    // Margins are read after the orientation so their limits use the oriented page: A4 in
    // landscape is 297 wide, so left and right may each be up to 148.5.
    p.marginLeft = number(margins, "left", mw, 10, 0, p.width() / 2);
    p.marginRight = number(margins, "right", mw, 10, 0, p.width() / 2);
    p.marginTop = number(margins, "top", mw, 10, 0, p.height() / 2);
    p.marginBottom = number(margins, "bottom", mw, 10, 0, p.height() / 2);

    const QString bandsWhere = where + ".bands";
    const QJsonObject bands = object(o, "bands", bandsWhere, false);
    // A missing band object leaves that band empty with its default name and height.
    readBand(r_.pageHeader(), object(bands, "pageHeader", bandsWhere + ".pageHeader", false), bandsWhere + ".pageHeader");
    readBand(r_.title(), object(bands, "title", bandsWhere + ".title", false), bandsWhere + ".title");
    readBand(r_.detail(), object(bands, "detail", bandsWhere + ".detail", false), bandsWhere + ".detail");
    readBand(r_.summary(), object(bands, "summary", bandsWhere + ".summary", false), bandsWhere + ".summary");
    readBand(r_.pageFooter(), object(bands, "pageFooter", bandsWhere + ".pageFooter", false), bandsWhere + ".pageFooter");

    const QJsonArray groups = array(o, "groups", where + ".groups");
    // The group count is capped before any group is built.
    if (groups.size() > kTemplateMaxGroups) fail(where + ".groups", QStringLiteral("grupos demais"));
    for (int i = 0; i < groups.size(); ++i) {
      const QString gw = QStringLiteral("%1.groups[%2]").arg(where).arg(i);
      if (!groups[i].isObject()) fail(gw, QStringLiteral("objeto esperado"));
      const QJsonObject g = groups[i].toObject();
      const QString groupName = name(g, gw);
      // Header and footer get the names groupName + "Header" and "Footer" unless their band
      // objects name them; groups are appended in file order, which is their nesting order,
      // outermost first.
      std::unique_ptr<Group> group(new Group(&r_, groupName, groupName + "Header", groupName + "Footer"));
      group->breakField = identifier(g, "breakField", gw);
      group->newPage = boolean(g, "newPage", gw, false);
      group->reprintHeader = boolean(g, "reprintHeader", gw, false);
      Group& added = *group;
      r_.groups_.push_back(std::move(group));
      readBand(added.header(), object(g, "header", gw + ".header", false), gw + ".header");
      readBand(added.footer(), object(g, "footer", gw + ".footer", false), gw + ".footer");
    }
  }

  void readBand(Band& b, const QJsonObject& o, const QString& where) {
    // An absent or empty band object leaves the band untouched.
    if (o.isEmpty()) return;
    b.name_ = name(o, where, b.name());
    // Height falls back to the band's current height, while visibility and the page flags fall
    // back to true whatever they were.
    b.height = number(o, "height", where, b.height, 0, 5000);
    b.visible = boolean(o, "visible", where, true);
    b.printOnFirstPage = boolean(o, "printOnFirstPage", where, true);
    b.printOnLastPage = boolean(o, "printOnLastPage", where, true);
    const QJsonArray components = array(o, "components", where + ".components");
    for (int i = 0; i < components.size(); ++i) {
      const QString cw = QStringLiteral("%1.components[%2]").arg(where).arg(i);
      if (!components[i].isObject()) fail(cw, QStringLiteral("objeto esperado"));
      // The counter is shared by all bands, so the cap limits the whole template, not each band.
      if (++components_ > kTemplateMaxComponents) fail(cw, QStringLiteral("componentes demais"));
      readComponent(b, components[i].toObject(), cw);
    }
  }

  void readComponent(Band& b, const QJsonObject& o, const QString& where) {
    // choice would give Label for a missing kind, but the next line rejects that, so the kind is
    // required; an unknown kind word fails inside choice.
    const ComponentKind kind = choice(o, "kind", where, kKinds, ComponentKind::Label);
    if (!o.contains("kind")) fail(where + ".kind", QStringLiteral("tipo do componente ausente"));
    auto c = std::make_unique<Component>(kind, name(o, where));
    // Every field is read for every kind; values that do not apply to the kind are kept but
    // ignored when printing.
    c->left = number(o, "left", where, 0, -1000, 10000);
    c->top = number(o, "top", where, 0, -1000, 10000);
    c->width = number(o, "width", where, 30, 0, 10000);
    c->height = number(o, "height", where, 5, 0, 10000);
    c->visible = boolean(o, "visible", where, true);
    c->color = color(o, "color", where, Qt::black);
    c->background = color(o, "background", where, QColor());
    c->stretchWithBand = boolean(o, "stretchWithBand", where, false);
    c->shiftWithBand = boolean(o, "shiftWithBand", where, false);
    c->penWidth = number(o, "penWidth", where, 0.2, 0, 50);
    const QJsonObject font = object(o, "font", where + ".font", false);
    const QString fw = where + ".font";
    c->font.family = text(font, "family", fw, QStringLiteral("Arial"), 100);
    c->font.pointSize = number(font, "size", fw, 10, 1, 500);
    c->font.bold = boolean(font, "bold", fw, false);
    c->font.italic = boolean(font, "italic", fw, false);
    c->font.underline = boolean(font, "underline", fw, false);
    c->font.strikeOut = boolean(font, "strikeOut", fw, false);
    const QJsonObject alignment = object(o, "alignment", where + ".alignment", false);
    c->alignment = choice(alignment, "horizontal", where + ".alignment", kHorizontal, Qt::Alignment(Qt::AlignLeft)) |
                   choice(alignment, "vertical", where + ".alignment", kVertical, Qt::Alignment(Qt::AlignTop));
    // Word wrap defaults to on only for memos.
    c->wordWrap = boolean(o, "wordWrap", where, kind == ComponentKind::Memo);
    c->border = boolean(o, "border", where, false);
    c->text = text(o, "text", where);
    c->pipeline = identifier(o, "pipeline", where);
    c->field = identifier(o, "field", where);
    c->displayFormat = text(o, "format", where, {}, 200);
    c->blankWhenZero = boolean(o, "blankWhenZero", where, false);
    c->function = choice(o, "function", where, kFunctions, TotalFunction::Sum);
    c->resetGroup = identifier(o, "resetGroup", where);
    c->running = boolean(o, "running", where, false);
    c->variable = choice(o, "variable", where, kVariables, SystemVariable::PageNumber);
    c->linePosition = choice(o, "linePosition", where, kLinePositions, LinePosition::Top);
    c->shape = choice(o, "shape", where, kShapes, ShapeType::Rectangle);
    c->keepAspect = boolean(o, "keepAspect", where, true);
    // An embedded image may be up to 28 × 1024 × 1024 characters of base64 text.
    const QString image = text(o, "image", where, {}, 28 * 1024 * 1024);
    if (!image.isEmpty()) c->image = readImage(image, where + ".image");
    // The component learns its band before the band takes ownership of it.
    c->band_ = &b;
    b.components_.push_back(std::move(c));
  }

  static QImage readImage(const QString& base64, const QString& where) {
    // AbortOnBase64DecodingErrors makes any invalid character fail the decode instead of being
    // skipped.
    const auto decoded = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) fail(where, QStringLiteral("imagem em base64 inválida"));
    QByteArray bytes = *decoded;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // QImageReader's allocation limit is in megabytes (256 here); the size is read from the image
    // header first, so pictures larger than 10000 pixels on a side fail before any decoding.
    reader.setAllocationLimit(256);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > 10000 || size.height() > 10000)
      fail(where, QStringLiteral("imagem inválida ou grande demais"));
    QImage image = reader.read();
    if (image.isNull()) fail(where, QStringLiteral("imagem inválida: %1").arg(reader.errorString()));
    return image;
  }

  // Groups, bands (including group headers and footers) and components share one namespace
  // compared in lower case, so a group "Total" and a component "total" clash.
  void checkNames() {
    QSet<QString> seen;
    auto add = [&](const QString& n) {
      if (seen.contains(n.toLower())) fail({}, QStringLiteral("o nome %1 aparece mais de uma vez").arg(n.left(200)));
      seen.insert(n.toLower());
    };
    for (const auto& g : r_.groups()) add(g->name());
    for (Band* b : r_.bands()) add(b->name());
    for (Component* c : r_.components()) add(c->name());
  }
};

void Report::saveTemplate(QIODevice& device) const {
  const QByteArray bytes = templateBytes();
  // A short write raises AppError carrying the device's error text.
  if (device.write(bytes) != bytes.size())
    throw AppError(QStringLiteral("Não foi possível gravar o modelo do relatório: %1").arg(device.errorString()));
}

// Only the layout is written; pipelines, sort fields, print settings, locale and templateFileName
// are not part of the document.
QByteArray Report::templateBytes() const {
  QJsonObject report;
  report["name"] = name;
  report["dataPipeline"] = dataPipelineName;
  report["noData"] = nameOf(kNoData, noData);
  QJsonObject p;
  p["paper"] = page.paperName;
  p["width"] = page.paperWidth;
  p["height"] = page.paperHeight;
  // Width and height stay the portrait paper size; the orientation word alone says how to turn it.
  p["orientation"] = page.landscape ? "landscape" : "portrait";
  QJsonObject margins;
  margins["left"] = page.marginLeft;
  margins["top"] = page.marginTop;
  margins["right"] = page.marginRight;
  margins["bottom"] = page.marginBottom;
  p["margins"] = margins;
  report["page"] = p;
  QJsonObject bands;
  bands["pageHeader"] = writeBand(*pageHeader_);
  bands["title"] = writeBand(*title_);
  bands["detail"] = writeBand(*detail_);
  bands["summary"] = writeBand(*summary_);
  bands["pageFooter"] = writeBand(*pageFooter_);
  report["bands"] = bands;
  QJsonArray groups;
  for (const auto& g : groups_) {
    QJsonObject o;
    o["name"] = g->name();
    o["breakField"] = g->breakField;
    o["newPage"] = g->newPage;
    o["reprintHeader"] = g->reprintHeader;
    o["header"] = writeBand(g->header());
    o["footer"] = writeBand(g->footer());
    groups.append(o);
  }
  report["groups"] = groups;
  QJsonObject root;
  root["format"] = QString::fromLatin1(kTemplateFormat);
  root["version"] = kTemplateVersion;
  root["report"] = report;
  return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

void Report::loadTemplate(const QByteArray& bytes) {
  // Reading into a throwaway report means a TemplateError leaves this one unchanged; swapLayout
  // runs only after the whole template has been read and checked.
  Report fresh;
  TemplateReader(fresh).read(bytes);
  swapLayout(fresh);
}

void Report::loadTemplate(QIODevice& device) {
  if (!device.isReadable()) throw TemplateError(QStringLiteral("Modelo de relatório inválido: não pode ser lido"));
  // Reads at most one byte past the limit, enough for read() to see an oversized template and
  // reject it.
  const QByteArray bytes = device.read(kTemplateMaxBytes + 1);
  loadTemplate(bytes);
}

void Report::saveTemplateToFile(const QString& path) {
  // templateFileName changes only when writeOutputFile returns; a refused or failed write throws
  // before it.
  os::writeOutputFile(path, templateBytes());
  templateFileName = path;
}

void Report::loadTemplateFromFile(const QString& path) {
  QFile file(path);
  // The message gives the absolute path and the reason the file could not be opened.
  if (!file.open(QIODevice::ReadOnly))
    throw TemplateError(QStringLiteral("Não foi possível abrir o modelo de relatório %1: %2")
                            .arg(QFileInfo(path).absoluteFilePath(), file.errorString()));
  loadTemplate(file);
  // Set only after the template loaded without error.
  templateFileName = path;
}

void Report::copyLayoutFrom(const Report& other) {
  // Copying from itself does nothing; otherwise the other report's layout makes a round trip
  // through template bytes, so its pipelines and print settings are not copied.
  if (&other == this) return;
  loadTemplate(other.templateBytes());
}

}  // namespace report
