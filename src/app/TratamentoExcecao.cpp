#include "app/TratamentoExcecao.h"

#include "platform/db/DbError.h"
#include "platform/ui/Outcomes.h"
#include "platform/ui/UserInterface.h"
#ifdef QUAX_COM_TRATA_ERROS
#include "errors/ExceptionHandler.h"
#endif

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
#ifdef QUAX_COM_TRATA_ERROS
  // The suite's handler: Portuguese advice per case, and the reconnect when the server dropped us.
  if (erros::trataExcecao(erro) == erros::Desfecho::EncerraPrograma) QCoreApplication::exit(1);
#else
  try {
    std::rethrow_exception(erro);
  } catch (const OperationAborted&) {
    return;  // its message, if any, was already shown
  } catch (const ProgramEnd&) {
    QCoreApplication::exit(1);
    return;
  } catch (...) {
  }
  ui::showMessage(textoDoErro(erro), QStringLiteral("Erro"), ui::Icon::Error);
#endif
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
