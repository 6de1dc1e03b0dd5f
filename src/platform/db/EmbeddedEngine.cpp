#include "platform/db/EmbeddedEngine.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>

namespace fb {
namespace {

// The installation's root folder (where the client finds firebird.conf, intl/, plugins/, firebird.msg):
// where Debian and Firebird's own installers put it.
QString systemRoot() {
  static const char* const candidates[] = {
      "/usr/lib/x86_64-linux-gnu/firebird/3.0", "/usr/lib/aarch64-linux-gnu/firebird/3.0", "/usr/lib/firebird/3.0",
      "/opt/firebird", "/usr/local/firebird",
  };
  for (const char* candidate : candidates) {
    const QString root = QString::fromLatin1(candidate);
    if (QFileInfo(root + QStringLiteral("/firebird.conf")).isReadable() && QFileInfo(root + QStringLiteral("/intl")).isDir())
      return root;
  }
  return {};
}

// A link to `target` at `link`, unless it is there already.
bool linkTo(const QString& target, const QString& link) {
  if (QFileInfo(link).symLinkTarget() == target) return true;
  QFile::remove(link);
  return QFile::link(target, link);
}

// The character-set module must be a file of our own intl/ folder: the engine does not load it through a
// link. A copy, renewed when the installation's changes.
bool copyOf(const QFileInfo& source, const QString& copy) {
  const QFileInfo existing(copy);
  if (existing.exists() && !existing.isSymLink() && existing.size() == source.size() &&
      existing.lastModified() >= source.lastModified())
    return true;
  QFile::remove(copy);
  return QFile::copy(source.absoluteFilePath(), copy);
}

// Our root stands in for the installation's: the same folders and files (links to them, the character-set
// folder rebuilt), but our own firebird.conf.
bool mirror(const QString& root, const QString& folder) {
  const auto entries = [](const QString& dir) {
    return QDir(dir).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
  };
  for (const QFileInfo& entry : entries(root)) {
    const QString name = entry.fileName();
    if (name == QLatin1String("firebird.conf")) continue;
    const QString here = folder + '/' + name;
    if (name != QLatin1String("intl")) {
      if (!linkTo(entry.absoluteFilePath(), here)) return false;
      continue;
    }
    if (QFileInfo(here).isSymLink()) QFile::remove(here);
    if (!QDir().mkpath(here)) return false;
    for (const QFileInfo& file : entries(entry.absoluteFilePath())) {
      const QString target = here + '/' + file.fileName();
      const bool module = file.fileName().contains(QLatin1String(".so")) || file.suffix() == QLatin1String("dll");
      if (!(module ? copyOf(file, target) : linkTo(file.absoluteFilePath(), target))) return false;
    }
  }
  return true;
}

QString readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString configure() {
  if (qEnvironmentVariableIsSet("FIREBIRD")) return {};
  const QString root = systemRoot();
  if (root.isEmpty()) return {};  // an installation we do not know: its own defaults
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  if (base.isEmpty()) return {};
  // A folder of the user's own (never a shared temporary one: a configuration names plug-in modules).
  const QString folder = base + QStringLiteral("/quax-siope/firebird");
  if (!QDir().mkpath(folder)) return {};
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  if (!mirror(root, folder)) return {};
  const QString path = folder + QStringLiteral("/firebird.conf");
  const QString wanted = embeddedConfiguration(QFileInfo(root + QStringLiteral("/firebird.conf")).canonicalFilePath());
  if (readAll(path) != wanted) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(wanted.toUtf8()) < 0 || !file.commit()) return {};
  }
  qputenv("FIREBIRD", QFile::encodeName(folder));
  return folder;
}

}  // namespace

QString embeddedConfiguration(const QString& systemConf) {
  QString text = QStringLiteral("# Written by the QUAX SIOPE programs: the installation's settings, and the embedded\n"
                                "# engine shares database files with the other programs of the workstation.\n");
  if (!systemConf.isEmpty()) text += QStringLiteral("include ") + systemConf + '\n';
  text += QStringLiteral("ServerMode = SuperClassic\n");
  return text;
}

namespace {

const char kOwnLockPrefix[] = "quax-siope-firebird-lock-";

// The folders of this prefix left by processes that ended without removing theirs (killed): their name
// carries the process id. A folder whose process may still exist (or belongs to another user) stays.
void removeFoldersOfEndedProcesses(const std::filesystem::path& temp) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(temp, error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(kOwnLockPrefix, 0) != 0) continue;
    const pid_t pid = pid_t(std::atol(name.c_str() + sizeof kOwnLockPrefix - 1));
    struct stat info {};
    if (pid <= 0 || ::lstat(entry.path().c_str(), &info) != 0 || info.st_uid != ::getuid()) continue;
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
    std::filesystem::remove_all(entry.path(), error);
  }
}

}  // namespace

QString useLockFolderOfItsOwn() {
  static std::once_flag once;
  static std::string folder;  // removed at exit, after the engine's own clean-up of its files
  static pid_t owner = 0;     // a forked child that exits leaves its parent's folder alone
  std::call_once(once, [] {
    const std::filesystem::path temp = QFile::encodeName(QDir::tempPath()).toStdString();
    removeFoldersOfEndedProcesses(temp);
    owner = ::getpid();
    std::string name = (temp / (kOwnLockPrefix + std::to_string(owner) + "-XXXXXX")).string();
    if (!::mkdtemp(name.data())) return;
    folder = name;
    ::setenv("FIREBIRD_LOCK", folder.c_str(), 1);
    std::atexit([] {
      if (::getpid() != owner) return;
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    });
  });
  return QFile::decodeName(QByteArray::fromStdString(folder));
}

QString prepareEmbeddedEngine() {
  static std::once_flag once;
  static QString folder;
  std::call_once(once, [] { folder = configure(); });
  return folder;
}

}  // namespace fb
