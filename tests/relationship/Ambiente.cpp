/*
 * Registers a gtest global environment that creates one QApplication before any test, using the
 * offscreen platform unless one is already set, and deletes it after the suite.
 */
#include <gtest/gtest.h>

#include <QApplication>

// The windows need a QApplication; the offscreen platform needs no display.
namespace {
class AmbienteJanelas : public ::testing::Environment {
 public:
  void SetUp() override {
    if (QCoreApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps references to argc and argv, so they must outlive it.
    static int argc = 1;
    static char nome[] = "test_relationship";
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
const auto* const ambiente = ::testing::AddGlobalTestEnvironment(new AmbienteJanelas);
}  // namespace
