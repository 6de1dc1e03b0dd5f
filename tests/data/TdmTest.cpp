/*
 * Tests how the data context opens its databases and reports failures. Constructing a Tdm makes it
 * the current instance, opens the current year's database and reads the state and exercise. The
 * following year is opened only when ConexaoSeg is first asked for. A scripted user interface
 * captures the messages shown. Missing databases or configuration end the program after one error
 * message, while a missing following year only cancels the operation with a warning. PCASP is
 * connected per query and unregistered afterwards, even when the query fails.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

#include "TestInstallation.h"
#include "data/Conexoes.h"
#include "data/Tdm.h"
#include "platform/core/Outcomes.h"
#include "platform/db/DbError.h"
#include "platform/ui/UserInterface.h"

namespace {

TEST(Tdm, OpensTheCurrentYearAndReadsStateAndExercise) {
  TestInstallation inst({.estado = "GO"});
  ui::ScriptedUserInterface screen;
  ui::ScopedPort port(&screen);
  Tdm dm;
  EXPECT_EQ(Tdm::dm(), &dm);
  EXPECT_EQ(dm.state(), QString("GO"));
  EXPECT_EQ(dm.exercise(), QString("2018"));
  EXPECT_TRUE(dm.Conexao().isOpen());
  EXPECT_EQ(Tdm::GET_MODULO(), QString("SIOPE"));
  // The PCASP filter for GO lists that state's own-resource groups, read when the context opens.
  EXPECT_TRUE(dm.pcasp().FiltroRecursosProprios("D").contains("D.VINGRUPO IN ('024','028','032')"));
  // The following-year connection stays closed until ConexaoSeg opens it on demand.
  EXPECT_FALSE(dm.followingConnectionOpen());
  EXPECT_TRUE(dm.ConexaoSeg().isOpen());
  EXPECT_TRUE(screen.messages.isEmpty());
  // The per-query PCASP connection is not left registered once construction ends.
  EXPECT_FALSE(QSqlDatabase::contains(dm.connectionName().replace("Conexao", "ConexaoPCASP")));
}

struct MissingCase {
  const char* name;
  TestInstallation::Options options;
  QMap<QString, QString> ini;
  bool removeIni;
  const char* message;
  const char* reason;  // the engine's reason beneath the suite's message, in plain words
};

class TdmMissing : public ::testing::TestWithParam<MissingCase> {};

// Without its databases or configuration the program cannot start: the message, then the end.
TEST_P(TdmMissing, ShowsTheMessageAndEndsTheProgram) {
  const MissingCase& c = GetParam();
  TestInstallation inst(c.options);
  // The INI is written first; the removeIni cases then delete it to test a missing configuration
  // file.
  inst.writeIni(c.ini);
  if (c.removeIni) QFile::remove(inst.progFolder() + "QUAX.INI");
  ui::ScriptedUserInterface screen;
  ui::ScopedPort port(&screen);
  EXPECT_THROW(Tdm dm, ProgramEnd);
  ASSERT_EQ(screen.messages.size(), 1);
  // The message is the module's text, then a blank line and 'Motivo:' with the underlying reason,
  // so splitting on that separator must give exactly two parts.
  const QStringList parts = screen.messages[0].text.split("\r\n\r\nMotivo: ");
  ASSERT_EQ(parts.size(), 2) << qPrintable(screen.messages[0].text);
  EXPECT_EQ(parts[0], QString(c.message));
  EXPECT_TRUE(parts[1].startsWith(QString(c.reason))) << qPrintable(parts[1]);
  EXPECT_EQ(screen.messages[0].title, QString("Erro na Base de Dados"));
  EXPECT_EQ(screen.messages[0].icon, ui::Icon::Error);
  // A failed construction leaves no current instance behind.
  EXPECT_EQ(Tdm::dm(), nullptr);
}

const char* kSistema = "Base de Dados do Sistema não encontrada !!! O Sistema será finalizado.";

INSTANTIATE_TEST_SUITE_P(
    Cases, TdmMissing,
    ::testing::Values(
        MissingCase{"CurrentDatabase", {.current = false}, {}, false, kSistema, "arquivo não encontrado: "},
        MissingCase{"ConfigurationFile", {}, {}, true, kSistema, "arquivo de configuração QUAX.INI não encontrado em "},
        MissingCase{"NonNumericYear", {}, {{"Ano", "20x8"}}, false, kSistema, "a chave Ano vale \"20x8\""},
        MissingCase{"Tabdef",
                    {.tabdef = false},
                    {},
                    false,
                    "Base de Dados do PCASP (TCE_PCASP.FDB) não encontrada na pasta TABDEF!!! O Sistema será "
                    "finalizado.",
                    "arquivo não encontrado: "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Tdm, MissingFollowingYearWarnsAndCancelsOnlyTheOperation) {
  TestInstallation inst({.following = false});
  ui::ScriptedUserInterface screen;
  ui::ScopedPort port(&screen);
  Tdm dm;
  // Only this call touches the following year. Its file is missing, so one warning with the
  // expected path is shown and only this operation is aborted.
  EXPECT_THROW(dm.ConexaoSeg(), OperationAborted);
  ASSERT_EQ(screen.messages.size(), 1);
  EXPECT_EQ(screen.messages[0].icon, ui::Icon::Warning);
  EXPECT_EQ(screen.messages[0].text,
            QString("Não foi encontrado a Base de dados do Exercicio Seguinte (2019)\r\n\r\n"
                    "Para gerar os Arquivos do SIOPE Anual será necessário o acesso ao Exercicio Seguinte \r\n"
                    "Afim de encontrar os valores do Orçamento!\r\n\r\nOperação Cancelada!\r\n\r\n"
                    "Motivo: arquivo não encontrado: ") +
                inst.baseFolder() + "ARQ2019/QUAX2019.FDB");
  EXPECT_FALSE(dm.followingConnectionOpen());
  EXPECT_TRUE(dm.Conexao().isOpen());
}

TEST(Tdm, YearThatIsNoNumberIsAConversionErrorForTheFollowingYear) {
  TestInstallation inst;
  Tdm dm;
  // The INI is rewritten after construction, and ConexaoSeg reads the year only then, so 'dois
  // mil' fails converting to the following year.
  inst.writeIni({{"Ano", "dois mil"}});
  EXPECT_THROW(dm.ConexaoSeg(), ConversionError);
}

TEST(Tdm, FailingPcaspQueryStillDisconnects) {
  TestInstallation inst;
  Tdm dm;
  // A bad column throws, yet the PCASP connection name is removed. The next valid query succeeds
  // and removes the name again.
  EXPECT_THROW(dm.queryPcasp("SELECT NO_SUCH_COLUMN FROM ESTADOS_PCASP"), DatabaseError);
  const QString pcasp = QString(dm.connectionName()).replace("Conexao", "ConexaoPCASP");
  EXPECT_FALSE(QSqlDatabase::contains(pcasp));
  EXPECT_FALSE(dm.queryPcasp("SELECT UF FROM ESTADOS_PCASP").isEmpty());
  EXPECT_FALSE(QSqlDatabase::contains(pcasp));
}

}  // namespace

namespace {

// The exercise year is read from the municipality record as it is now, not as it was at the start.
TEST(Tdm, ExerciseYearReadsTheRecordAgainAndRefusesANonNumber) {
  TestInstallation inst;
  ui::ScriptedUserInterface screen;
  ui::ScopedPort port(&screen);
  Tdm dm;
  EXPECT_EQ(dm.exerciseYear(), 2018);
  QSqlQuery(dm.Conexao()).exec("UPDATE CADCLI SET MEXER = '2019'");
  // exerciseYear reads MEXER again on every call, so the update shows at once.
  EXPECT_EQ(dm.exerciseYear(), 2019);
  EXPECT_EQ(dm.exercise(), QString("2018"));  // what the context opened with
  QSqlQuery(dm.Conexao()).exec("UPDATE CADCLI SET MEXER = 'X'");
  try {
    dm.exerciseYear();
    FAIL() << "no ConversionError";
  } catch (const ConversionError& e) {
    // A non-numeric MEXER raises a ConversionError whose message quotes the value.
    EXPECT_EQ(e.message(), QString("'X' is not a valid integer value"));
  }
}

}  // namespace
