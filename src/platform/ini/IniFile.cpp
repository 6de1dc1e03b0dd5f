/*
 * Reads a Windows INI file into a two-level hash keyed by lower-cased section and key names, and
 * rewrites one key of such a file in place. read() first resolves the file name without regard to
 * case, then parses the lines that readLines gives after decoding the bytes, dropping a leading
 * byte order mark and turning every line end into '\n'. writeIniValue parses the same way but
 * edits the list of lines itself, so comments and layout survive, then writes it back with CRLF
 * line ends through text::toWindows1252 and an atomic replace.
 */
#include "platform/ini/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "platform/os/AtomicFile.h"
#include "platform/text/Windows1252.h"

namespace {

QString folderWithSlash(const QString& folder) {
  // An empty folder stays empty so the result stays a bare relative name; an existing separator is
  // not doubled.
  if (folder.isEmpty() || folder.endsWith('/') || folder.endsWith('\\')) return folder;
  return folder + '/';
}

QStringList readLines(const QString& path, bool* ok) {
  QFile file(path);
  *ok = file.open(QIODevice::ReadOnly);
  if (!*ok) return {};
  QString content = text::decodeGuessing(file.readAll());
  if (content.startsWith(QChar(0xFEFF))) content.remove(0, 1);
  // "\r\n" goes first so that one CRLF becomes one break, not two.
  content.replace("\r\n", "\n").replace('\r', '\n');
  return content.split('\n');
}

}  // namespace

QString IniFile::findCaseInsensitive(const QString& folder, const QString& fileName) {
  const QString base = folderWithSlash(folder);
  // An exact match needs no listing of the folder.
  if (QFileInfo::exists(base + fileName)) return base + fileName;
  const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
  const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& entry : entries)
    if (entry.compare(fileName, Qt::CaseInsensitive) == 0) return base + entry;
  // No match: the name as asked, so the read fails and reports that name.
  return base + fileName;
}

IniFile IniFile::read(const QString& path) {
  IniFile ini;
  const QFileInfo info(path);
  ini.path_ = findCaseInsensitive(info.path(), info.fileName());
  bool ok = false;
  const QStringList lines = readLines(ini.path_, &ok);
  ini.exists_ = ok;
  QString section;
  for (const QString& raw : lines) {
    const QString line = raw.trimmed();
    // Keys met before any header are stored under the empty section "".
    if (line.isEmpty() || line.startsWith(';')) continue;
    if (line.startsWith('[') && line.endsWith(']')) {
      section = line.mid(1, line.size() - 2).trimmed().toLower();
      continue;
    }
    const qsizetype eq = line.indexOf('=');
    // Skips lines with no '=' and lines that start with '=' (an empty key).
    if (eq <= 0) continue;
    const QString key = line.left(eq).trimmed().toLower();
    auto& keys = ini.sections_[section];
    // The value is stored untrimmed and value() trims it: "Key = a " is stored under "key" as " a
    // " and read back as "a".
    if (!keys.contains(key)) keys.insert(key, line.mid(eq + 1));  // the first occurrence wins, as on Windows
  }
  return ini;
}

QString IniFile::value(const QString& section, const QString& key, const QString& defaultValue) const {
  const auto s = sections_.constFind(section.toLower());
  if (s == sections_.constEnd()) return defaultValue;
  const auto k = s->constFind(key.toLower());
  if (k == s->constEnd()) return defaultValue;
  return k->trimmed();
}

namespace {

// A line break inside a value would start a key or a section of its own: the value stays on its line.
QString numaLinha(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace('\r', ' ').replace('\n', ' '); }

}  // namespace

bool writeIniValue(const QString& path, const QString& section, const QString& key, const QString& rawValue) {
  const QString value = numaLinha(rawValue);
  bool ok = false;
  QStringList lines = readLines(path, &ok);
  // A missing file starts as an empty list, so the key is written into a new file.
  if (!ok) lines.clear();
  while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();

  int sectionStart = -1;
  int insertAt = -1;
  bool written = false;
  for (int i = 0; i < lines.size() && !written; ++i) {
    const QString line = lines[i].trimmed();
    if (line.startsWith('[') && line.endsWith(']')) {
      // Inside the wanted section the next header ends the search; the key is then inserted, not
      // added to a later duplicate section.
      if (sectionStart >= 0) break;  // left our section without finding the key
      if (line.mid(1, line.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0) {
        sectionStart = i;
        insertAt = i + 1;
      }
      continue;
    }
    if (sectionStart < 0) continue;
    const qsizetype eq = line.indexOf('=');
    if (eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
      // Only the first matching key is replaced, the one read() keeps; the whole line is rewritten
      // with the caller's spelling of the key.
      lines[i] = key + '=' + value;
      written = true;
    } else if (!line.isEmpty()) {
      // For "[a]", "x=1", "", "[b]", a new key in a gets insertAt 2: after x=1, before the blank
      // line that separates [b].
      insertAt = i + 1;
    }
  }
  if (!written) {
    if (sectionStart < 0) {
      lines << '[' + section + ']';
      insertAt = lines.size();
    }
    lines.insert(insertAt, key + '=' + value);
  }

  // Every line, the last one included, ends with CRLF.
  return os::writeFileAtomically(path, text::toWindows1252(lines.join("\r\n") + "\r\n"));
}
