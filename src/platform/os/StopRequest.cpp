#include "platform/os/StopRequest.h"

#include <condition_variable>
#include <map>
#include <mutex>

namespace os {
namespace {

thread_local StopRequest* t_current = nullptr;
thread_local int t_cleaningUp = 0;
std::atomic<int> g_rounds{0};

struct Actions {
  std::mutex mutex;
  std::map<int, std::function<void(const StopRequest*)>> byId;
  int next = 1;
};

Actions& actions() {
  static Actions* one = new Actions;  // lives as long as the signal thread may use it
  return *one;
}

}  // namespace

struct StopRequest::Repeat {
  std::mutex mutex;  // the actions never run again while the work notices, cleans up or goes away
  std::condition_variable changed;
  bool noticed = false;
  bool gone = false;
  int cleaningUp = 0;
};

StopRequest::StopRequest()
    : thread_(std::this_thread::get_id()), outer_(t_current), repeat_(std::make_shared<Repeat>()) {
  t_current = this;
}

StopRequest::~StopRequest() {
  {
    std::lock_guard lock(repeat_->mutex);
    repeat_->gone = true;
  }
  repeat_->changed.notify_all();
  if (t_current == this) t_current = outer_;
}

void StopRequest::stop() {
  if (stopped_.exchange(true)) return;
  detail::runStopActions(this);
  repeatUntilNoticed();
}

void StopRequest::repeatUntilNoticed() {
  std::thread([this, repeat = repeat_] {
    std::unique_lock lock(repeat->mutex);
    while (!repeat->changed.wait_for(lock, kStopActionsRepeat, [&] { return repeat->gone || repeat->noticed; }))
      if (repeat->cleaningUp == 0) detail::runStopActions(this);  // `this` lives while `gone` is false
  }).detach();
}

void StopRequest::notice() {
  std::lock_guard lock(repeat_->mutex);
  repeat_->noticed = true;
}

StopRequest* StopRequest::current() { return t_current; }

CleanUp::CleanUp() : work_(t_current) {
  ++t_cleaningUp;
  for (StopRequest* r = work_; r; r = r->outer_) {
    std::lock_guard lock(r->repeat_->mutex);
    ++r->repeat_->cleaningUp;
  }
}

CleanUp::~CleanUp() {
  for (StopRequest* r = work_; r; r = r->outer_) {
    std::lock_guard lock(r->repeat_->mutex);
    --r->repeat_->cleaningUp;
  }
  --t_cleaningUp;
}

bool stopRequested() {
  if (t_cleaningUp > 0) return false;
  bool stop = InterruptSignals::requested() != 0;
  for (const StopRequest* r = t_current; r && !stop; r = r->outer_) stop = r->stopped();
  if (stop)  // the work has seen it: what it runs from now on (putting things back) is not broken off
    for (StopRequest* r = t_current; r; r = r->outer_) r->notice();
  return stop;
}

void throwIfStopped() {
  if (!stopRequested()) return;
  InterruptSignals::throwIfRequested();
  throw Interrupted(0);
}

int stopActionRounds() { return g_rounds; }

int addStopAction(std::function<void(const StopRequest*)> action) {
  Actions& a = actions();
  std::lock_guard lock(a.mutex);
  const int id = a.next++;
  a.byId.emplace(id, std::move(action));
  return id;
}

void removeStopAction(int id) {
  Actions& a = actions();
  std::lock_guard lock(a.mutex);
  a.byId.erase(id);
}

namespace detail {

void runStopActions(const StopRequest* request) {
  Actions& a = actions();
  {
    std::lock_guard lock(a.mutex);
    for (auto& [id, action] : a.byId) {
      try {
        action(request);
      } catch (...) {
        // a stop action that fails must not keep the others from running
      }
    }
  }
  ++g_rounds;
}

}  // namespace detail
}  // namespace os
