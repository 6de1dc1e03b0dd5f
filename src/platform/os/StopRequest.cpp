#include "platform/os/StopRequest.h"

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

StopRequest::StopRequest() : thread_(std::this_thread::get_id()), outer_(t_current) { t_current = this; }

StopRequest::~StopRequest() {
  if (t_current == this) t_current = outer_;
}

void StopRequest::stop() {
  if (stopped_.exchange(true)) return;
  detail::runStopActions(this);
}

StopRequest* StopRequest::current() { return t_current; }

CleanUp::CleanUp() { ++t_cleaningUp; }
CleanUp::~CleanUp() { --t_cleaningUp; }

bool stopRequested() {
  if (t_cleaningUp > 0) return false;
  if (InterruptSignals::requested()) return true;
  for (const StopRequest* r = t_current; r; r = r->outer_) 
    if (r->stopped()) return true;
  return false;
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
