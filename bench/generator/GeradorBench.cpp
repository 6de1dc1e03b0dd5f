// A bimester-6 run on the demo installation at several scales (budget records, movements and SIOPE
// accounts all grow with it), measured against the literal statement sequence the generator ran first
// (one query per expense query and per account), executed bare in the same process: forward-only,
// every value fetched, nothing kept. Prints both statement counts and the peak memory of a run with the
// run's own plan and with the literal one (the generator as it read before).
//
//   bench_generator [scale ...]        default: 1 10 50
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <functional>

#include "LiteralPlan.h"
#include "data/Configuracao.h"
#include "data/Tdm.h"
#include "db/SuiteAccount.h"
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

// Forgets the process's peak resident memory, so that the next reading is the peak of what follows.
void esqueceMemoriaPico() {
  QFile f("/proc/self/clear_refs");
  if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// Runs the statements again, bare: prepared, bound, every row and value fetched, nothing kept.
qint64 executaPuro(const QList<fb::Statement>& statements, const std::function<QSqlDatabase(const QString&)>& conexao) {
  QElapsedTimer timer;
  timer.start();
  for (const fb::Statement& s : statements) {
    QSqlQuery q(conexao(s.connection));
    q.setForwardOnly(true);
    q.prepare(s.sql);
    for (int i = 0; i < s.values.size(); ++i) q.bindValue(i, s.values[i]);
    for (auto it = s.namedValues.begin(); it != s.namedValues.end(); ++it) q.bindValue(it.key(), it.value());
    if (!q.exec()) {
      std::fprintf(stderr, "falhou: %s\n", qPrintable(s.sql.left(120)));
      continue;
    }
    const int columns = q.record().count();
    while (q.next())
      for (int c = 0; c < columns; ++c) (void)q.value(c);
  }
  return timer.nsecsElapsed();
}

struct Rodada {
  qint64 ns = 0;
  QList<fb::Statement> comandos;
  double picoMb = 0;
  QByteArray arquivo;  // the SIOPE file it wrote
};

Rodada roda(TdmGeradorBimestral& gerador, TelaMuda& tela, bool literal) {
  Rodada r;
  gerador.setReadingPlan(literal ? LiteralPlan::factory() : TdmGeradorBimestral::PlanFactory());
  esqueceMemoriaPico();
  fb::setStatementObserver([&](const fb::Statement& s) { r.comandos << s; });
  QElapsedTimer timer;
  timer.start();
  const bool ok = gerador.VERIFICA_TELA(tela) && gerador.GERA_ARQUIVO(tela);
  r.ns = timer.nsecsElapsed();
  fb::setStatementObserver({});
  r.picoMb = memoriaKb("VmHWM:") / 1024.0;
  QFile arquivo(tela.caminho);
  if (arquivo.open(QIODevice::ReadOnly)) r.arquivo = arquivo.readAll();
  if (!ok) {
    std::fprintf(stderr, "a geração não terminou\n");
    std::exit(1);
  }
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QList<int> escalas;
  for (int i = 1; i < argc; ++i) escalas << QString(argv[i]).toInt();
  if (escalas.isEmpty()) escalas = {1, 10, 50};

  ui::ScriptedUserInterface tela;  // every question answered No, nothing shown
  ui::ScopedPort port(&tela);
  std::printf("%-6s %8s %11s %11s %7s %9s %9s %9s %9s %7s\n", "escala", "contas", "geracao_ms", "literal_ms",
              "razao", "cmd_novo", "cmd_lit", "pico_MB", "pico_litMB", "iguais");
  for (int escala : escalas) {
    QTemporaryDir dir;
    suite::DemoOptions opcoes{escala, 2018, true};
    opcoes.accounts = std::min(escala, 90);
    const QString prog = suite::createDemoInstallation(dir.path() + "/demo", opcoes);
    config::setProgramFolder(prog);
    {
      Tdm dm;
      QSqlDatabase seguinte = fb::open(
          fb::ConnectionSettings{suite::demoPaths(dir.path() + "/demo").following, suite::account(), {}},
          QStringLiteral("bench-seguinte"));
      const auto conexao = [&](const QString& nome) { return nome == dm.connectionName() ? dm.Conexao() : seguinte; };
      TdmGeradorBimestral gerador(dm);
      TelaMuda tela6;
      tela6.caminho = dir.path() + "/SIOPE.csv";
      // One warm-up run (first attachment, caches); the literal plan once through the generator (its
      // statements and its memory) and once bare; the run's own plan three times, the best kept: the
      // machine is shared, so a lone measurement says little.
      roda(gerador, tela6, false);
      const Rodada literal = roda(gerador, tela6, true);
      qint64 puro = executaPuro(literal.comandos, conexao);
      Rodada novo;
      for (int vez = 0; vez < 3; ++vez) {
        Rodada esta = roda(gerador, tela6, false);
        if (vez == 0 || esta.ns < novo.ns) novo = esta;
        if (vez == 0) puro = std::min(puro, executaPuro(literal.comandos, conexao));
      }
      int contas = 0;
      for (const fb::Statement& s : literal.comandos) contas += s.sql.contains("C.CONTA_SIOPE = ");
      std::printf("%-6d %8d %11.1f %11.1f %7.3f %9lld %9lld %9.1f %9.1f %7s\n", escala, contas, novo.ns / 1e6,
                  puro / 1e6, double(novo.ns) / double(puro), static_cast<long long>(novo.comandos.size()),
                  static_cast<long long>(literal.comandos.size()), novo.picoMb, literal.picoMb,
                  novo.arquivo == literal.arquivo && !novo.arquivo.isEmpty() ? "sim" : "NAO");
      std::fflush(stdout);
      seguinte = QSqlDatabase();
      fb::close(QStringLiteral("bench-seguinte"));
    }
    config::setProgramFolder({});
  }
  std::printf("razao = geração com o plano do programa / os comandos do plano literal executados puros "
              "(meta: <= 0.5 nas escalas 10 e 50)\n"
              "contas = consultas do orçamento seguinte por conta no plano literal; pico = memória residente "
              "máxima de uma geração (plano do programa / plano literal); iguais = os dois planos escreveram o "
              "mesmo arquivo, byte a byte\n");
  return 0;
}
