/*
 * Runs a window's database work on a worker thread with a Tdm of its own, while the calling thread
 * spins a local event loop until that thread finishes. Message boxes, waits and windows the worker
 * asks for are carried back to the calling thread by WindowThreadPort through blocking queued
 * calls, so the calling thread must keep handling events for the worker to go on. A mutex guards
 * the pointer to the worker's stop request and the stop-asked flag, so stop() either flags the
 * work before it begins or stops the live request. Whatever the work throws is caught on the
 * worker and rethrown on the caller once the thread is gone.
 */
#include "data/StoppableWork.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <memory>
#include <type_traits>

#include "data/Tdm.h"
#include "platform/core/Outcomes.h"
#include "platform/os/StopRequest.h"
#include "platform/ui/UserInterface.h"

namespace {

// The boxes the work asks for, shown by the window thread's port while the work waits for the answer
// (widgets live on the window's thread only).
class WindowThreadPort : public ui::UserInterface {
 public:
  WindowThreadPort(QObject* context, ui::UserInterface& target) : context_(context), target_(target) {}
  ui::Button showMessage(const ui::Message& m) override {
    return there([&] { return target_.showMessage(m); });
  }
  void beginWait(const QString& text) override {
    there([&] { target_.beginWait(text); });
  }
  void endWait() override {
    there([&] { target_.endWait(); });
  }
  ui::WindowResult openWindow(const ui::WindowRequest& r) override {
    return there([&] { return target_.openWindow(r); });
  }

 private:
  template <typename F>
  auto there(F f) -> decltype(f()) {
    if constexpr (std::is_void_v<decltype(f())>) {
      QMetaObject::invokeMethod(context_, f, Qt::BlockingQueuedConnection);
    } else {
      decltype(f()) result{};
      QMetaObject::invokeMethod(context_, [&] { result = f(); }, Qt::BlockingQueuedConnection);
      return result;
    }
  }
  QObject* context_;
  ui::UserInterface& target_;
};

}  // namespace

StoppableWork::~StoppableWork() { stop(); }

void StoppableWork::run(const std::function<void(Tdm& dm)>& work) {
  // The exchange makes a second run() on the same object throw while one is running; NotRunning
  // clears the flag on every way out, the rethrow at the end included.
  if (running_.exchange(true)) throw AppError(QStringLiteral("Já existe um relatório sendo calculado nesta janela."));
  struct NotRunning {
    std::atomic<bool>& running;
    ~NotRunning() { running = false; }
  } notRunning{running_};
  {
    std::lock_guard lock(mutex_);
    stopAsked_ = false;
  }
  std::exception_ptr error;
  // Created on the calling thread, so the port's queued calls run there.
  QObject windowThread;  // lives on the calling (window's) thread
  WindowThreadPort port(&windowThread, ui::port());
  std::unique_ptr<QThread> worker(QThread::create([&] {
    const ui::ScopedThreadPort boxesOnTheWindowsThread(&port);
    os::StopRequest request;
    {
      std::lock_guard lock(mutex_);
      request_ = &request;
      // stop() may have come before request_ was set; the flag carries it over.
      if (stopAsked_) request.stop();  // stopped before it began
    }
    try {
      Tdm dm(Tdm::Registration::Auxiliary);
      work(dm);
    } catch (...) {
      error = std::current_exception();
    }
    // Cleared under the mutex before the local request is destroyed, so stop() never reaches it
    // afterwards.
    std::lock_guard lock(mutex_);
    request_ = nullptr;
  }));
  QEventLoop wait;
  QObject::connect(worker.get(), &QThread::finished, &wait, &QEventLoop::quit);
  worker->start();
  // Keeps the window thread handling events, and so serving the port's blocking calls, until the
  // worker's finished signal quits this loop.
  wait.exec();
  // The application may leave its loops (it is closing) before the work ends: wait for it, stopped.
  if (!worker->isFinished()) {
    stop();
    while (!worker->wait(20)) QCoreApplication::processEvents();
  }
  // The thread is finished here, so destroying it does not tear down a running thread.
  worker.reset();
  if (error) std::rethrow_exception(error);
}

bool StoppableWork::stop() {
  std::lock_guard lock(mutex_);
  if (!running_) return false;
  stopAsked_ = true;
  if (request_) request_->stop();
  return true;
}
