#include "errors/GravaAlteracoes.h"

#include "errors/ExceptionHandler.h"
#include "errors/TrataErros.h"
#include "platform/dataset/ApplyUpdates.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbError.h"

namespace erros {
namespace {

TratadorErroGravacao& tratadorInstalado() {
  static TratadorErroGravacao tratador;
  return tratador;
}

}  // namespace

void setTratadorErroGravacao(TratadorErroGravacao tratador) { tratadorInstalado() = std::move(tratador); }

void trataErroGravacao(const QString& mensagem) {
  if (tratadorInstalado())
    tratadorInstalado()(mensagem);
  else
    TrataErroGravacao(mensagem);
}

bool gravaAlteracoes(QSqlDatabase db, ClientDataSet& dados, const QString& tabela, const QStringList& chaves,
                     const QStringList& colunas, QList<ApplyFailure>* recusadas, const QStringList& comparadas) {
  const QList<ApplyFailure> falhas = applyChangeLogInOneTransaction(db, dados, tabela, chaves, colunas, comparadas);
  if (falhas.isEmpty()) return true;
  // A row the server never saw because the connection dropped is no refused row: the save ends as the
  // error it is (the connection message, the shared connection reopened), every change still pending.
  for (const ApplyFailure& falha : falhas)
    if (conexaoPerdida(falha.message)) throw DatabaseError(falha.message, QStringLiteral("gravação de ") + tabela);
  for (const ApplyFailure& falha : falhas) trataErroGravacao(falha.message);
  if (recusadas) *recusadas = falhas;
  return false;
}

}  // namespace erros
