/*
 * Serialises a client data set into an XML data packet. The packet has a METADATA section with one
 * FIELD element per field definition and a PARAMS element, then a ROWDATA section with one ROW
 * element per written record. write builds the attribute names once through attributeNames. It
 * then formats each row through appendRow, which asks isWritable whether a value can be written
 * and appendValue for its text. Rows go into a separate buffer before PARAMS is written, because
 * CHANGE_LOG quotes row numbers that are known only once the rows are laid out.
 */
#include <QSet>
#include <cmath>

#include "platform/dataset/StoredText.h"
#include "platform/dataset/DataPacket.h"
#include "platform/text/Windows1252.h"

namespace datapacket {

// Maps a field type to the packet's fieldtype value. Several types share one name: Int32 and
// AutoInc both give i4, Float and Currency give r8, and memos and blobs give bin.hex. subtypeName
// tells the shared ones apart. The return after the switch is reached only for a value outside the
// listed enumerators.
QString typeName(const FieldDef& def) {
  switch (def.type) {
    case FieldType::String: return QStringLiteral("string");
    case FieldType::WideString: return QStringLiteral("string.uni");
    case FieldType::Int8: return QStringLiteral("i1");
    case FieldType::Int16: return QStringLiteral("i2");
    case FieldType::Int32:
    case FieldType::AutoInc: return QStringLiteral("i4");
    case FieldType::Int64: return QStringLiteral("i8");
    case FieldType::UInt8: return QStringLiteral("ui1");
    case FieldType::UInt16: return QStringLiteral("ui2");
    case FieldType::UInt32: return QStringLiteral("ui4");
    case FieldType::Single: return QStringLiteral("r4");
    case FieldType::Float:
    case FieldType::Currency: return QStringLiteral("r8");
    case FieldType::Extended: return QStringLiteral("r10");
    case FieldType::Bcd: return QStringLiteral("fixed");
    case FieldType::FmtBcd: return QStringLiteral("fixedFMT");
    case FieldType::Boolean: return QStringLiteral("boolean");
    case FieldType::Date: return QStringLiteral("date");
    case FieldType::Time: return QStringLiteral("time");
    case FieldType::DateTime: return QStringLiteral("dateTime");
    case FieldType::Memo:
    case FieldType::WideMemo:
    case FieldType::Blob: return QStringLiteral("bin.hex");
  }
  return QStringLiteral("string");
}

// The SUBTYPE value. It is empty for types whose fieldtype alone is enough, and write then leaves
// the attribute out. A Blob keeps its own subtype when it has one and is Binary otherwise.
QString subtypeName(const FieldDef& def) {
  switch (def.type) {
    case FieldType::AutoInc: return QStringLiteral("Autoinc");
    case FieldType::Currency: return QStringLiteral("Money");
    case FieldType::Memo: return QStringLiteral("Text");
    case FieldType::WideMemo: return QStringLiteral("WideText");
    case FieldType::Blob: return def.subtype.isEmpty() ? QStringLiteral("Binary") : def.subtype;
    default: return {};
  }
}

namespace {

// Attribute text: markup characters escaped, line breaks and tabs as character references (so that a
// reader does not turn them into blanks). Other control characters cannot be held by XML 1.0 at all:
// they are written as blanks.
void appendEscaped(QString& out, QStringView text) {
  for (QChar c : text) {
    const char16_t u = c.unicode();
    switch (u) {
      case u'&': out += QLatin1String("&amp;"); break;
      case u'<': out += QLatin1String("&lt;"); break;
      case u'>': out += QLatin1String("&gt;"); break;
      case u'"': out += QLatin1String("&quot;"); break;
      // Example: "a\r\nb" becomes a&#013;&#010;b, so the line break survives attribute-value
      // normalisation.
      case u'\r': out += QLatin1String("&#013;"); break;
      case u'\n': out += QLatin1String("&#010;"); break;
      case u'\t': out += QLatin1String("&#009;"); break;
      default:
        // 0xFFFE and 0xFFFF are not XML characters either. Each UTF-16 unit is handled on its own,
        // so a surrogate pair is copied unit by unit and stays intact.
        if (u < 0x20 || u == 0xFFFE || u == 0xFFFF) out += u' ';
        else out += c;
    }
  }
}

// isLetter and isLetterOrNumber accept any Unicode letter, not only ASCII. A colon is not a name
// character here, so no attribute name can carry a prefix.
bool isNameStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.'; }

// ROW attribute names must be XML names; a field whose name is not one is written under a made-up
// attribute name, with its own name in fieldname.
QStringList attributeNames(const FieldDefs& fields) {
  QStringList names;
  QSet<QString> used;
  for (const FieldDef& f : fields) {
    QString name = f.name;
    // RowState is refused as a field attribute because appendRow writes its own RowState attribute
    // on changed rows.
    bool valid = !name.isEmpty() && isNameStart(name.at(0)) && name != u"RowState";
    for (QChar c : name) valid = valid && isNameChar(c);
    if (!valid) {
      // Repair: each non-name character becomes an underscore, and an underscore is put in front
      // when the first character cannot start a name. Example: "2 VALOR" becomes "2_VALOR", then
      // "_2_VALOR", then "_2_VALOR_" after the loop below.
      for (QChar& c : name)
        if (!isNameChar(c)) c = u'_';
      if (name.isEmpty() || !isNameStart(name.at(0))) name.prepend(u'_');
      // A repaired name always gets at least one trailing underscore, then more until its
      // upper-cased form differs from every name already taken.
      do name += u'_';
      while (used.contains(name.toUpper()));
    }
    // Valid names are recorded too, so that later repaired names avoid them. The set holds
    // upper-cased names because uniqueness is checked without regard to case.
    used.insert(name.toUpper());
    names << name;
  }
  return names;
}

// Upper-case hexadecimal, two digits per byte: bytes 0x0A 0xFF give "0AFF".
QString hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex().toUpper()); }

