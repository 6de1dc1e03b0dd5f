#pragma once
#include <chrono>

// An interrupted command has nothing left to do but end: its files are cleaned up and its message is out.
// Its way out still runs the libraries' teardown (the database client's among them), which must not keep
// a stopped program alive: past `grace` the process ends with `status` whatever it is doing.
namespace os {

void endWithin(std::chrono::milliseconds grace, int status);

// The grace of a program whose work a signal stopped (the command line and the desktop program alike).
inline constexpr std::chrono::seconds kGraceAfterInterruption{5};

}  // namespace os
