/*
 * Installs Qt's Brazilian Portuguese translations once, searching the program's own folder before
 * Qt's.
 */
#include "app/Traducoes.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace app {

bool instalaTraducoes() {
  // Remembers the installed translator, so later calls return true without loading again.
  static QTranslator* traducoes = nullptr;
  if (traducoes) return true;
  const QStringList pastas{
      QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/siope/translations")),
      QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
  auto* carregadas = new QTranslator(QCoreApplication::instance());
  // The program speaks Portuguese whatever the workstation's language.
  for (const QString& pasta : pastas) {
    // Looks for qtbase_pt_BR and its fallbacks in each folder in turn.
    if (carregadas->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                         pasta)) {
      QCoreApplication::installTranslator(carregadas);
      traducoes = carregadas;
      return true;
    }
  }
  delete carregadas;
  return false;
}

}  // namespace app
