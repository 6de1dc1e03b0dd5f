/*
 * Turns the bytes of an XML data packet into DataSetContent. read picks the text encoding (byte
 * order mark, declared name, or a UTF-8 check with a Windows-1252 fallback), feeds
 * QXmlStreamReader and hands it to Reader. Reader walks DATAPACKET, then METADATA (FIELDS,
 * PARAMS), then ROWDATA/ROW, and must see FIELDS before any ROW so that ROW attributes can be
 * mapped to field indices. Each value is converted by its field's type, and rows carrying RowState
 * are folded into original/modified/inserted/deleted records. Every failure goes through fail,
 * which throws DataPacketError with the reader's current line and column.
 */
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <deque>

#include "platform/dataset/TextBytes.h"
#include "platform/dataset/DataPacket.h"
#include "platform/text/Windows1252.h"

namespace datapacket {
namespace {

using Status = DataSetRecord::Status;

// A line of 0 means no position is known, as for read's checks made before parsing; that case
// gives the shorter message without line and column.
QString describe(const QString& source, qint64 line, qint64 column, const QString& detail) {
  if (line > 0)
    return QStringLiteral("Pacote de dados inválido \"%1\" (linha %2, coluna %3): %4").arg(source).arg(line).arg(column).arg(detail);
  return QStringLiteral("Pacote de dados inválido \"%1\": %2").arg(source, detail);
}

// The encoding named in the XML declaration at the start of the bytes; empty when none is named.
QByteArray declaredEncoding(const QByteArray& bytes, qsizetype start) {
  // Only the bytes from start are examined, so read must first skip any BOM and leading
  // whitespace; mid tolerates fewer than 5 remaining bytes.
  if (!bytes.mid(start, 5).startsWith("<?xml")) return {};
  const qsizetype end = bytes.indexOf("?>", start);
  if (end < 0) return {};
  const QByteArray decl = bytes.mid(start, end - start);
  const qsizetype at = decl.indexOf("encoding");
  if (at < 0) return {};
  // Skips any mix of blanks and '=' after the word. Example: encoding = 'UTF-8' reaches the quote
  // ', and the value is returned as "utf-8".
  qsizetype i = at + 8;
  while (i < decl.size() && (decl[i] == ' ' || decl[i] == '=' || decl[i] == '\t' || decl[i] == '\r' || decl[i] == '\n')) ++i;
  if (i >= decl.size() || (decl[i] != '"' && decl[i] != '\'')) return {};
  const char quote = decl[i];
  const qsizetype close = decl.indexOf(quote, i + 1);
  if (close < 0) return {};
  // Trimmed and lowercased, because read compares it against lowercase names only.
  return decl.mid(i + 1, close - i - 1).trimmed().toLower();
}

struct FieldInfo {
  QString attrName;  // name of the ROW attribute (usually the field name)
};

class Reader {
 public:
  Reader(const QString& source) : source_(source) {}

  // Sets xml_ before reading so that fail can report positions. Any top-level element other than
  // DATAPACKET fails, and readPacket returns with the reader on DATAPACKET's end tag.
  DataSetContent run(QXmlStreamReader& xml) {
    xml_ = &xml;
    while (!xml.atEnd()) {
      const auto token = xml.readNext();
      if (token == QXmlStreamReader::StartElement) {
        if (xml.name() != u"DATAPACKET")
          fail(QStringLiteral("o elemento principal é <%1>, esperado <DATAPACKET>").arg(xml.name()));
        readPacket();
        sawRoot_ = true;
      }
    }
    // The loop also stops at atEnd when the reader hit an error, so the error has to be checked
    // here.
    if (xml.hasError()) xmlFailed();
    if (!sawRoot_) fail(QStringLiteral("não há elemento <DATAPACKET>"));
    // content_ is moved out, so the Reader holds no result afterwards.
    return std::move(content_);
  }

 private:
  [[noreturn]] void fail(const QString& detail) const {
    // Before run sets xml_, the position is 0,0, which describe turns into the message without a
    // position.
    const qint64 line = xml_ ? xml_->lineNumber() : 0;
    const qint64 column = xml_ ? xml_->columnNumber() : 0;
    throw DataPacketError(describe(source_, line, column, detail), source_, line, column);
  }

