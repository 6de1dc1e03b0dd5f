#include "app/GenerationRun.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHash>
#include <QThread>

#include "app/EncerramentoPorSinal.h"
#include "app/QtUserInterface.h"
#include "data/Tdm.h"
#include "generator/RelatoriosGeracao.h"
#include "generator/TdmGeradorBimestral.h"
#include "platform/os/StopRequest.h"

// The window as the worker sees it: the choices read at the start (the inputs stay locked until the
// run ends), everything shown sent on by queued calls.
class GenerationRun::WindowView : public TTela {
 public:
  WindowView(TTela& window, QObject* context) : window_(window), windowContext_(context) {
    for (const char* c : {"edCaminho", "edEmpresa", "cboReferencia"})
      texts_.insert(QString::fromLatin1(c), window.PEGA_TEXTO(QString::fromLatin1(c)));
    index_ = window.PEGA_INDEX(QStringLiteral("cboReferencia"));
    for (const char* c : {"chReceitas", "chDespesas", "chImprimir"})
      checked_.insert(QString::fromLatin1(c), window.MARCADO(QString::fromLatin1(c)));
  }

  Tdm* dm = nullptr;
  Hook hook;

  QString PEGA_TEXTO(const QString& control) const override { return texts_.value(control); }
  int PEGA_INDEX(const QString& control) const override {
    return control == QLatin1String("cboReferencia") ? index_ : -1;
  }
  bool MARCADO(const QString& control) const override { return checked_.value(control); }
  void TEXTO(const QString& control, const QString& text) override {
    later([=, this] { window_.TEXTO(control, text); });
  }
  void FOCO(const QString& control) override {
    later([=, this] { window_.FOCO(control); });
  }
  int statusAdiciona(const QString& caption, int image) override {
    later([=, this] { window_.statusAdiciona(caption, image); });
    if (hook && dm) hook(*dm, caption);
    return rows_++;  // the list was emptied when the run started
  }
  void statusImagem(int row, int image) override {
    later([=, this] { window_.statusImagem(row, image); });
  }
  void statusConclui(int row, int occurrences, const QString& date) override {
    later([=, this] { window_.statusConclui(row, occurrences, date); });
  }
  void gauge(Gauge which, int position, int maximum) override {
    app::interrompeSeEncerrando();  // the program is closing for a signal: the run ends as interrupted
    // A row loop moves a gauge once a row: the window hears of it only when the percentage it shows
    // changes, so that its thread is never flooded.
    Shown& m = which == Gauge::Parte ? part_ : overall_;
    const int percent = maximum > 0 ? static_cast<int>(qint64(position) * 100 / maximum) : 0;
    if (m.maximum == maximum && m.percent == percent && position != 0 && position != maximum) return;
    m = {maximum, percent};
    later([=, this] { window_.gauge(which, position, maximum); });
  }
  void processaEventos() override { app::interrompeSeEncerrando(); }

 private:
  template <typename F>
  void later(F f) {
    QMetaObject::invokeMethod(windowContext_, std::move(f), Qt::QueuedConnection);
  }
  TTela& window_;
  QObject* windowContext_;
  QHash<QString, QString> texts_;
  QHash<QString, bool> checked_;
  int index_ = -1;
  int rows_ = 0;
  struct Shown {
    int maximum = -1;
    int percent = -1;
  };
  Shown part_, overall_;  // what each gauge was last sent
};

namespace {

// The worker's boxes: handed to the window's thread without waiting, in order. A phase only informs, so
// the answer is the one of a box nobody answers; once the window stopped waiting nothing more is shown.
class NonWaitingPort : public ui::UserInterface {
 public:
  NonWaitingPort(QObject* context, const std::atomic<bool>& abandoned)
      : windowContext_(context), abandoned_(abandoned) {}
  ui::Button showMessage(const ui::Message& m) override {
    onWindow([m] { ui::port().showMessage(m); });
    return QtUserInterface::semResposta(m);
  }
  void beginWait(const QString& text) override {
    onWindow([text] { ui::port().beginWait(text); });
  }
  void endWait() override {
    onWindow([] { ui::port().endWait(); });
  }
  ui::WindowResult openWindow(const ui::WindowRequest&) override { return {}; }  // a phase opens none

 private:
  template <typename F>
  void onWindow(F f) {
    const std::atomic<bool>* abandoned = &abandoned_;
    QMetaObject::invokeMethod(
        windowContext_, [f, abandoned] { if (!*abandoned) f(); }, Qt::QueuedConnection);
  }
  QObject* windowContext_;
  const std::atomic<bool>& abandoned_;
};

// The window's own steps once it stopped waiting for the run (the program is closing): nothing shown.
class SilentPort : public ui::UserInterface {
 public:
  ui::Button showMessage(const ui::Message& m) override { return QtUserInterface::semResposta(m); }
  void beginWait(const QString&) override {}
  void endWait() override {}
  ui::WindowResult openWindow(const ui::WindowRequest&) override { return {}; }
};

// The reports of the run, shown on the window's thread; none once the window stopped waiting.
class ReportsUntilAbandoned : public RelatoriosGeracao {
 public:
  ReportsUntilAbandoned(RelatoriosGeracao& target, const std::atomic<bool>& abandoned)
      : target_(target), abandoned_(abandoned) {}
  void receitasNaoImportadas(ClientDataSet& rows, const QStringList& captions) override {
    if (!abandoned_) target_.receitasNaoImportadas(rows, captions);
  }
  void despesasNaoImportadas(ClientDataSet& rows, const QStringList& years) override {
    if (!abandoned_) target_.despesasNaoImportadas(rows, years);
  }
  void conferenciaReceita(ClientDataSet& rows, const QStringList& captions) override {
    if (!abandoned_) target_.conferenciaReceita(rows, captions);
  }
  void conferenciaDespesa(ClientDataSet& rows, const QStringList& years) override {
    if (!abandoned_) target_.conferenciaDespesa(rows, years);
  }

