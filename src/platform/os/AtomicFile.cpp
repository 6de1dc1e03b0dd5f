#include "platform/os/AtomicFile.h"

#include "platform/os/StopRequest.h"
#include "platform/os/SystemErrors.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os {

AtomicFile::AtomicFile(QString target) : target_(std::move(target)) {}

AtomicFile::~AtomicFile() { discard(); }

bool AtomicFile::fail(const QString& systemText) {
  // Qt's and the system's words about a file come in English: their cause in Portuguese goes first.
  const QString cause = systemText.contains(QLatin1Char('(')) ? QString() : fileErrorCause(systemText);
  error_ = withCause(cause, systemText);
  return false;
}

bool AtomicFile::open() {
  discard();
  const QFileInfo info(target_);
  const QString prefix = info.absolutePath() + QStringLiteral("/.") + info.fileName() + '.';
  static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    QString candidate = prefix;
    for (int i = 0; i < 6; ++i) candidate += QLatin1Char(letters[QRandomGenerator::global()->bounded(62)]);
    // 0666: the kernel takes the umask off, as for any new file the user writes.
    const int fd = ::open(QFile::encodeName(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return fail(systemErrorText(errno));
    }
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
      ::close(fd);
      ::unlink(QFile::encodeName(candidate).constData());
      return fail(file->errorString());
    }
    file_ = std::move(file);
    temporary_ = candidate;
    error_.clear();
    return true;
  }
  return fail(systemErrorText(EEXIST));
}

QFile& AtomicFile::device() { return *file_; }

bool AtomicFile::write(const QByteArray& bytes) {
  if (!file_ || !file_->isOpen()) return fail(QStringLiteral("arquivo não aberto"));
  if (!file_->flush()) return fail(file_->errorString());  // what went through device() first
  const int fd = file_->handle();
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (n == 0) return fail(QString::fromLocal8Bit(std::strerror(ENOSPC)));
    done += n;  // a short write: the rest again, and the next call says why it stopped
  }
  return true;
}

bool AtomicFile::commit(bool sync) {
  if (temporary_.isEmpty()) return fail(QStringLiteral("arquivo não aberto"));
  if (stopRequested()) {  // stopped work leaves no file under its final name
    discard();
    throwIfStopped();
  }
  if (file_ && file_->isOpen()) {  // closed when another writer filled the temporary by its name
    if (!file_->flush()) return fail(file_->errorString());
    if (sync && ::fsync(file_->handle()) != 0) return fail(systemErrorText(errno));
    file_->close();
  }
  file_.reset();
  if (std::rename(QFile::encodeName(temporary_).constData(), QFile::encodeName(target_).constData()) != 0) {
    const int saved = errno;
    ::unlink(QFile::encodeName(temporary_).constData());
    temporary_.clear();
    return fail(systemErrorText(saved));
  }
  temporary_.clear();
  return true;
}

bool AtomicFile::keepAs(const QString& path) {
  if (temporary_.isEmpty()) return fail(QStringLiteral("arquivo não aberto"));
  if (file_ && file_->isOpen()) {
    file_->flush();  // what fits stays; the failure itself was reported already
    file_->close();
  }
  file_.reset();
  if (std::rename(QFile::encodeName(temporary_).constData(), QFile::encodeName(path).constData()) != 0) {
    const int saved = errno;
    discard();
    return fail(systemErrorText(saved));
  }
  temporary_.clear();
  return true;
}

void AtomicFile::discard() {
  if (file_) {
    file_->close();
    file_.reset();
  }
  if (!temporary_.isEmpty()) ::unlink(QFile::encodeName(temporary_).constData());
  temporary_.clear();
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error, bool sync) {
  AtomicFile file(path);
  QString why;
  bool ok = false;
  if (!file.open()) {
    why = file.errorString();
  } else if (!file.write(bytes)) {  // straight to the file: a full disk says so with its reason
    why = file.errorString();
  } else if (!file.commit(sync)) {
    why = file.errorString();
  } else {
    ok = true;
  }
  if (error) *error = why;
  return ok;
}

}  // namespace os
