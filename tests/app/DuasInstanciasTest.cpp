/*
 * Runs the desktop program and the command-line generator as real processes on one
 * TestInstallation. It checks that the generator writes its file while the desktop program stays
 * attached to the exercise database. It also checks that an engine configured to hold the file on
 * its own makes the generator exit with status 3 and an "in use" message. The last test checks
 * fb::classifyOpenFailure against the engine's error texts. The helper executa drives every
 * generator run and gathers its combined output.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "Municipio.h"
#include "Processos.h"
#include "TestInstallation.h"
#include "data/Conexoes.h"
#include "platform/db/EmbeddedEngine.h"
#include "platform/db/Firebird.h"

// Two programs on one installation, as real processes: the desktop program stays open on the exercise
// database while the command line generates from it, and a database really held by another program is
// reported as in use, never as missing.
namespace {

struct Resultado {
  // -1 stands for a run that did not end normally: it crashed or was killed after the timeout.
  int status = -1;
  QString saida;
};
// Stdout and stderr are merged so a single string shows every message. A run that outlasts 120 s
// is killed, and only a normal exit reports its exit code.
Resultado executa(const QStringList& argumentos, const QProcessEnvironment& env = ambienteDosProgramas()) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QStringLiteral(QUAX_SIOPE_GERADOR), argumentos);
  if (!p.waitForFinished(120000)) p.kill();
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

}  // namespace

TEST(DuasInstancias, TheCommandLineGeneratesWhileTheDesktopProgramHasTheDatabaseOpen) {
  TestInstallation inst;
  Municipio municipio(inst);
  municipio.receitas2018();
  municipio.despesas2018();
  municipio.orcamento2019();
  municipio.listasSiope();
  // The connection opened here is handed to esperaConexao together with the desktop process, which
  // waits for that program to attach before the generator runs.
  QSqlDatabase nossa = inst.openCurrent();

  QProcess desktop;
  desktop.setProcessEnvironment(ambienteDosProgramas());
  desktop.setProcessChannelMode(QProcess::ForwardedChannels);
  desktop.start(QStringLiteral(QUAX_SIOPE), {"--pasta-ini", inst.progFolder(), "MARIA"});
  ASSERT_TRUE(desktop.waitForStarted());
  ASSERT_TRUE(esperaConexao(nossa, desktop)) << "the desktop program never attached";

  QTemporaryDir saida;
  const Resultado gerar = executa({"gerar", "--pasta-ini", inst.progFolder(), "--bimestre", "1", "--saida",
                                   saida.filePath("SIOPE.csv")});
  EXPECT_EQ(gerar.status, 0) << gerar.saida.toStdString();
  EXPECT_TRUE(QFile::exists(saida.filePath("SIOPE.csv")));
  // Generation must not fail on the system database while the desktop program holds it.
  EXPECT_FALSE(gerar.saida.contains(conexoes::kFalhaBaseSistema)) << gerar.saida.toStdString();
  EXPECT_EQ(desktop.state(), QProcess::Running);  // still open beside it

  desktop.kill();
  desktop.waitForFinished();
}

TEST(DuasInstancias, ADatabaseHeldByAProgramThatWillNotShareItIsReportedInUseNotMissing) {
  TestInstallation inst;
  // Skipped in server mode, where the server shares the file with every client.
  if (inst.serverMode()) GTEST_SKIP() << "the server shares its files; only embedded engines can hold one";
  QSqlDatabase nossa = inst.openCurrent();  // this process has the file open

  // A program whose embedded engine wants the file for itself (the engine's default mode): the same
  // installation folders as ours, another mode.
  const QString nosso = fb::prepareEmbeddedEngine();
  if (nosso.isEmpty()) GTEST_SKIP() << "the client library keeps its own configuration here";
  QTemporaryDir pasta;
  // Every entry of the engine folder except firebird.conf is linked into a temporary folder, to
  // the symlink's target when there is one. Only the configuration then differs from ours.
  for (const QFileInfo& item : QDir(nosso).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
    if (item.fileName() == "firebird.conf") continue;
    ASSERT_TRUE(QFile::link(item.symLinkTarget().isEmpty() ? item.absoluteFilePath() : item.symLinkTarget(),
                            pasta.filePath(item.fileName())));
  }
  QFile nossaConf(nosso + "/firebird.conf");
  ASSERT_TRUE(nossaConf.open(QIODevice::ReadOnly));
  QFile conf(pasta.filePath("firebird.conf"));
  ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
  // Replacing "SuperClassic" with "Super" turns the copied configuration into the mode that keeps
  // the file to itself.
  conf.write(nossaConf.readAll().replace("SuperClassic", "Super"));
  conf.close();
  QProcessEnvironment exclusivo = ambienteDosProgramas();
  // The child's FIREBIRD variable points its engine at the altered folder, while this process
  // keeps its own.
  exclusivo.insert("FIREBIRD", pasta.path());

  const Resultado r = executa({"contexto", "--pasta-ini", inst.progFolder()}, exclusivo);
  // Exit status 3 is the result expected for a database that is in use.
  EXPECT_EQ(r.status, 3) << r.saida.toStdString();
  // The message is matched on its first 40 characters, after its CRs are turned into the LFs the
  // console output carries.
  EXPECT_TRUE(r.saida.contains(conexoes::mensagemBaseEmUso("QUAX2018.FDB").replace("\r", "\n").left(40)))
      << r.saida.toStdString();
  EXPECT_FALSE(r.saida.contains(conexoes::kFalhaBaseSistema)) << r.saida.toStdString();

  const Resultado caminhos = executa({"caminhos", "--pasta-ini", inst.progFolder()}, exclusivo);
  // The "caminhos" command must also mark the held database as "EM USO".
  EXPECT_TRUE(caminhos.saida.contains("EM USO")) << caminhos.saida.toStdString();
}

TEST(DuasInstancias, TheEnginesTextsTellAMissingFileFromOneInUse) {
  // Both the lock conflict between engine instances and the shutdown text count as InUse. Only "No
  // such file or directory" counts as Missing, and "Permission denied" falls to Other.
  const std::pair<const char*, fb::OpenFailure> casos[] = {
      {"I/O error during \"lock\" operation for file \"/x/QUAX2018.FDB\"\n-Database already opened with engine "
       "instance, incompatible with current",
       fb::OpenFailure::InUse},
      {"database /x/QUAX2018.FDB shutdown", fb::OpenFailure::InUse},
      {"I/O error during \"open\" operation for file \"/x/QUAX2018.FDB\"\n-Error while trying to open file\n-No such "
       "file or directory",
       fb::OpenFailure::Missing},
      {"I/O error during \"open\" operation for file \"/x/QUAX2018.FDB\"\n-Error while trying to open file\n-"
       "Permission denied",
       fb::OpenFailure::Other},
  };
  for (const auto& [texto, esperado] : casos) EXPECT_EQ(fb::classifyOpenFailure(texto), esperado) << texto;
}
