/*
 * Shows a laid-out Document as scaled pages stacked vertically, and prints it. PageView turns
 * millimetres into pixels from the zoom and the screen's logical DPI, places pages kGap apart, and
 * renders each page into a cached image only when it is painted. It reports zoom and current-page
 * changes by signal. PreviewWindow owns a copy of the Document, gives the view a pointer to it,
 * and wires the toolbar, zoom box, page buttons and text search to the view. printDocument sets up
 * the printer, may run the print dialog, redirects print-to-file output to a temporary path, and
 * calls paintOnPrinter, which renders the chosen page range.
 */
#include "platform/reportengine/widgets/PreviewWindow.h"

#include <QAction>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>
#include <memory>

#include "platform/core/Outcomes.h"
#include "platform/os/OutputGuard.h"
#include "platform/reportengine/Print.h"
#include "platform/reportengine/Render.h"
#include "platform/ui/OutputChoice.h"
#include "platform/ui/UserInterface.h"

namespace report {

// ---- PageView

PageView::PageView(QWidget* parent) : QAbstractScrollArea(parent) {
  // The same gray is filled again in paintEvent, so the background between and beside pages stays
  // uniform.
  viewport()->setAutoFillBackground(true);
  QPalette p = viewport()->palette();
  p.setColor(QPalette::Window, QColor(128, 128, 128));
  viewport()->setPalette(p);
  // Focus by click and tab lets the scroll area take key presses for scrolling.
  setFocusPolicy(Qt::StrongFocus);
  verticalScrollBar()->setSingleStep(20);
  horizontalScrollBar()->setSingleStep(20);
}

// The pointer is not owned and must outlive the view; PreviewWindow passes its own member. Cached
// images and the hit mark belong to the previous document, so they are dropped.
void PageView::setDocument(const Document* document) {
  document_ = document;
  cache_.clear();
  hitPage_ = -1;
  updateScrollBars();
  viewport()->update();
}

// At zoom 100 and 96 DPI this gives 96 / 25.4 ≈ 3.78 px/mm, so a 210 mm wide page is about 794 px.
double PageView::pixelsPerMm() const { return zoom_ / 100.0 * logicalDpiX() / 25.4; }

QSize PageView::pageSize() const {
  if (!document_) return {};
  return QSize(int(std::lround(document_->pageWidth * pixelsPerMm())),
               int(std::lround(document_->pageHeight * pixelsPerMm())));
}

// Content coordinates, before scrolling. With a 1123 px page, page 0 starts at 12 and page 1 at 12
// + 1135 = 1147.
int PageView::pageTop(int page) const { return kGap + page * (pageSize().height() + kGap); }

// Centres the page when it fits with its gaps; otherwise it sits at kGap and paintEvent shifts it
// by the horizontal scroll. A 1000 px viewport with a 794 px page gives (1000 - 794) / 2 = 103.
int PageView::pageLeft() const {
  const int content = pageSize().width() + 2 * kGap;
  return content < viewport()->width() ? (viewport()->width() - pageSize().width()) / 2 : kGap;
}

// With no pages, zero ranges keep both scroll values at 0. Otherwise the content has a gap above
// each page plus one below the last, and each range is the content size minus the viewport, so a
// scroll value is the content coordinate at the viewport's edge.
void PageView::updateScrollBars() {
  if (!document_ || document_->pageCount() == 0) {
    verticalScrollBar()->setRange(0, 0);
    horizontalScrollBar()->setRange(0, 0);
    return;
  }
  const QSize page = pageSize();
  const int height = kGap + document_->pageCount() * (page.height() + kGap);
  const int width = page.width() + 2 * kGap;
  verticalScrollBar()->setPageStep(viewport()->height());
  verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
  horizontalScrollBar()->setPageStep(viewport()->width());
  horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
}

// The early return on an unchanged value ends the loop through the zoom box (valueChanged →
// setZoom → zoomChanged → setValue). The page under the middle is taken before the zoom changes
// and shown again after, because every pixel position scales. Cached images were rendered at the
// old zoom.
void PageView::setZoom(int percent) {
  percent = std::clamp(percent, 10, 800);
  if (percent == zoom_) return;
  const int page = currentPage();
  zoom_ = percent;
  cache_.clear();
  updateScrollBars();
  if (page >= 0) showPage(page);
  viewport()->update();
  emit zoomChanged(zoom_);
}

void PageView::fitWidth() {
  if (!document_) return;
  // The scroll bar's width is reserved so the page still fits once the vertical bar appears. The
  // zoom is the available pixels over the page width in pixels at 100 %.
  const double available = viewport()->width() - 2 * kGap - verticalScrollBar()->sizeHint().width();
  setZoom(int(available / (document_->pageWidth * logicalDpiX() / 25.4) * 100));
}

void PageView::fitPage() {
  if (!document_) return;
  // Takes the smaller of the width and height ratios so the whole page fits. Each axis uses its
  // own DPI.
  const double byWidth = (viewport()->width() - 2 * kGap) / (document_->pageWidth * logicalDpiX() / 25.4);
  const double byHeight = (viewport()->height() - 2 * kGap) / (document_->pageHeight * logicalDpiY() / 25.4);
  setZoom(int(std::min(byWidth, byHeight) * 100));
}

int PageView::currentPage() const {
  if (!document_ || document_->pageCount() == 0) return -1;
  // The content y at the middle of the viewport is divided by the page stride. Scroll 0, viewport
  // 760 and stride 1135 give 380 → (380 - 6) / 1135 = 0. The result is clamped to the last page.
  const int middle = verticalScrollBar()->value() + viewport()->height() / 2;
  const int stride = pageSize().height() + kGap;
  return std::clamp((middle - kGap / 2) / std::max(1, stride), 0, document_->pageCount() - 1);
}

void PageView::showPage(int page) {
  if (!document_ || page < 0 || page >= document_->pageCount()) return;
  // Out-of-range pages are ignored, so "previous" on page 0 and "next" on the last page do
  // nothing. The scroll value page × stride puts the gap above the page at the top of the
  // viewport.
  verticalScrollBar()->setValue(pageTop(page) - kGap);
}

void PageView::showHit(int page, const QRectF& mm) {
  hitPage_ = page;
  hitRect_ = mm;
  const double ppm = pixelsPerMm();
  // Scrolls vertically only when the hit's top is above the view or its bottom is below it. It
  // then puts the hit a third of the way down. The horizontal check uses the hit's left edge only.
  const int y = pageTop(page) + int(mm.top() * ppm);
  if (y < verticalScrollBar()->value() || y + mm.height() * ppm > verticalScrollBar()->value() + viewport()->height())
    verticalScrollBar()->setValue(y - viewport()->height() / 3);
  const int x = int(mm.left() * ppm) + kGap;
  if (x < horizontalScrollBar()->value() || x > horizontalScrollBar()->value() + viewport()->width())
    horizontalScrollBar()->setValue(x - viewport()->width() / 3);
  viewport()->update();
}

void PageView::clearHit() {
  hitPage_ = -1;
  viewport()->update();
}

// The returned reference points into cache_ and is used at once by drawImage.
const QImage& PageView::pageImage(int page) {
  auto it = cache_.find(page);
  if (it != cache_.end()) return *it;
  // Once more than 16 pages are cached, every page more than 4 away from the requested one is
  // dropped before rendering a new one.
  if (cache_.size() > 16) {
    // keep the pages near this one
    for (auto i = cache_.begin(); i != cache_.end();) i = std::abs(i.key() - page) > 4 ? cache_.erase(i) : std::next(i);
  }
  // Renders at the device pixel ratio times the logical resolution and tags the image with that
  // ratio. High-DPI screens then get full detail while the image keeps its logical size when
  // drawn.
  const double ratio = devicePixelRatioF();
  QImage image = renderPage(*document_, page, zoom_ / 100.0 * logicalDpiX() * ratio);
  image.setDevicePixelRatio(ratio);
  return *cache_.insert(page, image);
}

// Paints only the visible pages. currentPageChanged is emitted from here because scrolling,
// zooming and resizing all end in a repaint; lastPage_ keeps it from repeating.
void PageView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), QColor(128, 128, 128));
  if (!document_ || document_->pageCount() == 0) {
    painter.setPen(Qt::white);
    painter.drawText(viewport()->rect(), Qt::AlignCenter, QStringLiteral("Nada a visualizar."));
    return;
  }
  const QSize page = pageSize();
  const int top = verticalScrollBar()->value();
  // The horizontal scroll applies only when the page is wider than the viewport; a centred page
  // ignores it.
  const int left = pageLeft() - (pageSize().width() + 2 * kGap > viewport()->width() ? horizontalScrollBar()->value() : 0);
  const int stride = page.height() + kGap;
  // First page whose area reaches the viewport top: scroll 2300 with stride 1135 gives 2288 / 1135
  // = 2. The loop stops at the first page starting below the viewport.
  const int first = std::max(0, (top - kGap) / std::max(1, stride));
  for (int p = first; p < document_->pageCount(); ++p) {
    const int y = pageTop(p) - top;
    if (y > viewport()->height()) break;
    const QRect target(left, y, page.width(), page.height());
    painter.fillRect(target.translated(3, 3), QColor(60, 60, 60));
    painter.drawImage(target, pageImage(p));
    if (p == hitPage_) {
      const double ppm = pixelsPerMm();
      // The mark extends 2 px past the text on the left and right and 1 px above and below.
      const QRectF mark(target.left() + hitRect_.left() * ppm - 2, target.top() + hitRect_.top() * ppm - 1,
                        hitRect_.width() * ppm + 4, hitRect_.height() * ppm + 2);
      painter.fillRect(mark, QColor(255, 230, 0, 110));
      painter.setPen(QPen(QColor(230, 120, 0), 1.5));
      painter.drawRect(mark);
    }
  }
  if (currentPage() != lastPage_) {
    lastPage_ = currentPage();
    emit currentPageChanged(lastPage_);
  }
}

