#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

class ClientDataSet;
struct ApplyFailure;

// Writing the rows edited in a window back to the exercise database, each refused row explained.
namespace erros {

// Explains to the user a row the server refused (the server's text). TrataErroGravacao unless another
// explanation is installed.
using TratadorErroGravacao = std::function<void(const QString& mensagem)>;
void setTratadorErroGravacao(TratadorErroGravacao tratador);  // empty: back to the default
void trataErroGravacao(const QString& mensagem);

// Applies every pending change of `dados` to `tabela` (rows found by `chaves`, only `colunas` written)
// in one transaction on `db` (applyChangeLogInOneTransaction). When every row was written: commit, the
// change log becomes the data and the result is true. Otherwise each refused row is explained, the
// transaction is rolled back, every change stays pending and the result is false. A failure to start or
// to commit the transaction throws DatabaseError with the changes still pending; so does a row another
// user holds for longer than the lock timeout (fb::LockConflict, which says who holds it), a connection
// lost during the save, and a stop (os::Interrupted). `falhas`, when given, receives the refused rows.
// `comparadas`: columns whose values as read must still be in the row for it to be changed or deleted (a
// row changed by another user meanwhile is refused, never overwritten).
bool gravaAlteracoes(QSqlDatabase db, ClientDataSet& dados, const QString& tabela, const QStringList& chaves,
                     const QStringList& colunas, QList<ApplyFailure>* falhas = nullptr,
                     const QStringList& comparadas = {});

}  // namespace erros
