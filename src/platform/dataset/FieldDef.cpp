/*
 * Holds the type rules of the data-set layer: which field types are text, integer or floating
 * point, how a value is converted into a field's storage form, and how stored values are ordered
 * and displayed. coerce is the entry point for conversion. It dispatches by field type to
 * toInteger, toFloat, toBoolean and the date and time parsers, and throws ConversionError when a
 * value cannot be converted. compare and displayText expect values already in the storage form
 * that coerce produces.
 */
#include "platform/dataset/TextBytes.h"
#include "platform/dataset/StoredText.h"
#include "platform/dataset/FieldDef.h"

#include <QDateTime>
#include <QTime>
#include <cmath>
#include <limits>

#include "platform/core/Outcomes.h"
#include "platform/text/Windows1252.h"

namespace fieldtypes {

bool isText(FieldType type) {
  return type == FieldType::String || type == FieldType::WideString || type == FieldType::Memo ||
         type == FieldType::WideMemo;
}

bool isInteger(FieldType type) {
  switch (type) {
    case FieldType::Int8:
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64:
    case FieldType::UInt8:
    case FieldType::UInt16:
    case FieldType::UInt32:
    case FieldType::AutoInc:
      return true;
    default:
      return false;
  }
}

// Bcd and FmtBcd count as floating point because coerce stores them as double.
bool isFloat(FieldType type) {
  switch (type) {
    case FieldType::Float:
    case FieldType::Single:
    case FieldType::Extended:
    case FieldType::Currency:
    case FieldType::Bcd:
    case FieldType::FmtBcd:
      return true;
    default:
      return false;
  }
}

bool isNumeric(FieldType type) { return isInteger(type) || isFloat(type); }

QString typeName(FieldType type) {
  switch (type) {
    case FieldType::String: return QStringLiteral("String");
    case FieldType::WideString: return QStringLiteral("WideString");
    case FieldType::Int8: return QStringLiteral("ShortInt");
    case FieldType::Int16: return QStringLiteral("SmallInt");
    case FieldType::Int32: return QStringLiteral("Integer");
    case FieldType::Int64: return QStringLiteral("LargeInt");
    case FieldType::UInt8: return QStringLiteral("Byte");
    case FieldType::UInt16: return QStringLiteral("Word");
    case FieldType::UInt32: return QStringLiteral("LongWord");
    case FieldType::AutoInc: return QStringLiteral("AutoInc");
    case FieldType::Float: return QStringLiteral("Float");
    case FieldType::Single: return QStringLiteral("Single");
    case FieldType::Extended: return QStringLiteral("Extended");
    case FieldType::Currency: return QStringLiteral("Currency");
    case FieldType::Bcd: return QStringLiteral("BCD");
    case FieldType::FmtBcd: return QStringLiteral("FMTBcd");
    case FieldType::Boolean: return QStringLiteral("Boolean");
    case FieldType::Date: return QStringLiteral("Date");
    case FieldType::Time: return QStringLiteral("Time");
    case FieldType::DateTime: return QStringLiteral("DateTime");
    case FieldType::Memo: return QStringLiteral("Memo");
    case FieldType::WideMemo: return QStringLiteral("WideMemo");
    case FieldType::Blob: return QStringLiteral("Blob");
  }
  return QStringLiteral("Unknown");
}

std::optional<double> parseNumber(QStringView text) {
  const QStringView t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  bool ok = false;
  double d = t.toDouble(&ok);
  if (ok) return d;
  // A single comma as decimal point ("12,5"); thousands separators are not accepted.
  if (t.count(u',') == 1 && !t.contains(u'.')) {
    QString copy = t.toString();
    copy.replace(u',', u'.');
    d = copy.toDouble(&ok);
    if (ok) return d;
  }
  return std::nullopt;
}

QDate parseDate(QStringView text) {
  const QString t = text.trimmed().toString();
  // Formats are tried in order and the first valid one wins. Day comes before month in the slash,
  // dot and dash forms, and "3/4/yyyy" fails dd/MM/yyyy but matches d/M/yyyy.
  for (const char* format : {"dd/MM/yyyy", "d/M/yyyy", "dd.MM.yyyy", "dd-MM-yyyy", "yyyy-MM-dd", "yyyyMMdd"}) {
    const QDate d = QDate::fromString(t, QLatin1String(format));
    if (d.isValid()) return d;
  }
  return {};
}

namespace {

bool isNullValue(const QVariant& v) { return !v.isValid() || v.isNull(); }

// Being [[noreturn]] lets callers use it as the last statement on a non-void path. The message
// quotes the value's toString text.
[[noreturn]] void conversionFailed(const QVariant& value, const char* what) {
  throw ConversionError(QStringLiteral("'%1' is not a valid %2").arg(value.toString(), QLatin1String(what)));
}

bool isTextVariant(const QVariant& v) {
  const int id = v.typeId();
  return id == QMetaType::QString || id == QMetaType::QByteArray || id == QMetaType::QChar;
}

QString textOf(const QVariant& v) {
  // Byte arrays are decoded through textbytes::decode rather than toString.
  if (v.typeId() == QMetaType::QByteArray) return textbytes::decode(v.toByteArray());
  return v.toString();
}

// Works in two stages: the value becomes a qint64 according to its variant type, then that number
// is checked against the range of the field's type.
qint64 toInteger(const FieldDef& def, const QVariant& value) {
  qint64 n = 0;
  switch (value.typeId()) {
    case QMetaType::Bool:
      n = value.toBool() ? 1 : 0;
      break;
    case QMetaType::Double:
    case QMetaType::Float: {
      const double d = value.toDouble();
      // Doubles beyond about ±9.2e18 do not fit in qint64 and are refused before rounding. Within
      // range, llround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
      if (!std::isfinite(d) || std::fabs(d) > 9.2e18) conversionFailed(value, "integer value");
      n = std::llround(d);
      break;
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
      n = value.toLongLong();
      break;
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
      const qulonglong u = value.toULongLong();
      // Unsigned 64-bit values above the qint64 maximum are refused.
      if (u > static_cast<qulonglong>(std::numeric_limits<qint64>::max())) conversionFailed(value, "integer value");
      n = static_cast<qint64>(u);
      break;
    }
    default: {
      bool ok = false;
      // Text and any other variant must parse as a whole integer after trimming: "12" works, but
      // "12.0" and "1e3" are refused.
      const QString t = textOf(value).trimmed();
      n = t.toLongLong(&ok);
      if (!ok) conversionFailed(value, "integer value");
    }
  }
  // Int64 keeps the full qint64 range.
  qint64 low = std::numeric_limits<qint64>::min();
  qint64 high = std::numeric_limits<qint64>::max();
  switch (def.type) {
    case FieldType::Int8: low = -128; high = 127; break;
    case FieldType::Int16: low = -32768; high = 32767; break;
    case FieldType::Int32:
    case FieldType::AutoInc: low = std::numeric_limits<qint32>::min(); high = std::numeric_limits<qint32>::max(); break;
    case FieldType::UInt8: low = 0; high = 255; break;
    case FieldType::UInt16: low = 0; high = 65535; break;
    case FieldType::UInt32: low = 0; high = 4294967295LL; break;
    default: break;
  }
  // Example: 300 stored into an Int8 field throws with the range -128 to 127.
  if (n < low || n > high)
    throw ConversionError(QStringLiteral("'%1' is not a valid value for field '%2'. The allowed range is %3 to %4")
                              .arg(QString::number(n), def.name, QString::number(low), QString::number(high)));
  return n;
}

double toFloat(const QVariant& value) {
  if (value.typeId() == QMetaType::Bool) return value.toBool() ? 1 : 0;
  if (isTextVariant(value)) {
    const auto d = parseNumber(textOf(value));
    if (!d) conversionFailed(value, "floating point value");
    return *d;
  }
  bool ok = false;
  const double d = value.toDouble(&ok);
  if (!ok) conversionFailed(value, "floating point value");
  return d;
}

bool toBoolean(const QVariant& value) {
  if (isTextVariant(value)) {
    const QString t = textOf(value).trimmed().toUpper();
    if (t == u"TRUE" || t == u"T" || t == u"Y" || t == u"S" || t == u"SIM" || t == u"YES" || t == u"1") return true;
    if (t == u"FALSE" || t == u"F" || t == u"N" || t == u"NAO" || t == u"NÃO" || t == u"NO" || t == u"0") return false;
    conversionFailed(value, "boolean value");
  }
  if (value.canConvert<double>()) return value.toDouble() != 0;
  conversionFailed(value, "boolean value");
}

QDateTime parseDateTime(const QString& t) {
  for (const char* format : {"dd/MM/yyyy hh:mm:ss", "dd/MM/yyyy hh:mm", "dd/MM/yyyy hh:mm:ss.zzz",
                             "yyyy-MM-ddThh:mm:ss", "yyyy-MM-dd hh:mm:ss", "yyyy-MM-ddThh:mm:ss.zzz"}) {
    const QDateTime d = QDateTime::fromString(t, QLatin1String(format));
    if (d.isValid()) return d;
  }
  const QDate d = parseDate(t);
  if (d.isValid()) return QDateTime(d, QTime(0, 0));
  return {};
}

}  // namespace

QVariant coerce(const FieldDef& def, const QVariant& value) {
  // A null or invalid value stays null for every type.
  if (isNullValue(value)) return {};
  const FieldType type = def.type;
  if (isText(type)) {
    QString t = textOf(value);
    // Only String and WideString fields with a positive size are cut, and memos keep their full
    // length. Example: size 4 turns "ABCDEF" into "ABCD".
    if ((type == FieldType::String || type == FieldType::WideString) && def.size > 0 && t.size() > def.size)
      t.truncate(def.size);
    return t;
  }
  // An empty text means "no value" for every other type.
  if (isTextVariant(value) && textOf(value).trimmed().isEmpty()) return {};
  if (isInteger(type)) {
    const qint64 n = toInteger(def, value);
    // Int64 and UInt32 are stored as qlonglong because UInt32 values above 2147483647 do not fit
    // in int. Every other integer type fits in int once the range check has passed.
    if (type == FieldType::Int64 || type == FieldType::UInt32) return QVariant::fromValue<qlonglong>(n);
    return QVariant(static_cast<int>(n));
  }
  if (isFloat(type)) {
    double d = toFloat(value);
    // BCD values are rounded to their decimals by scaling: 2.3456 with 2 decimals becomes 234.56,
    // then 235, then 2.35. Scaled values of 9e15 or more are left as they are, since a double
    // cannot hold every integer there.
    if ((type == FieldType::Bcd || type == FieldType::FmtBcd) && def.decimals > 0 && std::isfinite(d)) {
      const double scale = std::pow(10.0, def.decimals);
      const double scaled = d * scale;
      if (std::fabs(scaled) < 9e15) d = std::round(scaled) / scale;
    }
    return QVariant(d);
  }
  switch (type) {
    case FieldType::Boolean:
      return QVariant(toBoolean(value));
    case FieldType::Date: {
      QDate d;
      // A date-time gives its date part. Any other non-text variant leaves d invalid and throws.
      if (value.typeId() == QMetaType::QDate) d = value.toDate();
      else if (value.typeId() == QMetaType::QDateTime) d = value.toDateTime().date();
      else if (isTextVariant(value)) d = parseDate(textOf(value));
      if (!d.isValid()) conversionFailed(value, "date");
      return QVariant(d);
    }
    case FieldType::Time: {
      QTime t;
      if (value.typeId() == QMetaType::QTime) t = value.toTime();
      else if (value.typeId() == QMetaType::QDateTime) t = value.toDateTime().time();
      else if (isTextVariant(value)) {
        const QString s = textOf(value).trimmed();
        // The first matching format wins; forms without seconds and with a single-digit hour are
        // accepted.
        for (const char* format : {"hh:mm:ss", "hh:mm", "hh:mm:ss.zzz", "h:mm:ss", "h:mm"}) {
          t = QTime::fromString(s, QLatin1String(format));
          if (t.isValid()) break;
        }
      }
      if (!t.isValid()) conversionFailed(value, "time");
      return QVariant(t);
    }
    case FieldType::DateTime: {
      QDateTime d;
      if (value.typeId() == QMetaType::QDateTime) d = value.toDateTime();
      else if (value.typeId() == QMetaType::QDate) d = QDateTime(value.toDate(), QTime(0, 0));
      else if (isTextVariant(value)) d = parseDateTime(textOf(value).trimmed());
      if (!d.isValid()) conversionFailed(value, "date and time");
      return QVariant(d);
    }
    case FieldType::Blob:
      if (value.typeId() == QMetaType::QByteArray) return value;
      // Text becomes its UTF-8 bytes; any other type throws.
      if (value.typeId() == QMetaType::QString) return QVariant(value.toString().toUtf8());
      conversionFailed(value, "blob value");
    default:
      break;
  }
  return value;
}

namespace {

template <typename T>
int threeWay(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

// Nulls sort first and compare equal to each other. Other values compare by the field's type and
// give -1, 0 or 1, and caseInsensitive affects only text types.
int compare(const QVariant& a, const QVariant& b, FieldType type, bool caseInsensitive) {
  const bool an = isNullValue(a);
  const bool bn = isNullValue(b);
  if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
  if (isText(type)) {
    // Both are QString in storage form: compare without copying.
    const QString* sa = storedText(a);
    const QString* sb = storedText(b);
    if (sa && sb) {
      const int c = QString::compare(*sa, *sb, caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    const int c = QString::compare(a.toString(), b.toString(), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  // Numbers compare by value, not as text, so 9 sorts before 10.
  if (isInteger(type)) return threeWay(a.toLongLong(), b.toLongLong());
  if (isFloat(type)) return threeWay(a.toDouble(), b.toDouble());
  switch (type) {
    case FieldType::Boolean: return threeWay(a.toBool(), b.toBool());
    case FieldType::Date: return threeWay(a.toDate(), b.toDate());
    case FieldType::Time: return threeWay(a.toTime(), b.toTime());
    case FieldType::DateTime: return threeWay(a.toDateTime(), b.toDateTime());
    case FieldType::Blob: {
      const int c = a.toByteArray().compare(b.toByteArray());
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // Types without a rule compare as equal.
    default: return 0;
  }
}

QString displayText(const QVariant& value, FieldType type) {
  if (isNullValue(value)) return {};
  if (isText(type)) return value.toString();
  if (isInteger(type)) return QString::number(value.toLongLong());
  if (isFloat(type)) {
    const double d = value.toDouble();
    // Whole numbers below 1e15 are shown without a decimal part, so 12.0 shows as 12. Other values
    // use up to 15 significant digits, so 0.1 shows as 0.1.
    if (std::fabs(d) < 1e15 && d == std::trunc(d)) return QString::number(static_cast<qint64>(d));
    return QString::number(d, 'g', 15);
  }
  switch (type) {
    case FieldType::Boolean: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Date: return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case FieldType::Time: return value.toTime().toString(QStringLiteral("hh:mm:ss"));
    case FieldType::DateTime: {
      const QDateTime d = value.toDateTime();
      // A date-time at exactly midnight is shown as a date only.
      if (d.time() == QTime(0, 0)) return d.date().toString(QStringLiteral("dd/MM/yyyy"));
      return d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    // A blob is shown as its bytes decoded to text.
    case FieldType::Blob: return textbytes::decode(value.toByteArray());
    default: return value.toString();
  }
}

}  // namespace fieldtypes