void PageView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  updateScrollBars();
}

// Nothing is a child widget; everything is painted from the scroll values, so a repaint is all
// that is needed.
void PageView::scrollContentsBy(int, int) { viewport()->update(); }

void PageView::wheelEvent(QWheelEvent* event) {
  if (event->modifiers() & Qt::ControlModifier) {
    // Each Ctrl+wheel event changes the zoom by 10 whatever the delta's size; setZoom clamps the
    // result.
    setZoom(zoom_ + (event->angleDelta().y() > 0 ? 10 : -10));
    event->accept();
    return;
  }
  QAbstractScrollArea::wheelEvent(event);
}

// ---- printing

void paintOnPrinter(const Document& document, QPrinter& printer, int firstPage, int lastPage) {
  // The paper size is given in portrait order, and the Landscape orientation turns it back. A
  // landscape 297 × 210 mm document yields QPageSize(210, 297), laid out as 297 × 210.
  const QSizeF paper = document.landscape ? QSizeF(document.pageHeight, document.pageWidth)
                                          : QSizeF(document.pageWidth, document.pageHeight);
  // A full page with zero margins puts the painter's origin at the paper corner, so the document's
  // millimetre positions need no offset.
  printer.setFullPage(true);
  printer.setPageLayout(QPageLayout(QPageSize(paper, QPageSize::Millimeter),
                                    document.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                    QMarginsF(0, 0, 0, 0)));
  QPainter painter;
  if (!painter.begin(&printer)) throw AppError(QStringLiteral("Não foi possível iniciar a impressão."));
  // A printer already has its first page open after begin(), so newPage is called before every
  // page but the first; calling it first would add a blank page.
  class Backend : public PainterBackend {
   public:
    Backend(QPainter& p, QPrinter& printer, double dpi) : PainterBackend(p, dpi), printer_(printer) {}
    void beginPage(int page) override {
      if (started_) printer_.newPage();
      started_ = true;
      PainterBackend::beginPage(page);
    }

   private:
    QPrinter& printer_;
    bool started_ = false;
  } backend(painter, printer, printer.resolution());
  render(document, backend, firstPage, lastPage);
  painter.end();
}

