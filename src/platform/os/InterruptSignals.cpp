#include "platform/os/InterruptSignals.h"

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace os {
namespace {

std::atomic<int> received{0};
std::atomic<bool> watched{false};
int sockets[2] = {-1, -1};  // [0] written by the handler, [1] read by the notifier

void handler(int signalNumber) {
  const int savedErrno = errno;
  int none = 0;
  received.compare_exchange_strong(none, signalNumber);  // the first signal decides the exit status
  if (sockets[0] >= 0) {
    const char byte = static_cast<char>(signalNumber);
    [[maybe_unused]] const ssize_t n = ::write(sockets[0], &byte, 1);
  }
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

void openSockets() {
  if (sockets[0] >= 0) return;
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, sockets) != 0) {
    sockets[0] = sockets[1] = -1;
    return;
  }
  for (int fd : sockets) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);  // a full pipe never blocks the handler
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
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
  instance();
  watched = true;
  install();
}

bool InterruptSignals::watching() { return watched; }

int InterruptSignals::requested() { return received; }

void InterruptSignals::throwIfRequested() {
  if (const int signalNumber = received) throw Interrupted(signalNumber);
}

void InterruptSignals::clear() { received = 0; }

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
