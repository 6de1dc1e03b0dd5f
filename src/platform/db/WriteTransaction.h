#pragma once
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include "platform/db/DbError.h"

// Saving without an endless wait. Qt's Firebird driver starts every transaction with the engine's defaults,
// which wait as long as another user's open transaction holds a row; it offers no option to change that.
// A WriteTransaction speaks to the engine itself, over the attachment of the Qt connection, with a
// transaction that waits a bounded time for a locked row (read committed, as the suite's saves).
namespace fb {

// Who holds a row, as far as the engine tells.
struct LockHolder {
  qint64 transaction = 0;  // the engine's number of the holder's transaction; 0 when it did not say
  bool found = false;      // the holder's transaction was still open when asked
  QString suiteUser;       // the suite's user, when the holder is one of our programs
  QString account;         // the database account
  QString program;         // the program and its process, when told
  qint64 pid = 0;
  QString machine;         // the holder's machine, when it came through a server
  QDateTime since;         // when the holder's transaction began

  // "usuário ANA, programa siope (processo 4242) na máquina estacao3, com a transação 57 aberta desde
  // 13/12/2026 09:58:45", with what is known.
  QString description() const;
};

// A write waited the whole lock timeout for a row another transaction holds, or two transactions waited
// for each other. The transaction that waited was rolled back: nothing of it was kept.
class LockConflict : public DatabaseError {
 public:
  LockConflict(const QString& serverText, LockHolder holder, int waitedSeconds);
  const LockHolder& holder() const { return holder_; }
  int waitedSeconds() const { return waitedSeconds_; }
  // The Portuguese explanation (also message()): what happened, who holds the row, what to do.
  QString explanation() const { return message(); }

 private:
  LockHolder holder_;
  int waitedSeconds_;
};

class WriteTransaction {
 public:
  // Starts the transaction on the attachment of `db`. Throws DatabaseError.
  explicit WriteTransaction(QSqlDatabase db);
  ~WriteTransaction();  // rolls back what was not committed
  WriteTransaction(const WriteTransaction&) = delete;
  WriteTransaction& operator=(const WriteTransaction&) = delete;

  // Runs one statement with positional ("?") values; the rows it inserted, changed or deleted. Throws
  // LockConflict (the transaction is then rolled back), os::Interrupted when the work was stopped, and
  // DatabaseError for anything else the engine refused (the transaction stays open).
  int execute(const QString& sql, const QVariantList& values = {});

  // Throws os::Interrupted (everything rolled back) when the work was stopped before, DatabaseError when
  // the engine refuses the commit (rolled back).
  void commit();
  // Never throws.
  void rollback();
  bool isActive() const { return transaction_ != 0; }

  // How long a write waits for a locked row: QUAX_ESPERA_TRAVA seconds (1 to 3600), else 10.
  static int lockTimeoutSeconds();

 private:
  [[noreturn]] void fail(const void* status, const QString& context);
  QSqlDatabase db_;
  unsigned int attachment_ = 0;
  unsigned int transaction_ = 0;
  int timeout_ = 10;
};

// Writers that take turns. A transaction that reserves one table for protected write, held for the
// lifetime of the object on the attachment of a Qt connection: while one process holds it, a second
// reservation of the same table (in any process, embedded or through a server) waits for the first to
// end. Writers that all take it before their own transaction are serialised without touching any row;
// readers of the table are not held up. The wait is bounded as a write's (lockTimeoutSeconds), then
// DatabaseError with `busyMessage` as its text; os::Interrupted when the work was stopped.
// Take it before the transaction it protects and end it after that transaction's commit, so that the
// next holder sees what this one wrote.
class TableReservation {
 public:
  TableReservation(QSqlDatabase db, const QString& table, const QString& busyMessage);
  ~TableReservation();  // it wrote nothing: rolled back
  TableReservation(const TableReservation&) = delete;
  TableReservation& operator=(const TableReservation&) = delete;

 private:
  unsigned int transaction_ = 0;
};

// One write statement in a transaction of its own, committed: the bounded wait of a WriteTransaction for
// a change that commits on its own. The rows it touched; throws as WriteTransaction does.
int executeWrite(QSqlDatabase db, const QString& sql, const QVariantList& values = {});

// The suite's user of this program, set on every connection opened from now on, so that a user whose
// save waited for a row is told who holds it. Empty: the system's login name.
void setSessionUser(const QString& user);
// Labels a freshly opened connection with the session user (fb::open calls it).
void labelSession(QSqlDatabase db);

}  // namespace fb
