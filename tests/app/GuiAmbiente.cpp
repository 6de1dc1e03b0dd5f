#include "GuiAmbiente.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <memory>

#include "app/TratamentoExcecao.h"

namespace {

// The widgets need an application; the offscreen platform needs no display.
class GuiAmbiente : public ::testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "test_app";
    static char* argv[] = {name, nullptr};
    app_ = new SiopeApplication(argc, argv);
  }
  void TearDown() override {
    delete app_;
    app_ = nullptr;
  }

 private:
  SiopeApplication* app_ = nullptr;
};
const auto* const ambiente = ::testing::AddGlobalTestEnvironment(new GuiAmbiente);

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
