/*
 * Formats values from report pictures. A number picture has up to three ';'-separated sections
 * (positive, negative, zero), each compiled into tokens and digit counts and cached per thread.
 * formatNumber rounds the magnitude in decimal with roundDecimal, then applySection lays the
 * digits into the chosen section. formatDateTime walks a date picture by runs of one letter.
 * formatValue picks the formatter by QVariant type, with default pictures when none is given.
 */
#include "platform/reportengine/Format.h"

#include <QHash>
#include <cmath>
#include <cstdio>

namespace report {

NumberSymbols NumberSymbols::of(const QLocale& locale) {
  NumberSymbols s;
  s.decimal = locale.decimalPoint();
  s.group = locale.groupSeparator();
  return s;
}

namespace {

enum class Tok : char { Zero, Hash, Point, Comma, Literal };

struct Token {
  Tok kind;
  QString text;  // literal text
};

struct Section {
  QList<Token> tokens;
  int intPlaces = 0;     // digit placeholders before the point
  int minInt = 0;        // placeholders from the first '0' before the point up to it
  int decimals = 0;      // digit placeholders after the point
  int minDecimals = 0;   // up to the last '0' after the point
  bool grouping = false;
  bool hasPoint = false;
  bool hasDigits = false;
};

struct Picture {
  QList<Section> sections;  // 1 to 3
};

// For example, "#,##0.0#" gives intPlaces 4, minInt 1, decimals 2, minDecimals 1 and grouping. A
// second point, or a comma after the point, becomes literal text, and an unclosed quote takes the
// rest of the section as a literal.
Section compileSection(const QString& text) {
  Section s;
  bool afterPoint = false;
  int firstZero = -1;
  int lastDecZero = -1;
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == '"' || c == '\'') {
      const int end = text.indexOf(c, i + 1);
      const QString lit = end < 0 ? text.mid(i + 1) : text.mid(i + 1, end - i - 1);
      s.tokens.append({Tok::Literal, lit});
      i = end < 0 ? text.size() : end;
      continue;
    }
    if (c == '0' || c == '#') {
      s.hasDigits = true;
      s.tokens.append({c == '0' ? Tok::Zero : Tok::Hash, {}});
      if (afterPoint) {
        if (c == '0') lastDecZero = s.decimals;
        ++s.decimals;
      } else {
        if (c == '0' && firstZero < 0) firstZero = s.intPlaces;
        ++s.intPlaces;
      }
      continue;
    }
    if (c == '.' && !afterPoint) {
      afterPoint = true;
      s.hasPoint = true;
      s.tokens.append({Tok::Point, {}});
      continue;
    }
    if (c == ',' && !afterPoint) {
      s.grouping = true;
      s.tokens.append({Tok::Comma, {}});
      continue;
    }
    // Consecutive other characters merge into one literal token.
    if (!s.tokens.isEmpty() && s.tokens.last().kind == Tok::Literal)
      s.tokens.last().text += c;
    else
      s.tokens.append({Tok::Literal, QString(c)});
  }
  s.minInt = firstZero < 0 ? 0 : s.intPlaces - firstZero;
  s.minDecimals = lastDecZero + 1;
  return s;
}

// A ';' inside quotes stays in its part, and the quotes are kept for compileSection. For example,
// "0.00;(0.00)" gives "0.00" and "(0.00)", and "0;;" gives "0", "" and "".
QList<QString> splitSections(const QString& picture) {
  QList<QString> parts;
  QString current;
  QChar quote;
  for (const QChar c : picture) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      current += c;
    } else if (c == '"' || c == '\'') {
      quote = c;
      current += c;
    } else if (c == ';') {
      parts << current;
      current.clear();
    } else {
      current += c;
    }
  }
  parts << current;
  return parts;
}

// Only the first three sections are compiled, and the cache is cleared once it passes 256
// pictures. The returned reference points into the cache, so it must be used before the next call
// on this thread, which may clear or grow it.
const Picture& compiled(const QString& picture) {
  static thread_local QHash<QString, Picture> cache;
  auto it = cache.find(picture);
  if (it != cache.end()) return *it;
  Picture p;
  const QList<QString> parts = splitSections(picture);
  for (int i = 0; i < parts.size() && i < 3; ++i) p.sections << compileSection(parts[i]);
  if (cache.size() > 256) cache.clear();
  return *cache.insert(picture, p);
}

