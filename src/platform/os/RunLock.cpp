#include "platform/os/RunLock.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QStringList>
#include <QSysInfo>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/os/AtomicFile.h"

namespace os {
namespace {

RunLock::Holder readHolder(const QByteArray& path) {
  RunLock::Holder holder;
  // The holder writes its name right after taking the lock: give it a moment.
  for (int attempt = 0; attempt < 20; ++attempt) {
    QFile file(QFile::decodeName(path));
    if (file.open(QIODevice::ReadOnly)) {
      const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
      if (lines.size() >= 3 && !lines[0].isEmpty()) {
        holder.pid = lines[0].toLongLong();
        holder.host = lines[1];
        holder.user = lines[2];
        return holder;
      }
    }
    QThread::msleep(25);
  }
  return holder;
}

// The lock files this process holds, by absolute path.
QMutex heldMutex;
QSet<QString> held;

}  // namespace

RunLock::RunLock(QString path) : path_(std::move(path)) {}

RunLock::~RunLock() { unlock(); }

RunLock::Result RunLock::tryLock(const QString& user) {
  unlock();
  {
    const QMutexLocker locker(&heldMutex);
    if (held.contains(QFileInfo(path_).absoluteFilePath())) {
      nested_ = true;
      return Result::Taken;
    }
  }
  const QByteArray name = QFile::encodeName(path_);
  // Another process may remove the file between our open and our flock; then the lock we got is on a
  // file nobody else will see, so check that the name still leads to it, and start again if not.
  for (int attempt = 0; attempt < 20; ++attempt) {
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
      error_ = systemErrorText(errno);
      return Result::Error;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int saved = errno;
      ::close(fd);
      if (saved != EWOULDBLOCK) {
        error_ = systemErrorText(saved);
        return Result::Error;
      }
      holder_ = readHolder(name);
      return Result::Busy;
    }
    struct stat opened, named;
    if (::fstat(fd, &opened) != 0 || ::stat(name.constData(), &named) != 0 || opened.st_ino != named.st_ino ||
        opened.st_dev != named.st_dev) {
      ::close(fd);
      continue;
    }
    const QByteArray who = QByteArray::number(qint64(::getpid())) + '\n' + QSysInfo::machineHostName().toUtf8() +
                           '\n' + user.toUtf8() + '\n';
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, who.constData(), size_t(who.size()), 0) != who.size()) {
      error_ = systemErrorText(errno);
      ::unlink(name.constData());
      ::close(fd);
      return Result::Error;
    }
    fd_ = fd;
    const QMutexLocker locker(&heldMutex);
    held.insert(QFileInfo(path_).absoluteFilePath());
    return Result::Taken;
  }
  error_ = systemErrorText(EAGAIN);
  return Result::Error;
}

void RunLock::unlock() {
  nested_ = false;
  if (fd_ < 0) return;
  {
    const QMutexLocker locker(&heldMutex);
    held.remove(QFileInfo(path_).absoluteFilePath());
  }
  ::unlink(QFile::encodeName(path_).constData());  // while still holding it: the next one makes a new file
  ::close(fd_);
  fd_ = -1;
}

}  // namespace os
