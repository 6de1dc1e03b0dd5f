/*
 * Checks the DESPESA_NIVEL and RECEITA_NIVEL stored procedures against a small exercise database
 * that SetUpTestSuite builds once and that every test shares. Each test opens its own connection
 * in SetUp and calls rows(). That helper runs a procedure three times with the dates written
 * differently, requires the results to match, and then returns them. The expense tests compare
 * sums per category, in whole reais, with hand-computed expectations. The revenue test does the
 * same for forecast and collection columns and checks the level codes, and a last test compares
 * each procedure's declared parameters with a fixed column contract.
 */
#include <QDate>
#include <QMap>
#include <QSet>
#include <QSqlRecord>
#include <optional>

#include "TestDatabase.h"
#include "db/SuiteAccount.h"

// DESPESA_NIVEL and RECEITA_NIVEL on a small hand-made exercise: sums inside and outside the period,
// dates as 'dd.mm.yyyy' and 'mm/dd/yyyy' literals and as bound parameters.
namespace {

class ProceduresTest : public ::testing::Test {
 protected:
  // Runs once for the whole suite, so the database file and every row written here are shared by
  // all tests; a test that changes a row, as the expense test does with RD_DESPESANIVEL, has to
  // put it back.
  static void SetUpTestSuite() {
    // Owned through the static pointer and deleted in TearDownTestSuite, which removes the file;
    // the per-test connections are already closed by TearDown before that happens.
    dir_ = new QTemporaryDir;
    ASSERT_TRUE(dir_->isValid());
    path_ = dir_->filePath("QUAX2018.FDB");
    suite::createExerciseDatabase(path_, suite::account());
    OpenDatabase o(path_);
    QSqlDatabase db = o.db();
    // The single CADCLI row; RD_DESPESANIVEL 'T' is the setting under which the cases below expect
    // reserve commitments to count.
    fb::exec(db, "INSERT INTO CADCLI (CGC, EST, MEXER, RD_DESPESANIVEL) VALUES ('1', 'SP', '2018', 'T')");
    // Budget record 1 (3.3.90.30.00) with movement; record 2 without.
    const QString desdis =
        "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, "
        "DESDOBRO, VINGRUPO, VINCODIGO, DOTAC) VALUES (?, 'N', '12', '361', ?, ?, ?, ?, ?, ?, '212', '000', ?)";
    fb::exec(db, desdis, {1, "3.3.90.30.00", "3", "3", "90", "30", "00", 1000.00});
    fb::exec(db, desdis, {2, "3.1.90.11.00", "3", "1", "90", "11", "00", 500.00});
    // Alterations for record 1: +200 in March and -50 in August, so ALTDO is 200 for any 2018
    // period ending in March and 150 for the whole year.
    fb::exec(db, "INSERT INTO DESALD VALUES (1, 1, '10.03.2018', 200.00)");
    fb::exec(db, "INSERT INTO DESALD VALUES (2, 1, '20.08.2018', -50.00)");
    // Commitments: own category; desdobro 07 (a row of its own); a reserve commitment; one in November.
    fb::exec(db, "INSERT INTO DESPES (EMPENHO, FICHA, DATAE, VADEM) VALUES (1, 1, '15.01.2018', 100.00)");
    // Its DESDOBRO 07 makes DESPESA_NIVEL report it under category 3.3.90.30.07, apart from the
    // 3.3.90.30.00 row of the same budget record.
    fb::exec(db, "INSERT INTO DESPES (EMPENHO, FICHA, DATAE, VADEM, DESDOBRO) VALUES (2, 1, '10.03.2018', 300, '07')");
    // Counted in the whole-year commitment sum only while RD_DESPESANIVEL is 'T': 100 + 40 + 60 =
    // 200, against 160 with 'F'.
    fb::exec(db, "INSERT INTO DESPES (EMPENHO, FICHA, DATAE, VADEM, RESERVA) VALUES (3, 1, '05.04.2018', 40, 'S')");
    fb::exec(db, "INSERT INTO DESPES (EMPENHO, FICHA, DATAE, VADEM) VALUES (4, 1, '15.11.2018', 60.00)");
    // Liquidations and payments point at commitments: commitment 1 gets 100 liquidated and paid in
    // January, and commitment 2 gets 120 liquidated in March, 180 in May and 250 paid in May, so
    // the desdobro row shows 120 liquidated for the first quarter and 300 liquidated, 250 paid for
    // the year.
    fb::exec(db, "INSERT INTO DESLIQ VALUES (1, 1, '20.01.2018', 100.00)");
    fb::exec(db, "INSERT INTO DESLIQ VALUES (2, 2, '25.03.2018', 120.00)");
    fb::exec(db, "INSERT INTO DESLIQ VALUES (3, 2, '10.05.2018', 180.00)");
    fb::exec(db, "INSERT INTO DESPAG VALUES (1, 1, '30.01.2018', 100.00)");
    fb::exec(db, "INSERT INTO DESPAG VALUES (2, 2, '15.05.2018', 250.00)");

    // Revenue: an eight-level code with a forecast update and a deduction entry, and an older
    // seven-level code that collects without a forecast.
    const QStringList levels{"1", "17", "171", "1718", "1718.05.1", "1718.05.1.1", "1718.05.1.1.01"};
    for (const QString& code : levels) fb::exec(db, "INSERT INTO RECTAB VALUES (?, ?)", {code, "Nome " + code});
    // Forecast 1200 for record 10; record 11 has none, and the revenue test expects its
    // ORCADA_ATUAL to come out as 0.
    fb::exec(db, "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO) VALUES (10, '1718.05.1.1.01', 'N', 1200)");
    fb::exec(db, "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO) VALUES (11, '1112.50.01.00', 'N', NULL)");
    // A forecast update of 100 in July: ORCADA_ATUAL is 1300 only for periods ending after it, and
    // stays 1200 for February.
    fb::exec(db, "INSERT INTO RECALT VALUES (1, 10, '15.07.2018', 100.00)");
    fb::exec(db, "INSERT INTO RECEIT VALUES (1, 10, '10.01.2018', 100.00, NULL)");
    fb::exec(db, "INSERT INTO RECEIT VALUES (2, 10, '10.02.2018', 150.00, NULL)");
    // Entry 3 carries FICHADEDUZ 10 and is expected to stay out of the sums: February collects
    // 150, neither 180 nor 120.
    fb::exec(db, "INSERT INTO RECEIT VALUES (3, 10, '10.02.2018', 30.00, 10)");
    fb::exec(db, "INSERT INTO RECEIT VALUES (4, 10, '10.03.2018', 200.00, NULL)");
    fb::exec(db, "INSERT INTO RECEIT VALUES (5, 11, '05.03.2018', 50.00, NULL)");
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  // std::optional lets the connection be built here from the path and destroyed in TearDown, so
  // each test gets a fresh one.
  void SetUp() override { open_.emplace(path_); }
  void TearDown() override { open_.reset(); }
  QSqlDatabase db() { return open_->db(); }

  // The rows of a procedure for the period, run with each way of passing the dates; all ways must agree.
  QList<QVariantMap> rows(const QString& procedure, const QDate& start, const QDate& end) {
    const auto read = [](QSqlQuery q) {
      QList<QVariantMap> out;
      const QSqlRecord record = q.record();  // the driver reads the catalogue for it: once per query
      while (q.next()) {
        QVariantMap row;
        // Fields are keyed by name, so comparing the three runs ignores column order but needs the
        // same names each time.
        for (int i = 0; i < record.count(); ++i) row.insert(record.fieldName(i), q.value(i));
        out << row;
      }
      return out;
    };
    // The procedure name is pasted into the SQL text; %1 and %2 take the two dates.
    const QString sql = "SELECT * FROM " + procedure + "(%1, %2)";
    // In QDate::toString a doubled quote is a literal quote, so 1 February 2018 becomes
    // '01.02.2018' here and '02/01/2018' in the next run, both landing in the SQL as quoted
    // literals.
    const auto dotted = read(fb::exec(db(), sql.arg(start.toString("''dd.MM.yyyy''"), end.toString("''dd.MM.yyyy''"))));
    const auto american =
        read(fb::exec(db(), sql.arg(start.toString("''MM/dd/yyyy''"), end.toString("''MM/dd/yyyy''"))));
    // The third run sends the QDate values as bound parameters instead of text.
    const auto bound = read(fb::exec(db(), sql.arg("?", "?"), {start, end}));
    // A mismatch is reported but the dotted result is still returned, so the caller's own checks
    // run as well.
    EXPECT_EQ(dotted, american) << procedure.toStdString();
    EXPECT_EQ(dotted, bound) << procedure.toStdString();
    return dotted;
  }

  static QTemporaryDir* dir_;
  static QString path_;
  std::optional<OpenDatabase> open_;
};

QTemporaryDir* ProceduresTest::dir_ = nullptr;
QString ProceduresTest::path_;

// Amounts in whole reais; cents()/100 truncates, which is exact for the whole-number amounts in
// this data.
struct Amounts {
  qint64 dotac, altdo, empmes, empatual, liqmes, liqatual, pagomes, pagoatual;  // reais
  // The defaulted comparison is what lets EXPECT_EQ compare whole rows of sums at once.
  bool operator==(const Amounts&) const = default;
};

Amounts amounts(const QVariantMap& r) {
  return {cents(r["DOTAC"]) / 100,  cents(r["ALTDO"]) / 100,    cents(r["EMPMES"]) / 100,  cents(r["EMPATUAL"]) / 100,
          cents(r["LIQMES"]) / 100, cents(r["LIQATUAL"]) / 100, cents(r["PAGOMES"]) / 100, cents(r["PAGOATUAL"]) / 100};
}

void PrintTo(const Amounts& a, std::ostream* os) {
  *os << "{dotac " << a.dotac << ", altdo " << a.altdo << ", emp " << a.empmes << "/" << a.empatual << ", liq "
      << a.liqmes << "/" << a.liqatual << ", pago " << a.pagomes << "/" << a.pagoatual << "}";
}

TEST_F(ProceduresTest, ExpenseSumsFollowThePeriodAndTheReserveFlag) {
  struct Case {
    const char* name;
    QDate start, end;
    const char* reserve;
    Amounts own;
    std::optional<Amounts> desdobro;  // the row of category 3.3.90.30.07
  };
  // For "March alone", January's commitment 1 appears only in EMPATUAL (100) with EMPMES 0, so the
  // expectations take the ...ATUAL columns from the start of the year to the end date and the
  // ...MES columns over the period alone.
  const Case cases[] = {
      {"first quarter",
       {2018, 1, 1},
       {2018, 3, 31},
       "T",
       {1000, 200, 100, 100, 100, 100, 100, 100},
       Amounts{0, 0, 300, 300, 120, 120, 0, 0}},
      {"March alone",
       {2018, 3, 1},
       {2018, 3, 31},
       "T",
       {1000, 200, 0, 100, 0, 100, 0, 100},
       Amounts{0, 0, 300, 300, 120, 120, 0, 0}},
      {"whole year",
       {2018, 1, 1},
       {2018, 12, 31},
       "T",
       {1000, 150, 200, 200, 100, 100, 100, 100},
       Amounts{0, 0, 300, 300, 300, 300, 250, 250}},
      {"whole year without reserve commitments",
       {2018, 1, 1},
       {2018, 12, 31},
       "F",
       {1000, 150, 160, 160, 100, 100, 100, 100},
       Amounts{0, 0, 300, 300, 300, 300, 250, 250}},
      {"a period before any movement", {2017, 1, 1}, {2017, 12, 31}, "T", {1000, 0, 0, 0, 0, 0, 0, 0}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Changes the shared CADCLI setting for this case only; the line after the loop restores it.
    fb::exec(db(), "UPDATE CADCLI SET RD_DESPESANIVEL = ?", {c.reserve});
    const auto result = rows("DESPESA_NIVEL", c.start, c.end);
    QMap<QString, Amounts> byCategory;
    for (const QVariantMap& r : result) {
      // Record 2 has no movement, so in every period it shows only its 500 endowment and is kept
      // out of the per-category map.
      if (r["FICHA"].toInt() == 2) {
        EXPECT_EQ(amounts(r), (Amounts{500, 0, 0, 0, 0, 0, 0, 0}));
        continue;
      }
      // Both rows of record 1, the desdobro row included, carry the resource code 212/000 from
      // DESDIS.
      EXPECT_EQ(r["VINGRUPO"].toString() + r["VINCODIGO"].toString(), "212000");
      byCategory.insert(r["CATEC"].toString(), amounts(r));
    }
    EXPECT_EQ(byCategory.value("3.3.90.30.00"), c.own);
    if (c.desdobro) {
      ASSERT_TRUE(byCategory.contains("3.3.90.30.07"));
      EXPECT_EQ(byCategory.value("3.3.90.30.07"), *c.desdobro);
    }
    // Catches any extra category row; for 2017 record 1 has only its own row.
    EXPECT_EQ(byCategory.size(), c.desdobro ? 2 : 1);
  }
  // Restores the value SetUpTestSuite wrote, since later tests share the database and expect
  // reserve commitments to count.
  fb::exec(db(), "UPDATE CADCLI SET RD_DESPESANIVEL = 'T'");
}

TEST_F(ProceduresTest, ExpenseRowsCarryTheCategoryOfTheirCommitments) {
  const auto result = rows("DESPESA_NIVEL", {2018, 1, 1}, {2018, 12, 31});
  QSet<QString> seen;
  for (const QVariantMap& r : result) {
    if (r["FICHA"].toInt() != 1) continue;
    const QString catec = r["CATEC"].toString();
    seen << catec;
    // Each record-1 row's CATEC must equal its five parts joined with dots, so the desdobro row
    // reads 3.3.90.30.07 both ways.
    EXPECT_EQ(r["CATEGORIA"].toString() + "." + r["GRUPO"].toString() + "." + r["MODALIDADE"].toString() + "." +
                  r["ELEMENTO"].toString() + "." + r["DESDOBRO"].toString(),
              catec);
  }
  EXPECT_EQ(seen, (QSet<QString>{"3.3.90.30.00", "3.3.90.30.07"}));
}

TEST_F(ProceduresTest, RevenueCollectionsForecastAndLevels) {
  struct Case {
    const char* name;
    QDate start, end;
    qint64 orcadaInicial, orcadaAtual, anterior, mes, atual, difMais, difMenos;
  };
  // February: ANTERIOR 100 from January, MES 150, ATUAL 250, DIF_MENOS 1200 - 250 = 950; for the
  // year, MES 100 + 150 + 200 = 450 and DIF_MENOS 1300 - 450 = 850.
  const Case cases[] = {
      {"February", {2018, 2, 1}, {2018, 2, 28}, 1200, 1200, 100, 150, 250, 0, 950},
      {"whole year, forecast updated in July", {2018, 1, 1}, {2018, 12, 31}, 1200, 1300, 0, 450, 450, 0, 850},
      {"a period before any movement", {2017, 1, 1}, {2017, 12, 31}, 1200, 1200, 0, 0, 0, 0, 1200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = rows("RECEITA_NIVEL", c.start, c.end);
    ASSERT_EQ(result.size(), 2);  // one row per revenue record
    // Row order is not fixed, so the record-10 row is picked by FICHA.
    const QVariantMap r = result[0]["FICHA"].toInt() == 10 ? result[0] : result[1];
    EXPECT_EQ(cents(r["ORCADA_INICIAL"]) / 100, c.orcadaInicial);
    EXPECT_EQ(cents(r["ORCADA_ATUAL"]) / 100, c.orcadaAtual);
    EXPECT_EQ(cents(r["ANTERIOR"]) / 100, c.anterior);
    EXPECT_EQ(cents(r["MES"]) / 100, c.mes);
    EXPECT_EQ(cents(r["ATUAL"]) / 100, c.atual);
    EXPECT_EQ(cents(r["DIF_MAIS"]) / 100, c.difMais);
    EXPECT_EQ(cents(r["DIF_MENOS"]) / 100, c.difMenos);
  }

  const auto result = rows("RECEITA_NIVEL", {2018, 1, 1}, {2018, 12, 31});
  for (const QVariantMap& r : result) {
    // The levels are the code's successive prefixes, 1718.05 among them even though RECTAB has no
    // row for it, so a level's code can be present while its name is NULL.
    const QStringList expected =
        r["FICHA"].toInt() == 10
            ? QStringList{"1", "17", "171", "1718", "1718.05", "1718.05.1", "1718.05.1.1", "1718.05.1.1.01"}
            : QStringList{"1", "11", "111", "1112", "1112.50", "1112.50.01", "1112.50.01.00"};
    // N1 to N11 and NOME1 to NOME11 exist in every row; past the last prefix, both the code and
    // the name must be NULL.
    for (int level = 1; level <= 11; ++level) {
      const QVariant n = r[QString("N%1").arg(level)];
      if (level <= expected.size()) {
        EXPECT_EQ(n.toString(), expected[level - 1]) << "level " << level;
      } else {
        EXPECT_TRUE(n.isNull()) << "level " << level;
        EXPECT_TRUE(r[QString("NOME%1").arg(level)].isNull()) << "level " << level;
      }
    }
    if (r["FICHA"].toInt() == 10) {
      EXPECT_EQ(r["NOME7"].toString(), "Nome 1718.05.1.1");
      EXPECT_EQ(r["NOME8"].toString(), "Nome 1718.05.1.1.01");
      EXPECT_TRUE(r["NOME5"].isNull());  // no RECTAB row for 1718.05
    } else {
      // Record 11 collects 50 against no forecast, so DIF_MAIS holds the full 50.
      EXPECT_EQ(cents(r["DIF_MAIS"]) / 100, 50);
      EXPECT_EQ(cents(r["ORCADA_ATUAL"]), 0);
    }
  }
}

TEST_F(ProceduresTest, ProceduresHaveExactlyTheContractColumns) {
  // Compared as exact sets: an extra or a missing output column fails, whatever the order.
  const QMap<QString, QSet<QString>> contract{
      {"DESPESA_NIVEL",
       {"FICHA", "CATEC", "CATEGORIA", "GRUPO", "MODALIDADE", "ELEMENTO", "DESDOBRO", "VINGRUPO", "VINCODIGO", "DOTAC",
        "ALTDO", "EMPMES", "LIQMES", "PAGOMES", "EMPATUAL", "LIQATUAL", "PAGOATUAL"}},
      {"RECEITA_NIVEL", {"FICHA",        "NOME7",    "ORCADA_INICIAL",
                         "ORCADA_ATUAL", "ANTERIOR", "MES",
                         "ATUAL",        "DIF_MAIS", "DIF_MENOS",
                         "N1",           "N2",       "N3",
                         "N4",           "N5",       "N6",
                         "N7",           "N8",       "N9",
                         "N10",          "N11",      "NOME1",
                         "NOME2",        "NOME3",    "NOME4",
                         "NOME5",        "NOME6",    "NOME8",
                         "NOME9",        "NOME10",   "NOME11"}},
  };
  for (auto it = contract.cbegin(); it != contract.cend(); ++it) {
    QSet<QString> outputs, inputs;
    QSqlQuery q = fb::exec(db(),
                           "SELECT TRIM(P.RDB$PARAMETER_NAME), P.RDB$PARAMETER_TYPE, F.RDB$FIELD_TYPE "
                           "FROM RDB$PROCEDURE_PARAMETERS P JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = P.RDB$FIELD_SOURCE "
                           "WHERE P.RDB$PROCEDURE_NAME = ?",
                           {it.key()});
    while (q.next()) {
      // Parameter type 1 marks an output column; anything else counts as an input and must have
      // field type 12, a DATE according to the message below.
      if (q.value(1).toInt() == 1) {
        outputs << q.value(0).toString();
      } else {
        inputs << q.value(0).toString();
        EXPECT_EQ(q.value(2).toInt(), 12) << "argument " << q.value(0).toString().toStdString() << " is no DATE";
      }
    }
    EXPECT_EQ(outputs, it.value()) << it.key().toStdString();
    // Exactly two inputs: the start and end dates that rows() passes.
    EXPECT_EQ(inputs.size(), 2) << it.key().toStdString();
  }
}

}  // namespace