// The value's magnitude as decimal digits rounded half away from zero at `decimals` places, from its
// 15 significant digits. intDigits has no leading zeros (may be empty); fracDigits has `decimals` digits.
void roundDecimal(double magnitude, int decimals, QByteArray& intDigits, QByteArray& fracDigits) {
  intDigits.clear();
  fracDigits.clear();
  char buf[64];
  // %.14e gives 15 significant digits: one before the point and 14 after it.
  std::snprintf(buf, sizeof buf, "%.14e", magnitude);
  // buf: d.dddddddddddddde[+-]XX
  QByteArray digits;
  digits.reserve(16);
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits.append(*p);
  const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
  // digits[0] has weight 10^exponent. Position of the decimal point inside `digits`: exponent + 1.
  int pointPos = exponent + 1;
  // keep digits up to pointPos + decimals, round on the next one
  const int keep = pointPos + decimals;
  // The value lies below the first kept place, so it rounds to zero.
  if (keep < 0) {
    fracDigits = QByteArray(decimals, '0');
    return;
  }
  // For example, 2.345 at 2 places gives digits "234500000000000" with exponent 0, so keep is 3.
  // Since digits[3] is '5', "234" rounds up to "235", giving int "2" and fraction "35". Rounding
  // works on the 15-digit text, not the binary value.
  bool roundUp = keep < digits.size() && digits[keep] >= '5';
  if (keep < digits.size()) digits.truncate(keep);
  while (digits.size() < keep) digits.append('0');
  if (roundUp) {
    int i = digits.size() - 1;
    while (i >= 0) {
      if (digits[i] == '9') {
        digits[i] = '0';
        --i;
      } else {
        digits[i] = char(digits[i] + 1);
        break;
      }
    }
    // A carry out of every digit adds a leading 1. For example, 9.996 at 2 places: "999" becomes
    // "000", then "1000" with pointPos 2, giving "10" and "00". Likewise 0.006 at 2 places: empty
    // digits become "1" at pointPos -1, giving fraction "01".
    if (i < 0) {
      digits.prepend('1');
      ++pointPos;
    }
  }
  if (pointPos <= 0) {
    fracDigits = QByteArray(-pointPos, '0') + digits;
  } else {
    intDigits = digits.left(pointPos);
    fracDigits = digits.mid(pointPos);
  }
  fracDigits = fracDigits.left(decimals);
  while (fracDigits.size() < decimals) fracDigits.append('0');
  // Values below one end with empty intDigits; applySection adds zeros back up to minInt.
  int lead = 0;
  while (lead < intDigits.size() && intDigits[lead] == '0') ++lead;
  intDigits.remove(0, lead);
}

// Used for an empty picture: %.15g, which may switch to exponent form, with the locale decimal
// symbol and no grouping.
QString general(double value, const NumberSymbols& symbols) {
  if (std::isnan(value) || std::isinf(value)) return {};
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", value);
  QString s = QString::fromLatin1(buf);
  if (s == "-0") s = "0";
  s.replace('.', symbols.decimal);
  return s;
}

