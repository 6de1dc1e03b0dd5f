#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

#include "platform/core/Outcomes.h"
#include "platform/os/AtomicFile.h"

// The output guard. A file that a person names for the program to write (the SIOPE file, a report's PDF or
// spreadsheet, a relationship file, a listing, a layout file) replaces whatever that name holds, so every
// such file is written through OutputFile or writeOutputFile, which ask the guard first. The guard refuses
// a name that holds a folder, a device or any other file that is not a regular file; the program adds the
// rule of its installation's own files (databases, configuration, code lists, work documents...) with
// setOutputRule. The program's own files (settings, work documents, locks) are written with AtomicFile.
namespace os {

// A name the guard refused; the message says why and asks for another name.
class OutputRefused : public AppError {
 public:
  using AppError::AppError;
};

// Why a path must not receive a file the person asked for; empty when it may. Given the absolute path.
using OutputRule = std::function<QString(const QString& absolutePath)>;
// Installs the rule of the installation's own files; an empty rule leaves only the non-regular check.
void setOutputRule(OutputRule rule);
bool hasOutputRule();

// Why `path` must not receive a file the person asked for, as shown to the person; empty when it may.
QString outputRefusal(const QString& path);
// OutputRefused with the guard's reason when it refuses `path`.
void requireOutput(const QString& path);

// AtomicFile for a name the person chose: open() asks the guard before anything is created.
class OutputFile : public AtomicFile {
 public:
  explicit OutputFile(QString target) : AtomicFile(std::move(target)) {}
  // False when the guard refuses the name (refused() true, errorString() the guard's reason) or the
  // temporary cannot be created; nothing is created or touched then.
  bool open();
  bool refused() const { return refused_; }

 private:
  bool refused_ = false;
};

// The whole chosen file in one go. OutputRefused when the guard refuses the name; AppError ("Não foi
// possível gravar o arquivo …: " and the system's words) when it cannot be written. Either way the
// previous file of that name is untouched.
void writeOutputFile(const QString& path, const QByteArray& bytes);

}  // namespace os
