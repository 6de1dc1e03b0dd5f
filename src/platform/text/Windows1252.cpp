/*
 * Converts between Windows-1252 bytes and QString by hand. Bytes below 0x80 and from 0xA0 up map
 * to the code point of the same value, and only 0x80..0x9F go through kHighControls. reverseTable
 * inverts that table for encoding. decodeGuessing picks UTF-8 when isValidUtf8 accepts the bytes.
 */
#include "platform/text/Windows1252.h"

#include <QHash>
#include <QStringDecoder>

namespace text {
namespace {

// Bytes 0x80..0x9F of Windows-1252; 0 marks the five unassigned positions.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

const QHash<char16_t, char>& reverseTable() {
  // The static is built once, on first use; C++ runs the initialisation of a function-local static
  // only once, even with several threads.
  static const QHash<char16_t, char> table = [] {
    QHash<char16_t, char> t;
    for (int i = 0; i < 32; ++i)
      if (kHighControls[i] != 0) t.insert(kHighControls[i], static_cast<char>(0x80 + i));
    return t;
  }();
  return table;
}

}  // namespace

QString fromWindows1252(const QByteArray& bytes) {
  QString out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    // An unassigned byte in 0x80..0x9F falls to the else branch and becomes the C1 control of the
    // same value, so decoding never fails.
    if (b >= 0x80 && b <= 0x9F && kHighControls[b - 0x80] != 0)
      out.append(QChar(kHighControls[b - 0x80]));
    else
      out.append(QChar(static_cast<char16_t>(b)));
  }
  return out;
}

QByteArray toWindows1252(const QString& text) {
  QByteArray out;
  out.reserve(text.size());
  for (QChar ch : text) {
    const char16_t u = ch.unicode();
    // These are the ranges where the byte equals the code point, e.g. U+00E9 becomes 0xE9.
    // U+0080..U+009F are not keys of the table, so they become '?'.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
      out.append(static_cast<char>(u));
    } else {
      const auto it = reverseTable().constFind(u);
      out.append(it != reverseTable().constEnd() ? *it : '?');
    }
  }
  return out;
}

bool isValidUtf8(const QByteArray& bytes) {
  // Stateless: a sequence cut off at the end is an error too, not a character waiting for more bytes.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  [[maybe_unused]] const QString decoded = decoder(bytes);
  return !decoder.hasError();
}

QString decodeGuessing(const QByteArray& bytes) {
  return isValidUtf8(bytes) ? QString::fromUtf8(bytes) : fromWindows1252(bytes);
}

}  // namespace text
