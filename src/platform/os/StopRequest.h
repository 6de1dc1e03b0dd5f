#pragma once
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "platform/os/InterruptSignals.h"

// Stopping work before its end, one mechanism for every command and window:
//  - SIGINT/SIGTERM stop all work of the process (InterruptSignals);
//  - a StopRequest stops one piece of work (a window's "Cancelar").
// Work checks at its steps with `throwIfStopped()`. What must break off at once (a statement the database
// engine is running, a wait for a row another user holds) is broken off by the actions of `addStopAction`,
// run the moment the stop comes: on a thread of their own for a signal, on the stopper's thread for stop().
//
// An action can only break off what runs at that moment (the engine breaks off a call that is running): a
// stop that comes while the work is between two calls (a query opened, its first fetch, where a sort or a
// selectable procedure does the work, not yet begun) would be lost, and that fetch would run to its end. So
// after stop() the actions run again, every kStopActionsRepeat on a thread of their own, until the work
// notices the stop (its stopRequested() says so), never while it cleans up, and no more once the request is
// gone. (A signal ends the whole program within a bounded time; its actions run once.)
namespace os {

constexpr auto kStopActionsRepeat = std::chrono::milliseconds(100);

class StopRequest {
 public:
  // The calling thread's work from now on, until it is destroyed (the innermost when nested).
  StopRequest();
  ~StopRequest();
  StopRequest(const StopRequest&) = delete;
  StopRequest& operator=(const StopRequest&) = delete;

  // From any thread: the work's steps throw Interrupted (by the user) from now on, and the stop actions run.
  void stop();
  bool stopped() const { return stopped_; }
  std::thread::id thread() const { return thread_; }

  // The calling thread's work; null when none.
  static StopRequest* current();

 private:
  friend bool stopRequested();
  friend class CleanUp;
  struct Repeat;  // what the thread that runs the actions again shares with the work
  void repeatUntilNoticed();
  void notice();

  std::atomic<bool> stopped_{false};
  std::thread::id thread_;
  StopRequest* outer_;
  std::shared_ptr<Repeat> repeat_;
};

// Whether the calling thread's work must stop: a signal arrived, or its StopRequest was stopped. Never
// while a CleanUp lives on the thread.
bool stopRequested();

// Putting things back as they were after stopped work (a flag the work had set, a lock file): while it
// lives, the calling thread's steps do not stop, so that the clean-up itself runs to its end.
class CleanUp {
 public:
  CleanUp();
  ~CleanUp();
  CleanUp(const CleanUp&) = delete;
  CleanUp& operator=(const CleanUp&) = delete;

 private:
  StopRequest* work_;  // the thread's work when the clean-up began
};
// Throws Interrupted when it must: with the signal's number, or by the user (signal number 0).
void throwIfStopped();

// An action to run the moment work is stopped: with null when a signal stops everything, with the request
// otherwise. It must be quick and safe from any thread. Returns an id for removeStopAction.
int addStopAction(std::function<void(const StopRequest*)> action);
void removeStopAction(int id);

// How many times the stop actions have run so far (a test waits for a signal's to have run).
int stopActionRounds();

namespace detail {
// Runs every stop action (InterruptSignals calls it for a signal, with null).
void runStopActions(const StopRequest* request);
}  // namespace detail

}  // namespace os