  [[noreturn]] void xmlFailed() const {
    // A truncated file gets its own message instead of the mapped text of the reader's error.
    if (xml_->error() == QXmlStreamReader::PrematureEndOfDocumentError)
      fail(QStringLiteral("o arquivo termina antes do fim do pacote (arquivo truncado)"));
    fail(QStringLiteral("XML mal formado: %1 (mensagem do sistema: %2)").arg(causaXml(xml_->errorString()),
                                                                             xml_->errorString()));
  }

  // What the XML reader's words mean, in Portuguese.
  static QString causaXml(const QString& texto) {
    // Patterns are tried in order and the first match wins; each capture replaces %1, %2... in the
    // cause. Example: "Attribute 'CODIGO' redefined" captures CODIGO and gives the message that
    // attribute "CODIGO" appears twice.
    static const struct {
      const char* padrao;
      const char* causa;
    } regras[] = {
        {"^Start tag expected", "esperava-se o início de um elemento (<...>)"},
        {"^Opening and ending tag mismatch", "um elemento é fechado com um nome diferente do que o abriu"},
        {"^Extra content at end of document", "há texto depois do fim do documento"},
        {"^Invalid XML character", "há um caractere que o XML não permite"},
        {"^Encountered incorrectly encoded content", "há texto com codificação incorreta"},
        {"^Unexpected '(.*)'", "o caractere \"%1\" está fora do lugar"},
        {"^Expected (.*), but got '(.*)'", "esperava-se %1, mas veio \"%2\""},
        {"^Entity '(.*)' not declared", "a entidade \"%1\" não foi declarada"},
        {"^Attribute '(.*)' redefined", "o atributo \"%1\" aparece duas vezes no mesmo elemento"},
        {"^Invalid attribute value", "um atributo tem valor inválido"},
        {"^Invalid entity value", "uma entidade tem valor inválido"},
        {"^Namespace prefix '(.*)' not declared", "o prefixo \"%1\" não foi declarado"},
        {"^Unsupported XML version", "versão de XML não suportada"},
        {"^Invalid document", "o documento não é XML"},
    };
    for (const auto& r : regras) {
      // The expression is built anew for each rule, but this runs only on the error path.
      const QRegularExpressionMatch m = QRegularExpression(QString::fromLatin1(r.padrao)).match(texto);
      if (!m.hasMatch()) continue;
      QString causa = QString::fromUtf8(r.causa);
      for (int i = 1; i <= m.lastCapturedIndex(); ++i) causa.replace(QStringLiteral("%") + QString::number(i), m.captured(i));
      return causa;
    }
    // Used when none of the patterns matches the reader's text.
    return QStringLiteral("o conteúdo não é um XML válido");
  }

  // Reads the next child element of the current one; false at the parent's end.
  bool nextChild() {
    // Skips comments, processing instructions and whitespace text. Returns true with the reader on
    // a child's start tag, and false on the parent's end tag. The caller must therefore consume
    // each child completely (read it or call skipElement) before asking again; otherwise the
    // child's own end tag would be taken as the parent's. Invalid and EndDocument never return
    // because fail and xmlFailed throw.
    for (;;) {
      const auto token = xml_->readNext();
      switch (token) {
        case QXmlStreamReader::StartElement: return true;
        case QXmlStreamReader::EndElement: return false;
        case QXmlStreamReader::Invalid: xmlFailed();
        case QXmlStreamReader::EndDocument: fail(QStringLiteral("o arquivo termina antes do fim do pacote (arquivo truncado)"));
        case QXmlStreamReader::Characters:
          // Shows at most 40 characters of the stray text.
          if (!xml_->isWhitespace()) fail(QStringLiteral("texto inesperado \"%1\"").arg(xml_->text().left(40)));
          break;
        default: break;
      }
    }
  }

  void skipElement() {
    // Reads up to the matching end tag; used after a FIELD, ROW or PARAMS has been read from its
    // attributes, and for unknown elements.
    xml_->skipCurrentElement();
    if (xml_->hasError()) xmlFailed();
  }

