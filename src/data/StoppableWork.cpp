#include "data/StoppableWork.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <memory>

#include "data/Tdm.h"
#include "platform/core/Outcomes.h"
#include "platform/os/StopRequest.h"

StoppableWork::~StoppableWork() { stop(); }

void StoppableWork::run(const std::function<void(Tdm& dm)>& work) {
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
  std::unique_ptr<QThread> worker(QThread::create([&] {
    os::StopRequest request;
    {
      std::lock_guard lock(mutex_);
      request_ = &request;
      if (stopAsked_) request.stop();  // stopped before it began
    }
    try {
      Tdm dm(Tdm::Registro::Auxiliar);
      work(dm);
    } catch (...) {
      error = std::current_exception();
    }
    std::lock_guard lock(mutex_);
    request_ = nullptr;
  }));
  QEventLoop wait;
  QObject::connect(worker.get(), &QThread::finished, &wait, &QEventLoop::quit);
  worker->start();
  wait.exec();
  // The application may leave its loops (it is closing) before the work ends: wait for it, stopped.
  if (!worker->isFinished()) {
    stop();
    while (!worker->wait(20)) QCoreApplication::processEvents();
  }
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
