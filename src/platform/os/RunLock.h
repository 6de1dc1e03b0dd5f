#pragma once
#include <QString>

// An exclusive lock for work that must not run twice at once on one installation (runs that share the
// work documents of one data folder). The lock is an flock() on a file in that folder, so it is released
// however its process ends: a lock left by a dead process is no lock. The file says who holds it.
namespace os {

class RunLock {
 public:
  struct Holder {
    QString user;
    QString host;
    qint64 pid = 0;
  };

  explicit RunLock(QString path);
  ~RunLock();  // releases the lock and removes its file
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;

  enum class Result { Taken, Busy, Error };
  // Takes the lock for this process, writing `user`, this machine and this process into the file.
  // Busy: another live process holds it (holder() says who). Error: the file cannot be made (errorString()).
  // A lock this process already holds on the same file is taken again at once (the command line takes
  // it before opening the databases, the run it starts takes it too); only the first one releases it.
  Result tryLock(const QString& user);
  void unlock();

  const Holder& holder() const { return holder_; }
  const QString& errorString() const { return error_; }
  const QString& path() const { return path_; }

 private:
  QString path_;
  int fd_ = -1;
  bool nested_ = false;
  Holder holder_;
  QString error_;
};

}  // namespace os
