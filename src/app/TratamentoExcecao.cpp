#include "app/TratamentoExcecao.h"

#include "errors/ExceptionHandler.h"
#include "platform/core/Outcomes.h"
#include "platform/db/DbError.h"

namespace app {

QString textoDoErro(std::exception_ptr erro) {
  try {
    std::rethrow_exception(erro);
  } catch (const DatabaseError& e) {
    return e.serverText();
  } catch (const AppError& e) {
    return e.message();
  } catch (const std::exception& e) {
    return QString::fromLocal8Bit(e.what());
  } catch (...) {
    return QStringLiteral("Erro desconhecido.");
  }
}

void trataExcecao(std::exception_ptr erro) {
  if (!erro) return;
  // The suite's handler: Portuguese advice per case, and the reconnect when the server dropped us.
  if (erros::trataExcecao(erro) == erros::Desfecho::EncerraPrograma) QCoreApplication::exit(1);
}

bool protege(const std::function<void()>& acao) {
  try {
    acao();
    return true;
  } catch (...) {
    trataExcecao(std::current_exception());
    return false;
  }
}

}  // namespace app

SiopeApplication::SiopeApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool SiopeApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    app::trataExcecao(std::current_exception());
    return false;
  }
}
