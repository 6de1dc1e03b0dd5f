/*
 * registerBundledFonts adds every .ttf in the resource font directory to the application's font
 * database. It records success in a static flag, so a later call retries only if no font was found
 * or one failed. Without a GUI application it returns false. drawnFamily matches
 * case-insensitively, ignoring surrounding spaces.
 */
#include "platform/reportengine/Fonts.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFontDatabase>
#include <QGuiApplication>

namespace report {

bool registerBundledFonts() {
  static bool registered = false;
  if (registered) return true;
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
  bool all = true;
  QDirIterator files(QStringLiteral(":/report/fonts"), {QStringLiteral("*.ttf")});
  int found = 0;
  while (files.hasNext()) {
    ++found;
    // The call comes before `&& all` so every font is still attempted after one fails.
    all = QFontDatabase::addApplicationFont(files.next()) >= 0 && all;
  }
  registered = found > 0 && all;
  return registered;
}

QString drawnFamily(const QString& family) {
  const QString key = family.trimmed().toLower();
  if (key == QLatin1String("arial") || key == QLatin1String("helvetica") || key == QLatin1String("liberation sans"))
    return QStringLiteral("Liberation Sans");
  if (key == QLatin1String("courier new") || key == QLatin1String("courier") ||
      key == QLatin1String("liberation mono"))
    return QStringLiteral("Liberation Mono");
  return family;
}

}  // namespace report
