/*
 * An editing widget that stacks the report's bands vertically, each drawn as a caption strip above
 * a white area scaled from millimetres by the zoom. The user selects, moves and resizes components
 * and band heights with the mouse and the keyboard. layoutRows turns the bands into pixel Rows
 * that painting, hit testing and dragging all read, so it must run again whenever the zoom, the
 * band list or a band height changes. A press chooses the drag mode, each move rebuilds the
 * component's rectangle in millimetres from the values captured at the press, and a release moves
 * a dropped component into the band under its top edge. Edits emit changed, and selection changes
 * emit selectionChanged.
 */
#include "platform/reportengine/widgets/DesignCanvas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace report {

namespace {
// Pixel margin to the left of every band area, also used on the right when the minimum width is
// computed.
constexpr int kLeft = 12;
// Side of a handle square, in pixels, and also how close the pointer must be to grab that handle.
constexpr int kHandle = 6;
// The smallest width or height, in millimetres, that a drag or a Shift+arrow shrink leaves.
constexpr double kMinimumMm = 1.0;

// The caption text: band name, band kind, the group and its break field if any, and a hidden
// marker.
QString bandCaption(const Band& band) {
  QString kind;
  switch (band.kind()) {
    case BandKind::Title: kind = QStringLiteral("Título"); break;
    case BandKind::PageHeader: kind = QStringLiteral("Cabeçalho de página"); break;
    case BandKind::GroupHeader: kind = QStringLiteral("Cabeçalho do grupo"); break;
    case BandKind::Detail: kind = QStringLiteral("Detalhe"); break;
    case BandKind::GroupFooter: kind = QStringLiteral("Rodapé do grupo"); break;
    case BandKind::Summary: kind = QStringLiteral("Sumário"); break;
    case BandKind::PageFooter: kind = QStringLiteral("Rodapé de página"); break;
  }
  QString text = QStringLiteral("%1 — %2").arg(band.name(), kind);
  if (band.group()) {
    text += QStringLiteral(" %1").arg(band.group()->name());
    if (!band.group()->breakField.isEmpty()) text += QStringLiteral(" (quebra por %1)").arg(band.group()->breakField);
  }
  if (!band.visible) text += QStringLiteral(" [oculta]");
  return text;
}

QString designText(const Component& c) {
  switch (c.kind()) {
    case ComponentKind::Label: return c.text;
    case ComponentKind::DataField: return c.field.isEmpty() ? QStringLiteral("[campo]") : c.field;
    case ComponentKind::Total: return QStringLiteral("Σ ") + (c.field.isEmpty() ? QStringLiteral("[campo]") : c.field);
    case ComponentKind::Memo: return c.field.isEmpty() ? c.text : QStringLiteral("[%1]").arg(c.field);
    case ComponentKind::SystemField:
      switch (c.variable) {
        // With a display format set, the format is shown in brackets in place of a page number.
        case SystemVariable::PageNumber: return c.displayFormat.isEmpty() ? QStringLiteral("1") : QStringLiteral("[%1]").arg(c.displayFormat);
        case SystemVariable::PageCount: return QStringLiteral("[páginas]");
        case SystemVariable::PageNofM: return QStringLiteral("Página 1 de N");
        case SystemVariable::PrintDate: return QStringLiteral("[data]");
        case SystemVariable::PrintTime: return QStringLiteral("[hora]");
        case SystemVariable::PrintDateTime: return QStringLiteral("[data e hora]");
      }
      break;
    default:
      break;
  }
  return {};
}
}  // namespace

DesignCanvas::DesignCanvas(Report& report, QWidget* parent) : QWidget(parent), report_(report) {
  // Mouse tracking lets hovering, with no button held, change the cursor over handles and band
  // edges. Strong focus lets the arrow keys reach the widget.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(160, 160, 160));
  setPalette(p);
  layoutRows();
}

// At 96 logical dpi and zoom 1 this is 96 / 25.4 ≈ 3.78 pixels per millimetre.
double DesignCanvas::pixelsPerMm() const { return zoom_ * logicalDpiX() / 25.4; }

void DesignCanvas::setZoom(double zoom) {
  // The zoom changes every pixel size, so the rows are rebuilt.
  zoom_ = std::clamp(zoom, 0.25, 4.0);
  layoutRows();
  update();
}

