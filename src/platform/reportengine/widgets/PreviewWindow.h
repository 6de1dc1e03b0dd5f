#pragma once
#include <QAbstractScrollArea>
#include <QDialog>
#include <QHash>
#include <QImage>

#include "platform/reportengine/Document.h"
#include "platform/reportengine/Report.h"

class QLabel;
class QLineEdit;
class QPrinter;
class QSpinBox;
class QStatusBar;

namespace report {

// Pages of a laid-out report one under the other, at a zoom in percent.
class PageView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit PageView(QWidget* parent = nullptr);
  void setDocument(const Document* document);

  int zoom() const { return zoom_; }
  void setZoom(int percent);  // 10 to 800
  void fitWidth();
  void fitPage();

  int currentPage() const;  // the page at the middle of the view
  void showPage(int page);
  // Scrolls to a rectangle of a page (millimetres) and marks it.
  void showHit(int page, const QRectF& mm);
  void clearHit();

 signals:
  void zoomChanged(int percent);
  void currentPageChanged(int page);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  double pixelsPerMm() const;
  QSize pageSize() const;
  int pageTop(int page) const;
  int pageLeft() const;
  void updateScrollBars();
  const QImage& pageImage(int page);

  const Document* document_ = nullptr;
  int zoom_ = 100;
  QHash<int, QImage> cache_;
  int hitPage_ = -1;
  QRectF hitRect_;
  int lastPage_ = -1;
  static constexpr int kGap = 12;
};

// The on-screen preview: continuous pages, zoom, text search that shows the next hit, print and export.
class PreviewWindow : public QDialog {
  Q_OBJECT

 public:
  PreviewWindow(Report& report, Document document, QWidget* parent = nullptr);

  PageView* view() const { return view_; }
  const Document& document() const { return document_; }
  QLineEdit* searchField() const { return search_; }
  QSpinBox* zoomBox() const { return zoomBox_; }
  QString statusText() const;

  // Finds the next line holding the text (after the current hit, wrapping) and shows it.
  bool findNext(const QString& text);
  Document::Hit currentHit() const { return hit_; }

  void savePdf(const QString& path);   // AppError on failure
  void saveXlsx(const QString& path);  // AppError on failure

 public slots:
  void print();
  void exportPdf();
  void exportXlsx();

 private:
  void updatePageLabel();
  void showStatus(const QString& text);

  Report& report_;
  Document document_;
  PageView* view_;
  QSpinBox* zoomBox_;
  QLineEdit* search_;
  QLabel* pageLabel_;
  QStatusBar* status_;
  Document::Hit hit_;
  QString lastSearch_;
};

// Prints a laid-out report, through the system's print dialog when `showDialog`; false when cancelled.
bool printDocument(const Report& report, const Document& document, QWidget* parent, bool showDialog = true);
void paintOnPrinter(const Document& document, QPrinter& printer, int firstPage = 0, int lastPage = -1);

}  // namespace report
