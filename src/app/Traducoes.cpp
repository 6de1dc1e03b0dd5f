#include "app/Traducoes.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace app {

bool instalaTraducoes() {
  static QTranslator* traducoes = nullptr;
  if (traducoes) return true;
  auto* carregadas = new QTranslator(QCoreApplication::instance());
  // The program speaks Portuguese whatever the workstation's language.
  if (!carregadas->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete carregadas;
    return false;
  }
  QCoreApplication::installTranslator(carregadas);
  traducoes = carregadas;
  return true;
}

}  // namespace app
