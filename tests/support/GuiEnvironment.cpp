#include <QGuiApplication>

#include "QtApplicationEnvironment.h"

// Laying reports out measures text, which needs a QGuiApplication.
namespace {
const auto* const environment = ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment<QGuiApplication>);
}  // namespace