bool printDocument(const Report& report, const Document& document, QWidget* parent, bool showDialog) {
  // An empty document returns false, the same as a cancelled dialog.
  if (document.pageCount() == 0) return false;
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(report.print.pdfTitle.isEmpty() ? report.name : report.print.pdfTitle);
  printer.setCreator(report.print.pdfAuthor);
  printer.setFromTo(1, document.pageCount());
  int first = 0, last = document.pageCount() - 1;
  if (showDialog) {
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, document.pageCount());
    QPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintShowPageSize;
    if (report.print.allowPrintToFile) options |= QAbstractPrintDialog::PrintToFile;
    dialog.setOptions(options);
    // The dialog reopens until the print-to-file name is empty or accepted by the output guard; a
    // cancel returns false.
    for (;;) {
      if (dialog.exec() != QDialog::Accepted) return false;
      // "Print to file" writes where the person said: a name the output guard refuses is asked again.
      const QString file = printer.outputFileName();
      const QString refusal = file.isEmpty() ? QString() : os::outputRefusal(file);
      if (refusal.isEmpty()) break;
      ui::showMessage(refusal, QStringLiteral("Atenção"), ui::Icon::Warning);
    }
    // The dialog numbers pages from 1; the range is made 0-based and clamped. "3 to 5" of a
    // 10-page document prints indices 2 to 4.
    if (printer.printRange() == QPrinter::PageRange) {
      first = std::max(0, printer.fromPage() - 1);
      last = std::min(document.pageCount() - 1, printer.toPage() - 1);
    } else if (printer.printRange() == QPrinter::CurrentPage) {
      first = last = 0;
    }
  }
  // A file is written beside its name and takes it only when complete, as every file the program writes.
  std::unique_ptr<os::OutputFile> file;
  // Opening the OutputFile checks the target name before anything is printed. A refused name
  // throws OutputRefused; any other failure throws AppError.
  if (const QString target = printer.outputFileName(); !target.isEmpty()) {
    file = std::make_unique<os::OutputFile>(target);
    if (!file->open()) {
      if (file->refused()) throw os::OutputRefused(file->errorString());
      throw AppError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(target, file->errorString()));
    }
    // The device is closed so the printer can write the temporary path itself. If paintOnPrinter
    // throws, commit is never reached.
    file->device().close();
    printer.setOutputFileName(file->temporaryPath());  // keeps the format the dialog chose
  }
  paintOnPrinter(document, printer, first, last);
  if (file && !file->commit())
    throw AppError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(file->target(), file->errorString()));
  return true;
}