  void readPacket() {
    // Unknown children of DATAPACKET are ignored. ROWDATA is accepted only once FIELDS has been
    // read.
    while (nextChild()) {
      if (xml_->name() == u"METADATA") {
        readMetadata();
      } else if (xml_->name() == u"ROWDATA") {
        // ROW attributes are resolved through attrNames_, which exists only after FIELDS.
        if (!sawFields_) fail(QStringLiteral("<ROWDATA> antes da definição dos campos (<METADATA><FIELDS>)"));
        readRows();
      } else {
        skipElement();
      }
    }
    if (!sawFields_) fail(QStringLiteral("o pacote não tem <METADATA><FIELDS>"));
    // Originals that were never paired stay plain records.
    finishChangeLog();
  }

  void readMetadata() {
    while (nextChild()) {
      if (xml_->name() == u"FIELDS") {
        // Set on entry, so an empty <FIELDS> reaches the "no field" error below rather than the
        // "no METADATA FIELDS" one.
        sawFields_ = true;
        while (nextChild()) {
          if (xml_->name() != u"FIELD") fail(QStringLiteral("elemento <%1> inesperado em <FIELDS>").arg(xml_->name()));
          readField();
        }
        if (content_.fields.isEmpty()) fail(QStringLiteral("o pacote não define nenhum campo"));
      } else if (xml_->name() == u"PARAMS") {
        // CHANGE_LOG is set aside for pairing modified rows; every other PARAMS attribute goes
        // into content_.params in document order. Child content of PARAMS is skipped.
        for (const QXmlStreamAttribute& a : xml_->attributes()) {
          if (a.name() == u"CHANGE_LOG") changeLog_ = a.value().toString();
          else content_.params.append({a.name().toString(), a.value().toString()});
        }
        skipElement();
      } else {
        skipElement();
      }
    }
  }

  // Accepts only true/false in any case; anything else, "1" included, yields nullopt and makes
  // readField fail.
  static std::optional<bool> flag(QStringView text) {
    if (text.compare(u"true", Qt::CaseInsensitive) == 0) return true;
    if (text.compare(u"false", Qt::CaseInsensitive) == 0) return false;
    return std::nullopt;
  }

