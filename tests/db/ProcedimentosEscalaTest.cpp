// DESPESA_NIVEL and RECEITA_NIVEL on budgets of a big municipality: each reads its budget records and
// their movements once, through their indexes (four times the budget costs four times the work, where a
// revenue procedure that walked the index of FICHADEDUZ for every record cost ever more), and both give,
// row for row and in the same order, what their plain set forms give: one GROUP BY over every movement
// for the expense, the collections and forecast updates summed per record for the revenue.
#include <QDate>
#include <QSqlRecord>

#include "TestDatabase.h"
#include "db/SuiteAccount.h"

namespace {

// The set forms the procedures were first written in: slow on a big budget, plain to read.
const char* const kConjunto = R"SQL(
SET TERM ^ ;
@DESPESA@
@RECEITA@
SET TERM ; ^
)SQL";

// Builds a script that creates DESPESA_NIVEL_CONJUNTO and RECEITA_NIVEL_CONJUNTO. SET TERM
// switches the terminator to ^ so that the semicolons inside each body do not end its CREATE
// statement. The expense form unions the appropriation, the changes, and the commitments,
// liquidations and payments. Each goes to its own column and is summed per record, category and
// link. The *MES columns count movements dated on or after DATAINI, the *ATUAL columns everything
// up to DATAFIM. With CADCLI.RD_DESPESANIVEL = 'F', commitments with RESERVA 'S', and their
// liquidations and payments, are left out. The revenue form splits CODRE into levels: each digit
// of the first group, then the last digit of each later group. For example, "1718.05.1" gives "1",
// "17", "171", "1718", "1718.05", "1718.05.1".
QString conjunto() {
  return QString::fromUtf8(kConjunto)
      .replace("@DESPESA@", QString::fromUtf8(R"SQL(CREATE PROCEDURE DESPESA_NIVEL_CONJUNTO (DATAINI DATE, DATAFIM DATE)
RETURNS (
  FICHA INTEGER,
  CATEC VARCHAR(12),
  CATEGORIA VARCHAR(1),
  GRUPO VARCHAR(1),
  MODALIDADE VARCHAR(2),
  ELEMENTO VARCHAR(2),
  DESDOBRO VARCHAR(2),
  VINGRUPO VARCHAR(3),
  VINCODIGO VARCHAR(3),
  DOTAC NUMERIC(18,2),
  ALTDO NUMERIC(18,2),
  EMPMES NUMERIC(18,2),
  EMPATUAL NUMERIC(18,2),
  LIQMES NUMERIC(18,2),
  LIQATUAL NUMERIC(18,2),
  PAGOMES NUMERIC(18,2),
  PAGOATUAL NUMERIC(18,2))
AS
DECLARE VARIABLE COM_RESERVA VARCHAR(1) = 'T';
BEGIN
  SELECT FIRST 1 COALESCE(RD_DESPESANIVEL, 'T') FROM CADCLI INTO :COM_RESERVA;
  IF (COM_RESERVA IS NULL) THEN COM_RESERVA = 'T';
  FOR
    SELECT M.FICHA, M.CATEC, M.CATEGORIA, M.GRUPO, M.MODALIDADE, M.ELEMENTO, M.DESDOBRO, M.VINGRUPO,
           M.VINCODIGO, SUM(M.DOTAC), SUM(M.ALTDO), SUM(M.EMPMES), SUM(M.EMPATUAL), SUM(M.LIQMES),
           SUM(M.LIQATUAL), SUM(M.PAGOMES), SUM(M.PAGOATUAL)
    FROM (
      SELECT D.FICHA, D.CATEC, D.CATEGORIA, D.GRUPO, D.MODALIDADE, D.ELEMENTO, D.DESDOBRO, D.VINGRUPO,
             D.VINCODIGO, CAST(COALESCE(D.DOTAC, 0) AS NUMERIC(18,2)), CAST(0 AS NUMERIC(18,2)),
             CAST(0 AS NUMERIC(18,2)), CAST(0 AS NUMERIC(18,2)), CAST(0 AS NUMERIC(18,2)),
             CAST(0 AS NUMERIC(18,2)), CAST(0 AS NUMERIC(18,2)), CAST(0 AS NUMERIC(18,2))
      FROM DESDIS D
      UNION ALL
      SELECT D.FICHA, D.CATEC, D.CATEGORIA, D.GRUPO, D.MODALIDADE, D.ELEMENTO, D.DESDOBRO, D.VINGRUPO,
             D.VINCODIGO, 0, A.VALOR, 0, 0, 0, 0, 0, 0
      FROM DESALD A INNER JOIN DESDIS D ON D.FICHA = A.FICHA
      WHERE A.DTLAN <= :DATAFIM
      UNION ALL
      SELECT E.FICHA, E.CATEC, E.CATEGORIA, E.GRUPO, E.MODALIDADE, E.ELEMENTO, E.DESDOBRO, E.VINGRUPO,
             E.VINCODIGO, 0, 0, IIF(E.DATAE >= :DATAINI, E.VADEM, 0), E.VADEM, 0, 0, 0, 0
      FROM DESPES_CLASSIFICADA E
      WHERE E.DATAE <= :DATAFIM AND (:COM_RESERVA <> 'F' OR E.RESERVA IS DISTINCT FROM 'S')
      UNION ALL
      SELECT E.FICHA, E.CATEC, E.CATEGORIA, E.GRUPO, E.MODALIDADE, E.ELEMENTO, E.DESDOBRO, E.VINGRUPO,
             E.VINCODIGO, 0, 0, 0, 0, IIF(L.DTLIQ >= :DATAINI, L.VALOR, 0), L.VALOR, 0, 0
      FROM DESLIQ L INNER JOIN DESPES_CLASSIFICADA E ON E.EMPENHO = L.EMPENHO
      WHERE L.DTLIQ <= :DATAFIM AND (:COM_RESERVA <> 'F' OR E.RESERVA IS DISTINCT FROM 'S')
      UNION ALL
      SELECT E.FICHA, E.CATEC, E.CATEGORIA, E.GRUPO, E.MODALIDADE, E.ELEMENTO, E.DESDOBRO, E.VINGRUPO,
             E.VINCODIGO, 0, 0, 0, 0, 0, 0, IIF(P.DTPAG >= :DATAINI, P.VALOR, 0), P.VALOR
      FROM DESPAG P INNER JOIN DESPES_CLASSIFICADA E ON E.EMPENHO = P.EMPENHO
      WHERE P.DTPAG <= :DATAFIM AND (:COM_RESERVA <> 'F' OR E.RESERVA IS DISTINCT FROM 'S')
    ) M (FICHA, CATEC, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, VINGRUPO, VINCODIGO, DOTAC, ALTDO,
         EMPMES, EMPATUAL, LIQMES, LIQATUAL, PAGOMES, PAGOATUAL)
    GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9
    ORDER BY 1, 2, 8, 9
    INTO :FICHA, :CATEC, :CATEGORIA, :GRUPO, :MODALIDADE, :ELEMENTO, :DESDOBRO, :VINGRUPO, :VINCODIGO,
         :DOTAC, :ALTDO, :EMPMES, :EMPATUAL, :LIQMES, :LIQATUAL, :PAGOMES, :PAGOATUAL
  DO
    SUSPEND;
END^
)SQL"))
      .replace("@RECEITA@", QString::fromUtf8(R"SQL(CREATE PROCEDURE RECEITA_NIVEL_CONJUNTO (DATAINI DATE, DATAFIM DATE)
RETURNS (
  FICHA INTEGER,
  N1 VARCHAR(13),
  N2 VARCHAR(13),
  N3 VARCHAR(13),
  N4 VARCHAR(13),
  N5 VARCHAR(13),
  N6 VARCHAR(13),
  N7 VARCHAR(13),
  N8 VARCHAR(25),
  N9 VARCHAR(25),
  N10 VARCHAR(25),
  N11 VARCHAR(25),
  NOME1 VARCHAR(60),
  NOME2 VARCHAR(60),
  NOME3 VARCHAR(60),
  NOME4 VARCHAR(60),
  NOME5 VARCHAR(60),
  NOME6 VARCHAR(60),
  NOME7 VARCHAR(60),
  NOME8 VARCHAR(60),
  NOME9 VARCHAR(60),
  NOME10 VARCHAR(60),
  NOME11 VARCHAR(60),
  ORCADA_INICIAL NUMERIC(18,2),
  ORCADA_ATUAL NUMERIC(18,2),
  ANTERIOR NUMERIC(18,2),
  MES NUMERIC(18,2),
  ATUAL NUMERIC(18,2),
  DIF_MAIS NUMERIC(18,2),
  DIF_MENOS NUMERIC(18,2))
AS
DECLARE VARIABLE CODRE VARCHAR(25);
DECLARE VARIABLE CORTE VARCHAR(25);
DECLARE VARIABLE TAMANHO INTEGER;
DECLARE VARIABLE I INTEGER;
DECLARE VARIABLE NIVEL INTEGER;
DECLARE VARIABLE PRIMEIRO_GRUPO SMALLINT;
DECLARE VARIABLE C VARCHAR(1);
BEGIN
  FOR
    SELECT R.FICHA, TRIM(R.CODRE), COALESCE(R.PREVISAO, 0),
           COALESCE(R.PREVISAO, 0) + COALESCE(A.VALOR, 0),
           COALESCE(X.ANTERIOR, 0), COALESCE(X.MES, 0)
    FROM RECDIS R
    LEFT JOIN (SELECT FICHA, SUM(VALOR) VALOR FROM RECALT WHERE DTLAN <= :DATAFIM GROUP BY FICHA) A
      ON A.FICHA = R.FICHA
    LEFT JOIN (SELECT FICHA, SUM(IIF(DTLAN < :DATAINI, VAREC, 0)) ANTERIOR,
                      SUM(IIF(DTLAN >= :DATAINI, VAREC, 0)) MES
               FROM RECEIT WHERE FICHADEDUZ IS NULL AND DTLAN <= :DATAFIM GROUP BY FICHA) X
      ON X.FICHA = R.FICHA
    ORDER BY R.CODRE, R.FICHA
    INTO :FICHA, :CODRE, :ORCADA_INICIAL, :ORCADA_ATUAL, :ANTERIOR, :MES
  DO
  BEGIN
    ATUAL = ANTERIOR + MES;
    DIF_MAIS = IIF(ATUAL > ORCADA_ATUAL, ATUAL - ORCADA_ATUAL, 0);
    DIF_MENOS = IIF(ORCADA_ATUAL > ATUAL, ORCADA_ATUAL - ATUAL, 0);
    N1 = NULL; N2 = NULL; N3 = NULL; N4 = NULL; N5 = NULL; N6 = NULL; N7 = NULL; N8 = NULL; N9 = NULL;
    N10 = NULL; N11 = NULL; NOME1 = NULL; NOME2 = NULL; NOME3 = NULL; NOME4 = NULL; NOME5 = NULL;
    NOME6 = NULL; NOME7 = NULL; NOME8 = NULL; NOME9 = NULL; NOME10 = NULL; NOME11 = NULL;
    TAMANHO = COALESCE(CHAR_LENGTH(CODRE), 0);
    I = 1;
    NIVEL = 0;
    PRIMEIRO_GRUPO = 1;
    WHILE (I <= TAMANHO) DO
    BEGIN
      C = SUBSTRING(CODRE FROM I FOR 1);
      IF (C = '.') THEN
        PRIMEIRO_GRUPO = 0;
      ELSE IF (PRIMEIRO_GRUPO = 1 OR I = TAMANHO OR SUBSTRING(CODRE FROM I + 1 FOR 1) = '.') THEN
      BEGIN
        NIVEL = NIVEL + 1;
        CORTE = SUBSTRING(CODRE FROM 1 FOR I);
        IF (NIVEL = 1) THEN N1 = CORTE;
        ELSE IF (NIVEL = 2) THEN N2 = CORTE;
        ELSE IF (NIVEL = 3) THEN N3 = CORTE;
        ELSE IF (NIVEL = 4) THEN N4 = CORTE;
        ELSE IF (NIVEL = 5) THEN N5 = CORTE;
        ELSE IF (NIVEL = 6) THEN N6 = CORTE;
        ELSE IF (NIVEL = 7) THEN N7 = CORTE;
        ELSE IF (NIVEL = 8) THEN N8 = CORTE;
        ELSE IF (NIVEL = 9) THEN N9 = CORTE;
        ELSE IF (NIVEL = 10) THEN N10 = CORTE;
        ELSE IF (NIVEL = 11) THEN N11 = CORTE;
      END
      I = I + 1;
    END
    IF (N1 IS NOT NULL) THEN NOME1 = (SELECT NOMRE FROM RECTAB WHERE CODRE = :N1);
    IF (N2 IS NOT NULL) THEN NOME2 = (SELECT NOMRE FROM RECTAB WHERE CODRE = :N2);
    IF (N3 IS NOT NULL) THEN NOME3 = (SELECT NOMRE FROM RECTAB WHERE CODRE = :N3);
    IF (N4 IS NOT NULL) THEN NOME4 = (SELECT NOMRE FROM RECTAB WHERE CODRE = :N4);
    IF (N5 IS NOT NULL) THEN NOME5 = (SELECT NOMRE FROM RECTAB WHERE CODRE = :N5);
    IF (N6 IS NOT NULL) THEN NOME6 = (SELECT NOMRE FROM RECTAB WHERE CODRE = :N6);
    IF (N7 IS NOT NULL) THEN NOME7 = (SELECT NOMRE FROM RECTAB WHERE CODRE = :N7);
    IF (N8 IS NOT NULL) THEN NOME8 = (SELECT NOMRE FROM RECTAB WHERE CODRE = :N8);
    IF (N9 IS NOT NULL) THEN NOME9 = (SELECT NOMRE FROM RECTAB WHERE CODRE = :N9);
    IF (N10 IS NOT NULL) THEN NOME10 = (SELECT NOMRE FROM RECTAB WHERE CODRE = :N10);
    IF (N11 IS NOT NULL) THEN NOME11 = (SELECT NOMRE FROM RECTAB WHERE CODRE = :N11);
    SUSPEND;
  END
END^
)SQL"));
}

// An exercise database of the demo municipality at a scale, in a folder of its own.
class Exercicio {
 public:
  // Each instance owns a temporary folder holding one database filled at the given scale for 2018.
  explicit Exercicio(int escala) {
    path_ = dir_.filePath("QUAX2018.FDB");
    suite::createExerciseDatabase(path_, suite::account());
    OpenDatabase o(path_);
    // The OpenDatabase is destroyed when the constructor returns, so callers open the file
    // themselves.
    suite::fillDemoExercise(o.db(), 2018, suite::DemoOptions{escala, 2018, true});
  }
  const QString& path() const { return path_; }

 private:
  // Destroyed together with the object, taking the database file with it.
  QTemporaryDir dir_;
  QString path_;
};

// The database pages a statement reads (fetched from the page cache or the disk), every row fetched.
qint64 paginasLidas(QSqlDatabase db, const QString& sql) {
  // Reads the page fetches counted so far for this connection from the monitoring tables.
  const auto lidas = [&] {
    return scalar(db,
                  "SELECT I.MON$PAGE_FETCHES FROM MON$ATTACHMENTS A INNER JOIN MON$IO_STATS I "
                  "ON I.MON$STAT_ID = A.MON$STAT_ID WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION")
        .toLongLong();
  };
  // The count is taken just before and after the statement, and the difference is returned.
  const qint64 antes = lidas();
  {
    // Fetching every row makes a selectable procedure run to its end. The inner scope destroys the
    // query before the second reading.
    QSqlQuery q = fb::exec(db, sql);
    while (q.next()) {
    }
  }
  return lidas() - antes;
}

// Scale 25 against scale 100, with each procedure run over the whole of 2018.
TEST(ProcedimentosEmEscala, FourTimesTheBudgetReadsAtMostFourTimesThePages) {
  struct Medida {
    qint64 despesa = 0, receita = 0;
  };
  // Each measure builds and opens its own database, so the two scales do not share a cache or a
  // file.
  const auto mede = [](int escala) {
    Exercicio e(escala);
    OpenDatabase o(e.path());
    Medida m;
    m.despesa = paginasLidas(o.db(), "SELECT * FROM DESPESA_NIVEL('01.01.2018', '31.12.2018')");
    m.receita = paginasLidas(o.db(), "SELECT * FROM RECEITA_NIVEL('01.01.2018', '31.12.2018')");
    return m;
  };
  const Medida pequeno = mede(25), grande = mede(100);
  // A positive baseline keeps the divisions below meaningful.
  ASSERT_GT(pequeno.despesa, 0);
  ASSERT_GT(pequeno.receita, 0);
  // Four times the records and movements; a little over four for the deeper indexes of a bigger file
  // (walking an index once per record, as the set forms did, costs 4.6 and 5.0 here).
  EXPECT_LE(double(grande.despesa) / double(pequeno.despesa), 4.3) << pequeno.despesa << " -> " << grande.despesa;
  EXPECT_LE(double(grande.receita) / double(pequeno.receita), 4.3) << pequeno.receita << " -> " << grande.receita;
}

// A scale-3 database shared by the suite, extended with the set-form procedures and with extra
// rows covering cases the demo data lacks.
class MesmasLinhas : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    exercicio_ = new Exercicio(3);
    OpenDatabase o(exercicio_->path());
    QSqlDatabase db = o.db();
    // The _CONJUNTO procedures must exist before any comparison runs.
    fb::runScript(db, conjunto());
    // What the demo does not have: a record whose commitments carry two other categories and another
    // link, one without a link of its own, a commitment dated after the period with a liquidation and
    // a payment inside it, and a revenue record without a code.
    fb::exec(db, "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, TIPO, FUNCAO, SUBFUNCAO, CATEC, CATEGORIA, GRUPO, "
                 "MODALIDADE, ELEMENTO, DESDOBRO, VINGRUPO, VINCODIGO, DOTAC) VALUES (900001, 1, 'N', 'EF', '12', "
                 "'361', '3.3.90.30.00', '3', '3', '90', '30', '00', '212', '000', 1000)");
    // Record 900002 has no link and a NULL DOTAC, which the set form's COALESCE turns into 0.
    fb::exec(db, "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, TIPO, FUNCAO, SUBFUNCAO, CATEC, CATEGORIA, GRUPO, "
                 "MODALIDADE, ELEMENTO, DESDOBRO, DOTAC) VALUES (900002, 1, 'N', 'EF', '12', '361', '3.3.90.39.00', "
                 "'3', '3', '90', '39', '00', NULL)");
    const QString empenho = "INSERT INTO DESPES (EMPENHO, FICHA, DATAE, VADEM, DESDOBRO, VINGRUPO, VINCODIGO, RESERVA) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)";
    // Commitments of 900001 vary in DESDOBRO and link: NULL here, '07' or '05' below, and 220/000
    // on two of them.
    fb::exec(db, empenho, {9000001, 900001, QDate(2018, 2, 1), 100.0, QVariant(), QVariant(), QVariant(), "N"});
    fb::exec(db, empenho, {9000002, 900001, QDate(2018, 3, 1), 200.0, "07", QVariant(), QVariant(), "N"});
    fb::exec(db, empenho, {9000003, 900001, QDate(2018, 4, 1), 300.0, "05", "220", "000", "N"});
    // RESERVA 'S' is dropped from every column when a case sets 'F'.
    fb::exec(db, empenho, {9000004, 900001, QDate(2018, 5, 1), 50.0, "07", QVariant(), QVariant(), "S"});
    // Dated in 2019, so it counts only in the period that runs to the end of 2019.
    fb::exec(db, empenho, {9000005, 900001, QDate(2019, 1, 15), 70.0, "05", "220", "000", "N"});
    fb::exec(db, empenho, {9000006, 900002, QDate(2018, 6, 1), 80.0, "11", QVariant(), QVariant(), "N"});
    // The DESLIQ and DESPAG rows that name 9000005 are dated December 2018, before their
    // commitment.
    fb::exec(db, "INSERT INTO DESLIQ VALUES (9000001, 9000002, '10.03.2018', 150)");
    fb::exec(db, "INSERT INTO DESLIQ VALUES (9000002, 9000005, '20.12.2018', 70)");
    fb::exec(db, "INSERT INTO DESPAG VALUES (9000001, 9000005, '28.12.2018', 70)");
    // An appropriation change of 40 for record 900002.
    fb::exec(db, "INSERT INTO DESALD VALUES (9000001, 900002, '10.02.2018', 40)");
    // A revenue record without a code: TAMANHO is 0, so every level and name stays NULL.
    fb::exec(db, "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO) VALUES (900001, NULL, 'N', 10)");
    fb::exec(db, "INSERT INTO RECEIT VALUES (9000001, 900001, '10.01.2018', 5, NULL)");
  }
  // Deleting the Exercicio removes its folder and the database with it.
  static void TearDownTestSuite() {
    delete exercicio_;
    exercicio_ = nullptr;
  }

  // Every row of a statement, every column as text, in the order it comes.
  static QStringList linhas(QSqlDatabase db, const QString& sql) {
    // NULL becomes "<null>", so it cannot match an empty string. Columns are joined with '|', and
    // rows keep their order, so a different ORDER BY fails the comparison.
    QStringList out;
    QSqlQuery q = fb::exec(db, sql);
    const int colunas = q.record().count();
    while (q.next()) {
      QStringList l;
      for (int c = 0; c < colunas; ++c) l << (q.isNull(c) ? QStringLiteral("<null>") : q.value(c).toString());
      out << l.join('|');
    }
    return out;
  }

  // Created in SetUpTestSuite and shared by the suite's tests.
  static Exercicio* exercicio_;
};
Exercicio* MesmasLinhas::exercicio_ = nullptr;

