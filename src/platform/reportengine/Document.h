#pragma once
#include <QDateTime>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QtGui/qrgb.h>
#include <cstdint>
#include <vector>

#include "platform/reportengine/Report.h"

// A laid-out report: pages of positioned items in millimetres from each page's top-left corner. This is
// what every output paints (preview, printer, PDF) or reads (spreadsheet, text search, tests); it does
// not refer back to the report, so it can be kept after the report changes.
namespace report {

enum class ItemKind : std::uint8_t { Text, Line, Rect, RoundRect, Ellipse, Image };

struct PageItem {
  ItemKind kind = ItemKind::Text;
  bool numeric = false;          // Text holding an amount; `number` is the value (spreadsheets)
  std::uint8_t pageVariable = 0;  // Text filled in when the page is known: 1 + SystemVariable
  std::uint16_t font = 0;         // index into Document::fonts
  std::uint16_t format = 0;       // index into Document::formats (0 = none)
  std::uint16_t alignment = Qt::AlignLeft | Qt::AlignTop;
  QRgb color = 0xff000000;       // text or pen colour
  QRgb fill = 0;                 // brush; alpha 0 = none
  float x = 0, y = 0, w = 0, h = 0;  // Line: from (x, y) to (x + w, y + h)
  float penWidth = 0;            // millimetres; 0 = no pen (shapes)
  std::int32_t image = -1;       // Image: index into Document::images
  std::int32_t band = -1;        // index into Page::bands
  double number = 0;
  QString text;

  QRectF rect() const { return QRectF(x, y, w, h); }
};

// One band as it was printed on a page.
struct PrintedBand {
  QString name;
  BandKind kind = BandKind::Detail;
  int group = -1;  // group index for group headers and footers
  int row = -1;    // the data row it was printed for (pipeline row number), -1 when none
  float top = 0, height = 0;
};

struct Page {
  std::vector<PageItem> items;
  std::vector<PrintedBand> bands;
};

struct Document {
  double pageWidth = 210, pageHeight = 297;  // millimetres, as printed (orientation applied)
  bool landscape = false;
  std::vector<FontSpec> fonts;
  std::vector<QImage> images;
  QStringList formats{QString()};
  std::vector<Page> pages;
  QString reportName;
  QDateTime printedAt;

  int pageCount() const { return int(pages.size()); }

  struct Hit {
    int page = -1;
    int item = -1;
  };
  // Text items containing `text` (without regard to case), in page and item order.
  std::vector<Hit> find(const QString& text) const;
  // The next hit after `from` (wrapping to the first); page -1 when there is none.
  Hit findNext(const QString& text, Hit from) const;

  // Text lines of one page, top to bottom: the texts that share a line, left to right.
  struct Line {
    double top = 0;
    QStringList texts;
    std::vector<const PageItem*> items;
  };
  std::vector<Line> lines(int page) const;
  // All pages' lines joined: each line's texts separated by " | ", one line per entry.
  QStringList textLines() const;
};

}  // namespace report