// A section with no digit placeholders writes only its literals, after the minus when one is asked
// for. Otherwise integer digits are padded to minInt, and trailing fraction zeros are trimmed down
// to minDecimals.
QString applySection(const Section& s, const QByteArray& intDigitsIn, const QByteArray& fracIn, bool minus,
                     const NumberSymbols& symbols) {
  QString out;
  if (minus) out += '-';
  if (!s.hasDigits) {
    for (const Token& t : s.tokens)
      if (t.kind == Tok::Literal) out += t.text;
    return out;
  }
  QByteArray intDigits = intDigitsIn;
  while (intDigits.size() < s.minInt) intDigits.prepend('0');
  QByteArray frac = fracIn;
  while (frac.size() > s.minDecimals && frac.endsWith('0')) frac.chop(1);

  const int digitCount = intDigits.size();
  int placeholder = 0;  // integer placeholders met so far
  int emitted = 0;      // integer digits written so far
  int decIndex = 0;
  bool inDecimals = false;
  // A group symbol follows a digit whenever the digits still to come are a non-zero multiple of 3,
  // so 1234567 prints as 1,234,567 with the locale's symbol.
  auto emitDigit = [&]() {
    out += QChar(intDigits[emitted]);
    ++emitted;
    const int remaining = digitCount - emitted;
    if (s.grouping && remaining > 0 && remaining % 3 == 0) out += symbols.group;
  };
  for (const Token& t : s.tokens) {
    switch (t.kind) {
      case Tok::Zero:
      case Tok::Hash:
        if (inDecimals) {
          if (decIndex < frac.size()) out += QChar(frac[decIndex]);
          ++decIndex;
        } else {
          const int left = s.intPlaces - placeholder;  // placeholders left, this one included
          if (placeholder == 0) {
            // the first placeholder takes every digit that has no placeholder of its own
            while (digitCount - emitted > left - 1) emitDigit();
          } else if (digitCount - emitted >= left) {
            emitDigit();
          }
          ++placeholder;
        }
        break;
      case Tok::Point:
        inDecimals = true;
        // The point is written only when fraction digits remain, so "0.##" with 3 prints "3".
        if (!frac.isEmpty()) out += symbols.decimal;
        break;
      case Tok::Comma:
        // Grouping is already decided by s.grouping, so a comma token writes nothing itself.
        break;
      case Tok::Literal:
        out += t.text;
        break;
    }
  }
  return out;
}

bool isNumericType(int typeId) {
  switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::SChar:
    case QMetaType::UChar:
      return true;
    default:
      return false;
  }
}

}  // namespace

// For example, "#,##0.00;(#,##0.00);-" with -1234.5 gives "(1,234.50)", with no automatic minus
// because the second section was chosen. A value of -0.001 rounds to zero at 2 places and prints
// the third section, "-".
QString formatNumber(double value, const QString& picture, const NumberSymbols& symbols) {
  if (std::isnan(value) || std::isinf(value)) return {};
  if (picture.isEmpty()) return general(value, symbols);
  const Picture& p = compiled(picture);
  const Section& first = p.sections[0];
  const bool negative = value < 0;
  // The section decides the decimals; round with the positive section first to learn whether it is zero.
  const Section* section = &first;
  // An empty or missing negative section falls back to the first section with an automatic minus.
  if (negative && p.sections.size() >= 2 && !p.sections[1].tokens.isEmpty()) section = &p.sections[1];
  QByteArray intDigits, frac;
  roundDecimal(std::fabs(value), section->decimals, intDigits, frac);
  // Zero is judged after rounding at the chosen section's decimals.
  bool zero = intDigits.isEmpty() && frac.count('0') == frac.size();
  if (zero) {
    section = &first;
    if (p.sections.size() >= 3 && !p.sections[2].tokens.isEmpty()) section = &p.sections[2];
    // Re-rounding 0.0 gives empty integer digits and an all-zero fraction at the zero section's
    // decimals, and drops the minus.
    roundDecimal(0.0, section->decimals, intDigits, frac);
    return applySection(*section, intDigits, frac, false, symbols);
  }
  const bool autoMinus = negative && section == &first;
  return applySection(*section, intDigits, frac, autoMinus, symbols);
}

