#pragma once
#include <QString>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>

#include "generator/TTela.h"

class QObject;
class RelatoriosGeracao;
class Tdm;
class TdmGeradorBimestral;

// A generation run off the window's thread, the way a row loader feeds a view: the worker opens its own
// database context and generator (a connection serves only the thread that opened it), reads the
// window's choices as they were at the start, and sends the status rows and the gauges to the window
// by queued calls. The boxes and windows the run asks for, and its reports, are shown on the window's
// thread while the worker waits for the answer.
class ExecucaoDaGeracao {
 public:
  // What a test may do in the worker when a status row starts (slow the run down, drop a connection).
  using Gancho = std::function<void(Tdm& dm, const QString& etapa)>;

  // `janela` receives the status rows, the gauges and the texts; its choices are read now.
  // `ajustes` lends its file opener and decimal separator; `relatorios` (may be null) shows the reports.
  ExecucaoDaGeracao(TTela& janela, QObject* contextoDaJanela, const TdmGeradorBimestral& ajustes,
                    RelatoriosGeracao* relatorios, Gancho gancho = {});
  ~ExecucaoDaGeracao();
  ExecucaoDaGeracao(const ExecucaoDaGeracao&) = delete;
  ExecucaoDaGeracao& operator=(const ExecucaoDaGeracao&) = delete;

  // Runs the input check and the run, returning when the run has ended however it ended; the window's
  // thread goes on handling its events meanwhile. What the run threw is rethrown here.
  void executa();

 private:
  class Tela;
  class Porta;
  class Relatorios;
  void trabalho();

  std::unique_ptr<Tela> tela_;
  std::unique_ptr<Porta> porta_;
  std::unique_ptr<Relatorios> relatorios_;
  const TdmGeradorBimestral& ajustes_;
  Gancho gancho_;
  std::atomic<bool> abandonada_{false};  // the window's thread stopped waiting: answer nothing more
  std::exception_ptr erro_;
};
