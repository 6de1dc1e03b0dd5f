#include "platform/os/StopRequest.h"

#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>

namespace os {
namespace {

thread_local StopRequest* t_current = nullptr;
thread_local int t_cleaningUp = 0;
std::atomic<int> g_rounds{0};

struct Actions {
  std::mutex mutex;
  std::map<int, std::function<void(const StopScope&)>> byId;
  int next = 1;
};

Actions& actions() {
  static Actions* one = new Actions;  // lives as long as the signal thread may use it
  return *one;
}

// What each thread's work has done about a stop: the actions break off only work that has not noticed it
// and is not cleaning up. One mutex for all, held through every round of the actions, so that a thread
// never begins its clean-up (or goes on after noticing) in the middle of a round that still counts it in.
struct ThreadWork {
  bool noticed = false;
  int cleaningUp = 0;
};

struct Threads {
  std::mutex mutex;
  std::condition_variable changed;
  std::map<std::thread::id, ThreadWork> byId;
  bool repeatingForSignal = false;
  bool programEnding = false;  // the actions run no more: what they use is going away
};

Threads& threads() {
  static Threads* one = new Threads;  // lives as long as the threads that run the actions again
  return *one;
}

// The calling thread's entry (its mutex held), forgotten when the thread ends: a later thread may get its id.
ThreadWork& thisThread(Threads& t) {
  thread_local struct Forget {
    ~Forget() {
      Threads& t = threads();
      std::lock_guard lock(t.mutex);
      t.byId.erase(std::this_thread::get_id());
    }
  } forget;
  (void)forget;
  return t.byId[std::this_thread::get_id()];
}

// One round of the actions for the threads `inScope` picks (the mutex of `t` held).
void runRound(Threads& t, const std::function<bool(std::thread::id)>& inScope) {
  const StopScope scope([&](std::thread::id id) {
    if (!inScope(id)) return false;
    const auto it = t.byId.find(id);
    return it == t.byId.end() || (!it->second.noticed && it->second.cleaningUp == 0);
  });
  Actions& a = actions();
  {
    std::lock_guard lock(a.mutex);
    for (auto& [id, action] : a.byId) {
      try {
        action(scope);
      } catch (...) {
        // a stop action that fails must not keep the others from running
      }
    }
  }
  ++g_rounds;
}

bool noticed(Threads& t, std::thread::id id) {
  const auto it = t.byId.find(id);
  return it != t.byId.end() && it->second.noticed;
}

// Runs rounds again on a thread of its own, every kStopActionsRepeat, until `done` (the mutex of `t` held)
// or the program ends.
void repeatRounds(Threads& t, std::function<bool()> done, std::function<bool(std::thread::id)> inScope,
                  std::function<void()> afterwards = {}) {
  static std::once_flag once;
  std::call_once(once, [] {
    std::atexit([] {
      Threads& t = threads();
      std::lock_guard lock(t.mutex);
      t.programEnding = true;
    });
  });
  std::thread([&t, done = std::move(done), inScope = std::move(inScope), afterwards = std::move(afterwards)] {
    std::unique_lock lock(t.mutex);
    while (!t.changed.wait_for(lock, kStopActionsRepeat, [&] { return t.programEnding || done(); }))
      runRound(t, inScope);
    if (afterwards) afterwards();
  }).detach();
}

}  // namespace

StopRequest::StopRequest()
    : thread_(std::this_thread::get_id()), outer_(t_current), gone_(std::make_shared<std::atomic<bool>>(false)) {
  t_current = this;
  Threads& t = threads();
  std::lock_guard lock(t.mutex);
  // New work has seen no stop yet (unless a signal is pending, which it has to notice too).
  if (!outer_ && !InterruptSignals::requested()) thisThread(t).noticed = false;
}

StopRequest::~StopRequest() {
  Threads& t = threads();
  {
    std::lock_guard lock(t.mutex);
    *gone_ = true;
    // What the work noticed of its stop does not hold for what the thread does next.
    if (!outer_ && !InterruptSignals::requested()) thisThread(t).noticed = false;
  }
  t.changed.notify_all();
  if (t_current == this) t_current = outer_;
}

void StopRequest::stop() {
  if (stopped_.exchange(true)) return;
  const std::thread::id worker = thread_;
  const auto itsWork = [worker](std::thread::id id) { return id == worker; };
  Threads& t = threads();
  {
    std::lock_guard lock(t.mutex);
    runRound(t, itsWork);
  }
  repeatRounds(t, [&t, worker, gone = gone_] { return *gone || noticed(t, worker); }, itsWork);
}

StopRequest* StopRequest::current() { return t_current; }

CleanUp::CleanUp() {
  ++t_cleaningUp;
  Threads& t = threads();
  std::lock_guard lock(t.mutex);
  ++thisThread(t).cleaningUp;
}

CleanUp::~CleanUp() {
  {
    Threads& t = threads();
    std::lock_guard lock(t.mutex);
    --thisThread(t).cleaningUp;
  }
  --t_cleaningUp;
}

bool stopRequested() {
  if (t_cleaningUp > 0) return false;
  bool stop = InterruptSignals::requested() != 0;
  for (const StopRequest* r = t_current; r && !stop; r = r->outer_) stop = r->stopped();
  if (stop) noticeStop();  // what the work runs from now on (putting things back) is not broken off
  return stop;
}

void noticeStop() {
  Threads& t = threads();
  {
    std::lock_guard lock(t.mutex);
    thisThread(t).noticed = true;
  }
  t.changed.notify_all();
}

void throwIfStopped() {
  if (!stopRequested()) return;
  InterruptSignals::throwIfRequested();
  throw Interrupted(0);
}

int stopActionRounds() { return g_rounds; }

int addStopAction(std::function<void(const StopScope&)> action) {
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

void stopForSignal() {
  const auto everyThread = [](std::thread::id) { return true; };
  Threads& t = threads();
  std::lock_guard lock(t.mutex);
  runRound(t, everyThread);
  if (t.repeatingForSignal) return;
  t.repeatingForSignal = true;
  repeatRounds(t, [] { return InterruptSignals::requested() == 0; }, everyThread,
               [&t] { t.repeatingForSignal = false; });
}

void forgetSignal() {
  Threads& t = threads();
  {
    std::lock_guard lock(t.mutex);
    for (auto& [id, work] : t.byId) work.noticed = false;
  }
  t.changed.notify_all();
}

}  // namespace detail
}  // namespace os
