#include "platform/os/RuntimeFolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace os {
namespace {

// A folder Qt accepts as the runtime folder: a folder (not a link), ours, 0700.
bool usable(const QByteArray& path) {
  struct stat info;
  if (path.isEmpty() || ::lstat(path.constData(), &info) != 0) return false;
  return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 0777) == 0700;
}

}  // namespace

QString ensureRuntimeFolder() {
  const QByteArray session = qgetenv("XDG_RUNTIME_DIR");
  if (usable(session)) return QFile::decodeName(session);
  QByteArray tmp = qgetenv("TMPDIR");
  if (tmp.isEmpty() || !QDir(QFile::decodeName(tmp)).exists()) tmp = "/tmp";
  const QByteArray ours = tmp + "/quax-siope-runtime-" + QByteArray::number(::geteuid());
  if (::mkdir(ours.constData(), 0700) != 0 && errno != EEXIST) return {};
  if (!usable(ours)) {
    // Somebody else's, or not a plain folder of ours: a fresh one instead.
    QByteArray fresh = ours + "-XXXXXX";
    if (!::mkdtemp(fresh.data())) return {};
    qputenv("XDG_RUNTIME_DIR", fresh);
    return QFile::decodeName(fresh);
  }
  qputenv("XDG_RUNTIME_DIR", ours);
  return QFile::decodeName(ours);
}

}  // namespace os
