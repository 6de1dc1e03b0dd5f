/*
 * Builds and edits a report's structure: fixed bands made with the report, groups that each own a
 * header and a footer band, and components owned by bands. New names from add, insert, addGroup
 * and rename pass through checkNewName. It rejects blank names and any name already used by a
 * component, band or group, compared without regard to case. Lookups walk bands() in print order.
 * Pipelines are stored by lower-cased name, and swapLayout exchanges layout parts between two
 * reports.
 */
#include "platform/reportengine/Report.h"

#include "platform/reportengine/Fonts.h"

#include "platform/core/Outcomes.h"

namespace report {

QFont FontSpec::toQFont() const {
  // Bundled fonts are registered before the family is resolved, and a non-positive size becomes 10
  // points.
  registerBundledFonts();
  QFont f(drawnFamily(family));
  f.setPointSizeF(pointSize > 0 ? pointSize : 10);
  f.setBold(bold);
  f.setItalic(italic);
  f.setUnderline(underline);
  f.setStrikeOut(strikeOut);
  return f;
}

FontSpec FontSpec::fromQFont(const QFont& font) {
  FontSpec s;
  s.family = font.family();
  // pointSizeF is -1 for a font sized in pixels, so such a font reads back as 10 points.
  s.pointSize = font.pointSizeF() > 0 ? font.pointSizeF() : 10;
  s.bold = font.bold();
  s.italic = font.italic();
  s.underline = font.underline();
  s.strikeOut = font.strikeOut();
  return s;
}

void Component::setRect(const QRectF& r) {
  left = r.left();
  top = r.top();
  width = r.width();
  height = r.height();
}

bool Component::printsText() const {
  // Only these five kinds print text; image, line and shape return false.
  switch (kind_) {
    case ComponentKind::Label:
    case ComponentKind::DataField:
    case ComponentKind::Total:
    case ComponentKind::Memo:
    case ComponentKind::SystemField:
      return true;
    default:
      return false;
  }
}

QString toString(ComponentKind kind) {
  switch (kind) {
    case ComponentKind::Label: return QStringLiteral("label");
    case ComponentKind::DataField: return QStringLiteral("dataField");
    case ComponentKind::Total: return QStringLiteral("total");
    case ComponentKind::Memo: return QStringLiteral("memo");
    case ComponentKind::SystemField: return QStringLiteral("systemField");
    case ComponentKind::Image: return QStringLiteral("image");
    case ComponentKind::Line: return QStringLiteral("line");
    case ComponentKind::Shape: return QStringLiteral("shape");
  }
  return {};
}

QString toString(BandKind kind) {
  switch (kind) {
    case BandKind::Title: return QStringLiteral("title");
    case BandKind::PageHeader: return QStringLiteral("pageHeader");
    case BandKind::GroupHeader: return QStringLiteral("groupHeader");
    case BandKind::Detail: return QStringLiteral("detail");
    case BandKind::GroupFooter: return QStringLiteral("groupFooter");
    case BandKind::Summary: return QStringLiteral("summary");
    case BandKind::PageFooter: return QStringLiteral("pageFooter");
  }
  return {};
}

// ---- Band

Component& Band::add(ComponentKind kind, const QString& name) {
  // A band not attached to a report skips the name check.
  if (report_) report_->checkNewName(name);
  auto c = std::make_unique<Component>(kind, name);
  // Memos start with word wrap on and lines with a height of 1; the add helpers then set the
  // rectangle with setRect.
  if (kind == ComponentKind::Memo) c->wordWrap = true;
  if (kind == ComponentKind::Line) c->height = 1;
  c->band_ = this;
  components_.push_back(std::move(c));
  return *components_.back();
}

Component& Band::addLabel(const QString& name, const QString& text, const QRectF& mm) {
  Component& c = add(ComponentKind::Label, name);
  c.text = text;
  c.setRect(mm);
  return c;
}

Component& Band::addField(const QString& name, const QString& field, const QRectF& mm, const QString& format) {
  Component& c = add(ComponentKind::DataField, name);
  c.field = field;
  c.setRect(mm);
  c.displayFormat = format;
  return c;
}

Component& Band::addTotal(const QString& name, const QString& field, const QRectF& mm, const QString& format) {
  Component& c = add(ComponentKind::Total, name);
  c.field = field;
  c.setRect(mm);
  c.displayFormat = format;
  c.alignment = Qt::AlignRight | Qt::AlignTop;
  return c;
}

Component& Band::addMemo(const QString& name, const QString& text, const QRectF& mm) {
  Component& c = add(ComponentKind::Memo, name);
  c.text = text;
  c.setRect(mm);
  return c;
}

Component& Band::addSystem(const QString& name, SystemVariable variable, const QRectF& mm, const QString& format) {
  Component& c = add(ComponentKind::SystemField, name);
  c.variable = variable;
  c.setRect(mm);
  c.displayFormat = format;
  return c;
}

Component& Band::addLine(const QString& name, const QRectF& mm, LinePosition position) {
  Component& c = add(ComponentKind::Line, name);
  c.setRect(mm);
  c.linePosition = position;
  return c;
}

Component& Band::addShape(const QString& name, const QRectF& mm, ShapeType shape) {
  Component& c = add(ComponentKind::Shape, name);
  c.setRect(mm);
  c.shape = shape;
  return c;
}

Component& Band::addImage(const QString& name, const QRectF& mm) {
  Component& c = add(ComponentKind::Image, name);
  c.setRect(mm);
  return c;
}

// Hands ownership to the caller and clears the back-pointer. A component not in this band gives
// nullptr and leaves the band unchanged.
std::unique_ptr<Component> Band::take(Component* component) {
  for (auto it = components_.begin(); it != components_.end(); ++it) {
    if (it->get() == component) {
      std::unique_ptr<Component> taken = std::move(*it);
      components_.erase(it);
      taken->band_ = nullptr;
      return taken;
    }
  }
  return nullptr;
}

Component& Band::insert(std::unique_ptr<Component> component) {
  // The name is checked against the report. A component just taken from this same report has
  // already left its band, so its own name counts as free again.
  if (report_) report_->checkNewName(component->name());
  component->band_ = this;
  components_.push_back(std::move(component));
  return *components_.back();
}

// ---- Group

Group::Group(Report* report, QString name, QString headerName, QString footerName)
    : name_(std::move(name)),
      header_(new Band(report, BandKind::GroupHeader, std::move(headerName), this)),
      footer_(new Band(report, BandKind::GroupFooter, std::move(footerName), this)) {}

// ---- PageSetup

PageSetup PageSetup::a4(bool landscape) {
  PageSetup p;
  p.landscape = landscape;
  return p;
}

PageSetup PageSetup::letter(bool landscape) {
  PageSetup p;
  p.paperName = QStringLiteral("Letter");
  p.paperWidth = 215.9;
  p.paperHeight = 279.4;
  p.landscape = landscape;
  return p;
}

// ---- Report

Report::Report()
    : title_(new Band(this, BandKind::Title, QStringLiteral("TitleBand"))),
      pageHeader_(new Band(this, BandKind::PageHeader, QStringLiteral("PageHeaderBand"))),
      detail_(new Band(this, BandKind::Detail, QStringLiteral("DetailBand"))),
      summary_(new Band(this, BandKind::Summary, QStringLiteral("SummaryBand"))),
      pageFooter_(new Band(this, BandKind::PageFooter, QStringLiteral("PageFooterBand"))) {
  // The detail band starts with a height of 5; the other fixed bands keep Band's default height.
  detail_->height = 5;
}

Report::~Report() = default;

Group& Report::addGroup(const QString& name, const QString& breakField, int index) {
  // All three names are checked before anything is created, so a clash throws and leaves the
  // report unchanged. Group "Cli" needs "Cli", "CliHeader" and "CliFooter" to be free.
  checkNewName(name);
  const QString headerName = name + QStringLiteral("Header");
  const QString footerName = name + QStringLiteral("Footer");
  checkNewName(headerName);
  checkNewName(footerName);
  std::unique_ptr<Group> g(new Group(this, name, headerName, footerName));
  g->breakField = breakField;
  // An index outside 0..size appends. Index 0 makes the group outermost, because bands() lists
  // headers in group order and footers in reverse.
  if (index < 0 || index > int(groups_.size())) index = int(groups_.size());
  groups_.insert(groups_.begin() + index, std::move(g));
  return *groups_[index];
}

void Report::removeGroup(const QString& name) {
  for (auto it = groups_.begin(); it != groups_.end(); ++it)
    if ((*it)->name().compare(name, Qt::CaseInsensitive) == 0) {
      // Erasing the unique_ptr destroys the group. Only the first match, ignoring case, is
      // removed, and an unknown name does nothing.
      groups_.erase(it);
      return;
    }
}

int Report::groupIndex(const Group* group) const {
  for (int i = 0; i < int(groups_.size()); ++i)
    if (groups_[i].get() == group) return i;
  return -1;
}

Group* Report::findGroup(const QString& name) const {
  for (const auto& g : groups_)
    if (g->name().compare(name, Qt::CaseInsensitive) == 0) return g.get();
  return nullptr;
}

Band* Report::findBand(const QString& name) const {
  for (Band* b : bands())
    if (b->name().compare(name, Qt::CaseInsensitive) == 0) return b;
  return nullptr;
}

Component* Report::find(const QString& name) const {
  for (Band* b : bands())
    for (const auto& c : b->components())
      if (c->name().compare(name, Qt::CaseInsensitive) == 0) return c.get();
  return nullptr;
}

Group& Report::group(const QString& name) const {
  if (Group* g = findGroup(name)) return *g;
  throw AppError(QStringLiteral("O relatório não tem o grupo %1.").arg(name));
}

Band& Report::band(const QString& name) const {
  if (Band* b = findBand(name)) return *b;
  throw AppError(QStringLiteral("O relatório não tem a banda %1.").arg(name));
}

Component& Report::component(const QString& name) const {
  if (Component* c = find(name)) return *c;
  throw AppError(QStringLiteral("O relatório não tem o componente %1.").arg(name));
}

Component& Report::component(const QString& name, ComponentKind kind) const {
  Component& c = component(name);
  if (c.kind() != kind)
    throw AppError(QStringLiteral("O componente %1 do relatório não é do tipo %2.").arg(name, toString(kind)));
  return c;
}

std::vector<Band*> Report::bands() const {
  std::vector<Band*> out;
  out.reserve(5 + 2 * groups_.size());
  // Print order is page header before title, group headers outer to inner, detail, footers inner
  // to outer, then summary and page footer. Groups A and B give AHeader, BHeader, DetailBand,
  // BFooter, AFooter.
  out.push_back(pageHeader_.get());
  out.push_back(title_.get());
  for (const auto& g : groups_) out.push_back(g->header_.get());
  out.push_back(detail_.get());
  for (auto it = groups_.rbegin(); it != groups_.rend(); ++it) out.push_back((*it)->footer_.get());
  out.push_back(summary_.get());
  out.push_back(pageFooter_.get());
  return out;
}

std::vector<Component*> Report::components() const {
  std::vector<Component*> out;
  for (Band* b : bands())
    for (const auto& c : b->components()) out.push_back(c.get());
  return out;
}

void Report::forEachComponent(const std::function<void(Component&)>& fn) const {
  for (Component* c : components()) fn(*c);
}

bool Report::isNameFree(const QString& name) const {
  // Components, bands and groups share one namespace that ignores case, so a band name also blocks
  // a component of that name.
  return !find(name) && !findBand(name) && !findGroup(name);
}

void Report::checkNewName(const QString& name) const {
  // Whitespace-only names are rejected; any other name is checked as given, untrimmed.
  if (name.trimmed().isEmpty()) throw AppError(QStringLiteral("Componente de relatório sem nome."));
  if (!isNameFree(name)) throw AppError(QStringLiteral("O relatório já tem um componente chamado %1.").arg(name));
}

QString Report::uniqueName(const QString& prefix) const {
  // Counts up from 1 until a name is free: with Label1 and Label2 taken, the prefix Label gives
  // Label3.
  for (int i = 1;; ++i) {
    const QString candidate = prefix + QString::number(i);
    if (isNameFree(candidate)) return candidate;
  }
}

void Report::rename(Component& component, const QString& newName) {
  // A new name differing only in case skips the check, so "total" can become "Total"; any other
  // new name must be free.
  if (component.name_.compare(newName, Qt::CaseInsensitive) != 0) checkNewName(newName);
  component.name_ = newName;
}

void Report::rename(Band& band, const QString& newName) {
  if (band.name_.compare(newName, Qt::CaseInsensitive) != 0) checkNewName(newName);
  band.name_ = newName;
}

void Report::rename(Group& group, const QString& newName) {
  if (group.name_.compare(newName, Qt::CaseInsensitive) != 0) checkNewName(newName);
  group.name_ = newName;
}

void Report::removeComponent(const QString& name) {
  // An unknown name does nothing. The taken unique_ptr is dropped here, which destroys the
  // component.
  if (Component* c = find(name)) c->band()->take(c);
}

void Report::setDataPipeline(std::shared_ptr<Pipeline> pipeline) {
  // A null pipeline only clears the data pipeline name; registered pipelines stay.
  if (!pipeline) {
    dataPipelineName.clear();
    return;
  }
  dataPipelineName = pipeline->name();
  addPipeline(std::move(pipeline));
}

void Report::addPipeline(std::shared_ptr<Pipeline> pipeline) {
  if (!pipeline) return;
  // Keys are lower-cased so lookups ignore case, and a pipeline whose name differs only in case
  // replaces the earlier one.
  pipelines_[pipeline->name().toLower()] = std::move(pipeline);
}

Pipeline* Report::pipeline(const QString& name) const {
  auto it = pipelines_.find(name.toLower());
  return it == pipelines_.end() ? nullptr : it->second.get();
}

QStringList Report::pipelineNames() const {
  QStringList names;
  for (const auto& [key, p] : pipelines_) names << p->name();
  return names;
}

void Report::swapLayout(Report& other) {
  // Swaps name, page, no-data behaviour, data pipeline name, bands and groups. Print settings,
  // pipelines and the template file name stay with each report.
  std::swap(name, other.name);
  std::swap(page, other.page);
  std::swap(noData, other.noData);
  std::swap(dataPipelineName, other.dataPipelineName);
  std::swap(title_, other.title_);
  std::swap(pageHeader_, other.pageHeader_);
  std::swap(detail_, other.detail_);
  std::swap(summary_, other.summary_);
  std::swap(pageFooter_, other.pageFooter_);
  std::swap(groups_, other.groups_);
  // After the swap each band still points at its old report, so every band of both reports is
  // pointed at its new owner; otherwise name checks would run against the wrong report.
  for (Report* r : {this, &other})
    for (Band* b : r->bands()) b->report_ = r;
}

void Report::resetLayout() {
  // A fresh Report supplies the default bands and no groups. The name and data pipeline name are
  // copied in so the swap keeps them, and the old layout is destroyed along with empty.
  Report empty;
  empty.name = name;
  empty.dataPipelineName = dataPipelineName;
  swapLayout(empty);
  templateFileName.clear();
}

}  // namespace report
