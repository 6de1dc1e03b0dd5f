#pragma once
#include <QColor>
#include <QFont>
#include <QImage>
#include <QIODevice>
#include <QLocale>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/reportengine/Pipeline.h"

// The banded report: a template of bands holding components (sizes in millimetres), nested groups that
// break on a field, and the named pipelines that feed it. Bands print in this order: page header at the
// top of every page, title once, then for each row the headers of the groups that break there, the
// detail band, and the footers of the groups that end; after the last row the summary; the page footer
// at the bottom of every page. Everything a caller changes before printing (visibility, a field name,
// a total's field, a label's text) is reached by the component's, band's or group's name.
namespace report {

class Report;
class Band;
class Group;

enum class ComponentKind { Label, DataField, Total, Memo, SystemField, Image, Line, Shape };
enum class TotalFunction { Sum, Count, Min, Max, Average };
enum class SystemVariable { PageNumber, PageCount, PageNofM, PrintDate, PrintTime, PrintDateTime };
enum class LinePosition { Top, Bottom, Left, Right };
enum class ShapeType { Rectangle, RoundRect, Ellipse };
enum class BandKind { Title, PageHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };
// What a report without rows prints: nothing at all, one empty page, or its page header, title, summary
// and page footer without any detail or group band.
enum class NoDataBehavior { NoPages, BlankPage, BlankReport };

struct FontSpec {
  QString family = QStringLiteral("Arial");
  double pointSize = 10;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;

  QFont toQFont() const;
  static FontSpec fromQFont(const QFont& font);
  bool operator==(const FontSpec&) const = default;
};

// One printable element of a band. Fields that do not apply to a kind are ignored by it.
class Component {
 public:
  Component(ComponentKind kind, QString name) : kind_(kind), name_(std::move(name)) {}

  ComponentKind kind() const { return kind_; }
  const QString& name() const { return name_; }  // renamed only through Report::rename
  Band* band() const { return band_; }

  // Geometry in millimetres: left from the page's left margin, top from the band's top.
  double left = 0, top = 0, width = 30, height = 5;
  bool visible = true;
  FontSpec font;
  QColor color = Qt::black;  // text colour, or the pen of lines and shapes
  QColor background;         // fill behind text or inside shapes; invalid = transparent
  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
  bool wordWrap = false;     // text breaks at the width and the band grows (memos always wrap)
  bool border = false;       // frame around a text component

  QString text;              // Label, Memo (when no field is given)
  QString pipeline;          // DataField, Total, Memo, Image: empty = the report's data pipeline
  QString field;             // DataField, Total, Memo, Image
  QString displayFormat;     // DataField, Total, SystemField (see Format.h)
  bool blankWhenZero = false;

  TotalFunction function = TotalFunction::Sum;  // Total
  QString resetGroup;        // Total: the group whose breaks restart it; empty = the band's own group,
                             // and the whole report outside group bands
  bool running = false;      // Total: rows so far instead of the whole group (computed ahead)

  SystemVariable variable = SystemVariable::PageNumber;  // SystemField
  LinePosition linePosition = LinePosition::Top;         // Line
  double penWidth = 0.2;     // Line, Shape, border (millimetres; 0 = no outline for shapes)
  ShapeType shape = ShapeType::Rectangle;                // Shape
  QImage image;              // Image without a field
  bool keepAspect = true;    // Image

  bool stretchWithBand = false;  // grows with the band when a wrapping text makes it taller
  bool shiftWithBand = false;    // moves down by what the band grew

  QRectF rect() const { return QRectF(left, top, width, height); }
  void setRect(const QRectF& r);
  bool printsText() const;

 private:
  friend class Report;
  friend class Band;
  friend class TemplateReader;
  ComponentKind kind_;
  QString name_;
  Band* band_ = nullptr;
};

class Band {
 public:
  BandKind kind() const { return kind_; }
  const QString& name() const { return name_; }
  Group* group() const { return group_; }   // the group of a group header or footer
  Report* report() const { return report_; }

