#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

class ClientDataSet;
struct ApplyFailure;

// Writing the rows edited in a window back to the exercise database.
namespace relacionamento {

// Explains to the user a row the server refused (the server's text). The failure-reporting module's
// TrataErroGravacao when it is part of the program; otherwise the general explanation in an error box.
using TratadorErroGravacao = std::function<void(const QString& mensagem)>;
void setTratadorErroGravacao(TratadorErroGravacao tratador);  // empty: back to the default
void trataErroGravacao(const QString& mensagem);

// Applies every pending change of `dados` to `tabela` (rows found by `chaves`, only `colunas` written)
// in one transaction on `db`. When every row was written: commit, the change log becomes the data and
// the result is true. Otherwise each refused row is explained, the transaction is rolled back, every
// change stays pending and the result is false. A failure to start or to commit the transaction
// throws DatabaseError with the changes still pending; so does a row another user holds for longer than
// the lock timeout (fb::LockConflict, which says who holds it), and a stop (os::Interrupted). `falhas`,
// when given, receives the refused rows.
// `comparadas`: columns whose values as read must still be in the row for it to be changed or deleted (a
// row changed by another user meanwhile is refused, never overwritten).
bool gravaAlteracoes(QSqlDatabase db, ClientDataSet& dados, const QString& tabela, const QStringList& chaves,
                     const QStringList& colunas, QList<ApplyFailure>* falhas = nullptr,
                     const QStringList& comparadas = {});

// Before a window or page with pending changes closes: "Existem Dados Sem Gravar, Deseja Gravar Antes de
// Fechar?". No, or nothing pending: true (go on). Yes: `salva` runs and only a save that went through
// lets the caller go on, so nothing typed is lost to a refused save.
bool perguntaGravarPendentes(bool pendentes, const std::function<bool()>& salva);

// What a window says after a save in which some row was refused (each one was explained already).
inline const QString kFalhaGravacao = QStringLiteral(
    "Erro ao Gravar! Nenhuma alteração foi salva; as alterações continuam pendentes na tela.");

}  // namespace relacionamento
