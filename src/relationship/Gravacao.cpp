#include "relationship/Gravacao.h"


#include "errors/ExceptionHandler.h"
#include "errors/TrataErros.h"
#include "platform/dataset/ApplyUpdates.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/UserInterface.h"
#include "platform/db/DbError.h"
#include "platform/db/WriteTransaction.h"

namespace relacionamento {
namespace {

TratadorErroGravacao& tratadorInstalado() {
  static TratadorErroGravacao tratador;
  return tratador;
}

void tratadorPadrao(const QString& mensagem) { TrataErroGravacao(mensagem); }

}  // namespace

void setTratadorErroGravacao(TratadorErroGravacao tratador) { tratadorInstalado() = std::move(tratador); }

void trataErroGravacao(const QString& mensagem) {
  if (tratadorInstalado())
    tratadorInstalado()(mensagem);
  else
    tratadorPadrao(mensagem);
}

bool gravaAlteracoes(QSqlDatabase db, ClientDataSet& dados, const QString& tabela, const QStringList& chaves,
                     const QStringList& colunas, QList<ApplyFailure>* recusadas, const QStringList& comparadas) {
  if (dados.state() == ClientDataSet::State::Edit || dados.state() == ClientDataSet::State::Insert) dados.post();
  // A transaction that waits a bounded time for a row another user holds (fb::LockConflict then), and
  // that a stop (a signal) breaks off at once; it is rolled back however the save leaves this function
  // without its commit.
  fb::WriteTransaction transacao(db);
  QList<ApplyFailure> falhas;
  if (dados.changeCount() > 0) falhas = applyChangeLog(dados, transacao, tabela, chaves, colunas, comparadas);
  // A row the server never saw because the connection dropped is no refused row: the save ends as the
  // error it is (the connection message, the shared connection reopened), every change still pending.
  for (const ApplyFailure& falha : falhas) {
    if (erros::conexaoPerdida(falha.message)) {
      transacao.rollback();
      throw DatabaseError(falha.message, QStringLiteral("gravação de ") + tabela);
    }
  }
  if (!falhas.isEmpty()) {
    transacao.rollback();
    for (const ApplyFailure& falha : falhas) trataErroGravacao(falha.message);
    if (recusadas) *recusadas = falhas;
    return false;
  }
  transacao.commit();
  dados.mergeChangeLog();
  return true;
}

bool perguntaGravarPendentes(bool pendentes, const std::function<bool()>& salva) {
  if (!pendentes) return true;
  if (ui::showMessage(QStringLiteral("Existem Dados Sem Gravar, Deseja Gravar Antes de Fechar?"),
                      QStringLiteral("Atenção"), ui::Icon::Question, ui::Yes | ui::No, ui::Yes) != ui::Yes)
    return true;
  return salva();
}

}  // namespace relacionamento
