// A capital-sized municipality: the real siope-gerador run as a child process on demo installations of
// several scales, each command's wall time and peak resident memory (the child's own, from wait4) beside
// the database's own time for what the command must read, measured the same way in one run:
//
// - gerar --bimestre 6 against the floor: each period of each database read once, bare (DESPESA_NIVEL
//   and RECEITA_NIVEL for the year on the exercise and on the following exercise), goal <= 1.3x;
// - relatorio receita --agrupar N1,N2,N3 and relatorio despesa --agrupar funcao,subfuncao (PDF) against
//   their own query run bare (the statements the report runs, every row and value fetched), goal <= 1.3x;
// - for gerar, both reports, automatic relating (receita and despesa) and verificar: the cost at the
//   largest scale over the cost at the one a quarter of its size (goal <= 4.5 for 800 against 200), and
//   the peak memory of gerar and both reports (goal <= 200 MB at scale 800).
//
// Every measurement is the best of the rounds (the rounds go through every scale and command in turn, so
// that a busy spell of the shared machine falls on all of them alike); the machine's load is printed.
//
//   bench_escala [--rodadas K] N:DIR ...   e.g. 50:/tmp/demo-50 200:/tmp/demo-200 800:/tmp/demo-800
//
// A DIR without a demo installation gets one of scale N (siope-gerador demo DIR --escala N). The bench
// runs itself as a child for the bare statements: bench_escala --piso|--consulta-receita|--consulta-despesa DIR.
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMap>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "data/Configuracao.h"
#include "data/Tdm.h"
#include "db/SuiteAccount.h"
#include "db/SuiteDatabases.h"
#include "platform/db/Firebird.h"
#include "platform/ui/UserInterface.h"
#include "reports/ComparativoReceita.h"
#include "reports/ConsultaDespesa.h"
#include "reports/FiltroDespesa.h"

namespace {

const QString kInicio = QStringLiteral("01/01/2018");
const QString kFim = QStringLiteral("31/12/2018");

// ---- the bare statements (run in a child of their own, as the commands are)

// Executes a statement and fetches every row and value, keeping nothing; the rows read.
qint64 executaPuro(QSqlDatabase db, const QString& sql, const QVariantList& valores) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  if (!q.prepare(sql)) {
    std::fprintf(stderr, "falhou: %s\n", qPrintable(sql.left(160)));
    std::exit(3);
  }
  for (int i = 0; i < valores.size(); ++i) q.bindValue(i, valores[i]);
  if (!q.exec()) {
    std::fprintf(stderr, "falhou: %s\n", qPrintable(sql.left(160)));
    std::exit(3);
  }
  qint64 linhas = 0;
  const int colunas = q.record().count();
  while (q.next()) {
    ++linhas;
    for (int c = 0; c < colunas; ++c) (void)q.value(c);
  }
  return linhas;
}

QDate dia(const QString& ddmmyyyy) { return QDate::fromString(ddmmyyyy, QStringLiteral("dd/MM/yyyy")); }

// The floor of a bimester-6 run: the year's DESPESA_NIVEL and RECEITA_NIVEL on the exercise and on the
// following exercise, each once.
int piso(const QString& dir) {
  const suite::DemoPaths p = suite::demoPaths(dir);
  const QVariantList periodo{dia(kInicio), dia(kFim)};
  for (const QString& base : {p.exercise, p.following}) {
    const QString nome = QStringLiteral("piso-") + QFileInfo(base).baseName();
    {
      QSqlDatabase db = fb::open(fb::ConnectionSettings{base, suite::account(), {}}, nome);
      db.transaction();
      executaPuro(db, QStringLiteral("SELECT * FROM DESPESA_NIVEL(?, ?)"), periodo);
      executaPuro(db, QStringLiteral("SELECT * FROM RECEITA_NIVEL(?, ?)"), periodo);
      db.rollback();
    }
    fb::close(nome);
  }
  return 0;
}

// The revenue comparative's own query, with the filter the command line builds for the whole municipality.
int consultaReceita(const QString& dir) {
  config::setProgramFolder(suite::demoPaths(dir).prog);
  Tdm dm;
  relatorios::ComparativoReceita receita(dm);
  relatorios::EscolhasReceita e;
  e.dataInicial = kInicio;
  e.dataFinal = kFim;
  const relatorios::FiltroSql f = receita.filtro(e, QString());
  QVariantList valores{dia(kInicio), dia(kFim)};
  valores += f.valores;
  executaPuro(dm.Conexao(), relatorios::ComparativoReceita::textoConsulta(f.texto), valores);
  return 0;
}

