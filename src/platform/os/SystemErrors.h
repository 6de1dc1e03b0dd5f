#pragma once
#include <QString>

// The file system's refusals in words a user can act on: the cause in Portuguese, the system's own words
// after it. One table for every file the programs read or write.
namespace os {

// The Portuguese cause of an errno value ("não há espaço livre no disco"); empty for one not in the table.
QString systemErrorCause(int errnoValue);

// The Portuguese cause of a text the system or Qt gave about a file ("No space left on device", "file to
// open is a directory", "Permission denied", ...), in English or in the system's language; empty when
// the text is none of them.
QString fileErrorCause(const QString& systemWords);

// Whether a text holds the system's words for an errno value, in English or in the user's language (an
// engine in this process words its file errors in the language the program runs in).
bool saysSystemError(const QString& text, int errnoValue);

// "cause (system's words)", or the system's words alone when the cause is unknown.
QString withCause(const QString& cause, const QString& systemWords);

}  // namespace os