// The packet text of a stored value; nullopt when the value is null (left out of the row).
void appendValue(QString& out, const FieldDef& def, const QVariant& v) {
  // Callers run isWritable first, so v is never null, non-finite or an invalid date here. Only
  // texts need escaping, because every other branch writes digits, signs, letters or hex.
  switch (def.type) {
    case FieldType::String:
    case FieldType::WideString:
      // When storedText yields a pointer, the stored text is escaped directly; any other variant
      // is converted with toString first.
      if (const QString* s = storedText(v)) appendEscaped(out, *s);
      else appendEscaped(out, v.toString());
      return;
    case FieldType::Int8:
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::UInt8:
    case FieldType::UInt16:
    case FieldType::AutoInc:
    case FieldType::Int64:
    case FieldType::UInt32:
      // Every integer type, UInt32 included, goes through qint64, which holds the whole range of
      // each one.
      out += QString::number(v.toLongLong());
      return;
    case FieldType::Float:
    case FieldType::Single:
    case FieldType::Extended:
    case FieldType::Currency:
      // Shortest round-trip form: 0.1 is written as 0.1 and 1e20 as 1e+20.
      out += QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
      return;
    case FieldType::Bcd:
    case FieldType::FmtBcd:
      // When decimals is set, the value is written in fixed notation with that many places: 12.5
      // with decimals 2 gives 12.50. Otherwise it is written as the shortest form in fixed
      // notation.
      out += QString::number(v.toDouble(), 'f', def.decimals > 0 ? def.decimals : QLocale::FloatingPointShortest);
      return;
    case FieldType::Boolean:
      out += v.toBool() ? QLatin1String("TRUE") : QLatin1String("FALSE");
      return;
    case FieldType::Date:
      out += v.toDate().toString(QStringLiteral("yyyyMMdd"));
      return;
    case FieldType::Time:
      // The milliseconds follow the seconds with no separator: 14:05:09.250 gives 14:05:09250.
      out += v.toTime().toString(QStringLiteral("hh:mm:sszzz"));
      return;
    case FieldType::DateTime: {
      const QDateTime d = v.toDateTime();
      // The date and the time are joined by T, each in the same form as the Date and Time cases
      // above.
      out += d.date().toString(QStringLiteral("yyyyMMdd")) + u'T' + d.time().toString(QStringLiteral("hh:mm:sszzz"));
      return;
    }
    case FieldType::Memo: {
      // Text blobs hold the code page's bytes when the text fits it (what the format's readers expect),
      // UTF-8 otherwise.
      const QString s = v.toString();
      const QByteArray ansi = text::toWindows1252(s);
      // The round trip decides the encoding. If decoding the code-page bytes gives back the same
      // text, every character fitted; otherwise the text is written as UTF-8.
      out += hex(text::fromWindows1252(ansi) == s ? ansi : s.toUtf8());
      return;
    }
    case FieldType::WideMemo: {
      const QString s = v.toString();
      QByteArray bytes;
      bytes.reserve(s.size() * 2);
      for (QChar c : s) {
        // UTF-16 little-endian, low byte first: U+00E9 gives bytes E9 00, written as E900.
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
      }
      out += hex(bytes);
      return;
    }
    case FieldType::Blob:
      out += hex(v.toByteArray());
      return;
  }
}

