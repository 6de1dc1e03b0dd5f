#pragma once
#include <QString>
#include <QStringView>

// The one rule for the blanks of a CHAR column. Qt's Firebird driver talks UTF-8 and pads a CHAR(n)
// value to its byte length (4 × n); the suite reads it padded to n characters, as the column declares.
// A code kept in a CHAR column is the text before that padding.
namespace fb {

// The text cut back to `width` characters where only blanks stand past it (the driver's padding);
// a text that is not longer, or a width of 0 or less, comes back as it is.
QString cutToWidth(const QString& text, int width);

// The text without its trailing blanks: a code read from a CHAR column as it was written, and what two
// CHAR values are compared by.
QStringView withoutPadding(QStringView text);

}  // namespace fb
