/*
 * Tests how a failed database attach is explained. fb::explainAttachFailure turns an engine text
 * and a database string into a kind and a Portuguese reason. config::MotivoFalhaConexao attaches
 * for real through the installation's configuration and gives that reason, or an empty text when
 * the database opens. comandos::caminhos prints it under each database. Tests that need isql-fb, a
 * server, an embedded engine or the pt_BR locale skip when these are absent. Some tests change
 * process-wide state (C locale, environment, program folder, current directory) and restore it
 * themselves.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <string>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include "TestInstallation.h"
#include "cli/Comandos.h"
#include "data/Configuracao.h"
#include "db/SuiteAccount.h"
#include "platform/db/AttachFailure.h"
#include "platform/db/Firebird.h"

namespace {

using fb::AttachFailureKind;

// The engine's texts as Firebird 3 gives them for each kind of failed attach.
TEST(Diagnostico, EngineTextsBecomePlainReasons) {
  struct Caso {
    const char* texto;
    const char* banco;
    AttachFailureKind tipo;
    const char* motivo;
  };
  const Caso casos[] = {
      {"Your user name and password are not defined. Ask your database administrator to set up a Firebird login.",
       "db.example:/srv/QUAX2018.FDB", AttachFailureKind::LoginRefused, "usuário ou senha da base de dados recusados pelo Firebird"},
      {"Unable to complete network request to host \"127.0.0.1\".\nFailed to establish a connection.",
       "127.0.0.1/3999:/srv/QUAX2018.FDB", AttachFailureKind::ServerUnreachable,
       "servidor Firebird não responde em 127.0.0.1:3999"},
      {"Unable to complete network request to host \"srv\".\nFailed to establish a connection.", "srv:C:\\QUAX\\A.FDB",
       AttachFailureKind::ServerUnreachable, "servidor Firebird não responde em srv:3050"},
      {"Unable to complete network request to host \"nada.invalid\".\nFailed to locate host machine.",
       "nada.invalid:/srv/A.FDB", AttachFailureKind::UnknownHost, "servidor \"nada.invalid\" desconhecido na rede"},
      {"I/O error during \"lock\" operation for file \"/d/QUAX2018.FDB\"\nDatabase already opened with engine "
       "instance, incompatible with current",
       "/d/QUAX2018.FDB", AttachFailureKind::FileInUse, "o arquivo /d/QUAX2018.FDB está em uso por outro programa"},
      {"I/O error during \"open\" operation for file \"/d/QUAX2018.FDB\"\nError while trying to open file\nNo such file "
       "or directory",
       "/d/QUAX2018.FDB", AttachFailureKind::FileMissing, "arquivo não encontrado: /d/QUAX2018.FDB"},
      {"I/O error during \"open\" operation for file \"/srv/A.FDB\"\nError while trying to open file\nPermission denied",
       "srv:/srv/A.FDB", AttachFailureKind::NoPermission, "sem permissão para abrir o arquivo /srv/A.FDB"},
      {"I/O error during \"read\" operation for file \"/d/A.FDB\"\nFile size is less than expected", "/d/A.FDB",
       AttachFailureKind::NotADatabase, "o arquivo /d/A.FDB não é uma base de dados Firebird válida"},
      {"Driver not loaded\nsecond line", "/d/A.FDB", AttachFailureKind::Other, "o Firebird respondeu: Driver not loaded"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    const fb::AttachFailure falha = fb::explainAttachFailure(c.texto, c.banco);
    EXPECT_EQ(falha.kind, c.tipo);
    EXPECT_EQ(falha.reason, QString(c.motivo));
  }
}

// The embedded engine words a system error in the language the program runs in (Qt sets the C library's
// locale from the user's): a user on pt_BR gets the same plain reasons.
TEST(Diagnostico, EngineTextsInTheUsersLanguageBecomePlainReasons) {
  // The locale name is copied into a std::string because the pointer setlocale returns may be
  // overwritten by the next setlocale call.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "pt_BR.UTF-8")) GTEST_SKIP() << "pt_BR.UTF-8 is not installed";
  // The destructor puts the old locale back on every way out of the test. A failed setlocale
  // leaves the locale unchanged, so the skip above needs no restore.
  struct Restore {
    std::string locale;
    ~Restore() { std::setlocale(LC_ALL, locale.c_str()); }
  } restore{before};
  const QString open = QStringLiteral("I/O error during \"open\" operation for file \"/d/A.FDB\"\nError while trying to open file\n");
  // strerror words the errno in the current locale, so these texts are in Portuguese and the kinds
  // must not depend on the English wording.
  EXPECT_EQ(fb::explainAttachFailure(open + QString::fromLocal8Bit(std::strerror(ENOENT)), "/d/A.FDB").kind,
            AttachFailureKind::FileMissing);
  EXPECT_EQ(fb::explainAttachFailure(open + QString::fromLocal8Bit(std::strerror(EACCES)), "/d/A.FDB").kind,
            AttachFailureKind::NoPermission);
  EXPECT_EQ(fb::explainAttachFailure(QStringLiteral("I/O error during \"lock\" operation for file \"/d/A.FDB\"\n") +
                                         QString::fromLocal8Bit(std::strerror(EAGAIN)),
                                     "/d/A.FDB")
                .kind,
            AttachFailureKind::FileInUse);
  // Without the current database, the reason keeps its plain Portuguese form and full path under
  // the pt_BR locale as well.
  TestInstallation inst({.current = false});
  EXPECT_EQ(config::MotivoFalhaConexao("QUAX2018.FDB", "D"),
            "arquivo não encontrado: " + inst.baseFolder() + "ARQ2018/QUAX2018.FDB");
}

// Real attaches that fail, each for its own reason, through the configuration rules the program uses.
TEST(Diagnostico, EachFailedAttachSaysWhy) {
  {
    TestInstallation inst({.current = false});
    EXPECT_EQ(config::MotivoFalhaConexao("QUAX2018.FDB", "D"),
              "arquivo não encontrado: " + inst.baseFolder() + "ARQ2018/QUAX2018.FDB");
  }
  {
    TestInstallation inst({.current = false});
    // A file of plain text bytes where the database should be is reported as not a Firebird
    // database, not as missing.
    QFile lixo(inst.baseFolder() + "ARQ2018/QUAX2018.FDB");
    ASSERT_TRUE(lixo.open(QIODevice::WriteOnly));
    lixo.write("not a database");
    lixo.close();
    EXPECT_TRUE(config::MotivoFalhaConexao("QUAX2018.FDB", "D").contains("não é uma base de dados Firebird válida"));
  }
  {
    // Port 1 on loopback: nothing listens there.
    TestInstallation inst;
    // The host/port form sends the attach to port 1 on loopback, where nothing listens.
    inst.writeIni({{"Servidor", "127.0.0.1/1"}, {"SO_Servidor", "LINUX"}, {"Diretorio_Servidor", inst.baseFolder()}});
    EXPECT_EQ(config::MotivoFalhaConexao("QUAX2018.FDB", "D"), QString("servidor Firebird não responde em 127.0.0.1:1"));
  }
  {
    TestInstallation inst;
    // "20x8" is not a four-digit year. The reason names the key, value and section, then the file,
    // then how to mend it. Only its start and end are checked, so the file path is left free.
    inst.writeIni({{"Ano", "20x8"}});
    // The configuration fault itself, and how to mend it.
    const QString motivo = config::MotivoFalhaConexao("QUAX2030.FDB", "DS");
    EXPECT_TRUE(motivo.startsWith(QString("a chave Ano vale \"20x8\" na seção [QUAX] de "))) << motivo.toStdString();
    EXPECT_TRUE(motivo.endsWith(QString("que não é um exercício: informe o ano com quatro algarismos (por exemplo Ano=2018)")))
        << motivo.toStdString();
  }
}

// Another program holding the file: the embedded engine of a second process (isql) keeps it open.
TEST(Diagnostico, AFileHeldByAnotherProgramIsInUse) {
  TestInstallation inst;
  // Through a server every client attaches to the same file, so no holder makes it in use.
  if (inst.serverMode()) GTEST_SKIP() << "through a server every process shares the file";
  const QString isql = QStandardPaths::findExecutable("isql-fb");
  if (isql.isEmpty()) GTEST_SKIP() << "isql-fb (firebird3.0-utils) not installed";
  const fb::Credentials conta = suite::account();
  QProcess outro;
  // The other program runs the engine in its default, exclusive mode: our own shared-mode configuration
  // (FIREBIRD, set by the first connection of this process) is not handed to it.
  QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
  ambiente.remove("FIREBIRD");
  outro.setProcessEnvironment(ambiente);
  outro.start(isql, {"-q", "-user", conta.user, "-password", conta.password, inst.currentDatabase()});
  ASSERT_TRUE(outro.waitForStarted());
  outro.write("SELECT 1 FROM RDB$DATABASE;\n");
  // Waiting for isql's answer proves it has attached before the check runs.
  ASSERT_TRUE(outro.waitForReadyRead(20000));  // attached: it answered

  EXPECT_EQ(config::MotivoFalhaConexao("QUAX2018.FDB", "D"),
            "o arquivo " + inst.currentDatabase() + " está em uso por outro programa");
  // Closing its input ends isql and releases the file, and the empty reason then shows the
  // database opens again.
  outro.closeWriteChannel();
  outro.waitForFinished(20000);
  EXPECT_EQ(config::MotivoFalhaConexao("QUAX2018.FDB", "D"), QString());
}

TEST(Diagnostico, WrongPasswordThroughTheServerIsALoginRefused) {
  TestInstallation inst;
  if (!inst.serverMode()) GTEST_SKIP() << "the embedded engine checks no password";
  qputenv("QUAX_DB_SENHA", "senha-errada");
  const QString motivo = config::MotivoFalhaConexao("QUAX2018.FDB", "D");
  // Unset right after the one call, so the wrong password reaches only this attach and no later
  // test.
  qunsetenv("QUAX_DB_SENHA");
  EXPECT_EQ(motivo, QString("usuário ou senha da base de dados recusados pelo Firebird"));
}

// Runs the command into a string, handing back its exit status through the pointer and its printed
// text as the result.
QString executaCaminhos(int* status) {
  QString texto;
  QTextStream out(&texto);
  *status = comandos::caminhos(out);
  return texto;
}

// "caminhos" gives the reason under each database that does not open, and only looks: without a
// configuration file it creates nothing where it runs.
TEST(Diagnostico, CaminhosTellsWhyPerDatabaseAndCreatesNothing) {
  {
    // With no following-year database, status 3 reports that not every database opens. The opened
    // QUAX2018 line reads "abre". QUAX2019 reads "NÃO ABRE" with its reason indented on the next
    // line.
    TestInstallation inst({.following = false});
    int status = -1;
    const QString texto = executaCaminhos(&status);
    EXPECT_EQ(status, 3);
    EXPECT_TRUE(texto.contains(QRegularExpression("QUAX2018.FDB +abre\n"))) << qPrintable(texto);
    EXPECT_TRUE(texto.contains("QUAX2019.FDB    NÃO ABRE\n                motivo: arquivo não encontrado: " +
                               inst.baseFolder() + "ARQ2019/QUAX2019.FDB\n"))
        << qPrintable(texto);
  }
  QTemporaryDir vazia, aqui;
  const QString antes = QDir::currentPath();
  // An empty program folder and an empty current directory leave no QUAX.INI to find. Both are
  // restored right after the call and before any check, so a failed expectation cannot leave them
  // changed for later tests.
  config::setProgramFolder(vazia.path());
  QDir::setCurrent(aqui.path());
  int status = -1;
  const QString texto = executaCaminhos(&status);
  QDir::setCurrent(antes);
  config::setProgramFolder({});
  EXPECT_EQ(status, 3);
  // The missing configuration is reported three times, once under each listed database.
  EXPECT_EQ(texto.count("motivo: arquivo de configuração QUAX.INI não encontrado em "), 3) << qPrintable(texto);
  // Both folders still being empty shows that the command only looked and created nothing.
  EXPECT_TRUE(QDir(aqui.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
  EXPECT_TRUE(QDir(vazia.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

}  // namespace
