#include "platform/os/BoundedExit.h"

#include <cstdio>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace os {

void endWithin(std::chrono::milliseconds grace, int status) {
  std::fflush(stdout);  // what was said stays said, even if the teardown never returns
  std::fflush(stderr);
  try {
    std::thread([grace, status] {
      std::this_thread::sleep_for(grace);
      ::_exit(status);  // no handlers: the teardown that overran is what is being cut short
    }).detach();
  } catch (const std::system_error&) {
    // no thread to spare: the way out runs unbounded, as it would without this
  }
}

}  // namespace os
