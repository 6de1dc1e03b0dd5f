/*
 * Turns the text of a failed Firebird attach into a kind plus a message for the user, and splits a
 * connection string into server address and file. explainAttachFailure tests the server's text
 * against known phrases and system error numbers in a fixed order, and the first match wins.
 * Because phrases overlap, the order matters: network losses come before the general "shutdown"
 * test. When nothing matches, the Other kind quotes the text's first line.
 */
#include "platform/db/AttachFailure.h"

#include <cerrno>

#include "platform/db/Firebird.h"
#include "platform/os/SystemErrors.h"

namespace fb {
namespace {

bool has(const QString& text, const char* piece) { return text.contains(QLatin1String(piece), Qt::CaseInsensitive); }

// Returns the text before the first colon, without any "/port": "srv/3051:C:\db.fdb" gives srv.
QString serverHost(const QString& database) {
  QString host = database.left(database.indexOf(':'));
  const qsizetype slash = host.indexOf('/');
  return slash >= 0 ? host.left(slash) : host;
}

// Empty or blank text gives a fixed placeholder instead of an empty reason.
QString firstLine(const QString& text) {
  const QString line = text.section('\n', 0, 0).trimmed();
  return line.isEmpty() ? QStringLiteral("erro desconhecido") : line;
}

}  // namespace

// "srv:/data/a.fdb" gives srv:3050, "srv/3051:/data/a.fdb" gives srv:3051, and an empty port after
// the slash falls back to 3050; a local database gives an empty string.
QString serverAddress(const QString& database) {
  if (!isRemote(database)) return {};
  const QString prefix = database.left(database.indexOf(':'));
  const qsizetype slash = prefix.indexOf('/');
  const QString port = slash >= 0 ? prefix.mid(slash + 1) : QStringLiteral("3050");
  return serverHost(database) + ':' + (port.isEmpty() ? QStringLiteral("3050") : port);
}

// A remote string loses everything up to its first colon; a local one is returned whole, so a
// drive letter stays.
QString databaseFile(const QString& database) {
  return isRemote(database) ? database.mid(database.indexOf(':') + 1) : database;
}

AttachFailure explainAttachFailure(const QString& serverText, const QString& database) {
  const QString file = databaseFile(database);
  const QString where = serverAddress(database);
  const auto make = [](AttachFailureKind kind, const QString& reason) { return AttachFailure{kind, reason}; };

  if (has(serverText, "user name and password are not defined"))
    return make(AttachFailureKind::LoginRefused,
                QStringLiteral("usuário ou senha da base de dados recusados pelo Firebird"));
  if (has(serverText, "Failed to locate host machine") || has(serverText, "host not found"))
    return make(AttachFailureKind::UnknownHost,
                QStringLiteral("servidor \"") + serverHost(database) + QStringLiteral("\" desconhecido na rede"));
  // These phrases are tested before the general "shutdown" one, so a lost connection reports an
  // unreachable server.
  if (has(serverText, "Unable to complete network request") || has(serverText, "Error reading data from the connection") ||
      has(serverText, "Error writing data to the connection") || has(serverText, "connection shutdown") ||
      has(serverText, "connection lost"))
    return make(AttachFailureKind::ServerUnreachable,
                QStringLiteral("servidor Firebird não responde em ") + (where.isEmpty() ? database : where));
  // A lock refusal needs both the file-operation phrase and a lock word, EAGAIN or EBUSY.
  const bool lockRefused = has(serverText, "operation for file") &&
                           (has(serverText, "\"lock\"") || os::saysSystemError(serverText, EAGAIN) ||
                            os::saysSystemError(serverText, EBUSY));
  if (lockRefused || has(serverText, "already opened with engine instance") || has(serverText, "is in use"))
    return make(AttachFailureKind::FileInUse,
                QStringLiteral("o arquivo ") + file + QStringLiteral(" está em uso por outro programa"));
  // A database shut down for maintenance is there but locked ("connection shutdown" was taken above).
  if (has(serverText, "shutdown") || has(serverText, "single-user maintenance") || has(serverText, "lock time-out"))
    return make(AttachFailureKind::FileInUse,
                QStringLiteral("o arquivo ") + file + QStringLiteral(" está bloqueado (em manutenção)"));
  // The embedded engine's system words come in the program's language; a server's in its own.
  if (os::saysSystemError(serverText, ENOENT) || has(serverText, "cannot find the file") ||
      has(serverText, "cannot find the path"))
    return make(AttachFailureKind::FileMissing, QStringLiteral("arquivo não encontrado: ") + file);
  // EACCES is checked by number as well as by English phrases.
  if (os::saysSystemError(serverText, EACCES) || has(serverText, "Access is denied") ||
      has(serverText, "no permission"))
    return make(AttachFailureKind::NoPermission, QStringLiteral("sem permissão para abrir o arquivo ") + file);
  // EISDIR, a directory given as the database, also counts as not a database.
  if (has(serverText, "not a valid database") || has(serverText, "File size is less than expected") ||
      has(serverText, "unsupported on-disk structure") || has(serverText, "wrong page type") ||
      os::saysSystemError(serverText, EISDIR))
    return make(AttachFailureKind::NotADatabase,
                QStringLiteral("o arquivo ") + file + QStringLiteral(" não é uma base de dados Firebird válida"));
  // The fallback keeps only the first line of the server's text.
  return make(AttachFailureKind::Other, QStringLiteral("o Firebird respondeu: ") + firstLine(serverText));
}

}  // namespace fb