  // attrname, fieldname and fieldtype must match in exact case; the other attribute names are
  // matched case-insensitively, and any unknown attribute fails. A width of -1 means WIDTH was
  // absent.
  void readField() {
    FieldDef def;
    QString attrName, typeText, subtype;
    int width = -1, decimals = 0;
    for (const QXmlStreamAttribute& a : xml_->attributes()) {
      const QStringView name = a.name();
      const QStringView value = a.value();
      auto number = [&](int& target) {
        bool ok = false;
        target = value.toInt(&ok);
        // Rejects non-numeric and negative WIDTH or DECIMALS values.
        if (!ok || target < 0) fail(QStringLiteral("valor inválido %1=\"%2\" no campo").arg(name, value));
      };
      auto boolean = [&](bool& target) {
        const auto b = flag(value);
        if (!b) fail(QStringLiteral("valor inválido %1=\"%2\" no campo").arg(name, value));
        target = *b;
      };
      if (name == u"attrname") attrName = value.toString();
      else if (name == u"fieldname") def.name = value.toString();
      else if (name == u"fieldtype") typeText = value.toString();
      else if (name.compare(u"WIDTH", Qt::CaseInsensitive) == 0) number(width);
      else if (name.compare(u"DECIMALS", Qt::CaseInsensitive) == 0) number(decimals);
      else if (name.compare(u"SUBTYPE", Qt::CaseInsensitive) == 0) subtype = value.toString();
      else if (name.compare(u"required", Qt::CaseInsensitive) == 0) boolean(def.required);
      else if (name.compare(u"readonly", Qt::CaseInsensitive) == 0) boolean(def.readOnly);
      else if (name.compare(u"hidden", Qt::CaseInsensitive) == 0) boolean(def.hidden);
      else fail(QStringLiteral("atributo desconhecido %1=\"%2\" em <FIELD>").arg(name, value));
    }
    if (attrName.isEmpty()) fail(QStringLiteral("<FIELD> sem o atributo attrname"));
    if (typeText.isEmpty()) fail(QStringLiteral("o campo %1 não tem fieldtype").arg(attrName));
    // Without fieldname, the field takes its attribute name.
    if (def.name.isEmpty()) def.name = attrName;
    // Duplicates are detected by field name, ignoring case, not by attrname.
    for (const FieldDef& other : content_.fields)
      if (other.name.compare(def.name, Qt::CaseInsensitive) == 0) fail(QStringLiteral("campo %1 repetido").arg(def.name));
    const QString type = typeText.toLower();
    const QString sub = subtype.toLower();
    if (type == u"string") {
      def.type = FieldType::String;
      // An absent WIDTH gives size 0.
      def.size = std::max(width, 0);
    } else if (type == u"string.uni") {
      def.type = FieldType::WideString;
      // The size is half of WIDTH: WIDTH="60" gives 30, and 61 also gives 30.
      def.size = std::max(width, 0) / 2;
    } else if (type == u"i1") def.type = FieldType::Int8;
    else if (type == u"i2") def.type = FieldType::Int16;
    else if (type == u"i4") def.type = sub == u"autoinc" ? FieldType::AutoInc : FieldType::Int32;
    else if (type == u"i8") def.type = FieldType::Int64;
    else if (type == u"ui1") def.type = FieldType::UInt8;
    else if (type == u"ui2") def.type = FieldType::UInt16;
    else if (type == u"ui4") def.type = FieldType::UInt32;
    else if (type == u"r4") def.type = FieldType::Single;
    else if (type == u"r8") def.type = sub == u"money" ? FieldType::Currency : FieldType::Float;
    else if (type == u"r10") def.type = FieldType::Extended;
    else if (type == u"fixed" || type == u"fixedfmt") {
      // fixed maps to Bcd and fixedfmt to FmtBcd; both keep WIDTH as size and DECIMALS, which
      // defaults to 0.
      def.type = type == u"fixed" ? FieldType::Bcd : FieldType::FmtBcd;
      def.size = std::max(width, 0);
      def.decimals = decimals;
    } else if (type == u"boolean") def.type = FieldType::Boolean;
    else if (type == u"date") def.type = FieldType::Date;
    else if (type == u"time") def.type = FieldType::Time;
    else if (type == u"datetime") def.type = FieldType::DateTime;
    else if (type == u"bin.hex") {
      // SUBTYPE text gives Memo and widetext gives WideMemo. Any other subtype gives Blob, keeping
      // the subtype's own case or "Binary" when there is none.
      if (sub == u"text") def.type = FieldType::Memo;
      else if (sub == u"widetext") def.type = FieldType::WideMemo;
      else {
        def.type = FieldType::Blob;
        def.subtype = subtype.isEmpty() ? QStringLiteral("Binary") : subtype;
      }
      // The size is set only for a positive WIDTH.
      if (width > 0) def.size = width;
    } else if (type == u"nested") {
      fail(QStringLiteral("o campo %1 é um conjunto de dados aninhado (nested), que não é suportado").arg(attrName));
    } else {
      fail(QStringLiteral("tipo de campo desconhecido fieldtype=\"%1\" no campo %2").arg(typeText, attrName));
    }
    // fields and attrNames_ grow in step, so attrNames_[i] is the ROW attribute of field i.
    content_.fields.append(def);
    attrNames_.append(attrName);
    skipElement();
  }

