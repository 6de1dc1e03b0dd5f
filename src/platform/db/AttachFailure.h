#pragma once
#include <QString>

// Why a database did not open, told in plain words. Firebird's attach errors ("Your user name and password
// are not defined...", "Unable to complete network request to host...", "I/O error during "lock"
// operation...") mean little to an accountant; this is the one place that turns them into a reason the
// user can act on. Messages keep the suite's own text and add this reason beneath it.
namespace fb {

enum class AttachFailureKind {
  LoginRefused,       // wrong user or password
  ServerUnreachable,  // nothing answers at host:port
  UnknownHost,        // the host name does not resolve
  FileInUse,          // another program holds the file (another engine instance, a lock)
  FileMissing,        // no such file or folder
  NoPermission,       // the file exists but may not be opened
  NotADatabase,       // the file is no Firebird database (or of another version)
  Other,              // anything else: the engine's first line is given
};

struct AttachFailure {
  AttachFailureKind kind = AttachFailureKind::Other;
  QString reason;  // Portuguese, one line, names the host:port or the file where it helps
};

// `serverText`: the engine's text of the failed attach; `database`: the database string that was opened
// ("path", "host:path" or "host/port:path").
AttachFailure explainAttachFailure(const QString& serverText, const QString& database);

// The host:port part of a server database string (the default port 3050 when none is given); empty for
// a local file.
QString serverAddress(const QString& database);

// The file part of a database string (after "host:" for a server).
QString databaseFile(const QString& database);

}  // namespace fb
