#pragma once
#include <QWidget>
#include <vector>

#include "platform/reportengine/Report.h"

namespace report {

// The report's bands one under the other, each under a caption strip, with their components drawn to
// scale. Components are selected with a click, moved by dragging (into another band too) and resized
// by their handles; a band's lower edge changes its height; arrow keys move by half a millimetre.
class DesignCanvas : public QWidget {
  Q_OBJECT

 public:
  explicit DesignCanvas(Report& report, QWidget* parent = nullptr);

  double zoom() const { return zoom_; }
  void setZoom(double zoom);  // 1.0 = real size on screen

  Component* selected() const { return selected_; }
  Band* selectedBand() const { return band_; }
  void select(Component* component);
  void selectBand(Band* band);
  void reload();  // after components, bands or groups were added or removed

  double pixelsPerMm() const;
  QRect bandArea(const Band* band) const;  // widget coordinates of the band's printable area
  QRectF componentArea(const Component* component) const;
  static constexpr int kCaption = 18;

  QSize sizeHint() const override;

 signals:
  void selectionChanged();
  void changed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  enum class Drag { None, Move, Left, Right, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, BandHeight };
  struct Row {
    Band* band;
    int captionTop;
    int top;
    int height;
  };
  void layoutRows();
  Drag handleAt(const QPoint& pos) const;
  Component* componentAt(const QPoint& pos) const;
  const Row* rowAt(int y) const;
  void drawComponent(QPainter& painter, const Component& c, const QRectF& r) const;
  static double snap(double mm) { return std::round(mm * 2) / 2; }

  Report& report_;
  double zoom_ = 1.0;
  std::vector<Row> rows_;
  Component* selected_ = nullptr;
  Band* band_ = nullptr;
  Drag drag_ = Drag::None;
  QPoint pressAt_;
  QRectF startRect_;    // the component's rectangle (mm) when the drag began
  double startHeight_ = 0;  // the band's height when its edge drag began
  bool moved_ = false;
};

}  // namespace report