// ---- PreviewWindow

PreviewWindow::PreviewWindow(Report& report, Document document, QWidget* parent)
    : QDialog(parent), report_(report), document_(std::move(document)) {
  // Title precedence: the PDF title, then the report name, then a fixed caption.
  setWindowTitle(report.print.pdfTitle.isEmpty() ? (report.name.isEmpty() ? QStringLiteral("Visualização")
                                                                          : report.name)
                                                 : report.print.pdfTitle);
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  resize(1120, 760);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* bar = new QToolBar(this);
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  layout->addWidget(bar);
  view_ = new PageView(this);
  view_->setObjectName("paginas");
  layout->addWidget(view_, 1);
  status_ = new QStatusBar(this);
  layout->addWidget(status_);

  QStyle* s = style();
  QAction* printAction = bar->addAction(QIcon::fromTheme("document-print", s->standardIcon(QStyle::SP_ComputerIcon)),
                                       QStringLiteral("Imprimir"));
  printAction->setObjectName("imprimir");
  connect(printAction, &QAction::triggered, this, &PreviewWindow::print);
  QAction* pdf = bar->addAction(s->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("PDF"));
  pdf->setObjectName("exportarPdf");
  connect(pdf, &QAction::triggered, this, &PreviewWindow::exportPdf);
  QAction* xlsx = bar->addAction(s->standardIcon(QStyle::SP_FileDialogDetailedView), QStringLiteral("Planilha"));
  xlsx->setObjectName("exportarPlanilha");
  connect(xlsx, &QAction::triggered, this, &PreviewWindow::exportXlsx);
  bar->addSeparator();

  QAction* zoomOut = bar->addAction(QStringLiteral("−"));
  zoomOut->setObjectName("diminuirZoom");
  zoomBox_ = new QSpinBox(this);
  zoomBox_->setObjectName("zoom");
  zoomBox_->setRange(10, 800);
  zoomBox_->setSingleStep(10);
  zoomBox_->setSuffix(QStringLiteral(" %"));
  bar->addWidget(zoomBox_);
  QAction* zoomIn = bar->addAction(QStringLiteral("+"));
  zoomIn->setObjectName("aumentarZoom");
  QAction* width = bar->addAction(QStringLiteral("Largura"));
  QAction* whole = bar->addAction(QStringLiteral("Página inteira"));
  connect(zoomOut, &QAction::triggered, this, [this] { view_->setZoom(view_->zoom() - 10); });
  connect(zoomIn, &QAction::triggered, this, [this] { view_->setZoom(view_->zoom() + 10); });
  connect(width, &QAction::triggered, view_, &PageView::fitWidth);
  connect(whole, &QAction::triggered, view_, &PageView::fitPage);
  // Both directions are linked: the spin box range matches setZoom's clamp, and neither side
  // re-emits an unchanged value.
  connect(zoomBox_, &QSpinBox::valueChanged, view_, &PageView::setZoom);
  connect(view_, &PageView::zoomChanged, zoomBox_, &QSpinBox::setValue);
  bar->addSeparator();

  QAction* firstPage = bar->addAction(s->standardIcon(QStyle::SP_MediaSkipBackward), {});
  QAction* previous = bar->addAction(s->standardIcon(QStyle::SP_MediaSeekBackward), {});
  pageLabel_ = new QLabel(this);
  pageLabel_->setMinimumWidth(110);
  pageLabel_->setAlignment(Qt::AlignCenter);
  bar->addWidget(pageLabel_);
  QAction* nextPage = bar->addAction(s->standardIcon(QStyle::SP_MediaSeekForward), {});
  QAction* lastPage = bar->addAction(s->standardIcon(QStyle::SP_MediaSkipForward), {});
  firstPage->setToolTip(QStringLiteral("Primeira página"));
  previous->setToolTip(QStringLiteral("Página anterior"));
  nextPage->setToolTip(QStringLiteral("Próxima página"));
  lastPage->setToolTip(QStringLiteral("Última página"));
  connect(firstPage, &QAction::triggered, this, [this] { view_->showPage(0); });
  connect(previous, &QAction::triggered, this, [this] { view_->showPage(view_->currentPage() - 1); });
  connect(nextPage, &QAction::triggered, this, [this] { view_->showPage(view_->currentPage() + 1); });
  connect(lastPage, &QAction::triggered, this, [this] { view_->showPage(document_.pageCount() - 1); });
  // currentPageChanged comes from paintEvent, so the label follows scrolling as well as the
  // buttons.
  connect(view_, &PageView::currentPageChanged, this, [this] { updatePageLabel(); });
  bar->addSeparator();

  search_ = new QLineEdit(this);
  search_->setObjectName("pesquisa");
  search_->setPlaceholderText(QStringLiteral("Pesquisar texto"));
  search_->setClearButtonEnabled(true);
  search_->setMaximumWidth(220);
  QAction* searchLabel = bar->addWidget(search_);
  QAction* findAction = bar->addAction(QStringLiteral("Próximo"));
  findAction->setObjectName("proximo");
  connect(search_, &QLineEdit::returnPressed, this, [this] { findNext(search_->text()); });
  connect(findAction, &QAction::triggered, this, [this] { findNext(search_->text()); });
  // Only the widgets are hidden when the report disables text search; findNext can still be called
  // directly.
  searchLabel->setVisible(report.print.textSearch);
  findAction->setVisible(report.print.textSearch);
  bar->addSeparator();
  QAction* close = bar->addAction(s->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Fechar"));
  connect(close, &QAction::triggered, this, &QDialog::accept);

  // The document is set before the zoom so that setZoom's scroll-bar update works on real pages.
  view_->setDocument(&document_);
  // A zoom of 0 or less in the report means 100. The direct setZoom covers a value equal to the
  // spin box's starting minimum of 10, for which setValue emits nothing.
  const int zoom = report.print.zoomPercent > 0 ? report.print.zoomPercent : 100;
  zoomBox_->setValue(zoom);
  view_->setZoom(zoom);
  updatePageLabel();
}

QString PreviewWindow::statusText() const { return status_->currentMessage(); }

void PreviewWindow::showStatus(const QString& text) { status_->showMessage(text); }

void PreviewWindow::updatePageLabel() {
  const int page = view_->currentPage();
  // With no pages, currentPage is -1, so the label reads page 0 of 0.
  pageLabel_->setText(QStringLiteral("Página %1 de %2").arg(page + 1).arg(document_.pageCount()));
}

bool PreviewWindow::findNext(const QString& text) {
  if (text.trimmed().isEmpty()) return false;
  // A repeated text continues from hit_, the last item found. A new text restarts from the page in
  // view, with item -1 rather than a previous item.
  if (text != lastSearch_) {
    // a new search starts on the page in view
    hit_ = Document::Hit{view_->currentPage(), -1};
    lastSearch_ = text;
  }
  const Document::Hit next = document_.findNext(text, hit_);
  // hit_ is kept on a miss, so the next attempt searches from the same place.
  if (next.page < 0) {
    view_->clearHit();
    showStatus(QStringLiteral("Texto não encontrado: %1").arg(text));
    return false;
  }
  hit_ = next;
  // The item's rectangle is in millimetres, the unit showHit expects.
  view_->showHit(next.page, document_.pages[next.page].items[next.item].rect());
  updatePageLabel();
  showStatus(QStringLiteral("Encontrado na página %1").arg(next.page + 1));
  return true;
}

// The namespace qualification is needed: unqualified, the names would find the member slots, which
// take no path.
void PreviewWindow::savePdf(const QString& path) { report::exportPdf(report_, document_, path); }

void PreviewWindow::saveXlsx(const QString& path) { report::exportXlsx(report_, document_, path); }

void PreviewWindow::print() {
  try {
    // Only AppError is caught here; a cancelled dialog or an empty document shows no status.
    if (printDocument(report_, document_, this, report_.print.showPrintDialog)) showStatus(QStringLiteral("Impresso."));
  } catch (const AppError& e) {
    ui::showMessage(e.message(), QStringLiteral("Erro"), ui::Icon::Error);
  }
}

void PreviewWindow::exportPdf() {
  // The suggested name falls back to "relatorio" when the report has no name.
  const QString suggested = (report_.name.isEmpty() ? QStringLiteral("relatorio") : report_.name) + ".pdf";
  // A name the output guard refuses (a folder, a file of the installation) is asked again.
  const QString path = ui::chooseOutputFile(
      [this](const QString& previous) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Exportar PDF"), previous, QStringLiteral("PDF (*.pdf)"));
      },
      suggested);
  // An empty path means the file dialog was cancelled.
  if (path.isEmpty()) return;
  try {
    savePdf(path);
    showStatus(QStringLiteral("Gravado: %1").arg(path));
  } catch (const AppError& e) {
    ui::showMessage(e.message(), QStringLiteral("Erro"), ui::Icon::Error);
  }
}

void PreviewWindow::exportXlsx() {
  const QString suggested = (report_.name.isEmpty() ? QStringLiteral("relatorio") : report_.name) + ".xlsx";
  const QString path = ui::chooseOutputFile(
      [this](const QString& previous) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Exportar planilha"), previous,
                                            QStringLiteral("Planilha (*.xlsx)"));
      },
      suggested);
  // An empty path means the file dialog was cancelled, so nothing is written.
  if (path.isEmpty()) return;
  try {
    saveXlsx(path);
    showStatus(QStringLiteral("Gravado: %1").arg(path));
  } catch (const AppError& e) {
    ui::showMessage(e.message(), QStringLiteral("Erro"), ui::Icon::Error);
  }
}

}  // namespace report
