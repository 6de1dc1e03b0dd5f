#pragma once
#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include "platform/text/Windows1252.h"

namespace textbytes {

// True when the bytes are complete, well-formed UTF-8 (a sequence cut at the end is not).
inline bool isUtf8(const QByteArray& bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  [[maybe_unused]] const QString decoded = decoder(bytes);
  return !decoder.hasError();
}

// Text held as bytes (text blobs, undeclared packets): UTF-8 when it is UTF-8, else Windows-1252.
inline QString decode(const QByteArray& bytes) {
  return isUtf8(bytes) ? QString::fromUtf8(bytes) : text::fromWindows1252(bytes);
}

}  // namespace textbytes
