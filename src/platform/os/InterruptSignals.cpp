#include "platform/os/InterruptSignals.h"

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <mutex>
#include <thread>
#include <unistd.h>

#include "platform/os/StopRequest.h"

namespace os {
namespace {

std::atomic<int> received{0};
std::atomic<bool> watched{false};
int sockets[2] = {-1, -1};  // [0] written by the handler, [1] read by the notifier
int stopSockets[2] = {-1, -1};  // [0] written by the handler, [1] read by the thread of the stop actions

void handler(int signalNumber) {
  const int savedErrno = errno;
  int none = 0;
  received.compare_exchange_strong(none, signalNumber);  // the first signal decides the exit status
  const char byte = static_cast<char>(signalNumber);
  for (const int fd : {sockets[0], stopSockets[0]})
    if (fd >= 0) [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
  errno = savedErrno;
}

void install() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool openPair(int pair[2], bool blockingReader) {
  if (pair[0] >= 0) return true;
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) {
    pair[0] = pair[1] = -1;
    return false;
  }
  for (int i = 0; i < 2; ++i) {
    if (i == 0 || !blockingReader)
      ::fcntl(pair[i], F_SETFL, ::fcntl(pair[i], F_GETFL) | O_NONBLOCK);  // a full pipe never blocks the handler
    ::fcntl(pair[i], F_SETFD, FD_CLOEXEC);
  }
  return true;
}

void openSockets() { openPair(sockets, false); }

// The stop actions of a signal run on a thread of their own, at once: not in the handler (they call into
// the database client) and not when the work reaches its next step (a statement may run for minutes).
void startStopThread() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (!openPair(stopSockets, true)) return;
    sigset_t block, old;
    sigemptyset(&block);
    sigaddset(&block, SIGINT);
    sigaddset(&block, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &block, &old);  // the new thread never runs the handler itself
    std::thread([] {
      char bytes[16];
      for (;;) {
        const ssize_t n = ::read(stopSockets[1], bytes, sizeof bytes);
        if (n > 0)
          for (ssize_t i = 0; i < n; ++i) detail::stopForSignal();
        else if (n == 0 || errno != EINTR)
          return;
      }
    }).detach();
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
  });
}

}  // namespace

InterruptSignals::InterruptSignals() {
  openSockets();
  if (sockets[1] >= 0) {
    auto* notifier = new QSocketNotifier(sockets[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &InterruptSignals::readPending);
  }
}

InterruptSignals& InterruptSignals::instance() {
  static InterruptSignals* one = new InterruptSignals;  // lives until the process ends, as the handlers do
  return *one;
}

void InterruptSignals::readPending() {
  char bytes[16];
  ssize_t n;
  while ((n = ::read(sockets[1], bytes, sizeof bytes)) > 0)
    for (ssize_t i = 0; i < n; ++i) emit requestedSignal(static_cast<unsigned char>(bytes[i]));
}

void InterruptSignals::watch() {
  openSockets();
  startStopThread();
  watched = true;
  install();
}

bool InterruptSignals::watching() { return watched; }

int InterruptSignals::requested() { return received; }

void InterruptSignals::throwIfRequested() {
  if (const int signalNumber = received) {
    noticeStop();
    throw Interrupted(signalNumber);
  }
}

void InterruptSignals::clear() {
  received = 0;
  detail::forgetSignal();
}

void InterruptSignals::reinstall() {
  if (watched) install();
}

InterruptSignals::AttachGuard::AttachGuard() {
  if (!watched) return;
  sigset_t block;
  sigemptyset(&block);
  sigaddset(&block, SIGINT);
  sigaddset(&block, SIGTERM);
  active_ = pthread_sigmask(SIG_BLOCK, &block, &oldMask_) == 0;
}

InterruptSignals::AttachGuard::~AttachGuard() {
  if (!active_) return;
  install();
  pthread_sigmask(SIG_SETMASK, &oldMask_, nullptr);
}

}  // namespace os
