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
// throws DatabaseError with the changes still pending. `falhas`, when given, receives the refused rows.
bool gravaAlteracoes(QSqlDatabase db, ClientDataSet& dados, const QString& tabela, const QStringList& chaves,
                     const QStringList& colunas, QList<ApplyFailure>* falhas = nullptr);

// What a window says after a save in which some row was refused (each one was explained already).
inline const QString kFalhaGravacao = QStringLiteral(
    "Erro ao Gravar! Nenhuma alteração foi salva; as alterações continuam pendentes na tela.");

}  // namespace relacionamento
