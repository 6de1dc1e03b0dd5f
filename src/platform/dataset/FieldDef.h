#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

// Field definitions of a client data set and the rules by which values are stored in them.
//
// Values are kept as QVariant in one form per type (the "storage form"); an invalid QVariant is null,
// which is not the same as an empty text:
//   String, WideString, Memo, WideMemo   QString (blank padding of CHAR columns is kept)
//   Int8 .. UInt16, Int32, AutoInc       int
//   Int64, UInt32                        qlonglong
//   Float, Single, Extended, Currency,
//   Bcd, FmtBcd                          double
//   Boolean bool, Date QDate, Time QTime, DateTime QDateTime, Blob QByteArray

enum class FieldType {
  String,      // "string": single-byte text of WIDTH characters
  WideString,  // "string.uni": Unicode text; WIDTH in the packet counts bytes (2 per character)
  Int8,        // "i1"
  Int16,       // "i2"
  Int32,       // "i4"
  Int64,       // "i8"
  UInt8,       // "ui1"
  UInt16,      // "ui2"
  UInt32,      // "ui4"
  AutoInc,     // "i4" readonly SUBTYPE "Autoinc"
  Float,       // "r8"
  Single,      // "r4"
  Extended,    // "r10"
  Currency,    // "r8" SUBTYPE "Money"
  Bcd,         // "fixed": DECIMALS digits after the point
  FmtBcd,      // "fixedFMT"
  Boolean,     // "boolean"
  Date,        // "date"
  Time,        // "time"
  DateTime,    // "dateTime"
  Memo,        // "bin.hex" SUBTYPE "Text": text held in a blob
  WideMemo,    // "bin.hex" SUBTYPE "WideText"
  Blob,        // "bin.hex" with any other SUBTYPE (Binary, Graphics, Formatted, Ole...)
};

struct FieldDef {
  QString name;
  FieldType type = FieldType::String;
  int size = 0;           // characters for text; total digits for Bcd/FmtBcd (0 = unknown)
  int decimals = 0;       // Bcd/FmtBcd: digits after the decimal point
  bool required = false;  // post refuses a null value
  bool readOnly = false;
  bool hidden = false;
  QString subtype;        // Blob: the packet's SUBTYPE ("Binary", "Graphics"...), kept for saving back

  FieldDef() = default;
  FieldDef(QString name_, FieldType type_, int size_ = 0, int decimals_ = 0, bool required_ = false)
      : name(std::move(name_)), type(type_), size(size_), decimals(decimals_), required(required_) {}
};

using FieldDefs = QList<FieldDef>;

namespace fieldtypes {

bool isText(FieldType type);     // String, WideString, Memo, WideMemo
bool isInteger(FieldType type);  // Int8 .. AutoInc
bool isFloat(FieldType type);    // Float .. FmtBcd
bool isNumeric(FieldType type);  // integer or float

// A readable name for messages ("String", "Integer"...).
QString typeName(FieldType type);

// Converts a value given by a caller to the storage form of the field. Null (invalid or null variant)
// stays null; an empty text given to a non-text field is null. Text longer than the field's size is cut
// to the size. Throws ConversionError ("'abc' is not a valid integer value") when it cannot convert.
QVariant coerce(const FieldDef& def, const QVariant& value);

// Orders two stored values of one field: null first, then by value. Texts compare code unit by code
// unit (case-sensitive) unless caseInsensitive.
int compare(const QVariant& a, const QVariant& b, FieldType type, bool caseInsensitive = false);

// Text of a stored value as the data-set layer shows it: dates "dd/MM/yyyy", date-times
// "dd/MM/yyyy hh:mm:ss" (time left out at midnight), booleans "True"/"False", numbers without
// exponent where possible, texts as stored. Null gives an empty text.
QString displayText(const QVariant& value, FieldType type);

// Parses numbers written with "." or "," as decimal point; nullopt when not a number.
std::optional<double> parseNumber(QStringView text);

// Parses dates "dd/MM/yyyy" (also with "." or "-") or "yyyy-MM-dd".
QDate parseDate(QStringView text);

}  // namespace fieldtypes