// After the report was changed elsewhere, the selection pointers are dropped if they no longer
// match a live component or band.
void DesignCanvas::reload() {
  bool found = false;
  if (selected_)
    for (Component* c : report_.components()) found = found || c == selected_;
  if (!found) selected_ = nullptr;
  found = false;
  for (Band* b : report_.bands()) found = found || b == band_;
  if (!found) band_ = nullptr;
  layoutRows();
  update();
  emit selectionChanged();
}

// Rows start 8 px down. Each row has a caption kCaption pixels tall, then the band area at least 4
// px tall, then a 4 px gap. For example, a 20 mm band at 3.78 px/mm is 76 px tall, and the next
// caption starts at top + 76 + 4.
void DesignCanvas::layoutRows() {
  rows_.clear();
  const double ppm = pixelsPerMm();
  int y = 8;
  for (Band* band : report_.bands()) {
    Row row{band, y, y + kCaption, std::max(4, int(std::lround(std::max(band->height, 0.0) * ppm)))};
    rows_.push_back(row);
    y = row.top + row.height + 4;
  }
  // A minimum size, rather than only a size hint, lets an enclosing scroll area scroll to the
  // whole page.
  const int width = kLeft * 2 + int(std::lround(report_.page.printableWidth() * ppm));
  setMinimumSize(width, y + 8);
  updateGeometry();
}

QSize DesignCanvas::sizeHint() const { return minimumSize(); }

// A band with no row gives an empty rectangle.
QRect DesignCanvas::bandArea(const Band* band) const {
  for (const Row& row : rows_)
    if (row.band == band)
      return QRect(kLeft, row.top, int(std::lround(report_.page.printableWidth() * pixelsPerMm())), row.height);
  return {};
}

// Millimetre offsets are scaled from the band area's origin. The 2 px floor keeps zero-sized
// components, such as lines, visible and clickable.
QRectF DesignCanvas::componentArea(const Component* c) const {
  const QRect area = bandArea(c->band());
  const double ppm = pixelsPerMm();
  return QRectF(area.left() + c->left * ppm, area.top() + c->top * ppm, std::max(2.0, c->width * ppm),
                std::max(2.0, c->height * ppm));
}

const DesignCanvas::Row* DesignCanvas::rowAt(int y) const {
  for (const Row& row : rows_)
    if (y >= row.captionTop && y < row.top + row.height + 2) return &row;
  return nullptr;
}

void DesignCanvas::select(Component* component) {
  selected_ = component;
  // Selecting a component makes its band the current one too. Passing null clears only the
  // component.
  if (component) band_ = component->band();
  update();
  emit selectionChanged();
}

void DesignCanvas::selectBand(Band* band) {
  selected_ = nullptr;
  band_ = band;
  update();
  emit selectionChanged();
}

