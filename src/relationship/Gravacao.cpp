#include "relationship/Gravacao.h"

#include <QSqlError>

#include "errors/TrataErros.h"
#include "platform/dataset/ApplyUpdates.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/UserInterface.h"
#include "platform/db/DbError.h"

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
  if (!db.transaction()) throw DatabaseError::from(db.lastError(), QStringLiteral("início da transação"));
  QList<ApplyFailure> falhas;
  try {
    if (dados.changeCount() > 0) falhas = applyChangeLog(dados, db, tabela, chaves, colunas, comparadas);
  } catch (...) {
    db.rollback();
    throw;
  }
  if (!falhas.isEmpty()) {
    db.rollback();
    for (const ApplyFailure& falha : falhas) trataErroGravacao(falha.message);
    if (recusadas) *recusadas = falhas;
    return false;
  }
  if (!db.commit()) {
    const QSqlError erro = db.lastError();
    db.rollback();
    throw DatabaseError::from(erro, QStringLiteral("confirmação da transação"));
  }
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