// Letters are read case-insensitively in runs. For d: 1 gives the day, 2 the zero-padded day, 3
// the short weekday, 4 or more the long weekday. m is the month (3 or more give names) unless it
// directly follows an h run, when 1 or 2 give minutes. n, s and h are minutes, seconds and hours.
// Quoted text is copied without its quotes.
QString formatDateTime(const QDateTime& value, const QString& picture, const QLocale& locale) {
  if (!value.isValid()) return {};
  const QDate d = value.date();
  const QTime t = value.time();
  QString out;
  bool afterHour = false;
  // A run of 1 gives no padding; a longer run pads to two digits.
  auto two = [](int n, int run) { return run == 1 ? QString::number(n) : QString::number(n).rightJustified(2, '0'); };
  for (int i = 0; i < picture.size();) {
    const QChar c = picture[i];
    const QChar lc = c.toLower();
    int run = 1;
    while (i + run < picture.size() && picture[i + run].toLower() == lc) ++run;
    if (c == '"' || c == '\'') {
      const int end = picture.indexOf(c, i + 1);
      out += end < 0 ? picture.mid(i + 1) : picture.mid(i + 1, end - i - 1);
      i = end < 0 ? picture.size() : end + 1;
      continue;
    }
    if (lc == 'd') {
      if (run == 1) out += QString::number(d.day());
      else if (run == 2) out += QString::number(d.day()).rightJustified(2, '0');
      else if (run == 3) out += locale.dayName(d.dayOfWeek(), QLocale::ShortFormat);
      else out += locale.dayName(d.dayOfWeek(), QLocale::LongFormat);
    } else if (lc == 'm') {
      if (afterHour && run <= 2) out += two(t.minute(), run);
      else if (run <= 2) out += two(d.month(), run);
      else if (run == 3) out += locale.monthName(d.month(), QLocale::ShortFormat);
      else out += locale.monthName(d.month(), QLocale::LongFormat);
    } else if (lc == 'y') {
      // For example, 2005 gives "05" for y or yy and "2005" for yyy or longer.
      out += run <= 2 ? QString::number(d.year() % 100).rightJustified(2, '0')
                      : QString::number(d.year()).rightJustified(4, '0');
    } else if (lc == 'h') {
      out += two(t.hour(), run);
    } else if (lc == 'n') {
      out += two(t.minute(), run);
    } else if (lc == 's') {
      out += two(t.second(), run);
    } else if (lc == 'z') {
      // Milliseconds are padded to three digits only for runs of 3 or more.
      out += run < 3 ? QString::number(t.msec()) : QString::number(t.msec()).rightJustified(3, '0');
    } else {
      out += picture.mid(i, run);  // separators and other literal text keep "m after h" alive
      i += run;
      continue;
    }
    // Any other letter run clears afterHour, so "hh:mm" gives minutes while "mm/dd" gives the
    // month.
    afterHour = lc == 'h';
    i += run;
  }
  return out;
}

bool isNumeric(const QVariant& value) { return isNumericType(value.typeId()); }

// Null or invalid values give empty text, and zero numbers give empty text when blankWhenZero is
// set. Integer types without a picture print as plain integers with no grouping. Dates, date-times
// and times get default pictures. A time is placed on 1899-12-30, so only its time parts are
// meaningful. Byte arrays give empty text, and other values give their text with trailing
// whitespace removed.
QString formatValue(const QVariant& value, const QString& picture, const QLocale& locale, bool blankWhenZero) {
  if (value.isNull() || !value.isValid()) return {};
  const int type = value.typeId();
  if (isNumericType(type)) {
    const double number = value.toDouble();
    if (blankWhenZero && number == 0.0) return {};
    if (picture.isEmpty() && type != QMetaType::Double && type != QMetaType::Float)
      return QString::number(value.toLongLong());
    return formatNumber(number, picture, NumberSymbols::of(locale));
  }
  switch (type) {
    case QMetaType::QDate:
      return formatDateTime(QDateTime(value.toDate(), QTime(0, 0)), picture.isEmpty() ? "dd/mm/yyyy" : picture,
                            locale);
    case QMetaType::QDateTime:
      return formatDateTime(value.toDateTime(), picture.isEmpty() ? "dd/mm/yyyy hh:nn:ss" : picture, locale);
    case QMetaType::QTime:
      return formatDateTime(QDateTime(QDate(1899, 12, 30), value.toTime()), picture.isEmpty() ? "hh:nn:ss" : picture,
                            locale);
    case QMetaType::Bool:
      return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray:
      return {};
    default: {
      QString s = value.toString();
      int end = s.size();
      while (end > 0 && s[end - 1].isSpace()) --end;
      s.truncate(end);
      return s;
    }
  }
}

}  // namespace report
