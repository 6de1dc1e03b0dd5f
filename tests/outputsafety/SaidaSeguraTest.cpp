// A generation run never leaves a wrong, partial or destroyed file: siope-gerador run as a user runs it,
// against the fixture municipality, with real signals, a real full disk and two real processes.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

#include "Municipio.h"
#include "platform/db/Firebird.h"

namespace {

struct Resultado {
  bool normal = false;  // ended by exit(), not killed by a signal
  int status = -1;
  QString out, err;
};

QByteArray le(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void grava(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// The files of a folder, hidden ones (temporaries) included.
QStringList arquivos(const QString& pasta) {
  return QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

const QByteArray kAnterior = "V;1;1;ARQUIVO ANTERIOR;0.00;0.00;0.00\r\n";

// The fixture municipality with its databases closed in this process: the program opens them itself.
class Saida : public ::testing::Test {
 public:
  Saida() {
    ::umask(022);
    municipio = std::make_unique<Municipio>(inst);
    municipio->receitas2018();
    municipio->despesas2018();
    municipio->orcamento2019();
    municipio->listasSiope();
    const QStringList conexoes = {municipio->atual.connectionName(), municipio->seguinte.connectionName()};
    municipio->atual = municipio->seguinte = QSqlDatabase();
    for (const QString& conexao : conexoes) fb::close(conexao);
    pasta = inst.root() + "saida/";
    QDir().mkpath(pasta);
    alvo = pasta + "SIOPE.csv";
  }

  QStringList argumentos(const QString& saida, const QStringList& extra = {}) const {
    return QStringList{"gerar", "--pasta-ini", inst.progFolder(), "--bimestre", "1", "--saida", saida} + extra;
  }

  void inicia(QProcess& p, const QStringList& args) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "C");  // the system's words in English, "." as decimal separator
    p.setProcessEnvironment(env);
    p.start(SIOPE_GERADOR, args);
    ASSERT_TRUE(p.waitForStarted(10000));
  }

  static Resultado termina(QProcess& p, int ms = 120000) {
    Resultado r;
    if (!p.waitForFinished(ms)) {
      p.kill();
      p.waitForFinished();
      r.err = "(did not end)";
      return r;
    }
    r.normal = p.exitStatus() == QProcess::NormalExit;
    r.status = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err += QString::fromUtf8(p.readAllStandardError());
    return r;
  }

  Resultado roda(const QStringList& args) const {
    QProcess p;
    inicia(p, args);
    return termina(p);
  }

  // The file of an undisturbed run, made once per test where a test compares with it.
  QByteArray referencia() {
    const QString caminho = inst.root() + "REFERENCIA.csv";
    const Resultado r = roda(argumentos(caminho));
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    return le(caminho);
  }

  TestInstallation inst;
  std::unique_ptr<Municipio> municipio;
  QString pasta, alvo;
};

std::string mostra(const Resultado& r) { return (r.out + "\n" + r.err).toStdString(); }

// ---- 1. The output path never destroys what it names.

TEST_F(Saida, NamesThatHoldSomethingElseAreRefusedBeforeAnythingIsWritten) {
  // A first run leaves the settings file and the work documents in the data folder.
  ASSERT_EQ(roda(argumentos(alvo)).status, 0);
  const QString dados = inst.baseFolder() + "ARQ2018/";
  QDir().mkpath(pasta + "pasta");
  QFile::link(inst.progFolder() + "QUAX.INI", pasta + "atalho.csv");
  struct Caso {
    QString nome, caminho;
  };
  QList<Caso> casos = {{"exercise database", dados + "QUAX2018.FDB"},
                       {"configuration", inst.progFolder() + "QUAX.INI"},
                       {"link to the configuration", pasta + "atalho.csv"},
                       {"TABDEF code list", inst.tabdefFolder() + "SIOPE_RECEITA_2016.XML"},
                       {"settings file", dados + "SIOPEQUAX.INI"},
                       {"work document", dados + "IMPORTAR_RECEITA_SIOPE.XML"},
                       {"folder", pasta + "pasta"}};
  if (QFileInfo("/dev/full").exists()) casos.append(Caso{"device", "/dev/full"});
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome.toStdString());
    const QFileInfo antes(caso.caminho);
    ASSERT_TRUE(antes.exists());
    const QByteArray bytes = antes.isFile() ? le(caso.caminho) : QByteArray();
    const Resultado r = roda(argumentos(caso.caminho));
    EXPECT_TRUE(r.normal);
    EXPECT_EQ(r.status, 2) << mostra(r);
    EXPECT_TRUE(r.err.contains("não pode") && r.err.contains("Escolha outro nome")) << mostra(r);
    const QFileInfo depois(caso.caminho);
    EXPECT_EQ(depois.isFile(), antes.isFile());
    EXPECT_EQ(depois.isDir(), antes.isDir());
    if (antes.isFile()) EXPECT_EQ(le(caso.caminho), bytes);
  }
  EXPECT_TRUE(QFileInfo("/dev/full").exists() == false || !QFileInfo("/dev/full").isFile());
}

