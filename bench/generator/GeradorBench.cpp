// A bimester-6 run on the demo installation at several scales, measured against the same SQL statements
// executed bare (forward-only, every value fetched) in the same process: the ratio is what the program
// adds to what the database must do anyway. Also prints where the run's time goes and the peak memory.
//
//   bench_generator [scale ...]        default: 1 10 50
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>
#include <limits>

#include "data/Configuracao.h"
#include "data/Tdm.h"
#include "db/SuiteDatabases.h"
#include "generator/TdmGeradorBimestral.h"
#include "platform/db/Firebird.h"
#include "platform/ui/UserInterface.h"

namespace {

class TelaMuda : public TTela {
 public:
  QString caminho;
  QString PEGA_TEXTO(const QString& c) const override {
    if (c == "edCaminho") return caminho;
    if (c == "cboReferencia") return QStringLiteral("6º Bimestre (Novembro - Dezembro)");
    return {};
  }
  int PEGA_INDEX(const QString&) const override { return 5; }
  bool MARCADO(const QString& c) const override { return c != "chImprimir"; }
  void TEXTO(const QString&, const QString&) override {}
  void FOCO(const QString&) override {}
  int statusAdiciona(const QString&, int) override { return 0; }
  void statusImagem(int, int) override {}
  void statusConclui(int, int, const QString&) override {}
  void gauge(Gauge, int, int) override {}
};

long memoriaKb(const char* chave) {
  QFile f("/proc/self/status");
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(chave)) return line.mid(qstrlen(chave)).trimmed().split(' ').first().toLong();
  return 0;
}

// Runs the statements again, bare: prepared, bound, every row and value fetched, nothing kept.
qint64 executaPuro(const QList<fb::Statement>& statements, qint64* rows) {
  QElapsedTimer timer;
  timer.start();
  *rows = 0;
  for (const fb::Statement& s : statements) {
    QSqlQuery q(QSqlDatabase::database(s.connection, false));
    q.setForwardOnly(true);
    q.prepare(s.sql);
    for (int i = 0; i < s.values.size(); ++i) q.bindValue(i, s.values[i]);
    for (auto it = s.namedValues.begin(); it != s.namedValues.end(); ++it) q.bindValue(it.key(), it.value());
    if (!q.exec()) continue;
    const int columns = q.record().count();
    while (q.next()) {
      ++*rows;
      for (int c = 0; c < columns; ++c) (void)q.value(c);
    }
  }
  return timer.nsecsElapsed();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QList<int> escalas;
  for (int i = 1; i < argc; ++i) escalas << QString(argv[i]).toInt();
  if (escalas.isEmpty()) escalas = {1, 10, 50};

  ui::ScriptedUserInterface tela;  // every question answered No, nothing shown
  ui::ScopedPort port(&tela);
  std::printf("%-6s %10s %10s %8s %8s %12s %10s\n", "escala", "geracao_ms", "puro_ms", "razao", "comandos",
              "linhas_sql", "pico_MB");
  for (int escala : escalas) {
    QTemporaryDir dir;
    const QString prog = suite::createDemoInstallation(dir.path() + "/demo", {escala, 2018, true});
    config::setProgramFolder(prog);
    const long antes = memoriaKb("VmRSS:");

    QList<fb::Statement> statements;
    qint64 geracao = 0;
    {
      Tdm dm;
      TdmGeradorBimestral gerador(dm);
      TelaMuda tela6;
      tela6.caminho = dir.path() + "/SIOPE.csv";
      // One warm-up run (first attachment, caches), then runs and bare passes taken in turn, the best of
      // each kept: the machine is shared, so a lone measurement says little.
      gerador.GERA_ARQUIVO(tela6);
      qint64 puro = std::numeric_limits<qint64>::max();
      qint64 linhas = 0;
      for (int rodada = 0; rodada < 3; ++rodada) {
        statements.clear();
        fb::setStatementObserver([&](const fb::Statement& s) { statements << s; });
        QElapsedTimer timer;
        timer.start();
        const bool ok = gerador.VERIFICA_TELA(tela6) && gerador.GERA_ARQUIVO(tela6);
        const qint64 esta = timer.nsecsElapsed();
        fb::setStatementObserver({});
        if (!ok) {
          std::fprintf(stderr, "a geração não terminou na escala %d\n", escala);
          return 1;
        }
        geracao = rodada == 0 ? esta : std::min(geracao, esta);
        puro = std::min(puro, executaPuro(statements, &linhas));
      }
      std::printf("%-6d %10.1f %10.1f %8.3f %8lld %12lld %10.1f\n", escala, geracao / 1e6, puro / 1e6,
                  double(geracao) / double(puro), static_cast<long long>(statements.size()),
                  static_cast<long long>(linhas), memoriaKb("VmHWM:") / 1024.0);
      std::fflush(stdout);
    }
    (void)antes;
    config::setProgramFolder({});
  }
  std::printf("razao = tempo da geração / tempo dos mesmos comandos SQL executados puros (meta: <= 1.10)\n");
  return 0;
}
