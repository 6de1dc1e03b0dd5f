#pragma once
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QStringList>
#include <memory>
#include <unordered_map>

#include "platform/reportengine/Report.h"

namespace report::engine {

// Text measured at the resolution the PDF is written with (1200 dpi), in millimetres: the line height of
// a font and the lines a paragraph breaks into. Fonts are known by the layout's index of them.
class TextMeasurer {
 public:
  static constexpr double kDpi = 1200.0;

  // AppError without a QGuiApplication (fonts cannot be measured without one).
  TextMeasurer();

  double lineHeight(int fontIndex, const FontSpec& fontSpec);
  // The lines `paragraph` breaks into at `widthMm`, at word boundaries (anywhere in a word longer than
  // the width), trailing blanks dropped.
  QStringList wrap(const QString& paragraph, int fontIndex, const FontSpec& fontSpec, double widthMm);

  static double toMm(double px) { return px * 25.4 / kDpi; }

 private:
  struct Font {
    QFont font;
    std::unique_ptr<QFontMetricsF> metrics;
  };
  Font& font(int index, const FontSpec& fontSpec);

  QImage device_;
  std::unordered_map<int, Font> fonts_;
};

}  // namespace report::engine