void DesignCanvas::drawComponent(QPainter& painter, const Component& c, const QRectF& r) const {
  const double ppm = pixelsPerMm();
  painter.save();
  // Hidden components are still drawn, but faded.
  if (!c.visible) painter.setOpacity(0.35);
  switch (c.kind()) {
    case ComponentKind::Shape: {
      painter.setPen(c.penWidth > 0 ? QPen(c.color, std::max(1.0, c.penWidth * ppm)) : QPen(Qt::NoPen));
      painter.setBrush(c.background.isValid() ? QBrush(c.background) : QBrush(Qt::NoBrush));
      if (c.shape == ShapeType::Ellipse)
        painter.drawEllipse(r);
      else if (c.shape == ShapeType::RoundRect)
        painter.drawRoundedRect(r, 2 * ppm, 2 * ppm);
      else
        painter.drawRect(r);
      break;
    }
    case ComponentKind::Line: {
      painter.setPen(QPen(c.color, std::max(1.0, c.penWidth * ppm)));
      switch (c.linePosition) {
        case LinePosition::Top: painter.drawLine(r.topLeft(), r.topRight()); break;
        case LinePosition::Bottom: painter.drawLine(r.bottomLeft(), r.bottomRight()); break;
        case LinePosition::Left: painter.drawLine(r.topLeft(), r.bottomLeft()); break;
        case LinePosition::Right: painter.drawLine(r.topRight(), r.bottomRight()); break;
      }
      break;
    }
    case ComponentKind::Image: {
      if (!c.image.isNull()) {
        painter.drawImage(r, c.image);
      } else {
        painter.fillRect(r, QColor(235, 235, 235));
        painter.setPen(Qt::darkGray);
        painter.drawText(r, Qt::AlignCenter, c.field.isEmpty() ? QStringLiteral("Imagem") : QStringLiteral("[%1]").arg(c.field));
      }
      break;
    }
    default: {
      if (c.background.isValid()) painter.fillRect(r, c.background);
      QFont font = c.font.toQFont();
      font.setPointSizeF(std::max(1.0, c.font.pointSize * zoom_));
      painter.setFont(font);
      // Black text on data-bound components is shown in dark blue to set it apart from fixed
      // labels.
      painter.setPen(c.kind() == ComponentKind::Label ? c.color : (c.color == Qt::black ? QColor(0, 0, 140) : c.color));
      // The text is clipped just outside its box, so overflowing text does not spill over its
      // neighbours.
      painter.setClipRect(r.adjusted(-1, -1, 1, 1));
      int flags = int(c.alignment);
      if (c.wordWrap) flags |= Qt::TextWordWrap;
      painter.drawText(r, flags, designText(c));
      painter.setClipping(false);
      if (c.border) {
        painter.setPen(QPen(c.color, std::max(1.0, c.penWidth * ppm)));
        painter.drawRect(r);
      }
      // A dotted outline always shows the component's box, even when it has no border or
      // background.
      painter.setPen(QPen(QColor(150, 150, 150), 0, Qt::DotLine));
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(r);
      break;
    }
  }
  painter.restore();
}

void DesignCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, true);
  const double ppm = pixelsPerMm();
  for (const Row& row : rows_) {
    const QRect caption(kLeft, row.captionTop, int(std::lround(report_.page.printableWidth() * ppm)), kCaption);
    // The caption is highlighted only when the band itself, not one of its components, is
    // selected.
    painter.fillRect(caption, row.band == band_ && !selected_ ? QColor(90, 130, 200) : QColor(205, 214, 232));
    painter.setPen(row.band == band_ && !selected_ ? Qt::white : Qt::black);
    QFont captionFont = font();
    captionFont.setPointSizeF(8);
    painter.setFont(captionFont);
    painter.drawText(caption.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, bandCaption(*row.band));
    const QRect area = bandArea(row.band);
    painter.fillRect(area, row.band->visible ? Qt::white : QColor(235, 235, 235));
    if (!row.band->visible) painter.fillRect(area, QBrush(QColor(200, 200, 200), Qt::BDiagPattern));
    // a light grid every 10 mm
    painter.setPen(QColor(238, 238, 238));
    for (double x = 10; x < report_.page.printableWidth(); x += 10)
      painter.drawLine(QPointF(area.left() + x * ppm, area.top()), QPointF(area.left() + x * ppm, area.bottom()));
    painter.save();
    // The clip reaches 60 px below the area, so components that hang past the band's bottom stay
    // partly visible.
    painter.setClipRect(area.adjusted(0, 0, 0, 60));
    for (const auto& c : row.band->components()) drawComponent(painter, *c, componentArea(c.get()));
    painter.restore();
    painter.setPen(QPen(QColor(120, 120, 120), 1, Qt::DashLine));
    painter.drawLine(area.bottomLeft(), area.bottomRight());
  }
  // The selection is drawn after every band, so its outline and handles sit on top.
  if (selected_ && selected_->band()) {
    const QRectF r = componentArea(selected_);
    painter.setPen(QPen(QColor(0, 90, 220), 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 90, 220));
    for (const QPointF& p : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight(),
                             QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()),
                             QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y())})
      painter.drawRect(QRectF(p.x() - kHandle / 2.0, p.y() - kHandle / 2.0, kHandle, kHandle));
  }
}

