#pragma once
#include <gtest/gtest.h>

#include <QCoreApplication>

// The Qt application a test program needs, made once before its first test and deleted after its last;
// the offscreen platform needs no display. Laying reports out needs a QGuiApplication, windows a
// QApplication, the desktop program's own tests its application class. A test program registers one:
//   const auto* const environment = ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment<QApplication>);
// (the GUI and widgets registrations live in the libraries test_gui_environment and test_widgets_environment).
template <class Application>
class QtApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (QCoreApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "tests";
    static char* argv[] = {name, nullptr};
    app_ = new Application(argc, argv);
  }
  void TearDown() override {
    delete app_;
    app_ = nullptr;
  }

 private:
  Application* app_ = nullptr;
};
