#include <gtest/gtest.h>

#include <QApplication>

// Windows need a QApplication; the offscreen platform needs no display. Test programs that drive windows
// add this file to their sources.
namespace {
class WidgetsEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (QCoreApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char nome[] = "tests";
    static char* argv[] = {nome, nullptr};
    app_ = new QApplication(argc, argv);
  }
  void TearDown() override {
    delete app_;
    app_ = nullptr;
  }

 private:
  QApplication* app_ = nullptr;
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new WidgetsEnvironment);
}  // namespace