// Corners are tested before edges and edges before the body, so when a small component's handles
// overlap, the corner wins.
DesignCanvas::Drag DesignCanvas::handleAt(const QPoint& pos) const {
  if (selected_ && selected_->band()) {
    const QRectF r = componentArea(selected_);
    auto near = [&](const QPointF& p) { return std::abs(pos.x() - p.x()) <= kHandle && std::abs(pos.y() - p.y()) <= kHandle; };
    if (near(r.topLeft())) return Drag::TopLeft;
    if (near(r.topRight())) return Drag::TopRight;
    if (near(r.bottomLeft())) return Drag::BottomLeft;
    if (near(r.bottomRight())) return Drag::BottomRight;
    if (near(QPointF(r.center().x(), r.top()))) return Drag::Top;
    if (near(QPointF(r.center().x(), r.bottom()))) return Drag::Bottom;
    if (near(QPointF(r.left(), r.center().y()))) return Drag::Left;
    if (near(QPointF(r.right(), r.center().y()))) return Drag::Right;
    if (r.adjusted(-2, -2, 2, 2).contains(pos)) return Drag::Move;
  }
  return Drag::None;
}

Component* DesignCanvas::componentAt(const QPoint& pos) const {
  const Row* row = rowAt(pos.y());
  if (!row) return nullptr;
  const auto& components = row->band->components();
  // Components are searched in reverse, so the one drawn last (on top) is picked first.
  for (auto it = components.rbegin(); it != components.rend(); ++it)
    if (componentArea(it->get()).adjusted(-2, -2, 2, 2).contains(pos)) return it->get();
  return nullptr;
}

void DesignCanvas::mousePressEvent(QMouseEvent* event) {
  setFocus();
  if (event->button() != Qt::LeftButton) return;
  const QPoint pos = event->position().toPoint();
  pressAt_ = pos;
  moved_ = false;
  // The current selection's handles are tested first, so a handle can be grabbed even where it
  // lies over another component.
  drag_ = handleAt(pos);
  if (drag_ == Drag::None) {
    if (Component* c = componentAt(pos)) {
      select(c);
      drag_ = Drag::Move;
    } else {
      for (const Row& row : rows_) {
        // A press within 3 px of a band area's bottom edge starts a band-height drag.
        if (std::abs(pos.y() - (row.top + row.height)) <= 3 && pos.x() >= kLeft) {
          selectBand(row.band);
          drag_ = Drag::BandHeight;
          startHeight_ = row.band->height;
          return;
        }
      }
      const Row* row = rowAt(pos.y());
      // A press on empty space selects the band under it, or nothing below the last band.
      selectBand(row ? row->band : nullptr);
      return;
    }
  }
  // Moves are computed from this start rectangle, not step by step, so snapping does not build up
  // drift.
  if (selected_) startRect_ = selected_->rect();
}

