#include "app/EncerramentoPorSinal.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

#include "platform/os/InterruptSignals.h"
#include "platform/os/StopRequest.h"

namespace app {
namespace {

int g_sinal = 0;

void encerra(int sinal) {
  if (g_sinal) return;
  g_sinal = sinal;
  os::noticeStop();  // the window's thread closes the program: what it runs now is not broken off
  // Boxes and modal windows end rejected, not through their own reject(): some save there.
  for (int guarda = 0; guarda < 100; ++guarda) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) break;
    if (auto* dialogo = qobject_cast<QDialog*>(modal))
      dialogo->done(QDialog::Rejected);
    else
      modal->hide();
    if (QApplication::activeModalWidget() == modal) break;
  }
  // Every event loop ends (a box's too), and none starts again.
  QCoreApplication::exit(128 + sinal);
}

}  // namespace

void encerraNosSinais() {
  os::InterruptSignals::watch();
  QObject::connect(&os::InterruptSignals::instance(), &os::InterruptSignals::requestedSignal,
                   QCoreApplication::instance(), [](int sinal) { encerra(sinal); });
}

int sinalDeEncerramento() { return g_sinal; }

void interrompeSeEncerrando() {
  if (g_sinal) throw os::Interrupted(g_sinal);
}

}  // namespace app
