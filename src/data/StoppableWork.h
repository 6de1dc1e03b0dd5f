#pragma once
#include <QString>
#include <atomic>
#include <exception>
#include <functional>
#include <mutex>

class Tdm;
namespace os {
class StopRequest;
}

// A window's long database work (a report's queries) off the window's thread and stoppable from it, the
// way the generation runs: the work gets a database context of its own (a connection serves only the
// thread that opened it) on a thread of its own, while the window's thread goes on handling its events
// (it repaints, its "Cancelar" can be pressed). stop() breaks off the statement the engine is running at
// once (os/StopRequest.h); the work then ends with os::Interrupted (by the user). A signal does the same
// for every piece of work.
class StoppableWork {
 public:
  StoppableWork() = default;
  ~StoppableWork();
  StoppableWork(const StoppableWork&) = delete;
  StoppableWork& operator=(const StoppableWork&) = delete;

  // Runs `work` as said and returns when it has ended, however it ended, rethrowing what it threw.
  void run(const std::function<void(Tdm& dm)>& work);

  // From the window's thread while run() waits (a button's click): stops the work. False when none runs.
  bool stop();
  bool running() const { return running_; }

 private:
  std::mutex mutex_;  // the worker's request is never stopped while it goes away
  os::StopRequest* request_ = nullptr;
  bool stopAsked_ = false;
  std::atomic<bool> running_{false};
};