bool isWritable(const FieldDef& def, const QVariant& v) {
  // A value is left out when it is null, when a float field holds NaN or infinity (which have no
  // packet text), or when a date, time or date-time is invalid.
  if (!v.isValid() || v.isNull()) return false;
  if (fieldtypes::isFloat(def.type) && !std::isfinite(v.toDouble())) return false;
  if ((def.type == FieldType::Date && !v.toDate().isValid()) ||
      (def.type == FieldType::DateTime && !v.toDateTime().isValid()) ||
      (def.type == FieldType::Time && !v.toTime().isValid()))
    return false;
  return true;
}

void appendRow(QString& out, const FieldDefs& fields, const QStringList& attrs, const std::vector<QVariant>& values,
               int rowState, const std::vector<QVariant>* changedFrom) {
  out += QLatin1String("<ROW");
  // RowState 0 is the default and is written as no attribute at all.
  if (rowState != 0) out += QStringLiteral(" RowState=\"%1\"").arg(rowState);
  for (int f = 0; f < fields.size(); ++f) {
    const QVariant& v = values[f];
    // changedFrom is passed only for the second row of a modified pair. Values equal to the
    // original are skipped, so that row carries only the changed fields.
    if (changedFrom) {
      // A modified row holds only the values that changed; a value that became null is written empty.
      if (v == (*changedFrom)[f]) continue;
      out += u' ';
      out += attrs[f];
      out += QLatin1String("=\"");
      // A changed value that cannot be written still gets an empty attribute. The reader thus sees
      // that the field became null, not that it stayed the same.
      if (isWritable(fields[f], v)) appendValue(out, fields[f], v);
      out += u'"';
      continue;
    }
    // A plain row leaves out the values that cannot be written.
    if (!isWritable(fields[f], v)) continue;
    out += u' ';
    out += attrs[f];
    out += QLatin1String("=\"");
    appendValue(out, fields[f], v);
    out += u'"';
  }
  out += QLatin1String("/>");
}

}  // namespace

