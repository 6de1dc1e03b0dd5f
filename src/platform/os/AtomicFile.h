#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>
#include <memory>

// Writing a file so that its name only ever holds a complete file: the bytes go to a temporary file
// beside the target (same folder, so the final rename is one step on one file system) and the
// temporary is renamed over the target when everything was written. A write that fails, a crash or an
// interruption leaves the previous file as it was. The final file gets the ordinary permissions of a new
// file (0666 less the umask), never the 0600 of a private temporary.
// This writes the program's own files; a file whose name a person chose goes through OutputFile or
// writeOutputFile (OutputGuard.h), which refuse a name the output guard refuses.
namespace os {

class AtomicFile {
 public:
  explicit AtomicFile(QString target);
  ~AtomicFile();  // an unfinished temporary is removed
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Creates the temporary beside the target. False (see errorString()) when the folder takes no file.
  bool open();
  bool isOpen() const { return file_ != nullptr; }
  // Where the bytes go until commit(); valid after open().
  QFile& device();
  // Appends `bytes` to the temporary straight away (nothing kept in a buffer), so that a full disk shows
  // at the write that meets it with the system's reason. False (see errorString()) when not all went.
  bool write(const QByteArray& bytes);
  const QString& target() const { return target_; }
  const QString& temporaryPath() const { return temporary_; }

  // Flushes (and with `sync` forces to disk) and renames the temporary over the target. Work that was
  // stopped (a signal, a window's "Cancelar": StopRequest.h) throws os::Interrupted instead, the
  // temporary removed: stopped work never leaves a file under its final name.
  bool commit(bool sync = true);
  // Renames the unfinished temporary to `path` (a partial file kept under a name that says so).
  bool keepAs(const QString& path);
  // Removes the unfinished temporary; the target stays as it was.
  void discard();

  // What the system said about the last failure ("No space left on device", ...).
  QString errorString() const { return error_; }

 protected:
  bool fail(const QString& systemText);

 private:
  QString target_;
  QString temporary_;
  std::unique_ptr<QFile> file_;
  QString error_;
};

// The whole file in one go. False, with the system's words in `error`, when it could not be written;
// the previous file is then untouched.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr, bool sync = true);

// The cause of an errno value in Portuguese, then the system's words ("não há espaço livre no disco (No
// space left on device)"); see SystemErrors.h.
QString systemErrorText(int errnoValue);

}  // namespace os
