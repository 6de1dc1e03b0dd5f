#include <gtest/gtest.h>

#include <QGuiApplication>

// Laying reports out measures text, which needs a QGuiApplication; the offscreen platform needs no display.
// Test programs that lay reports out add this file to their sources.
namespace {
class GuiEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (QCoreApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "tests";
    static char* argv[] = {name, nullptr};
    app_ = new QGuiApplication(argc, argv);
  }
  void TearDown() override {
    delete app_;
    app_ = nullptr;
  }

 private:
  QGuiApplication* app_ = nullptr;
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);
}  // namespace