 private:
  RelatoriosGeracao& target_;
  const std::atomic<bool>& abandoned_;
};

}  // namespace

// The worker thread: its port hands the boxes on, its stop request is the run's "Cancelar", and between
// phases it waits for the next one in its event loop. Each phase is a queued call; its end comes back to
// the window's thread as one, while that thread handles its events.
class GenerationRun::Worker : public QThread, public TdmGeradorBimestral::PhaseRunner {
 public:
  explicit Worker(GenerationRun& owner) : owner_(owner) {
    receiver_.moveToThread(this);
    start();
  }
  ~Worker() override {
    quit();
    wait();
  }

  void run(const std::function<void()>& phase) override {
    struct PhaseState {
      bool ended = false;
      std::exception_ptr error;
      QEventLoop* wait = nullptr;
    };
    auto state = std::make_shared<PhaseState>();
    QEventLoop loop;
    state->wait = &loop;
    QObject* window = owner_.windowContext_;
    QMetaObject::invokeMethod(
        &receiver_,
        [phase, state, window] {
          try {
            phase();
          } catch (...) {
            state->error = std::current_exception();
          }
          QMetaObject::invokeMethod(
              window,
              [state] {
                state->ended = true;
                if (state->wait) state->wait->quit();
              },
              Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    loop.exec();
    state->wait = nullptr;
    // The application may leave its loops (it is closing) before the phase ends: the run is then shown
    // nothing more and goes on to its next step, where a closing program interrupts it.
    if (!state->ended) {
      owner_.abandon();
      while (!state->ended) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    if (state->error) std::rethrow_exception(state->error);
  }

 protected:
  void run() override {
    const ui::ScopedThreadPort port(owner_.workerPort_.get());
    os::StopRequest request;
    {
      std::lock_guard lock(owner_.mutex_);
      owner_.request_ = &request;
      if (owner_.cancelled_) request.stop();  // cancelled before it began
    }
    exec();
    std::lock_guard lock(owner_.mutex_);
    owner_.request_ = nullptr;
  }

 private:
  GenerationRun& owner_;
  QObject receiver_;  // lives on the worker thread: the phases are queued calls to it
};

GenerationRun::GenerationRun(TTela& window, QObject* windowContext, TdmGeradorBimestral& windowGenerator,
                                     RelatoriosGeracao* reports, Hook hook)
    : window_(window),
      windowContext_(windowContext),
      windowGenerator_(windowGenerator),
      hook_(std::move(hook)),
      workerPort_(std::make_unique<NonWaitingPort>(windowContext, abandoned_)),
      silentPort_(std::make_unique<SilentPort>()) {
  if (reports) reports_ = std::make_unique<ReportsUntilAbandoned>(*reports, abandoned_);
}

GenerationRun::~GenerationRun() = default;

void GenerationRun::abandon() {
  abandoned_ = true;
  if (!silenced_) silenced_.emplace(silentPort_.get());
}

void GenerationRun::cancel() {
  std::lock_guard lock(mutex_);
  cancelled_ = true;
  if (request_) request_->stop();
}

void GenerationRun::execute() {
  // The input check and its questions, on the window's thread.
  if (!windowGenerator_.VERIFICA_TELA(window_) || !windowGenerator_.CONFIRMA_AVISOS(window_)) return;

  WindowView view(window_, windowContext_);  // the choices as they are now, and what the check worked out
  const TdmGeradorBimestral::CheckedChoices checked = windowGenerator_.checkedChoices();
  std::unique_ptr<Tdm> dm;
  std::unique_ptr<TdmGeradorBimestral> generator;
  std::exception_ptr error;
  {
    Worker worker(*this);
    try {
      worker.run([&] {
        dm = std::make_unique<Tdm>(Tdm::Registration::Auxiliary);
        generator = std::make_unique<TdmGeradorBimestral>(*dm);
        generator->copySettings(windowGenerator_);
        generator->setCheckedChoices(checked);
        generator->setReports(reports_.get());
        view.dm = dm.get();
        view.hook = hook_;
      });
      generator->runInPhases(view, worker);
    } catch (...) {
      error = std::current_exception();
    }
    // The worker's generator and database context end on the thread that opened their connections.
    worker.run([&] {
      view.dm = nullptr;
      generator.reset();
      dm.reset();
    });
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);  // the last rows and gauges of the run
  if (error) std::rethrow_exception(error);
}
