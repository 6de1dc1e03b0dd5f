#pragma once
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <unordered_map>
#include <vector>

#include "platform/reportengine/Document.h"

// Outputs of a laid-out document: anything that can draw its items. The painter backend paints on any
// QPainter (PDF writer, printer, preview image); the recording backend keeps what it was asked to draw,
// which is how tests see every printed line without comparing pixels.
namespace report {

class PaintBackend {
 public:
  virtual ~PaintBackend() = default;
  virtual void beginDocument(const Document& document) { (void)document; }
  virtual void beginPage(int page) = 0;  // called for every page, the first included
  virtual void drawItem(const PageItem& item) = 0;
  virtual void endPage(int page) { (void)page; }
  virtual void endDocument() {}
};

// Sends pages [first, last] (last -1 = to the end) through the backend.
void render(const Document& document, PaintBackend& backend, int first = 0, int last = -1);

// Paints items on a painter whose device has `dpi` units per inch, a page's top-left corner at `origin`
// (device units). beginPage does not start a new device page: subclasses that need one (PDF, printer) do.
class PainterBackend : public PaintBackend {
 public:
  PainterBackend(QPainter& painter, double dpi, QPointF origin = {});
  void beginDocument(const Document& document) override;
  void beginPage(int page) override;
  void drawItem(const PageItem& item) override;
  void setOrigin(QPointF origin) { origin_ = origin; }

 protected:
  QPainter& painter_;

 private:
  QRectF toDevice(float x, float y, float w, float h) const;
  double scale_;
  QPointF origin_;
  const Document* document_ = nullptr;
  std::unordered_map<int, QFont> fonts_;
  int currentFont_ = -1;
};

// One page painted on a white image at `dpi` (preview, PNG renderings).
QImage renderPage(const Document& document, int page, double dpi);

class RecordingBackend : public PaintBackend {
 public:
  struct Entry {
    int page = 0;
    ItemKind kind = ItemKind::Text;
    QString text;
    QRectF rect;  // millimetres; lines from topLeft to bottomRight
    FontSpec font;
    Qt::Alignment alignment;
    QColor color;
    QColor fill;
    double penWidth = 0;
    bool numeric = false;
    double number = 0;
  };
  struct Line {
    int page = 0;
    double top = 0;
    QStringList texts;  // left to right
    std::vector<Entry> entries;
    QString joined() const { return texts.join(QStringLiteral(" | ")); }
  };

  int pages = 0;
  std::vector<Entry> entries;

  void beginDocument(const Document& document) override { document_ = &document; }
  void beginPage(int page) override;
  void drawItem(const PageItem& item) override;
  void endDocument() override { document_ = nullptr; }

  // Printed text lines in page order, top to bottom (items whose tops are within half a millimetre share
  // a line), each line's texts left to right.
  std::vector<Line> lines(int page = -1) const;
  QStringList lineTexts(int page = -1) const;  // every line joined with " | "
  std::vector<Entry> texts(int page = -1) const;

 private:
  const Document* document_ = nullptr;
  int page_ = 0;
};

}  // namespace report