  // Tries the hint first, the field after the previous attribute, because ROW attributes usually
  // follow field order. Then it tries an exact search, then a case-insensitive one. Example:
  // fields A, B, C and a row with A and C: A hits hint 0; for C, hint 1 is B, so the exact scan
  // finds 2.
  int fieldOfAttribute(QStringView name, int hint) const {
    const int n = static_cast<int>(attrNames_.size());
    if (hint < n && attrNames_[hint] == name) return hint;
    for (int i = 0; i < n; ++i)
      if (attrNames_[i] == name) return i;
    for (int i = 0; i < n; ++i)
      if (QStringView(attrNames_[i]).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
  }

  void readRows() {
    const int fieldCount = static_cast<int>(content_.fields.size());
    // Reset for each ROWDATA and sized to the field count, so string sharing never crosses
    // packets.
    lastText_.assign(fieldCount, QString());
    while (nextChild()) {
      if (xml_->name() != u"ROW") fail(QStringLiteral("elemento <%1> inesperado em <ROWDATA>").arg(xml_->name()));
      DataSetRecord record;
      record.values.resize(fieldCount);
      // Stays empty until the first field attribute; addRow treats an empty vector as "no values
      // present".
      std::vector<bool> present;
      int rowState = 0;
      int hint = 0;
      const QXmlStreamAttributes attributes = xml_->attributes();
      for (const QXmlStreamAttribute& a : attributes) {
        const QStringView name = a.name();
        if (name == u"RowState") {
          bool ok = false;
          rowState = a.value().toInt(&ok);
          // RowState must be a non-negative integer.
          if (!ok || rowState < 0) fail(QStringLiteral("RowState=\"%1\" inválido").arg(a.value()));
          continue;
        }
        const int f = fieldOfAttribute(name, hint);
        // A ROW attribute that names no field fails.
        if (f < 0) fail(QStringLiteral("o atributo %1 da linha não corresponde a nenhum campo").arg(name));
        hint = f + 1;
        const FieldType type = content_.fields[f].type;
        // String attributes are stored exactly as written: an empty attribute gives an empty
        // string, not null. Only a missing attribute leaves the value null.
        if (type == FieldType::String || type == FieldType::WideString) {
          // Texts that repeat the previous row's value (codes, labels, flags) share its storage.
          QString& last = lastText_[f];
          if (a.value() != last) last = a.value().toString();
          record.values[f] = last;
        } else {
          record.values[f] = convert(content_.fields[f], a.value());
        }
        if (present.empty()) present.assign(fieldCount, false);
        present[f] = true;
      }
      // addRow runs before skipElement, which then consumes the ROW's end tag and any content
      // inside it.
      addRow(std::move(record), rowState, present);
      skipElement();
    }
  }

  [[noreturn]] void badValue(const FieldDef& def, QStringView text) const {
    // Quotes at most 60 characters of the value and adds the packet type name of the field.
    fail(QStringLiteral("valor \"%1\" inválido para o campo %2 (%3)").arg(text.left(60), def.name, typeName(def)));
  }

  static bool digitsAt(QStringView s, qsizetype from, qsizetype count) {
    // False when the range runs past the end; a count of 0 is true.
    if (from + count > s.size()) return false;
    for (qsizetype i = from; i < from + count; ++i)
      if (!s[i].isDigit()) return false;
    return true;
  }

  // Callers check the digits with digitsAt first, so toInt never sees anything else.
  static int number(QStringView s, qsizetype from, qsizetype count) { return s.mid(from, count).toInt(); }

  static int hexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
  }

  // "HH:MM:SS" followed by optional milliseconds ("mmm", ".mmm" or ",mmm").
  static QTime parseTime(QStringView s) {
    // Bad layout returns an invalid QTime, and so do out-of-range parts such as hour 25 through
    // the QTime constructor. Milliseconds are padded to three digits: "12:30:05.5" gives 5×10×10 =
    // 500, and "12:30:05123" gives 123.
    if (s.size() < 8 || !digitsAt(s, 0, 2) || s[2] != u':' || !digitsAt(s, 3, 2) || s[5] != u':' || !digitsAt(s, 6, 2))
      return {};
    int ms = 0;
    QStringView rest = s.mid(8);
    if (!rest.isEmpty() && (rest[0] == u'.' || rest[0] == u',')) rest = rest.mid(1);
    if (!rest.isEmpty()) {
      // More than three millisecond digits fail.
      if (rest.size() > 3 || !digitsAt(rest, 0, rest.size())) return {};
      ms = rest.toInt();
      for (qsizetype i = rest.size(); i < 3; ++i) ms *= 10;
    }
    return QTime(number(s, 0, 2), number(s, 3, 2), number(s, 6, 2), ms);
  }

