#include "GuiAmbiente.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <memory>

#include "QtApplicationEnvironment.h"
#include "app/TratamentoExcecao.h"

namespace {
// The desktop program's own application class, which hands escaping errors to its handler.
const auto* const ambiente = ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment<SiopeApplication>);
}  // namespace

void quandoModal(std::function<void(QWidget*)> acao) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  auto tentativas = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, acao, tentativas] {
    if (++*tentativas > 1000) {  // nothing came up: leave the next window alone
      timer->stop();
      timer->deleteLater();
      return;
    }
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
      timer->stop();
      timer->deleteLater();
      acao(modal);
    }
  });
  timer->start();
}

void processa() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
}
