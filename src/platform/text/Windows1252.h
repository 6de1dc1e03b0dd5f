#pragma once
#include <QByteArray>
#include <QString>

// The suite's files are written on Windows in the ANSI code page (Windows-1252 for Portuguese).
namespace text {

// Decodes single-byte Windows-1252 text (bytes 0x80-0x9F are the typographic characters, not C1 controls).
QString fromWindows1252(const QByteArray& bytes);

// Encodes to Windows-1252; characters the code page lacks become '?'.
QByteArray toWindows1252(const QString& text);

// True when the bytes are well-formed UTF-8 (plain ASCII included).
bool isValidUtf8(const QByteArray& bytes);

// UTF-8 when the bytes are valid UTF-8, Windows-1252 otherwise: how hand-edited suite files are read.
QString decodeGuessing(const QByteArray& bytes);

}  // namespace text
