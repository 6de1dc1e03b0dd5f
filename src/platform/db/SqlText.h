#pragma once
#include <QString>

// The one place where a value typed by a user or read from a file enters an SQL text that the suite builds
// by concatenation.
namespace sql {

// The text between single quotes, inner quotes doubled: 'D''Ávila'.
QString quoted(const QString& value);

// The text with inner quotes doubled, for callers that write the surrounding quotes themselves.
QString escaped(const QString& value);

// True when the text (trimmed) is an optional sign followed by digits only, within 64-bit range.
bool isInteger(const QString& value);

}  // namespace sql
