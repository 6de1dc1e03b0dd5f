#include "relationship/Gravacao.h"

#include <QSqlError>

#include "platform/dataset/ApplyUpdates.h"
#include "platform/db/DbError.h"
#include "platform/ui/UserInterface.h"

#ifdef QUAX_COM_TRATA_ERROS
#include "errors/TrataErros.h"
#endif

namespace relacionamento {
namespace {

TratadorErroGravacao& tratadorInstalado() {
  static TratadorErroGravacao tratador;
  return tratador;
}

void tratadorPadrao(const QString& mensagem) {
#ifdef QUAX_COM_TRATA_ERROS
  TrataErroGravacao(mensagem);
#else
  ui::showMessage(QStringLiteral("Ocorreram Problemas...\r") + mensagem, QStringLiteral("Erro"), ui::Icon::Error);
#endif
}

}  // namespace

void setTratadorErroGravacao(TratadorErroGravacao tratador) { tratadorInstalado() = std::move(tratador); }

void trataErroGravacao(const QString& mensagem) {
  if (tratadorInstalado())
    tratadorInstalado()(mensagem);
  else
    tratadorPadrao(mensagem);
}

bool gravaAlteracoes(QSqlDatabase db, ClientDataSet& dados, const QString& tabela, const QStringList& chaves,
                     const QStringList& colunas, const QStringList& comparadas) {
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

}  // namespace relacionamento
