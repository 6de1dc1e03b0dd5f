// A stopped program ends within its grace even when its way out never returns; one that ends by itself
// keeps its own status.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/os/BoundedExit.h"

namespace {

using namespace std::chrono_literals;

struct End {
  bool exited = false;
  int status = -1;
  std::chrono::milliseconds after{};
};

// Forks a child that arms the bound and then runs `wayOut`; waits at most 20 s for it.
End runChild(void (*wayOut)()) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    os::endWithin(300ms, 143);
    wayOut();
    ::_exit(99);
  }
  End end;
  int status = 0;
  while (std::chrono::steady_clock::now() - start < 20s) {
    if (::waitpid(child, &status, WNOHANG) == child) {
      end.exited = WIFEXITED(status);
      end.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      end.after = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
      return end;
    }
    ::usleep(10000);
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, &status, 0);
  return end;
}

}  // namespace

TEST(BoundedExit, AWayOutThatNeverReturnsIsCutShortWithTheStatus) {
  const End end = runChild([] {
    for (;;) ::pause();  // a teardown waiting for something that never comes
  });
  ASSERT_TRUE(end.exited) << "the child was still there after 20 s";
  EXPECT_EQ(end.status, 143);
  EXPECT_GE(end.after, 300ms);
}

TEST(BoundedExit, AProgramThatEndsByItselfKeepsItsStatus) {
  const End end = runChild([] { std::exit(130); });
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.status, 130);  // not the bound's 143: it ended before the grace
}
