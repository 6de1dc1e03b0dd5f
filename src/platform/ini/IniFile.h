#pragma once
#include <QHash>
#include <QString>

// A Windows INI file read the way the suite's programs read it: sections, keys and the file name itself
// are matched without regard to case; a missing file or key reads as the default.
class IniFile {
 public:
  // Reads the file now. A missing or unreadable file gives an empty INI (every key at its default).
  static IniFile read(const QString& path);

  QString value(const QString& section, const QString& key, const QString& defaultValue = {}) const;
  bool exists() const { return exists_; }
  bool hasSection(const QString& section) const { return sections_.contains(section.toLower()); }
  QString path() const { return path_; }

  // The real path of `fileName` inside `folder`, found without regard to case; `folder + fileName` when
  // no entry matches (so callers can report the name they asked for).
  static QString findCaseInsensitive(const QString& folder, const QString& fileName);

 private:
  QString path_;
  bool exists_ = false;
  QHash<QString, QHash<QString, QString>> sections_;  // lower-case section -> lower-case key -> value
};

// Writes one key of an INI file, keeping the rest of it (the generator's own settings file). Line breaks
// inside the value are written as blanks, so a value never adds keys or sections.
bool writeIniValue(const QString& path, const QString& section, const QString& key, const QString& value);
