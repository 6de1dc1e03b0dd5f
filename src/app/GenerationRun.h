#pragma once
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "generator/TTela.h"
#include "platform/ui/UserInterface.h"

class QObject;
class RelatoriosGeracao;
class Tdm;
class TdmGeradorBimestral;
namespace os {
class StopRequest;
}

// A generation run from the window, split where it asks something (TdmGeradorBimestral::runInPhases):
// the input check and its questions run on the window's thread with the window's generator; the reading
// and writing phases run on a worker thread with a database context and generator of their own (a
// connection serves only the thread that opened it), reading a copy of the window's choices taken at the
// start; the offers of reports and the end of the run come back to the window's thread between phases.
// The worker never waits for the window: its status rows, gauges and messages reach the window by queued
// calls, and it asks nothing. The window's thread handles its events while a phase runs.
class GenerationRun {
 public:
  // What a test may do in the worker when a status row starts (slow the run down, drop a connection).
  using Hook = std::function<void(Tdm& dm, const QString& step)>;

  // `window` receives the status rows, the gauges and the texts; its choices are read when the run starts.
  // `windowGenerator` is the window's generator: it checks the inputs and lends the worker's generator its file
  // opener and decimal separator; `reports` (may be null) shows the reports.
  GenerationRun(TTela& window, QObject* windowContext, TdmGeradorBimestral& windowGenerator,
                    RelatoriosGeracao* reports, Hook hook = {});
  ~GenerationRun();
  GenerationRun(const GenerationRun&) = delete;
  GenerationRun& operator=(const GenerationRun&) = delete;

  // Runs the input check and the run, returning when the run has ended however it ended. What the run
  // threw is rethrown here (os::Interrupted by the user after cancel()).
  void execute();
  // From the window's thread while a phase runs ("Cancelar"): the run stops at its next step, the statement
  // the engine runs breaks off, the unfinished file goes and the installation is free again.
  void cancel();

 private:
  class WindowView;
  class Worker;
  void abandon();  // the window's thread stopped waiting for the run: nothing more is shown

  TTela& window_;
  QObject* windowContext_;
  TdmGeradorBimestral& windowGenerator_;
  Hook hook_;
  std::atomic<bool> abandoned_{false};  // the window's thread stopped waiting: show nothing more
  std::unique_ptr<RelatoriosGeracao> reports_;
  std::unique_ptr<ui::UserInterface> workerPort_;  // the worker's
  std::unique_ptr<ui::UserInterface> silentPort_;
  std::optional<ui::ScopedThreadPort> silenced_;  // the window's own steps once abandoned
  std::mutex mutex_;                                // guards the worker's stop request
  os::StopRequest* request_ = nullptr;
  bool cancelled_ = false;
};
