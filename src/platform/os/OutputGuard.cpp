/*
 * Keeps one process-wide rule, behind a mutex, that judges the paths a person chooses for writing,
 * and applies it after built-in checks for an empty name and for anything that is not a regular
 * file. outputRefusal runs those checks, then a copy of the rule; requireOutput, OutputFile::open
 * and writeOutputFile all go through it before any temporary exists.
 */
#include "platform/os/OutputGuard.h"

#include <QDir>
#include <QFileInfo>
#include <mutex>

namespace os {
namespace {

std::mutex g_mutex;
OutputRule& rule() {
  static OutputRule r;
  return r;
}

}  // namespace

void setOutputRule(OutputRule r) {
  std::lock_guard lock(g_mutex);
  rule() = std::move(r);
}

bool hasOutputRule() {
  std::lock_guard lock(g_mutex);
  return bool(rule());
}

QString outputRefusal(const QString& path) {
  const QFileInfo info(path);
  const QString nome = QDir::toNativeSeparators(info.absoluteFilePath());
  if (path.trimmed().isEmpty()) return QStringLiteral("Informe o nome do arquivo a gravar.");
  // A link to a folder or device counts as what it points at; a dangling link is refused too: renaming
  // over it would go where no one looked.
  if ((info.exists() && !info.isFile()) || (info.isSymLink() && !info.exists()))
    return "O destino " + nome +
           " não é um arquivo comum (é uma pasta, um dispositivo ou um atalho sem destino) e não pode receber o "
           "arquivo. Escolha outro nome para o arquivo.";
  OutputRule r;
  {
    std::lock_guard lock(g_mutex);
    // The rule is copied under the lock and called without it, so it may itself call setOutputRule
    // or hasOutputRule.
    r = rule();
  }
  return r ? r(info.absoluteFilePath()) : QString();
}

void requireOutput(const QString& path) {
  if (const QString why = outputRefusal(path); !why.isEmpty()) throw OutputRefused(why);
}

bool OutputFile::open() {
  // Reset so that a reused object does not report an earlier refusal.
  refused_ = false;
  if (const QString why = outputRefusal(target()); !why.isEmpty()) {
    refused_ = true;
    // Drops a temporary left by an earlier open of the same object.
    discard();
    return fail(why);
  }
  return AtomicFile::open();
}

void writeOutputFile(const QString& path, const QByteArray& bytes) {
  OutputFile file(path);
  QString why;
  if (!file.open()) {
    // A refusal is thrown as OutputRefused; other failures are reported as AppError below.
    if (file.refused()) throw OutputRefused(file.errorString());
    why = file.errorString();
  } else if (file.device().write(bytes) != bytes.size() || !file.device().flush()) {
    why = file.device().errorString();
  } else if (!file.commit()) {
    why = file.errorString();
  } else {
    return;
  }
  throw AppError(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                     .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), why));
}

}  // namespace os
