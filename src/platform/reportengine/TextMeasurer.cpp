/*
 * Measures text in millimetres on a 1×1 offscreen image whose resolution is set to kDpi, so that
 * font metrics and line breaks come out at the PDF's resolution rather than the screen's. Each
 * font is built once per layout index and cached, and lineHeight and wrap both go through that
 * cache, so the first FontSpec given for an index is the one used from then on.
 */
#include "platform/reportengine/TextMeasurer.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "platform/core/Outcomes.h"

namespace report::engine {

TextMeasurer::TextMeasurer() {
  // A console QCoreApplication fails this cast, so only a running GUI application gets past it.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    throw AppError(QStringLiteral("O relatório precisa de uma aplicação gráfica para medir textos."));
  device_ = QImage(1, 1, QImage::Format_ARGB32);
  // 1200 dpi is 1200 / 0.0254 = 47244.09… dots per metre, which rounds to 47244.
  const int dpm = int(std::lround(kDpi / 0.0254));
  device_.setDotsPerMeterX(dpm);
  device_.setDotsPerMeterY(dpm);
}

TextMeasurer::Font& TextMeasurer::font(int index, const FontSpec& fontSpec) {
  // The cache is keyed by index alone, so a later, different FontSpec for the same index is
  // ignored.
  auto it = fonts_.find(index);
  if (it != fonts_.end()) return it->second;
  Font f;
  // Binding the font to the image makes its metrics follow the image's resolution.
  f.font = QFont(fontSpec.toQFont(), &device_);
  f.metrics = std::make_unique<QFontMetricsF>(f.font, &device_);
  return fonts_.emplace(index, std::move(f)).first->second;
}

double TextMeasurer::lineHeight(int index, const FontSpec& fontSpec) {
  return toMm(font(index, fontSpec).metrics->lineSpacing());
}

QStringList TextMeasurer::wrap(const QString& paragraph, int index, const FontSpec& fontSpec, double widthMm) {
  QStringList lines;
  // An empty paragraph still yields one empty line, so a blank line takes up one line height.
  if (paragraph.isEmpty()) {
    lines << QString();
    return lines;
  }
  Font& f = font(index, fontSpec);
  QTextLayout layout(paragraph, f.font, &device_);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  // For example, 80 mm is 80 / 25.4 × 1200 ≈ 3779.5 device pixels. The 1-pixel floor keeps zero or
  // negative widths laying out.
  const double width = std::max(1.0, widthMm / 25.4 * kDpi);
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

}  // namespace report::engine
