/*
 * Tests how paths are built from the program folder's INI file. IniFolder writes an INI into a
 * temporary folder and points the configuration at it for as long as the object lives, then resets
 * it. Each test asks Retorna_Caminho for a path code, or Retorna_PastaIni for the folder holding
 * the INI. The table cases cover local and server installs, the year folder, the following year,
 * the TABDEF folder and server separators. The single tests cover a missing INI, a non-numeric
 * year, case-insensitive names, folder creation and the per-user copy under APPDATA.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "data/Configuracao.h"
#include "platform/core/Outcomes.h"

namespace {

// A program folder with a QUAX.INI of the given lines, installed for the test's lifetime.
class IniFolder {
 public:
  // The file name is a parameter so that one test can write it in mixed case and check that the
  // lookup ignores case.
  explicit IniFolder(const QString& lines, const QString& fileName = "QUAX.INI") {
    QFile f(dir.filePath(fileName));
    f.open(QIODevice::WriteOnly);
    f.write(lines.toUtf8());
    f.close();
    config::setProgramFolder(dir.path());
  }
  // Resets the program folder so that no later test reads from this temporary folder after it is
  // deleted.
  ~IniFolder() { config::setProgramFolder({}); }
  // Ends with a slash, the form Retorna_PastaIni returns.
  QString path() const { return dir.path() + "/"; }
  QTemporaryDir dir;
};

struct PathCase {
  const char* name;
  const char* ini;
  const char* code;
  const char* expected;
};

class RetornaCaminho : public ::testing::TestWithParam<PathCase> {};

// Each case's keys follow a section header that ends in CRLF, so both line endings are read.
TEST_P(RetornaCaminho, GivesTheSuitesText) {
  const PathCase& c = GetParam();
  IniFolder folder(QString("[QUAX]\r\n") + c.ini);
  EXPECT_EQ(config::Retorna_Caminho(c.code).toStdString(), std::string(c.expected));
}

// kServer names a server, so B and TB get the server name and a colon in front, while D uses the
// Diretorio_Servidor share. kLocal has no server and spells its year key in lowercase.
const char* kServer =
    "Ano=2018\nServidor=srv\nCaminho_Base_Dados=E:\\QUAX_8\\CIDADES\\X\\\nDiretorio_Servidor=\\\\srv\\q\\\n";
const char* kLocal = "ano=2018\nCaminho_Base_Dados=C:\\Quax_8\\CIDADES\\X\\\n";

// Local D appends ARQ plus the year, giving ARQ2018. DS and BS add one, giving ARQ2019. TD and TB
// cut the database path after its program-folder segment, in capitals, and append TABDEF. The last
// case shows that a path without that segment is used whole. Only an exact uppercase LINUX
// switches the separator to a slash.
INSTANTIATE_TEST_SUITE_P(
    Codes, RetornaCaminho,
    ::testing::Values(
        PathCase{"LocalD", kLocal, "D", "C:\\Quax_8\\CIDADES\\X\\ARQ2018\\"},
        PathCase{"LocalB", kLocal, "b", "C:\\Quax_8\\CIDADES\\X\\ARQ2018\\"},
        PathCase{"LocalDSYearPlusOne", kLocal, "DS", "C:\\Quax_8\\CIDADES\\X\\ARQ2019\\"},
        PathCase{"LocalBS", kLocal, "BS", "C:\\Quax_8\\CIDADES\\X\\ARQ2019\\"},
        PathCase{"LocalTabdefCutInCapitals", kLocal, "TD", "C:\\QUAX_8\\TABDEF\\"},
        PathCase{"LocalTBAsTD", kLocal, "TB", "C:\\QUAX_8\\TABDEF\\"},
        PathCase{"ServerD", kServer, "D", "\\\\srv\\q\\ARQ2018\\"},
        PathCase{"ServerBWindows", kServer, "B", "srv:E:\\QUAX_8\\CIDADES\\X\\ARQ2018\\"},
        PathCase{"ServerBSFollowingYear", kServer, "BS", "srv:E:\\QUAX_8\\CIDADES\\X\\ARQ2019\\"},
        PathCase{"ServerTBDefaultCut", kServer, "TB", "srv:E:\\QUAX_8\\TABDEF\\"},
        PathCase{"LinuxSeparator", "Ano=2018\nServidor=srv\nSO_Servidor=LINUX\nCaminho_Base_Dados=/dados/\n", "B",
                 "srv:/dados/ARQ2018/"},
        PathCase{"LowerCaseLinuxIsWindows", "Ano=2018\nServidor=srv\nSO_Servidor=linux\nCaminho_Base_Dados=/d/\n", "B",
                 "srv:/d/ARQ2018\\"},
        PathCase{"TabdefPathEndingInSeparator",
                 "Ano=2018\nServidor=srv\nSO_Servidor=LINUX\nCaminho_Base_Dados=/d/\nCaminho_Base_Dados_TABDEF=/t/\n",
                 "TB", "srv:/t/TABDEF/"},
        PathCase{"ServidorTabdef", "Ano=2018\nServidor=srv\nServidorTABDEF=tab\nCaminho_Base_Dados=E:\\QUAX_8\\X\\\n",
                 "TB", "tab:E:\\QUAX_8\\TABDEF\\"},
        PathCase{"PathWithoutQuax8UsedWhole", "Ano=2018\nCaminho_Base_Dados=D:\\dados\n", "TD", "D:\\dados\\TABDEF\\"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Configuracao, MissingIniReadsDefaults) {
  QTemporaryDir dir;
  config::setProgramFolder(dir.path());
  // With no INI the year is empty, so D gives only ARQ and a backslash, and the INI folder is the
  // program folder itself.
  EXPECT_EQ(config::Retorna_Caminho("D"), QString("ARQ\\"));
  EXPECT_EQ(config::Retorna_PastaIni("QUAX.INI"), dir.path() + "/");
  config::setProgramFolder({});
}

TEST(Configuracao, NonNumericYearIsAConversionErrorForTheFollowingYear) {
  IniFolder folder("[QUAX]\nAno=20x8\n");
  // D uses the year as plain text, but DS must add one to it, so only the following-year lookups
  // throw.
  EXPECT_EQ(config::Retorna_Caminho("D"), QString("ARQ20x8\\"));
  EXPECT_THROW(config::Retorna_Caminho("DS"), ConversionError);
  EXPECT_THROW(config::anoSeguinte(), ConversionError);
}

TEST(Configuracao, FileNameAndKeysMatchWithoutCase) {
  IniFolder folder("[quax]\nANO=2018\ncaminho_base_dados=/x/\n", "Quax.ini");
  // Section, keys and file name all match regardless of case. nativePath then turns the trailing
  // backslash into a slash here.
  EXPECT_EQ(config::Retorna_Caminho("d"), QString("/x/ARQ2018\\"));
  EXPECT_EQ(config::nativePath(config::Retorna_Caminho("d")), QString("/x/ARQ2018/"));
}

TEST(Configuracao, RtmFolderIsCreatedAndUncreatableFolderIsReported) {
  QTemporaryDir base;
  IniFolder folder("[QUAX]\nAno=2018\nCaminho_Base_Dados=" + base.path() + "/\n");
  // The RTM folder is created on disk when asked for. The returned text still ends in a backslash,
  // so nativePath converts it before the existence check.
  const QString rtm = config::Retorna_Caminho("RTM");
  EXPECT_EQ(rtm, base.path() + "/RTM\\");
  EXPECT_TRUE(QDir(config::nativePath(rtm)).exists());

  // With a server set, RTM goes under Diretorio_Servidor. Its parent path does not exist, so
  // creation fails with an AppError that names the intended folder.
  IniFolder broken("[QUAX]\nAno=2018\nServidor=srv\nDiretorio_Servidor=" + base.path() + "/no/such/deep/\n");
  try {
    config::Retorna_Caminho("RTM");
    FAIL() << "created a folder whose parent is missing";
  } catch (const AppError& e) {
    EXPECT_EQ(e.message(), "Não é possível criar o diretório: " + base.path() + "/no/such/deep/RTM\\");
  }
}

TEST(Configuracao, TerminalServerCopiesOnceAndNeverOverwrites) {
  QTemporaryDir appData;
  // Points APPDATA at a temporary folder. The terminal-services value, even with spaces around it,
  // switches the INI lookup to a per-user folder there.
  qputenv("APPDATA", appData.path().toUtf8());
  IniFolder folder("[QUAX]\nTERMINAL_SERVICES= S \nAno=2018\n");
  const QString privateFolder = appData.path() + "/Vandrel/QUAX_8/";
  // The first lookup copies the shared INI into the per-user folder and returns that folder.
  EXPECT_EQ(config::Retorna_PastaIni("QUAX.INI"), privateFolder);

  // The user's private copy is kept even after the shared one changes.
  QFile priv(privateFolder + "QUAX.INI");
  priv.open(QIODevice::WriteOnly);
  priv.write("[QUAX]\nAno=2017\n");
  priv.close();
  // The private copy now holds year 2017 and is not overwritten on the next lookup, so D reads
  // ARQ2017.
  EXPECT_EQ(config::Retorna_PastaIni("QUAX.INI"), privateFolder);
  EXPECT_EQ(config::Retorna_Caminho("D"), QString("ARQ2017\\"));
  qunsetenv("APPDATA");
  // Without APPDATA the lookup falls back to the shared program folder.
  EXPECT_EQ(config::Retorna_PastaIni("QUAX.INI"), folder.path());
}

}  // namespace
