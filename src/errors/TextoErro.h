#pragma once
#include <QString>

// Reading error texts the way the suite's messages were written: positions count from 1, a missing text
// is at position 0, and capitals touch only the letters a to z ("Operação" gives "OPERAçãO").
namespace erros::texto {

inline const QString CR = QStringLiteral("\r");
inline const QString LF = QStringLiteral("\n");

// The letters a to z turned into A to Z; everything else, accented letters included, as it is.
inline QString maiusculas(const QString& s) {
  QString out = s;
  for (QChar& c : out)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 'a' + 'A');
  return out;
}

// Position of the first `sub` in `s` (case-sensitive), 0 when absent.
inline qsizetype pos(const QString& sub, const QString& s) { return s.indexOf(sub) + 1; }

// `n` characters of `s` from position `i` (fewer at the end); a position below 1 counts as 1.
inline QString copia(const QString& s, qsizetype i, qsizetype n) {
  if (i < 1) i = 1;
  if (n <= 0 || i > s.size()) return {};
  return s.mid(i - 1, n);
}

// The rest of `s` from position `i`.
inline QString resto(const QString& s, qsizetype i) { return copia(s, i, s.size()); }

// `s` up to, not including, the first `fim` (all of it when there is none).
inline QString ate(const QString& s, QChar fim) {
  const qsizetype p = s.indexOf(fim);
  return p < 0 ? s : s.left(p);
}

}  // namespace erros::texto