// The expense comparative's own statements, as the command line asks them for the whole municipality.
int consultaDespesa(const QString& dir) {
  config::setProgramFolder(suite::demoPaths(dir).prog);
  Tdm dm;
  filtrodespesa::Opcoes o;
  o.dataInicial = kInicio;
  o.dataFinal = kFim;
  const QString filtro = filtrodespesa::MontaFiltro(o, QString());
  const QVariantList periodo{dia(kInicio), dia(kFim)};
  for (const QString& sql : consultadespesa::textos(filtro)) executaPuro(dm.Conexao(), sql, periodo);
  return 0;
}

// ---- children

struct Medida {
  double segundos = std::numeric_limits<double>::infinity();
  double picoMb = 0;
  int status = -1;
};

// Runs a program with its output thrown away; wall time, peak resident memory and exit status.
Medida roda(const QString& programa, const QStringList& argumentos) {
  std::vector<QByteArray> partes{programa.toLocal8Bit()};
  for (const QString& a : argumentos) partes.push_back(a.toLocal8Bit());
  std::vector<char*> argv;
  for (QByteArray& p : partes) argv.push_back(p.data());
  argv.push_back(nullptr);
  QElapsedTimer timer;
  timer.start();
  const pid_t pid = fork();
  if (pid == 0) {
    const int nada = open("/dev/null", O_WRONLY);
    dup2(nada, 1);
    dup2(nada, 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  Medida m;
  int status = 0;
  struct rusage uso {};
  if (pid < 0 || wait4(pid, &status, 0, &uso) < 0) return m;
  m.segundos = timer.nsecsElapsed() / 1e9;
  m.picoMb = uso.ru_maxrss / 1024.0;
  m.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return m;
}

QString carga() {
  QFile f(QStringLiteral("/proc/loadavg"));
  return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(' ', 0, 2) : QStringLiteral("?");
}

struct Item {
  QString nome;
  QString base;  // the item it is measured against; empty: none
  double meta = 0;
  bool gerador = true;  // siope-gerador; false: this bench in one of its modes
  std::function<QStringList(const QString& dir, const QString& saida)> argumentos;
};

}  // namespace

int main(int argc, char** argv) {
  // The bare statements: a child mode of its own.
  if (argc == 3 && QByteArray(argv[1]).startsWith("--")) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ui::ScriptedUserInterface tela;
    ui::ScopedPort port(&tela);
    const QString modo = QString::fromLatin1(argv[1]), dir = QString::fromLocal8Bit(argv[2]);
    if (modo == QLatin1String("--piso")) return piso(dir);
    if (modo == QLatin1String("--consulta-receita")) return consultaReceita(dir);
    if (modo == QLatin1String("--consulta-despesa")) return consultaDespesa(dir);
    return 2;
  }

  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  int rodadas = 3;
  if (const qsizetype at = args.indexOf(QStringLiteral("--rodadas")); at >= 0 && at + 1 < args.size()) {
    rodadas = std::max(1, args.at(at + 1).toInt());
    args.remove(at, 2);
  }
  QList<QPair<int, QString>> demos;
  for (const QString& a : args) {
    const int escala = a.section(':', 0, 0).toInt();
    const QString dir = QFileInfo(a.section(':', 1)).absoluteFilePath();
    if (escala < 1 || dir.isEmpty()) {
      std::fprintf(stderr, "uso: bench_escala [--rodadas K] N:PASTA ...\n");
      return 2;
    }
    demos.append({escala, dir});
  }
  if (demos.isEmpty()) {
    std::fprintf(stderr, "uso: bench_escala [--rodadas K] N:PASTA ...\n");
    return 2;
  }

  const QString gerador = QStringLiteral(SIOPE_GERADOR);
  const QString proprio = QCoreApplication::applicationFilePath();
  qputenv("LANG", "pt_BR.UTF-8");
  qputenv("LC_ALL", "pt_BR.UTF-8");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

  for (const auto& [escala, dir] : demos) {
    if (QFileInfo::exists(suite::demoPaths(dir).ini)) continue;
    std::printf("criando a demonstração de escala %d em %s...\n", escala, qPrintable(dir));
    std::fflush(stdout);
    const Medida m = roda(gerador, {QStringLiteral("demo"), dir, QStringLiteral("--escala"), QString::number(escala)});
    if (m.status != 0) {
      std::fprintf(stderr, "a demonstração não foi criada (status %d)\n", m.status);
      return 1;
    }
  }

  QTemporaryDir saidas;
  const auto prog = [](const QString& dir) { return suite::demoPaths(dir).prog; };
  const QList<Item> itens = {
      {QStringLiteral("piso"), {}, 0, false, [](const QString& d, const QString&) { return QStringList{"--piso", d}; }},
      {QStringLiteral("gerar"), QStringLiteral("piso"), 1.3, true,
       [&](const QString& d, const QString& s) {
         return QStringList{"gerar", "--pasta-ini", prog(d), "--bimestre", "6", "--saida", s + "/SIOPE.csv"};
       }},
      {QStringLiteral("consulta receita"), {}, 0, false,
       [](const QString& d, const QString&) { return QStringList{"--consulta-receita", d}; }},
      {QStringLiteral("relatorio receita"), QStringLiteral("consulta receita"), 1.3, true,
       [&](const QString& d, const QString& s) {
         return QStringList{"relatorio", "receita", "--pasta-ini", prog(d), "--de", kInicio, "--ate", kFim,
                            "--agrupar", "N1,N2,N3", "--pdf", s + "/RECEITA.pdf"};
       }},
      {QStringLiteral("consulta despesa"), {}, 0, false,
       [](const QString& d, const QString&) { return QStringList{"--consulta-despesa", d}; }},
      {QStringLiteral("relatorio despesa"), QStringLiteral("consulta despesa"), 1.3, true,
       [&](const QString& d, const QString& s) {
         return QStringList{"relatorio", "despesa", "--pasta-ini", prog(d), "--de", kInicio, "--ate", kFim,
                            "--agrupar", "funcao,subfuncao", "--pdf", s + "/DESPESA.pdf"};
       }},
      {QStringLiteral("relacionar receita"), {}, 0, true,
       [&](const QString& d, const QString&) {
         return QStringList{"relacionar", "receita", "--pasta-ini", prog(d), "--automatico"};
       }},
      {QStringLiteral("relacionar despesa"), {}, 0, true,
       [&](const QString& d, const QString&) {
         return QStringList{"relacionar", "despesa", "--pasta-ini", prog(d), "--automatico"};
       }},
      {QStringLiteral("verificar"), {}, 0, true,
       [&](const QString& d, const QString&) {
         return QStringList{"verificar", "--pasta-ini", prog(d), "--bimestre", "6"};
       }},
  };

  std::printf("carga no início: %s; %d rodadas; a melhor de cada medida\n", qPrintable(carga()), rodadas);
  std::fflush(stdout);
  QMap<QPair<int, QString>, Medida> melhor;
  for (int rodada = 0; rodada < rodadas; ++rodada) {
    for (const auto& [escala, dir] : demos) {
      for (const Item& item : itens) {
        const Medida m = roda(item.gerador ? gerador : proprio, item.argumentos(dir, saidas.path()));
        Medida& b = melhor[{escala, item.nome}];
        if (m.status != 0 && !(item.nome == QLatin1String("verificar") && m.status == 1))
          std::fprintf(stderr, "escala %d, %s: status %d\n", escala, qPrintable(item.nome), m.status);
        b.picoMb = std::max(b.picoMb, m.picoMb);
        b.status = m.status;
        b.segundos = std::min(b.segundos, m.segundos);
      }
    }
  }

  std::printf("\n%-7s %-20s %9s %9s   %-17s %9s %7s %s\n", "escala", "comando", "tempo_s", "pico_MB", "comparado a",
              "base_s", "razao", "meta");
  for (const auto& [escala, dir] : demos) {
    for (const Item& item : itens) {
      const Medida& m = melhor[{escala, item.nome}];
      if (item.base.isEmpty()) {
        std::printf("%-7d %-20s %9.2f %9.1f\n", escala, qPrintable(item.nome), m.segundos, m.picoMb);
        continue;
      }
      const Medida& b = melhor[{escala, item.base}];
      const double razao = m.segundos / b.segundos;
      std::printf("%-7d %-20s %9.2f %9.1f   %-17s %9.2f %7.2f <= %.1f %s\n", escala, qPrintable(item.nome),
                  m.segundos, m.picoMb, qPrintable(item.base), b.segundos, razao, item.meta,
                  razao <= item.meta ? "sim" : "NAO");
    }
  }

  // Linear cost: each scale against the one a quarter of its size, when the run has both.
  bool cabecalho = false;
  for (const auto& [escala, dir] : demos) {
    const int quarto = escala / 4;
    if (escala % 4 != 0 || !melhor.contains({quarto, QStringLiteral("gerar")})) continue;
    if (!cabecalho) {
      std::printf("\ncusto com 4x os dados (meta <= 4.5) e memória (meta <= 200 MB na escala 800):\n");
      cabecalho = true;
    }
    for (const char* nome : {"gerar", "relatorio receita", "relatorio despesa", "relacionar receita",
                             "relacionar despesa", "verificar"}) {
      const Medida& grande = melhor[{escala, QString::fromLatin1(nome)}];
      const Medida& pequeno = melhor[{quarto, QString::fromLatin1(nome)}];
      const double razao = grande.segundos / pequeno.segundos;
      const bool memoriaConta = QByteArray(nome) == "gerar" || QByteArray(nome).startsWith("relatorio");
      std::printf("%-20s %4d/%-4d %7.2f %s", nome, escala, quarto, razao, razao <= 4.5 ? "sim" : "NAO");
      if (memoriaConta)
        std::printf("   pico %6.1f MB %s", grande.picoMb, escala != 800 || grande.picoMb <= 200 ? "sim" : "NAO");
      std::printf("\n");
    }
  }
  // The three goals side by side, one column per scale: the run against the database's own time, the cost
  // against the scale a quarter of the size, and the peak memory.
  const auto coluna = [&](const std::function<QString(int escala)>& celula) {
    QString linha;
    for (const auto& [escala, dir] : demos) linha += celula(escala).rightJustified(12);
    return linha;
  };
  const auto razaoDe = [&](int escala, const QString& item, const QString& base) {
    if (!melhor.contains({escala, base})) return QStringLiteral("-");
    return QString::number(melhor[{escala, item}].segundos / melhor[{escala, base}].segundos, 'f', 2);
  };
  std::printf("\nlado a lado %-36s%s   meta\n", "", qPrintable(coluna([](int e) { return QStringLiteral("escala %1").arg(e); })));
  const struct {
    const char* texto;
    const char* item;
    const char* base;
  } razoes[] = {{"gerar / piso do banco", "gerar", "piso"},
                {"relatorio receita / sua consulta", "relatorio receita", "consulta receita"},
                {"relatorio despesa / sua consulta", "relatorio despesa", "consulta despesa"}};
  for (const auto& r : razoes)
    std::printf("  %-46s%s   <= 1.3\n", r.texto,
                qPrintable(coluna([&](int e) { return razaoDe(e, QString::fromLatin1(r.item), QString::fromLatin1(r.base)); })));
  for (const char* nome : {"gerar", "relatorio receita", "relatorio despesa", "relacionar receita", "relacionar despesa",
                           "verificar"})
    std::printf("  %-46s%s   <= 4.5\n", qPrintable(QStringLiteral("%1, escala / escala de 1/4").arg(nome)),
                qPrintable(coluna([&](int e) {
                  if (e % 4 != 0 || !melhor.contains({e / 4, QString::fromLatin1(nome)})) return QStringLiteral("-");
                  return QString::number(
                      melhor[{e, QString::fromLatin1(nome)}].segundos / melhor[{e / 4, QString::fromLatin1(nome)}].segundos,
                      'f', 2);
                })));
  for (const char* nome : {"gerar", "relatorio receita", "relatorio despesa"})
    std::printf("  %-46s%s   <= 200 na escala 800\n", qPrintable(QStringLiteral("%1, pico de memória (MB)").arg(nome)),
                qPrintable(coluna([&](int e) { return QString::number(melhor[{e, QString::fromLatin1(nome)}].picoMb, 'f', 0); })));
  std::printf("\ncarga no fim: %s\n", qPrintable(carga()));
  return 0;
}
