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
// the actions run again every kStopActionsRepeat, on a thread of their own, for the work that has not yet
// noticed the stop (its stopRequested() said so): while the request lives, or while the signal is pending.
// Work that cleans up (CleanUp) is never broken off, neither at the stop nor after.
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
  std::atomic<bool> stopped_{false};
  std::thread::id thread_;
  StopRequest* outer_;
  std::shared_ptr<std::atomic<bool>> gone_;  // read by the thread that runs the actions again
};

// Whose work a round of the stop actions breaks off: a stopped request's thread, or every thread for a
// signal; never a thread whose work has noticed the stop or is cleaning up.
class StopScope {
 public:
  explicit StopScope(std::function<bool(std::thread::id)> covers) : covers_(std::move(covers)) {}
  bool covers(std::thread::id thread) const { return covers_(thread); }

 private:
  std::function<bool(std::thread::id)> covers_;
};

// Whether the calling thread's work must stop: a signal arrived, or its StopRequest was stopped. Never
// while a CleanUp lives on the thread.
bool stopRequested();

// The calling thread's work has seen the stop (stopRequested() says so when it returns true): it ends from
// now on, and the stop actions leave what it runs alone.
void noticeStop();

// Putting things back as they were after stopped work (a flag the work had set, a lock file): while it
// lives, the calling thread's steps do not stop, so that the clean-up itself runs to its end.
class CleanUp {
 public:
  CleanUp();
  ~CleanUp();
  CleanUp(const CleanUp&) = delete;
  CleanUp& operator=(const CleanUp&) = delete;
};
// Throws Interrupted when it must: with the signal's number, or by the user (signal number 0).
void throwIfStopped();

// An action to run the moment work is stopped (and again, see above), for the threads of `scope`. It must
// be quick and safe from any thread. Returns an id for removeStopAction.
int addStopAction(std::function<void(const StopScope& scope)> action);
void removeStopAction(int id);

// How many times the stop actions have run so far (a test waits for a signal's to have run).
int stopActionRounds();

namespace detail {
// A signal arrived (InterruptSignals calls it): the actions run for every thread, and again while it is
// pending.
void stopForSignal();
// The pending signal was cleared (tests): what the threads noticed of it is forgotten.
void forgetSignal();
}  // namespace detail

}  // namespace os
