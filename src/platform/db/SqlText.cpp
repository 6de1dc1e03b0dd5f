#include "platform/db/SqlText.h"

namespace sql {

QString escaped(const QString& value) { return QString(value).replace('\'', QStringLiteral("''")); }

QString quoted(const QString& value) { return '\'' + escaped(value) + '\''; }

bool isInteger(const QString& value) {
  const QString t = value.trimmed();
  if (t.isEmpty()) return false;
  int start = (t[0] == '-' || t[0] == '+') ? 1 : 0;
  if (start == t.size()) return false;
  for (int i = start; i < t.size(); ++i)
    if (t[i] < '0' || t[i] > '9') return false;
  // A run of digits too long for any integer column is no code: taken as a number it would wrap.
  bool fits = false;
  t.toLongLong(&fits);
  return fits;
}

}  // namespace sql
