#pragma once
#include <QObject>
#include <csignal>
#include <stdexcept>

// SIGINT and SIGTERM, caught by the program itself. The embedded Firebird engine installs its own
// handlers on the first attach (they shut every connection down); a program that wants to end its work
// cleanly takes the signals back with `watch()`, and the database layer re-installs ours around every
// attach (`AttachGuard`). A handler only sets a flag and writes one byte to a socket pair, so:
//  - a loop without an event loop checks `requested()` (or `throwIfRequested()`) at its steps;
//  - a program with an event loop connects to `requestedSignal`, delivered through a socket notifier;
//  - what must break off at once (a statement the engine runs) does so through the stop actions of
//    StopRequest.h, which a signal runs on a thread of its own the moment it arrives.
namespace os {

// The work was stopped: by SIGINT/SIGTERM (`signalNumber()` says which), or by the user who stopped it
// (a window's "Cancelar", see StopRequest.h; signal number 0).
class Interrupted : public std::exception {
 public:
  explicit Interrupted(int signalNumber) : signalNumber_(signalNumber) {}
  const char* what() const noexcept override { return "interrupted"; }
  int signalNumber() const { return signalNumber_; }
  bool byUser() const { return signalNumber_ == 0; }
  // The shell's exit status for it: 128 + signal number (130 SIGINT, 143 SIGTERM).
  int exitStatus() const { return 128 + signalNumber_; }

 private:
  int signalNumber_;
};

class InterruptSignals : public QObject {
  Q_OBJECT
 public:
  // The one instance, for `requestedSignal`; created in the thread that first asks for it (the main
  // thread, once the application object exists).
  static InterruptSignals& instance();

  // Starts catching SIGINT and SIGTERM (again); call it as early as possible, before or after the
  // application object. From then on every database attach takes the signals back from the engine.
  static void watch();
  // Whether `watch()` was called.
  static bool watching();

  // The first signal received since the start (or `clear()`), 0 when none.
  static int requested();
  // Throws Interrupted when a signal was received.
  static void throwIfRequested();
  // Forgets a received signal (tests, and a desktop program that decided to go on).
  static void clear();

  // Re-installs our handlers when the program watches; the database layer calls it after an attach.
  static void reinstall();

  // Blocks SIGINT/SIGTERM in the calling thread while it lives (threads the engine starts meanwhile
  // inherit the block), then re-installs our handlers and unblocks: a signal that arrives during an
  // attach is delivered to us afterwards, never to the engine's handler.
  class AttachGuard {
   public:
    AttachGuard();
    ~AttachGuard();
    AttachGuard(const AttachGuard&) = delete;
    AttachGuard& operator=(const AttachGuard&) = delete;

   private:
    bool active_ = false;
    sigset_t oldMask_;
  };

 signals:
  // Emitted in the instance's thread through its event loop, once per signal received.
  void requestedSignal(int signalNumber);

 private:
  InterruptSignals();
  void readPending();
};

}  // namespace os