  double height = 0;  // millimetres; a band of height 0 prints nothing
  bool visible = true;
  bool printOnFirstPage = true;  // page header and page footer
  bool printOnLastPage = true;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Adds a component; its name must be new in the report (AppError otherwise).
  Component& add(ComponentKind kind, const QString& name);
  Component& addLabel(const QString& name, const QString& text, const QRectF& mm);
  Component& addField(const QString& name, const QString& field, const QRectF& mm, const QString& format = {});
  Component& addTotal(const QString& name, const QString& field, const QRectF& mm, const QString& format = {});
  Component& addMemo(const QString& name, const QString& text, const QRectF& mm);
  Component& addSystem(const QString& name, SystemVariable variable, const QRectF& mm, const QString& format = {});
  Component& addLine(const QString& name, const QRectF& mm, LinePosition position = LinePosition::Top);
  Component& addShape(const QString& name, const QRectF& mm, ShapeType shape = ShapeType::Rectangle);
  Component& addImage(const QString& name, const QRectF& mm);

  // Takes a component out (to delete it or move it to another band).
  std::unique_ptr<Component> take(Component* component);
  Component& insert(std::unique_ptr<Component> component);

 private:
  friend class Report;
  friend class Group;
  friend class TemplateReader;
  Band(Report* report, BandKind kind, QString name, Group* group = nullptr)
      : kind_(kind), name_(std::move(name)), group_(group), report_(report) {}
  BandKind kind_;
  QString name_;
  Group* group_;
  Report* report_;
  std::vector<std::unique_ptr<Component>> components_;
};

class Group {
 public:
  const QString& name() const { return name_; }
  QString breakField;        // empty: the group never breaks (one instance for the whole report)
  bool newPage = false;      // every instance after the first starts on a new page
  bool reprintHeader = false;  // the header prints again at the top of a page the group continues on

  Band& header() { return *header_; }
  Band& footer() { return *footer_; }
  const Band& header() const { return *header_; }
  const Band& footer() const { return *footer_; }

 private:
  friend class Report;
  friend class TemplateReader;
  Group(Report* report, QString name, QString headerName, QString footerName);
  QString name_;
  std::unique_ptr<Band> header_;
  std::unique_ptr<Band> footer_;
};

struct PageSetup {
  QString paperName = QStringLiteral("A4");  // informative: A4, Letter, Legal or Custom
  double paperWidth = 210;   // millimetres, portrait
  double paperHeight = 297;
  bool landscape = false;
  double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;

  double width() const { return landscape ? paperHeight : paperWidth; }
  double height() const { return landscape ? paperWidth : paperHeight; }
  double printableWidth() const { return width() - marginLeft - marginRight; }
  static PageSetup a4(bool landscape = false);
  static PageSetup letter(bool landscape = false);
};

// How the report is printed; not part of its template.
struct PrintSettings {
  QString deviceType;                 // "", "Screen", "Printer", "PDF", "XLSX"
  QString outputFile;                 // for "PDF" and "XLSX"
  bool showPrintDialog = true;
  bool allowPrintToFile = true;
  QString defaultFileDevice = QStringLiteral("PDF");
  // preview
  int zoomPercent = 100;
  bool continuousPages = true;
  bool textSearch = true;
  bool maximized = false;
  // PDF
  QString pdfTitle;
  QString pdfAuthor;
  QString pdfCreator;
  bool pdfA = true;
  // spreadsheet
  QString xlsxApplication;
  QString xlsxAuthor;
  bool openAfterExport = false;
};

class Report {
 public:
  Report();
  ~Report();
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;

  QString name;
  PageSetup page;
  NoDataBehavior noData = NoDataBehavior::BlankPage;
  QString dataPipelineName;  // the pipeline whose rows drive the detail band; none named: the detail
                             // band prints once (a page of labels and memos set by the caller)
  QStringList sortFields;    // rows are printed in this order (stable); empty = as the pipeline has them
  QLocale locale{QLocale::Portuguese, QLocale::Brazil};
  PrintSettings print;
  QString templateFileName;  // the file the template was last loaded from or saved to
  // What the program printing this report needs in any layout loaded into it (the groups, bands and
  // components it adjusts by name): one text per missing piece, in Portuguese, empty when `candidate`
  // fits. Set by the program with its built-in layout; not part of a template, so it stays when another
  // layout is loaded. Unset: any valid template fits.
  std::function<QStringList(const Report& candidate)> layoutRequirements;