// ---- 2. and 7. A run that fails leaves the previous file whole; the message says what the system said.

TEST_F(Saida, SuccessReplacesThePreviousFileWithOrdinaryPermissions) {
  grava(alvo, kAnterior);
  QFile::setPermissions(alvo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  const Resultado r = roda(argumentos(alvo));
  ASSERT_EQ(r.status, 0) << mostra(r);
  EXPECT_TRUE(r.err.contains("Arquivos Gerados Com Sucesso!"));
  EXPECT_EQ(le(alvo), referencia());
  EXPECT_EQ(QFileInfo(alvo).permissions() & 0x0777,  // 0644 with the umask 022
            QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
  EXPECT_EQ(arquivos(pasta), QStringList({"SIOPE.csv"}));
}

// Runs the program on a small tmpfs of its own (mounted with `opcoes`, in a mount namespace of its own)
// that holds the previous file; with `encher` a filler then takes every block left. Prints the status,
// the files left and the previous file's bytes after the run.
Resultado rodaEmDisco(Saida& t, const QString& opcoes, bool encher) {
  const QString disco = t.inst.root() + "disco/";
  QDir().mkpath(disco);
  const QString script =
      "mount -t tmpfs -o size=64k tmpfs \"$1\" || exit 99; cd \"$1\"; "
      "printf 'V;1;1;ARQUIVO ANTERIOR;0.00;0.00;0.00\\r\\n' > SIOPE.csv; " +
      QString(encher ? "dd if=/dev/zero of=enche bs=4k 2>/dev/null; " : "") +
      (opcoes.isEmpty() ? QString() : "mount -o remount," + opcoes + " \"$1\" || exit 99; ") +
      "shift; \"$@\"; status=$?; echo; echo \"STATUS=$status\"; echo 'ARQUIVOS:'; ls -A; "
      "echo 'ANTERIOR:'; cat SIOPE.csv; exit 0";
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("LC_ALL", "C");
  p.setProcessEnvironment(env);
  // root keeps its rights over the database files only outside a user namespace
  p.start("unshare", QStringList{::geteuid() == 0 ? "-m" : "-rm", "sh", "-c", script, "sh", disco, SIOPE_GERADOR} +
                         t.argumentos(disco + "SIOPE.csv"));
  EXPECT_TRUE(p.waitForStarted());
  return Saida::termina(p);
}

struct Disco {
  const char* nome;
  const char* opcoes;
  bool encher;
  const char* sistema;              // the cause and what the system said, as the message must say them
  std::vector<const char*> sobram;  // the files left on the disk
};

class Discos : public Saida, public ::testing::WithParamInterface<Disco> {};

TEST_P(Discos, AFailingDiskKeepsThePreviousFileAndSaysWhy) {
  if (QStandardPaths::findExecutable("unshare").isEmpty()) GTEST_SKIP() << "no unshare";
  const Resultado r = rodaEmDisco(*this, GetParam().opcoes, GetParam().encher);
  if (r.status == 99 || r.err.contains("unshare:")) GTEST_SKIP() << "no tmpfs in a user namespace here: " << mostra(r);
  ASSERT_TRUE(r.out.contains("STATUS=")) << mostra(r);
  EXPECT_TRUE(r.out.contains("STATUS=3")) << mostra(r);  // a file error
  EXPECT_TRUE(r.err.contains(QString::fromUtf8(GetParam().sistema))) << mostra(r);  // the cause, the system's words
  EXPECT_FALSE(r.err.contains("Unknown error")) << mostra(r);
  EXPECT_FALSE(r.err.contains("em execução")) << "blames the SIOPE application: " << mostra(r);
  EXPECT_FALSE(r.err.contains("Arquivos Gerados Com Sucesso!"));
  EXPECT_TRUE(r.out.contains("ANTERIOR:\n" + QString::fromLatin1(kAnterior))) << mostra(r);
  QStringList sobram;
  for (const char* f : GetParam().sobram) sobram << f;
  EXPECT_EQ(r.out.section("ARQUIVOS:\n", 1).section("ANTERIOR:", 0, 0).split('\n', Qt::SkipEmptyParts), sobram)
      << mostra(r);
}

INSTANTIATE_TEST_SUITE_P(
    Falhas, Discos,
    ::testing::Values(Disco{"Full", "", true, "não há espaço livre no disco (No space left on device)",
                            {"SIOPE.INCOMPLETO.csv", "SIOPE.csv", "enche"}},
                      Disco{"ReadOnly", "ro", false, "o disco ou a pasta só permite leitura (Read-only file system)",
                            {"SIOPE.csv"}}),
    [](const auto& info) { return std::string(info.param.nome); });

// ---- 3. Two runs at once on one installation.

TEST_F(Saida, ASecondRunIsRefusedWhileTheFirstHoldsTheInstallation) {
  const QByteArray completo = referencia();
  const QString trava = inst.baseFolder() + "ARQ2018/SIOPEQUAX.LOCK";
  const auto segura = [&](QProcess& primeira) {
    // Wait until the first run holds the lock (its process number is in the file), then freeze it there.
    for (int i = 0; i < 4000; ++i) {
      if (le(trava).startsWith(QByteArray::number(primeira.processId()) + '\n')) return true;
      if (primeira.state() == QProcess::NotRunning) return false;
      QThread::msleep(2);
    }
    return false;
  };

  QProcess primeira;
  inicia(primeira, argumentos(alvo, {"--usuario", "ANA"}));
  ASSERT_TRUE(segura(primeira));
  ::kill(pid_t(primeira.processId()), SIGSTOP);
  const Resultado segunda = roda(argumentos(pasta + "OUTRO.csv", {"--usuario", "BETO"}));
  ::kill(pid_t(primeira.processId()), SIGCONT);
  EXPECT_EQ(segunda.status, 1) << mostra(segunda);
  EXPECT_TRUE(segunda.err.contains("Outra geração do SIOPE está em andamento")) << mostra(segunda);
  EXPECT_TRUE(segunda.err.contains("usuário ANA")) << mostra(segunda);
  EXPECT_TRUE(segunda.err.contains(QSysInfo::machineHostName())) << mostra(segunda);
  EXPECT_FALSE(QFile::exists(pasta + "OUTRO.csv"));
  const Resultado r = termina(primeira);
  EXPECT_EQ(r.status, 0) << mostra(r);
  EXPECT_EQ(le(alvo), completo);
  EXPECT_FALSE(QFile::exists(trava));  // released

  // A lock left by a process that died is no lock.
  QProcess morta;
  inicia(morta, argumentos(alvo));
  ASSERT_TRUE(segura(morta));
  ::kill(pid_t(morta.processId()), SIGKILL);
  morta.waitForFinished();
  ASSERT_TRUE(QFile::exists(trava));
  const Resultado depois = roda(argumentos(alvo));
  EXPECT_EQ(depois.status, 0) << mostra(depois);
  EXPECT_EQ(le(alvo), completo);
}

// ---- 4. Short files are never reported as success.

TEST_F(Saida, AMissingCodeListEndsTheRunAsIncomplete) {
  grava(alvo, kAnterior);
  QFile::remove(inst.tabdefFolder() + "SIOPE_DESPESA_2017.XML");
  const Resultado r = roda(argumentos(alvo));
  EXPECT_EQ(r.status, 1) << mostra(r);
  EXPECT_TRUE(r.err.contains("Arquivo de Parametro Não Encontrado!")) << mostra(r);
  EXPECT_TRUE(r.err.contains("SIOPE_DESPESA_2017.XML")) << mostra(r);
  EXPECT_FALSE(r.err.contains("Arquivos Gerados Com Sucesso!")) << mostra(r);
  EXPECT_EQ(le(alvo), kAnterior);
  EXPECT_TRUE(le(pasta + "SIOPE.INCOMPLETO.csv").startsWith("V;1;1;4.11.12.01.01.00;IPTU;"));
}

TEST_F(Saida, EntityCodesThatNameNoEntityAreRefused) {
  for (const QString& codigo : {"999", "0", "-1", "+1", "99999999999", "1 OR 1=1"}) {
    SCOPED_TRACE(codigo.toStdString());
    const Resultado r = roda(argumentos(alvo, {"--empresa", codigo}));
    EXPECT_EQ(r.status, 1) << mostra(r);
    EXPECT_TRUE(r.err.contains("Entidade Contábil")) << mostra(r);
    EXPECT_FALSE(QFile::exists(alvo));
  }
}

// ---- 6. SIGINT and SIGTERM at random points of 100 runs.

// Whether the process catches both signals itself yet (it has just been started).
bool capturaSinais(qint64 pid) {
  QFile status(QString("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& linha : status.readAll().split('\n')) {
    if (!linha.startsWith("SigCgt:")) continue;
    const quint64 mascara = linha.mid(7).trimmed().toULongLong(nullptr, 16);
    return (mascara & (1ull << (SIGINT - 1))) && (mascara & (1ull << (SIGTERM - 1)));
  }
  return false;
}

TEST_F(Saida, InterruptedRunsEndAsInterruptedAndLeaveThePreviousFile) {
  const QByteArray completo = referencia();
  // Starts a run and returns once it catches the signals (or has already ended): the moment both the
  // measured runs and the interrupted ones count from.
  const auto iniciaAteCapturar = [this](QProcess& p, const QStringList& args) {
    inicia(p, args);
    while (p.state() == QProcess::Running && !capturaSinais(p.processId())) QThread::usleep(200);
  };
  // How long a run goes on once it catches the signals (the time the signals below are spread over, not
  // the program's loading before it): the quickest of three, so that a busy moment of the machine does not
  // spread them over a time most runs end before (over half of them must be interrupted).
  int duracao = std::numeric_limits<int>::max();
  for (int vez = 0; vez < 3; ++vez) {
    QProcess p;
    iniciaAteCapturar(p, argumentos(pasta + "medida.csv"));
    QElapsedTimer relogio;
    relogio.start();
    ASSERT_EQ(termina(p).status, 0);
    duracao = std::min(duracao, int(relogio.elapsed()));
    QFile::remove(pasta + "medida.csv");
  }

  int interrompidas = 0;
  for (int i = 0; i < 100; ++i) {
    SCOPED_TRACE(i);
    grava(alvo, kAnterior);
    const int sinal = i % 2 ? SIGTERM : SIGINT;
    QProcess p;
    iniciaAteCapturar(p, argumentos(alvo));
    QThread::msleep(QRandomGenerator::global()->bounded(duracao + 1));
    ::kill(pid_t(p.processId()), sinal);
    const Resultado r = termina(p, 30000);
    ASSERT_TRUE(r.normal) << "crashed or ignored the signal: " << mostra(r);
    if (r.status == 0) {
      EXPECT_EQ(le(alvo), completo);  // it had finished
    } else {
      ASSERT_EQ(r.status, 128 + sinal) << mostra(r);
      EXPECT_TRUE(r.err.contains("Geração interrompida")) << mostra(r);
      EXPECT_EQ(le(alvo), kAnterior);
      ++interrompidas;
    }
    EXPECT_EQ(arquivos(pasta), QStringList({"SIOPE.csv"}));  // no temporary, no partial file
  }
  EXPECT_GT(interrompidas, 50);
}

}  // namespace
