#include <QApplication>

#include "QtApplicationEnvironment.h"

// Windows need a QApplication.
namespace {
const auto* const environment = ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment<QApplication>);
}  // namespace