  Band& title() { return *title_; }
  Band& pageHeader() { return *pageHeader_; }
  Band& detail() { return *detail_; }
  Band& summary() { return *summary_; }
  Band& pageFooter() { return *pageFooter_; }
  const Band& title() const { return *title_; }
  const Band& pageHeader() const { return *pageHeader_; }
  const Band& detail() const { return *detail_; }
  const Band& summary() const { return *summary_; }
  const Band& pageFooter() const { return *pageFooter_; }

  // Groups, outermost first. A new group is added inside the existing ones unless an index is given.
  Group& addGroup(const QString& name, const QString& breakField = {}, int index = -1);
  void removeGroup(const QString& name);
  const std::vector<std::unique_ptr<Group>>& groups() const { return groups_; }
  int groupIndex(const Group* group) const;

  // Look-ups by name (without regard to case). find* give nullptr; the others raise AppError naming
  // what is missing, which is what a caller adjusting a stored layout reports.
  Group* findGroup(const QString& name) const;
  Band* findBand(const QString& name) const;
  Component* find(const QString& name) const;
  Group& group(const QString& name) const;
  Band& band(const QString& name) const;
  Component& component(const QString& name) const;
  Component& component(const QString& name, ComponentKind kind) const;
  Component& label(const QString& name) const { return component(name, ComponentKind::Label); }
  Component& dataField(const QString& name) const { return component(name, ComponentKind::DataField); }
  Component& total(const QString& name) const { return component(name, ComponentKind::Total); }

  // Every band in printing order (page header, title, group headers outer to inner, detail, group
  // footers inner to outer, summary, page footer) and every component in that order.
  std::vector<Band*> bands() const;
  std::vector<Component*> components() const;
  void forEachComponent(const std::function<void(Component&)>& fn) const;

  bool isNameFree(const QString& name) const;
  QString uniqueName(const QString& prefix) const;  // prefix1, prefix2, ...
  void rename(Component& component, const QString& newName);
  void rename(Band& band, const QString& newName);
  void rename(Group& group, const QString& newName);
  void removeComponent(const QString& name);

  // Data.
  void setDataPipeline(std::shared_ptr<Pipeline> pipeline);  // also registers it
  void addPipeline(std::shared_ptr<Pipeline> pipeline);
  Pipeline* pipeline(const QString& name) const;  // nullptr when not registered
  Pipeline* dataPipeline() const { return pipeline(dataPipelineName); }
  QStringList pipelineNames() const;

  // Templates (format: TEMPLATE_FORMAT.md). Loading validates everything first: a template that is not
  // valid raises TemplateError and leaves the report exactly as it was. Pipelines, sort fields and
  // print settings are not part of a template and stay as they are.
  void saveTemplate(QIODevice& device) const;
  QByteArray templateBytes() const;
  void loadTemplate(QIODevice& device);
  void loadTemplate(const QByteArray& bytes);
  // A layout file the person named: os::OutputRefused when the output guard refuses the name.
  void saveTemplateToFile(const QString& path);
  void loadTemplateFromFile(const QString& path);
  // Another report's layout, through memory (its template saved and loaded here).
  void copyLayoutFrom(const Report& other);
  // Back to an empty layout (no groups, empty bands); pipelines and print settings stay.
  void resetLayout();

 private:
  friend class Band;
  friend class TemplateReader;
  void checkNewName(const QString& name) const;
  void swapLayout(Report& other);

  std::unique_ptr<Band> title_, pageHeader_, detail_, summary_, pageFooter_;
  std::vector<std::unique_ptr<Group>> groups_;
  std::map<QString, std::shared_ptr<Pipeline>> pipelines_;  // lower-case name
};

QString toString(ComponentKind kind);
QString toString(BandKind kind);

}  // namespace report
