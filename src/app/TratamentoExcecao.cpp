#include "app/TratamentoExcecao.h"

#include <QDialog>
#include <QPointer>

#include "errors/ExceptionHandler.h"
#include "platform/core/Outcomes.h"
#include "platform/db/DbError.h"
#include "platform/os/InterruptSignals.h"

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
  try {
    std::rethrow_exception(erro);
  } catch (const os::Interrupted&) {
    return;  // the program is closing for a signal: the work stopped, nobody is told
  } catch (...) {
  }
  // The suite's handler: Portuguese advice per case, and the reconnect when the server dropped us.
  if (erros::trataExcecao(erro) == erros::Desfecho::EncerraPrograma) QCoreApplication::exit(1);
}

namespace {
std::function<bool(QWidget*)> g_descartaEmbutida;
}

void setDescartaEmbutida(std::function<bool(QWidget* janela)> descarta) { g_descartaEmbutida = std::move(descarta); }

void fechaJanelaQueNaoAbriu(QWidget* janela) {
  // Queued: the window is still inside its show(), and a modal one has not started its event loop yet.
  QPointer<QWidget> alvo(janela);
  QMetaObject::invokeMethod(
      qApp,
      [alvo] {
        if (!alvo) return;
        if (g_descartaEmbutida && g_descartaEmbutida(alvo)) return;
        if (auto* dialogo = qobject_cast<QDialog*>(alvo.data()))
          dialogo->done(QDialog::Rejected);  // not reject(): a window may want to save there
        else if (alvo->isWindow())
          alvo->hide();
      },
      Qt::QueuedConnection);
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
  const QEvent::Type tipo = event->type();
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    app::trataExcecao(std::current_exception());
    // The window opens its data when it is shown: without its data it must not stay.
    if (tipo == QEvent::Show && receiver->isWidgetType()) app::fechaJanelaQueNaoAbriu(static_cast<QWidget*>(receiver));
    return false;
  }
}
