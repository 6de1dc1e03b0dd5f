// The database's own cost, the yardstick for the other benchmarks: opening the database context and
// reading DESPESA_NIVEL for a whole year on the demo installation, per movement row.
//
//   bench_contexto [scale ...]        default: 1 10
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <limits>

#include "data/Configuracao.h"
#include "data/Tdm.h"
#include "db/SuiteDatabases.h"
#include "platform/db/Firebird.h"
#include "platform/ui/UserInterface.h"

// Each scale on the command line gets a fresh demo installation, three rounds, and one printed row
// with the best time of each measurement.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QList<int> escalas;
  // Each argument goes through toInt, so an argument that is not a number becomes scale 0.
  for (int i = 1; i < argc; ++i) escalas << QString(argv[i]).toInt();
  if (escalas.isEmpty()) escalas = {1, 10};
  // Scripted user interface installed as the port for the whole run.
  ui::ScriptedUserInterface tela;
  ui::ScopedPort port(&tela);

  std::printf("%-6s %12s %12s %14s %16s %16s\n", "escala", "contexto_ms", "despesa_ms", "movimentos",
              "linhas_despesa", "us_por_movimento");
  for (int escala : escalas) {
    QTemporaryDir dir;
    config::setProgramFolder(suite::createDemoInstallation(dir.path() + "/demo", {escala, 2018, true}));
    // Both start at the largest qint64 so that std::min keeps the fastest of the three rounds.
    qint64 contexto = std::numeric_limits<qint64>::max(), despesa = contexto;
    long long movimentos = 0, linhas = 0;
    for (int rodada = 0; rodada < 3; ++rodada) {
      QElapsedTimer timer;
      timer.start();
      Tdm dm;
      // Only constructing Tdm, which opens the database context, is timed here.
      contexto = std::min(contexto, timer.nsecsElapsed());

      // The four movement tables are counted in one statement; RDB$DATABASE supplies the single
      // row.
      QSqlQuery total = fb::exec(dm.Conexao(),
                                 "SELECT (SELECT COUNT(*) FROM DESALD) + (SELECT COUNT(*) FROM DESPES) + "
                                 "(SELECT COUNT(*) FROM DESLIQ) + (SELECT COUNT(*) FROM DESPAG) FROM RDB$DATABASE");
      total.next();
      movimentos = total.value(0).toLongLong();
      total.finish();

      // Restarted so that the counting query stays out of despesa_ms.
      timer.restart();
      QSqlQuery q(dm.Conexao());
      q.setForwardOnly(true);
      q.exec("SELECT * FROM DESPESA_NIVEL('01.01.2018', '31.12.2018')");
      linhas = 0;
      while (q.next()) {
        ++linhas;
        for (int c = 0; c < 17; ++c) (void)q.value(c);
      }
      despesa = std::min(despesa, timer.nsecsElapsed());
    }
    std::printf("%-6d %12.1f %12.1f %14lld %16lld %16.2f\n", escala, contexto / 1e6, despesa / 1e6, movimentos, linhas,
                despesa / 1e3 / double(std::max(1LL, movimentos)));
    // Cleared before the temporary directory holding the installation is removed.
    config::setProgramFolder({});
  }
  return 0;
}