// Each case runs both procedures in their index-walking and set forms and expects identical rows.
TEST_F(MesmasLinhas, AsTheSetFormsForEveryPeriodAndReserveChoice) {
  OpenDatabase o(exercicio_->path());
  QSqlDatabase db = o.db();
  struct Caso {
    const char* inicio;
    const char* fim;
    const char* reserva;
  };
  // The cases are the whole year, an inner period, a mid-month period with reserves left out, a
  // year before all movements, and a period reaching into 2019 with reserves left out.
  for (const Caso c : {Caso{"01.01.2018", "31.12.2018", "T"}, Caso{"01.03.2018", "31.10.2018", "T"},
                       Caso{"15.02.2018", "30.11.2018", "F"}, Caso{"01.01.2017", "31.12.2017", "T"},
                       Caso{"01.01.2018", "31.12.2019", "F"}}) {
    SCOPED_TRACE(std::string(c.inicio) + " - " + c.fim + ", reserva " + c.reserva);
    // Both the procedures and the set forms read the reserve choice from CADCLI, so it is set
    // before each case.
    fb::exec(db, "UPDATE CADCLI SET RD_DESPESANIVEL = ?", {c.reserva});
    const QString periodo = QStringLiteral("('%1', '%2')").arg(c.inicio, c.fim);
    for (const char* procedimento : {"DESPESA_NIVEL", "RECEITA_NIVEL"}) {
      const QStringList esperadas = linhas(db, "SELECT * FROM " + QString(procedimento) + "_CONJUNTO" + periodo);
      const QStringList obtidas = linhas(db, "SELECT * FROM " + QString(procedimento) + periodo);
      // An empty expected list would make the equality vacuous. In 2017 the list is still not
      // empty, because the DESDIS branch has no date filter.
      ASSERT_FALSE(esperadas.isEmpty());
      EXPECT_EQ(obtidas, esperadas) << procedimento;
    }
  }
  // Restores 'T', since the database is shared by the suite.
  fb::exec(db, "UPDATE CADCLI SET RD_DESPESANIVEL = 'T'");
}

}  // namespace
