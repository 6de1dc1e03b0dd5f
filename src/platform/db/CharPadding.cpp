/*
 * Trims trailing blanks from CHAR values: cutToWidth only when nothing but blanks lies past the
 * width, withoutPadding entirely.
 */
#include "platform/db/CharPadding.h"

namespace fb {

QString cutToWidth(const QString& text, int width) {
  if (width <= 0 || text.size() <= width) return text;
  qsizetype end = text.size();
  while (end > width && text.at(end - 1) == u' ') --end;
  return text.left(end);
}

QStringView withoutPadding(QStringView text) {
  qsizetype end = text.size();
  while (end > 0 && text[end - 1] == u' ') --end;
  return text.first(end);
}

}  // namespace fb