  static QDate parseDate(QStringView s) {
    // Accepts YYYYMMDD or YYYY-MM-DD; an impossible day or month yields an invalid QDate, which
    // callers reject.
    if (s.size() == 8 && digitsAt(s, 0, 8)) return QDate(number(s, 0, 4), number(s, 4, 2), number(s, 6, 2));
    if (s.size() == 10 && digitsAt(s, 0, 4) && s[4] == u'-' && digitsAt(s, 5, 2) && s[7] == u'-' && digitsAt(s, 8, 2))
      return QDate(number(s, 0, 4), number(s, 5, 2), number(s, 8, 2));
    return {};
  }

  QVariant convert(const FieldDef& def, QStringView text) const {
    switch (def.type) {
      // Strings pass through untouched, even when empty; for every other type, empty text gives a
      // null QVariant.
      case FieldType::String:
      case FieldType::WideString:
        return QVariant(text.toString());
      default:
        break;
    }
    if (text.isEmpty()) return {};
    switch (def.type) {
      case FieldType::Int8:
      case FieldType::Int16:
      case FieldType::Int32:
      case FieldType::UInt8:
      case FieldType::UInt16:
      case FieldType::AutoInc: {
        bool ok = false;
        // Parsed as 64-bit and then checked only against int's range before being stored as int.
        const qint64 n = text.trimmed().toLongLong(&ok);
        if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) badValue(def, text);
        return QVariant(static_cast<int>(n));
      }
      case FieldType::Int64:
      // Stored as qlonglong, so UInt32 values above int's maximum still fit.
      case FieldType::UInt32: {
        bool ok = false;
        const qint64 n = text.trimmed().toLongLong(&ok);
        if (!ok) badValue(def, text);
        return QVariant::fromValue<qlonglong>(n);
      }
      case FieldType::Float:
      case FieldType::Single:
      case FieldType::Extended:
      case FieldType::Currency:
      case FieldType::Bcd:
      case FieldType::FmtBcd: {
        bool ok = false;
        // Qt's parse uses "." as the decimal point. When it fails, fieldtypes::parseNumber gets
        // the untrimmed text, and nullopt from it rejects the value. All of these types are held
        // as double.
        double d = text.trimmed().toDouble(&ok);
        if (!ok) {
          const auto parsed = fieldtypes::parseNumber(text);
          if (!parsed) badValue(def, text);
          d = *parsed;
        }
        return QVariant(d);
      }
      case FieldType::Boolean: {
        const QStringView t = text.trimmed();
        // Besides TRUE/FALSE in any case, 1 and 0 are accepted; badValue throws, so nothing falls
        // through.
        if (t.compare(u"TRUE", Qt::CaseInsensitive) == 0 || t == u"1") return QVariant(true);
        if (t.compare(u"FALSE", Qt::CaseInsensitive) == 0 || t == u"0") return QVariant(false);
        badValue(def, text);
      }
      case FieldType::Date: {
        const QDate d = parseDate(text.trimmed());
        if (!d.isValid()) badValue(def, text);
        return QVariant(d);
      }
      case FieldType::Time: {
        const QTime t = parseTime(text.trimmed());
        if (!t.isValid()) badValue(def, text);
        return QVariant(t);
      }
      case FieldType::DateTime: {
        const QStringView t = text.trimmed();
        // Text longer than 8 characters must be YYYYMMDD, then T, t or a space, then a time; 8 or
        // fewer characters are a date at midnight. Example: "YYYYMMDDT08:15:00250" gives
        // 08:15:00.250. The dashed date form does not fit this split.
        const qsizetype split = t.size() > 8 ? 8 : -1;
        const QDate d = parseDate(split > 0 ? t.first(8) : t);
        QTime time(0, 0);
        if (split > 0) {
          // t[8] exists because split is set only when the size exceeds 8.
          if (t[8] != u'T' && t[8] != u' ' && t[8] != u't') badValue(def, text);
          time = parseTime(t.mid(9));
        }
        if (!d.isValid() || !time.isValid()) badValue(def, text);
        return QVariant(QDateTime(d, time));
      }
      case FieldType::Memo:
      case FieldType::WideMemo:
      case FieldType::Blob: {
        const QStringView t = text.trimmed();
        // An odd digit count fails. Each pair is high nibble first: "4A" gives 4×16+10 = 74.
        if (t.size() % 2 != 0) badValue(def, text);
        QByteArray bytes;
        bytes.reserve(t.size() / 2);
        for (qsizetype i = 0; i < t.size(); i += 2) {
          const int hi = hexValue(t[i]);
          const int lo = hexValue(t[i + 1]);
          if (hi < 0 || lo < 0) badValue(def, text);
          bytes.append(static_cast<char>(hi * 16 + lo));
        }
        // Memo bytes are turned into text by textbytes::decode.
        if (def.type == FieldType::Memo) return QVariant(textbytes::decode(bytes));
        if (def.type == FieldType::WideMemo) {
          QString s;
          // Pairs are read as UTF-16 low byte first: 0x41, 0x00 gives 0x0041. A trailing odd byte
          // is dropped.
          s.resize(bytes.size() / 2);
          for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
            s[i / 2] = QChar(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8)));
          return QVariant(s);
        }
        return QVariant(bytes);
      }
      default:
        return QVariant(text.toString());
    }
  }

  // Rows with RowState become change-log entries: 2 deleted, 4 inserted, 8 the changed values of the
  // row whose original came before it with RowState 1 (paired by CHANGE_LOG when it says so, else in
  // order of appearance).
  void addRow(DataSetRecord&& record, int rowState, const std::vector<bool>& present) {
    // Counts every ROW from 1, including rows merged into others, matching the row numbers used by
    // CHANGE_LOG; it is not reset between ROWDATA elements.
    const int rowNumber = ++rowsSeen_;
    // The bits are tested in the order 2, 4, 8, 1, so a row with both 2 and 8 is Deleted.
    if (rowState & 2) {
      record.status = Status::Deleted;
    } else if (rowState & 4) {
      record.status = Status::Inserted;
    } else if (rowState & 8) {
      int originalAt = -1;
      // CHANGE_LOG gives the original's ROW number and rowIndex_ turns it into a record index.
      // That original is then removed from awaiting_ so order pairing cannot take it again; when
      // it is not found, -1 is erased, which removes nothing.
      if (const auto it = changeLogOriginal().find(rowNumber); it != changeLogOriginal().end()) {
        const auto at = rowIndex_.find(it.value());
        if (at != rowIndex_.end()) originalAt = at.value();
        std::erase(awaiting_, originalAt);
      }
      // Otherwise the oldest unpaired original is taken.
      if (originalAt < 0 && !awaiting_.empty()) {
        originalAt = awaiting_.front();
        awaiting_.pop_front();
      }
      // Values present in this ROW overwrite the original's; absent ones keep it. Example:
      // original A=1, B=2 and a modified row with only B=3 gives values A=1, B=3 and original A=1,
      // B=2. The ROW itself is not stored and gets no rowIndex_ entry.
      if (originalAt >= 0) {
        DataSetRecord& target = content_.records[originalAt];
        std::vector<QVariant> current = target.values;
        for (size_t f = 0; f < current.size(); ++f)
          if (!present.empty() && present[f]) current[f] = record.values[f];
        target.original = std::make_unique<std::vector<QVariant>>(std::move(target.values));
        target.values = std::move(current);
        target.status = Status::Modified;
        return;
      }
      // With no original to pair with, the row becomes its own Modified record whose original
      // equals its values.
      record.status = Status::Modified;
      record.original = std::make_unique<std::vector<QVariant>>(record.values);
    } else if (rowState & 1) {
      // Stored as a plain record and queued for the next modified row.
      awaiting_.push_back(static_cast<int>(content_.records.size()));
    }
    // Only rows that become records get an entry, so CHANGE_LOG can point only at those.
    rowIndex_.insert(rowNumber, static_cast<int>(content_.records.size()));
    content_.records.push_back(std::move(record));
  }

  // CHANGE_LOG: triplets (row, original row, kind); for kind 8 the row holds the changes of the
  // original row.
  const QHash<int, int>& changeLogOriginal() {
    // Parsed once, at the first modified row; CHANGE_LOG is already known then because ROWDATA
    // requires METADATA to come first.
    if (!changeLogParsed_) {
      changeLogParsed_ = true;
      const QStringList parts = changeLog_.split(u' ', Qt::SkipEmptyParts);
      // Reads groups of three; a trailing incomplete group is ignored, and non-numeric tokens
      // become 0 and are skipped by the >0 check. Example: "3 1 8" says row 3 holds the changes of
      // row 1. A repeated row keeps its last pair.
      for (qsizetype i = 0; i + 2 < parts.size(); i += 3) {
        const int row = parts[i].toInt();
        const int original = parts[i + 1].toInt();
        const int kind = parts[i + 2].toInt();
        if ((kind & 8) && row > 0 && original > 0) changeLogMap_.insert(row, original);
      }
    }
    return changeLogMap_;
  }

  void finishChangeLog() { awaiting_.clear(); }

  // Refers to the caller's string, so the Reader must not outlive it; read keeps both in the same
  // call.
  const QString& source_;
  QXmlStreamReader* xml_ = nullptr;
  DataSetContent content_;
  QStringList attrNames_;
  std::vector<QString> lastText_;  // per field: the text of the last row that had one
  bool sawRoot_ = false;
  bool sawFields_ = false;
  QString changeLog_;
  bool changeLogParsed_ = false;
  // ROW number of a modified row -> ROW number of its original.
  QHash<int, int> changeLogMap_;
  QHash<int, int> rowIndex_;  // ROW number (1-based) -> record index
  std::deque<int> awaiting_;  // records that arrived with RowState 1
  int rowsSeen_ = 0;
};

}  // namespace

