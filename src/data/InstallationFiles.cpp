#include "data/InstallationFiles.h"

#include <QDir>
#include <QFileInfo>

#include "data/Configuracao.h"
#include "platform/core/Outcomes.h"
#include "platform/db/Firebird.h"
#include "platform/os/OutputGuard.h"

namespace installation {
namespace {

// Kinds of file the suite keeps: databases and their backups, configuration, data packets, libraries.
const QStringList kInstallationSuffixes = {"FDB", "GDB", "FBK", "GBK", "INI", "XML", "DLL", "SO", "LOCK", "RTM"};

QString dataFolder() { return config::nativePath(config::Retorna_Caminho(QStringLiteral("D"))); }

// A folder of the installation as a canonical local path; empty when it cannot be told (or does not
// exist). Nothing is created.
QString canonicalFolder(const QString& code) {
  try {
    QString path = config::Retorna_Caminho(code, config::PastasComoEstao::Sim);
    if (fb::isRemote(path)) path = path.mid(path.indexOf(':') + 1);  // a server on this machine
    return QFileInfo(config::nativePath(path)).canonicalFilePath();
  } catch (const AppError&) {
    return {};
  }
}

// The path as the file system resolves it: the canonical file when it exists, else its canonical folder
// with its name.
QString resolved(const QFileInfo& info) {
  if (info.exists()) return info.canonicalFilePath();
  const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
  return folder.isEmpty() ? info.absoluteFilePath() : folder + '/' + info.fileName();
}

bool inside(const QString& path, const QString& folder) { return !folder.isEmpty() && path.startsWith(folder + '/'); }

bool directlyIn(const QString& path, const QString& folder) {
  return inside(path, folder) && path.indexOf('/', folder.size() + 1) < 0;
}

bool sameName(const QString& name, const QStringList& names) { return names.contains(name, Qt::CaseInsensitive); }

}  // namespace

QString settingsFile() { return dataFolder() + kSettingsName; }
QString lockFile() { return dataFolder() + kLockName; }

QStringList dataFolderNames() {
  return {kSettingsName,
          kLockName,
          documentos::kDespesa,
          documentos::kReceita,
          documentos::kDespesaNaoRelacionada,
          documentos::kReceitaNaoRelacionada,
          documentos::kRelatorioReceita};
}

QString outputRefusal(const QString& path) {
  const QFileInfo info(path);
  const QString shown = QDir::toNativeSeparators(info.absoluteFilePath());
  const QString target = resolved(info);
  const QString name = QFileInfo(target).fileName();
  const QString refused = "O arquivo " + shown +
                          " pertence à instalação do QUAX (base de dados, configuração, tabela ou documento de "
                          "trabalho) e não pode ser substituído. Escolha outro nome para o arquivo.";
  const QString suffix = QFileInfo(name).suffix().toUpper();
  const bool database = suffix == QLatin1String("FDB") || suffix == QLatin1String("GDB");

  // The names the installation gives its files, where it keeps them, whether or not they exist yet.
  const QString iniFolder = QFileInfo(config::Retorna_PastaIni(QStringLiteral("QUAX.INI"))).canonicalFilePath();
  const QString programFolder = QFileInfo(config::programFolder()).canonicalFilePath();
  if ((directlyIn(target, iniFolder) || directlyIn(target, programFolder)) &&
      name.compare(QLatin1String("QUAX.INI"), Qt::CaseInsensitive) == 0)
    return refused;
  for (const char* code : {"D", "DS"})
    if (directlyIn(target, canonicalFolder(QString::fromLatin1(code))) && sameName(name, dataFolderNames()))
      return refused;
  for (const char* code : {"B", "BS", "TB"})
    if (directlyIn(target, canonicalFolder(QString::fromLatin1(code))) && database) return refused;
  if (directlyIn(target, canonicalFolder(QStringLiteral("TD"))) &&
      sameName(name, {lista_siope::kReceita, lista_siope::kDespesa}))
    return refused;
  if (!info.exists()) return {};

  if (database) return refused;  // a database anywhere
  // The program's folder, TABDEF and the layouts hold nothing but the suite's files.
  for (const QString& folder : {programFolder, iniFolder, canonicalFolder(QStringLiteral("TD")),
                                canonicalFolder(QStringLiteral("TB")), canonicalFolder(QStringLiteral("RTM"))})
    if (inside(target, folder)) return refused;
  // The data and database folders of both years: their databases, settings and work documents.
  if (kInstallationSuffixes.contains(suffix))
    for (const char* code : {"D", "B", "DS", "BS"})
      if (inside(target, canonicalFolder(QString::fromLatin1(code)))) return refused;
  return {};
}

void guardOutputs() {
  if (!os::hasOutputRule()) os::setOutputRule(&outputRefusal);
}

}  // namespace installation
