// How long the generation window's thread goes without handling its events during a 6th-bimester run
// on the demo municipality, per scale (default 50): the run in its worker thread, as the window makes it,
// beside the same run on the window's own thread letting the window repaint between steps, as it was made
// before. A 1 ms timer on the window's thread gives the longest gap between two of its firings.
//   bench_janela [ESCALA...]
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "app/TfrmGerarBimestral.h"
#include "data/Configuracao.h"
#include "data/Tdm.h"
#include "db/SuiteDatabases.h"
#include "generator/TdmGeradorBimestral.h"
#include "platform/ui/UserInterface.h"

namespace {

// The longest time the window's thread left its timer waiting while `corrida` ran, and how long it ran.
struct Pausa {
  double maiorMs = 0;
  double totalMs = 0;
};

template <typename F>
Pausa mede(F corrida) {
  QElapsedTimer relogio, total;
  qint64 maior = 0;
  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer);
  timer.setInterval(1);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    maior = std::max(maior, relogio.nsecsElapsed());
    relogio.restart();
  });
  total.start();
  relogio.start();
  timer.start();
  corrida();
  maior = std::max(maior, relogio.nsecsElapsed());
  timer.stop();
  return {maior / 1e6, total.nsecsElapsed() / 1e6};
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QList<int> escalas;
  for (int i = 1; i < argc; ++i) escalas << QString(argv[i]).toInt();
  if (escalas.isEmpty()) escalas = {50};

  std::printf("%-6s %14s %16s %18s %8s\n", "escala", "execucao_ms", "pausa_worker_ms", "pausa_mesma_ms", "razao");
  for (int escala : escalas) {
    QTemporaryDir dir;
    config::setProgramFolder(suite::createDemoInstallation(dir.path() + "/demo", {escala, 2018, true}));
    ui::ScriptedUserInterface mudo;  // answers No to the offers of reports
    ui::ScopedPort porta(&mudo);
    {
      Tdm dm;
      TfrmGerarBimestral janela(dm);
      janela.show();
      janela.cboReferencia->setCurrentIndex(5);
      janela.edCaminho->setText(dir.path() + "/SIOPE.csv");

      const Pausa worker = mede([&] { janela.btnGeraArqClick(); });
      TdmGeradorBimestral gerador(dm);
      const Pausa mesma = mede([&] { gerador.VERIFICA_TELA(janela) && gerador.GERA_ARQUIVO(janela); });
      std::printf("%-6d %14.1f %16.1f %18.1f %8.3f\n", escala, worker.totalMs, worker.maiorMs, mesma.maiorMs,
                  worker.maiorMs / mesma.maiorMs);
      std::fflush(stdout);
    }
    config::setProgramFolder({});
  }
  return 0;
}