void DesignCanvas::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  // With no drag in progress, a move only updates the cursor shape.
  if (!(event->buttons() & Qt::LeftButton) || drag_ == Drag::None) {
    const Drag hover = handleAt(pos);
    Qt::CursorShape shape = Qt::ArrowCursor;
    switch (hover) {
      case Drag::Move: shape = Qt::SizeAllCursor; break;
      case Drag::Left: case Drag::Right: shape = Qt::SizeHorCursor; break;
      case Drag::Top: case Drag::Bottom: shape = Qt::SizeVerCursor; break;
      case Drag::TopLeft: case Drag::BottomRight: shape = Qt::SizeFDiagCursor; break;
      case Drag::TopRight: case Drag::BottomLeft: shape = Qt::SizeBDiagCursor; break;
      default:
        for (const Row& row : rows_)
          if (std::abs(pos.y() - (row.top + row.height)) <= 3) shape = Qt::SplitVCursor;
    }
    setCursor(shape);
    return;
  }
  const double ppm = pixelsPerMm();
  // Pointer travel since the press, converted to millimetres.
  const double dx = (pos.x() - pressAt_.x()) / ppm, dy = (pos.y() - pressAt_.y()) / ppm;
  // A 2 px dead zone keeps a plain click from nudging the component. Once a move passes it, it no
  // longer applies.
  if (!moved_ && std::abs(pos.x() - pressAt_.x()) < 2 && std::abs(pos.y() - pressAt_.y()) < 2) return;
  moved_ = true;
  if (drag_ == Drag::BandHeight) {
    // The band height is the start height plus the travel, snapped and never negative. The rows
    // are then laid out again.
    if (band_) band_->height = std::max(0.0, snap(startHeight_ + dy));
    layoutRows();
    update();
    return;
  }
  if (!selected_) return;
  QRectF r = startRect_;
  // Each setter keeps the opposite edge at least kMinimumMm away. Lines may have zero height.
  auto setLeft = [&](double v) { r.setLeft(std::min(snap(v), r.right() - kMinimumMm)); };
  auto setRight = [&](double v) { r.setRight(std::max(snap(v), r.left() + kMinimumMm)); };
  auto setTop = [&](double v) { r.setTop(std::min(snap(v), r.bottom() - (selected_->kind() == ComponentKind::Line ? 0 : kMinimumMm))); };
  auto setBottom = [&](double v) { r.setBottom(std::max(snap(v), r.top() + (selected_->kind() == ComponentKind::Line ? 0 : kMinimumMm))); };
  switch (drag_) {
    // A move keeps the size and snaps the top-left corner.
    case Drag::Move: r.moveTo(snap(startRect_.left() + dx), snap(startRect_.top() + dy)); break;
    case Drag::Left: setLeft(startRect_.left() + dx); break;
    case Drag::Right: setRight(startRect_.right() + dx); break;
    case Drag::Top: setTop(startRect_.top() + dy); break;
    case Drag::Bottom: setBottom(startRect_.bottom() + dy); break;
    case Drag::TopLeft: setLeft(startRect_.left() + dx); setTop(startRect_.top() + dy); break;
    case Drag::TopRight: setRight(startRect_.right() + dx); setTop(startRect_.top() + dy); break;
    case Drag::BottomLeft: setLeft(startRect_.left() + dx); setBottom(startRect_.bottom() + dy); break;
    case Drag::BottomRight: setRight(startRect_.right() + dx); setBottom(startRect_.bottom() + dy); break;
    default: break;
  }
  selected_->setRect(r);
  update();
  emit changed();
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent*) {
  const Drag finished = drag_;
  drag_ = Drag::None;
  // A click without movement changes nothing, so no change is emitted.
  if (!moved_) return;
  if (finished == Drag::BandHeight) {
    emit changed();
    emit selectionChanged();
    return;
  }
  if (finished != Drag::Move || !selected_) return;
  // Dropped over another band: the component moves there, keeping its place on the screen.
  const QRectF area = componentArea(selected_);
  // The target band is the row under the component's top edge, in screen pixels.
  const Row* row = rowAt(int(area.top()));
  Band* from = selected_->band();
  if (row && row->band != from) {
    // For example, a component top at y = 300 px, a row top at 280 px and 4 px/mm give 5 mm,
    // snapped and kept at 0 or more.
    const double top = std::max(0.0, snap((area.top() - row->top) / pixelsPerMm()));
    std::unique_ptr<Component> taken = from->take(selected_);
    taken->top = top;
    // The component is re-owned by the new band, and the selection follows the reference returned
    // by insert.
    selected_ = &row->band->insert(std::move(taken));
    band_ = row->band;
  } else if (selected_->top < 0 && row && row->band == from) {
    selected_->top = 0;
  }
  update();
  emit changed();
  emit selectionChanged();
}

void DesignCanvas::keyPressEvent(QKeyEvent* event) {
  if (!selected_) {
    QWidget::keyPressEvent(event);
    return;
  }
  const double step = 0.5;
  // The arrows move by 0.5 mm; with Shift they resize instead.
  const bool resize = event->modifiers() & Qt::ShiftModifier;
  switch (event->key()) {
    // Shrinking keeps the width at least kMinimumMm and the height at least 0. Moving has no
    // bounds.
    case Qt::Key_Left: resize ? selected_->width = std::max(kMinimumMm, selected_->width - step) : selected_->left -= step; break;
    case Qt::Key_Right: resize ? selected_->width += step : selected_->left += step; break;
    case Qt::Key_Up: resize ? selected_->height = std::max(0.0, selected_->height - step) : selected_->top -= step; break;
    case Qt::Key_Down: resize ? selected_->height += step : selected_->top += step; break;
    case Qt::Key_Delete: {
      // The band is read before the removal, and selected_ is cleared and not used again
      // afterwards.
      Band* band = selected_->band();
      report_.removeComponent(selected_->name());
      selected_ = nullptr;
      band_ = band;
      update();
      emit changed();
      emit selectionChanged();
      return;
    }
    default:
      QWidget::keyPressEvent(event);
      return;
  }
  update();
  emit changed();
  emit selectionChanged();
}

}  // namespace report
