#include "app/Traducoes.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace traducoes {

QString instala(QCoreApplication& app) {
  const QString nome = QStringLiteral("qtbase_pt_BR");
  const QStringList pastas{
      QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/siope/translations")),
      QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
  auto* tradutor = new QTranslator(&app);
  for (const QString& pasta : pastas) {
    if (tradutor->load(nome, pasta)) {
      QCoreApplication::installTranslator(tradutor);
      return tradutor->filePath();
    }
  }
  delete tradutor;
  return {};
}

}  // namespace traducoes