DataSetContent read(const QByteArray& bytes, const QString& source) {
  // Empty or whitespace-only input fails without a position.
  if (bytes.trimmed().isEmpty()) throw DataPacketError(describe(source, 0, 0, QStringLiteral("arquivo vazio")), source);
  const bool utf8Bom = bytes.startsWith("\xEF\xBB\xBF");
  // With a UTF-16 byte order mark, whitespace is not skipped, since characters there take two
  // bytes.
  const bool utf16Bom = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
  // The UTF-8 byte order mark is stepped over only for the scan; with a mark, raw keeps all the
  // bytes.
  qsizetype start = utf8Bom ? 3 : 0;
  if (!utf16Bom)
    while (start < bytes.size() && (bytes[start] == ' ' || bytes[start] == '\t' || bytes[start] == '\r' || bytes[start] == '\n')) ++start;

  QXmlStreamReader xml;
  QString decoded;  // kept alive while the reader works
  QByteArray raw;
  if (utf8Bom || utf16Bom) {
    // With a byte order mark, QXmlStreamReader detects the encoding itself.
    raw = bytes;
    xml.addData(raw);
  } else {
    const QByteArray encoding = declaredEncoding(bytes, start);
    raw = start > 0 ? bytes.mid(start) : bytes;
    const bool utf8 = encoding == "utf-8" || encoding == "utf8";
    const bool singleByte = encoding == "windows-1252" || encoding == "cp1252" || encoding == "iso-8859-1" ||
                            encoding == "iso8859-1" || encoding == "latin1" || encoding == "latin-1" ||
                            encoding == "us-ascii" || encoding == "ascii" || encoding == "ansi";
    // Declared UTF-8 and UTF-16 bytes go to the reader as they are.
    if (utf8 || encoding.startsWith("utf-16") || encoding.startsWith("utf16")) {
      xml.addData(raw);
    } else if (singleByte || (encoding.isEmpty() && !textbytes::isUtf8(raw))) {
      decoded = text::fromWindows1252(raw);
      xml.addData(decoded);
    } else if (encoding.isEmpty()) {
      // Undeclared, valid UTF-8 goes to the reader as raw bytes.
      xml.addData(raw);
    } else {
      QStringDecoder decoder(encoding.constData());
      if (!decoder.isValid())
        throw DataPacketError(describe(source, 1, 1, QStringLiteral("codificação \"%1\" não suportada").arg(QString::fromLatin1(encoding))),
                              source, 1, 1);
      decoded = decoder.decode(raw);
      if (decoder.hasError())
        throw DataPacketError(describe(source, 0, 0, QStringLiteral("texto inválido para a codificação \"%1\"").arg(QString::fromLatin1(encoding))),
                              source);
      xml.addData(decoded);
    }
  }
  Reader reader(source);
  return reader.run(xml);
}

}  // namespace datapacket