// The only option read is KeepChangeLog. Without it, deleted records are dropped and every other
// record is written as a plain row. With it, RowState codes and CHANGE_LOG entries carry the
// pending changes.
QByteArray write(const ClientDataSet& dataSet, SaveOptions options) {
  using Status = DataSetRecord::Status;
  const FieldDefs& fields = dataSet.fields();
  const QStringList attrs = attributeNames(fields);
  const auto& records = dataSet.records();
  const bool keepLog = options.testFlag(SaveOption::KeepChangeLog);

  QString out;
  // A capacity estimate only: 64 characters per field definition, plus 16 per value and 16 per
  // row. The string grows past it when needed.
  out.reserve(static_cast<qsizetype>(256 + fields.size() * 64 + records.size() * (fields.size() * 16 + 16)));
  out += QLatin1String("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");
  out += QLatin1String("<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>");
  for (int i = 0; i < fields.size(); ++i) {
    const FieldDef& f = fields[i];
    out += QLatin1String("<FIELD attrname=\"");
    appendEscaped(out, attrs[i]);
    out += u'"';
    // fieldname is written only when attributeNames had to repair the name.
    if (attrs[i] != f.name) {
      out += QLatin1String(" fieldname=\"");
      appendEscaped(out, f.name);
      out += u'"';
    }
    out += QLatin1String(" fieldtype=\"") + typeName(f) + u'"';
    switch (f.type) {
      case FieldType::String:
        if (f.size > 0) out += QStringLiteral(" WIDTH=\"%1\"").arg(f.size);
        break;
      case FieldType::WideString:
        // The WideString width is given in bytes, two per character: size 10 gives WIDTH="20".
        if (f.size > 0) out += QStringLiteral(" WIDTH=\"%1\"").arg(f.size * 2);
        break;
      case FieldType::Bcd:
      case FieldType::FmtBcd:
        // BCD fields always get DECIMALS and WIDTH; a size of 0 or less falls back to a width of
        // 32.
        out += QStringLiteral(" DECIMALS=\"%1\" WIDTH=\"%2\"").arg(f.decimals).arg(f.size > 0 ? f.size : 32);
        break;
      default:
        break;
    }
    if (f.required) out += QLatin1String(" required=\"true\"");
    // AutoInc is marked read-only whatever its own flag says.
    if (f.readOnly || f.type == FieldType::AutoInc) out += QLatin1String(" readonly=\"true\"");
    if (f.hidden) out += QLatin1String(" hidden=\"true\"");
    const QString subtype = subtypeName(f);
    if (!subtype.isEmpty()) {
      out += QLatin1String(" SUBTYPE=\"");
      appendEscaped(out, subtype);
      out += u'"';
    }
    out += QLatin1String("/>");
  }
  out += QLatin1String("</FIELDS>");

  // Rows first (the change log refers to their numbers), then put PARAMS in front of them.
  QString rows;
  // The row buffer starts at the capacity reserved for the whole packet, since that estimate was
  // sized to hold the rows.
  rows.reserve(out.capacity());
  QStringList changeLog;
  // rowNumber counts the ROW elements written so far, and each is numbered from 1 after the
  // increment. CHANGE_LOG quotes these numbers, so a skipped record must not advance it.
  int rowNumber = 0;
  for (const DataSetRecord& r : records) {
    switch (r.status) {
      case Status::Discarded:
        continue;
      case Status::Deleted:
        if (!keepLog) continue;
        // A deleted record is written with its original values when it has them, with RowState 2,
        // and logged as "n 0 2".
        appendRow(rows, fields, attrs, r.original ? *r.original : r.values, 2, nullptr);
        ++rowNumber;
        changeLog << QStringLiteral("%1 0 2").arg(rowNumber);
        continue;
      case Status::Inserted:
        // An inserted row gets RowState 4 only when the log is kept; otherwise it looks like an
        // unchanged row.
        appendRow(rows, fields, attrs, r.values, keepLog ? 4 : 0, nullptr);
        ++rowNumber;
        if (keepLog) changeLog << QStringLiteral("%1 0 4").arg(rowNumber);
        continue;
      case Status::Modified:
        // A modified record becomes two rows: the original with RowState 1, then the changes with
        // RowState 8. Example: with three rows before it, the original is row 4, the change is row
        // 5 and the log entry is "5 4 8". Without the log or an original, the record falls through
        // to a plain row of its current values.
        if (keepLog && r.original) {
          appendRow(rows, fields, attrs, *r.original, 1, nullptr);
          const int originalRow = ++rowNumber;
          appendRow(rows, fields, attrs, r.values, 8, r.original.get());
          ++rowNumber;
          changeLog << QStringLiteral("%1 %2 8").arg(rowNumber).arg(originalRow);
          continue;
        }
        break;
      case Status::Unchanged:
        break;
    }
    appendRow(rows, fields, attrs, r.values, 0, nullptr);
    ++rowNumber;
  }

  out += QLatin1String("<PARAMS");
  // Parameter names are written unchanged; only their values are escaped.
  for (const auto& [name, value] : dataSet.packetParams()) {
    out += u' ' + name + QLatin1String("=\"");
    appendEscaped(out, value);
    out += u'"';
  }
  // CHANGE_LOG is one attribute: blank-separated triples of the row, the original row (0 when
  // none) and the change code.
  if (!changeLog.isEmpty()) out += QLatin1String(" CHANGE_LOG=\"") + changeLog.join(u' ') + u'"';
  out += QLatin1String("/></METADATA><ROWDATA>");
  out += rows;
  out += QLatin1String("</ROWDATA></DATAPACKET>\n");
  // UTF-8, matching the encoding named in the XML declaration.
  return out.toUtf8();
}

}  // namespace datapacket
