#include "generator/Statements.h"

#include "platform/db/SqlText.h"

namespace statements {
namespace {

// The sub-functions SIOPE counts together with the education function.
const QStringList kSubfunctionList = {"121", "122", "123", "125", "126", "128", "131",
                                      "306", "331", "841", "842", "843", "844", "846"};

const QString kCurrentAmounts =
    QStringLiteral(", (SUM(A.DOTAC) + SUM(A.ALTDO)) AS DOT_ATUAL, SUM(A.EMPATUAL) AS EMPENHADO, "
                   "SUM(A.LIQATUAL) AS LIQUIDADO, SUM(A.PAGOATUAL) AS PAGO");
const QString kAppropriation = QStringLiteral(", (SUM(A.DOTAC)) AS DOT_ATUAL");

// The salário-educação revenue record.
const QString kSalaryRevenue = QStringLiteral("(RECDIS.CODRE LIKE '1718.05.1.1%')");

QString rioGrandeDoSulLinks() { return QStringLiteral("(D.VINGRUPO||D.VINCODIGO) IN ('000001','000020') "); }

}  // namespace

QString expenseHead(const Periodo& periodo, const QString& valueColumns, const QStringList& types) {
  return "SELECT D.FICHA, D.CATEC, D.SUBFUNCAO, C.NOME, D.SIOPE_ID, M.CAMPO_PLANILHA, D.TIPO, C.CONTA_SIOPE as "
         "CODIGO" +
         valueColumns + " FROM DESPESA_NIVEL(" + sql::quoted(dataComPontos(periodo.DTI)) + "," +
         sql::quoted(dataComPontos(periodo.DTF)) + ") as A " + "INNER JOIN DESDIS AS D on D.FICHA = A.FICHA " +
         "INNER JOIN TABCATEC AS C on C.CATEC = A.CATEC " + "LEFT JOIN SIOPE_TIPO M ON M.SIOPE_ID = D.SIOPE_ID " +
         "WHERE (D.EXTRA = 'N') " + "    AND (D.TIPO IN (" + quotedList(types) + ")) " + "    AND (D.FUNCAO = '12') ";
}

QString accountClause(const QString& account) { return "    AND (C.CONTA_SIOPE = " + sql::quoted(account) + ") "; }

QString subfunctionClause(const Subfunction& subfunction) {
  if (subfunction.list) return "     AND (D.SUBFUNCAO IN (" + quotedList(kSubfunctionList) + ")) ";
  return "    AND (D.SUBFUNCAO = " + sql::quoted(subfunction.code) + ") ";
}

QString entityClause(std::optional<qint64> entity) {
  return entity ? " AND (D.EMPRESA = " + QString::number(*entity) + ") " : QString();
}

QString columnClause(InfantColumn column) {
  switch (column) {
    case InfantColumn::Creche:
      return QStringLiteral(" AND (D.EDCRECHE = 'S')");
    case InfantColumn::PreEscola:
      return QStringLiteral(" AND (D.EDPREESCOLA = 'S')");
    case InfantColumn::None:
      break;
  }
  return QString();
}

QString expenseTail() { return QStringLiteral("GROUP BY 1, 2, 3, 4, 5, 6, 7, 8 ORDER BY D.SUBFUNCAO, C.CONTA_SIOPE "); }

const QStringList& subfunctionList() { return kSubfunctionList; }

QString expenseCondition(const ExpenseFilter& filter) {
  return "(D.TIPO IN (" + quotedList(filter.types) + ")) " + subfunctionClause(filter.subfunction) + filter.resource +
         entityClause(filter.entity) + columnClause(filter.column) + filter.salary;
}

QString expensePeriod(PeriodAmounts amounts, const QStringList& conditions, const QStringList& types,
                      const QStringList& subfunctions, std::optional<qint64> entity) {
  QString flags;
  QString groups = QStringLiteral("1, 2, 3, 4, 5, 6, 7, 8");
  for (int i = 0; i < conditions.size(); ++i) {
    flags += ", CASE WHEN " + conditions[i] + " THEN 1 ELSE 0 END AS CONDICAO" + QString::number(i);
    groups += ", " + QString::number(9 + i);
  }
  return "SELECT D.FICHA, D.CATEC, D.SUBFUNCAO, C.NOME, D.SIOPE_ID, M.CAMPO_PLANILHA, D.TIPO, C.CONTA_SIOPE as "
         "CODIGO" +
         flags + (amounts == PeriodAmounts::Current ? kCurrentAmounts : kAppropriation) +
         " FROM DESPESA_NIVEL(:DATAINI,:DATAFIM) as A " + "INNER JOIN DESDIS AS D on D.FICHA = A.FICHA " +
         "INNER JOIN TABCATEC AS C on C.CATEC = A.CATEC " + "LEFT JOIN SIOPE_TIPO M ON M.SIOPE_ID = D.SIOPE_ID " +
         "WHERE (D.EXTRA = 'N') " + "    AND (D.TIPO IN (" + quotedList(types) + ")) " +
         "    AND (D.FUNCAO = '12') " + "    AND (D.SUBFUNCAO IN (" + quotedList(subfunctions) + ")) " +
         entityClause(entity) + "GROUP BY " + groups + " ORDER BY D.SUBFUNCAO, C.CONTA_SIOPE, 1, 2, 4, 5, 6, 7 ";
}

QString expenseSection(const Periodo& periodo, const ExpenseFilter& filter) {
  return expenseHead(periodo, kCurrentAmounts, filter.types) + subfunctionClause(filter.subfunction) +
         filter.resource + entityClause(filter.entity) + columnClause(filter.column) + filter.salary + expenseTail();
}

QString expenseFollowingYear(const Periodo& periodo, const ExpenseFilter& filter, const QString& account) {
  return expenseHead(periodo, kAppropriation, filter.types) + accountClause(account) +
         subfunctionClause(filter.subfunction) + filter.resource + entityClause(filter.entity) +
         columnClause(filter.column) + filter.salary + expenseTail();
}

QString expenseFollowingYearBound(const Periodo& periodo, const ExpenseFilter& filter) {
  return expenseHead(periodo, kAppropriation, filter.types) + "    AND (C.CONTA_SIOPE = ?) " +
         subfunctionClause(filter.subfunction) + filter.resource + entityClause(filter.entity) +
         columnClause(filter.column) + filter.salary + expenseTail();
}

QString fundebRecords(const Periodo& periodo, const ExpenseFilter& filter, const QString& type) {
  return expenseHead(periodo, QString(), {type}) + subfunctionClause(filter.subfunction) +
         entityClause(filter.entity) + columnClause(filter.column) + expenseTail();
}

QString quotedList(const QStringList& values) {
  if (values.isEmpty()) return QStringLiteral("''");
  QStringList quoted;
  for (const QString& value : values) quoted << sql::quoted(value);
  return quoted.join(',');
}

QString ownResourcesBySource(const QStringList& sources) {
  return "AND (D.FONCODIGO IN (" + quotedList(sources) + "))";
}

QString linkedResourcesByGroup(const QStringList& groups) {
  QStringList terms;
  for (const QString& group : groups) terms << " (D.VINGRUPO = " + sql::quoted(group) + ") ";
  return " AND (" + terms.join(QStringLiteral("OR ")) + ") ";
}

QString ownResourcesByRule(const QString& rule) { return "AND " + rule; }

QString linkedResourcesByRule(const QString& rule) { return "AND NOT" + rule; }

QString ownResourcesRioGrandeDoSul() { return "AND " + rioGrandeDoSulLinks(); }

QString linkedResourcesRioGrandeDoSul() { return "AND NOT " + rioGrandeDoSulLinks(); }

QString salaryByLink(const QStringList& codes, bool enters) {
  return "AND ((D.VINGRUPO||D.VINCODIGO) " + QString(enters ? "IN" : "NOT IN") + " (" + quotedList(codes) + ")) ";
}

QString salaryBySource(const QStringList& codes, bool enters) {
  return "AND ((D.FONCODIGO) " + QString(enters ? "IN" : "NOT IN") + " (" + quotedList(codes) + ")) ";
}

QString salaryRevenueLinks() {
  return "SELECT DISTINCT (RECDIS.VINGRUPO||RECDIS.VINCODIGO)  FROM RECDIS  INNER JOIN RECTAB ON "
         "RECTAB.CODRE=RECDIS.CODRE  WHERE   " +
         kSalaryRevenue;
}

QString salaryRevenueSources() {
  return "SELECT RECDIS.FONCODIGO  FROM RECDIS  INNER JOIN RECTAB ON RECTAB.CODRE=RECDIS.CODRE  WHERE   " +
         kSalaryRevenue;
}

QString revenue(const QString& accountFilter) {
  // Both halves are joined with UNION ALL: two deductions that happen to be equal in every column are
  // still two deductions.
  return "SELECT     RECDIS.EMPRESA, RECDIS.CONTA_SIOPE AS CODRE, A.NOME7 AS DESCRICAO,     SUM(A.ORCADA_ATUAL) AS "
         "ORCADA_INICIAL_ANTERIOR,     SUM(A.MES) AS REALIZADO_ANTERIOR FROM RECEITA_NIVEL(:DATAINI,:DATAFIM) A "
         "INNER JOIN RECDIS ON RECDIS.FICHA = A.FICHA  WHERE      (RECDIS.EXTRA = 'N') AND " +
         accountFilter + "GROUP BY 1,2,3 " + "UNION ALL " + "SELECT " +
         "   (SELECT FIRST 1 X.EMPRESA FROM RECORC_DEDUCOES Z " +
         "                             INNER JOIN RECDIS X ON X.FICHA = Z.FICHA " +
         "                             WHERE Z.CONTA_SIOPE = A.CONTA_SIOPE) AS EMPRESANOME, " +
         "   A.CONTA_SIOPE AS CODRE, " + "   T.NOMRE AS DESCRICAO, " + "   (SUM(A.VALOR)*-1) AS ORCADA_INICIAL_ANTERIOR, " +
         "   ((SELECT COALESCE(SUM(Z.VAREC),0) FROM RECEIT Z " +
         "                                    inner join RECDIS B on B.FICHA = Z.FICHADEDUZ " +
         "                                    WHERE Z.fichadeduz = A.FICHA " +
         "                                    AND Z.DTLAN >=:DATAINI AND Z.DTLAN<=:DATAFIM)*-1) AS REALIZADO_ANTERIOR " +
         "FROM RECORC_DEDUCOES A " + "INNER JOIN RECTAB T ON T.CODRE = A.CODRE " +
         "GROUP BY A.FICHA, A.CONTA_SIOPE, T.NOMRE " + "ORDER BY 2";
}

QString unrelatedSubfunctions366() {
  return QStringLiteral(
      "SELECT DISTINCT D.FICHA, D.SIOPE_ID, D.SUBFUNCAO, D.TIPO, D.DOTAC, T.CATEC, T.NOME FROM DESDIS D INNER JOIN "
      "TABCATEC AS T ON T.CATEC = D.CATEC WHERE D.EXTRA = 'N' AND D.SUBFUNCAO in ('366', '367', '368') AND D.FUNCAO "
      "= '12' ORDER BY T.CATEC ");
}

QString sourcesOfEducation() {
  return QStringLiteral(
      "SELECT DISTINCT DESDIS.FONCODIGO, FONCODIGO.FONCODIGODESC, FONCODIGO.VINCULADO FROM DESDIS INNER JOIN "
      "FONCODIGO on DESDIS.FONCODIGO = FONCODIGO.FONCODIGO WHERE DESDIS.FUNCAO = '12' ORDER BY DESDIS.FONCODIGO ");
}

QString linkSelection() { return QStringLiteral("SELECT COALESCE(CADCLI.SIOPE_VINCULO,'') AS SIOPE_VINCULO FROM CADCLI"); }

QString siapc() { return QStringLiteral("SELECT SIAPC FROM TCERS_PARAM"); }

// The checks' counts and their listings share one FROM ... WHERE each, so that what a listing shows is
// exactly what the count refuses.
namespace {

const QString kInfantilSemClasse = QStringLiteral(
    "FROM DESDIS INNER JOIN TABPROGRAMA ON TABPROGRAMA.PROGRAMA = "
    "DESDIS.PROGRAMA INNER JOIN TABPROJATIV ON TABPROJATIV.PROJATIV = DESDIS.PROJATIV LEFT JOIN DESPES ON "
    "DESDIS.FICHA=DESPES.FICHA LEFT JOIN VINCODIGO ON VINCODIGO.VINGRUPO=DESPES.VINGRUPO AND "
    "VINCODIGO.VINCODIGO=DESPES.VINCODIGO WHERE     (DESDIS.CFPRO LIKE '12.365%') AND (DESDIS.TIPO in "
    "('FM','FO','EI','ED','QE','NV')) AND ((DESDIS.EDCRECHE IS NULL) AND (DESDIS.EDPREESCOLA IS NULL))");

// Every kind of record an expense section reads, whose sub-function 365 rows no infant-education column
// takes when neither mark is "S"; those with both marks NULL of the kinds the check above asks about are
// the check's, which stops the run.
const QString kInfantilSemMarca = QStringLiteral(
    "WHERE (D.EXTRA = 'N') AND (D.FUNCAO = '12') AND (D.SUBFUNCAO = '365') "
    "AND (D.TIPO IN ('EI','EF','NV','FM','FO','ED','QE')) "
    "AND (D.EDCRECHE IS DISTINCT FROM 'S') AND (D.EDPREESCOLA IS DISTINCT FROM 'S') "
    "AND NOT ((D.EDCRECHE IS NULL) AND (D.EDPREESCOLA IS NULL) AND (D.CFPRO LIKE '12.365%') "
    "AND (D.TIPO IN ('FM','FO','EI','ED','QE','NV'))) ");

// An empty or blank code is as unrelated as a missing one: such lines would carry no SIOPE account.
QString receitaSemRelacao(const QString& accountFilter) {
  return "FROM RECDIS INNER JOIN RECTAB ON RECTAB.CODRE=RECDIS.CODRE WHERE "
         "        (RECDIS.EXTRA='N') AND " +
         accountFilter + " " + "AND (RECDIS.CONTA_SIOPE IS NULL OR TRIM(RECDIS.CONTA_SIOPE) = '')";
}

QString deducaoSemRelacao(const QString& deductionFilter) {
  return "FROM RECORC_DEDUCOES D INNER JOIN RECDIS R ON R.FICHA  = D.FICHA "
         "INNER JOIN RECTAB T ON T.CODRE  = D.CODRE WHERE     (R.EXTRA = 'N') AND " +
         deductionFilter + " " + "and (D.CONTA_SIOPE is NULL OR TRIM(D.CONTA_SIOPE) = '')";
}

const QString kCategoriaSemRelacao = QStringLiteral("(T.CONTA_SIOPE IS NULL or T.CONTA_SIOPE = '')");
const QString kFichaDaCategoria = QStringLiteral(
    "(NOT Z.EXTRA = 'S') AND (Z.FUNCAO = '12')"
    "   AND Z.CATEGORIA = T.CATEGORIA AND Z.GRUPO = T.GRUPO AND Z.MODALIDADE = T.MODALIDADE"
    "   AND Z.ELEMENTO = T.ELEMENTO AND Z.DESDOBRO = T.DESDOBRO");
const QString kEmpenhoDaCategoria = QStringLiteral(
    "(NOT D.EXTRA = 'S') AND (D.FUNCAO = '12')"
    "   AND E.CATEGORIA = T.CATEGORIA AND E.GRUPO = T.GRUPO AND E.MODALIDADE = T.MODALIDADE"
    "   AND E.ELEMENTO = T.ELEMENTO AND E.DESDOBRO = T.DESDOBRO");

}  // namespace

QString unclassifiedInfantEducation() { return "SELECT COUNT(DISTINCT DESDIS.FICHA) AS TOT " + kInfantilSemClasse; }

QString unclassifiedInfantEducationRecords() {
  return "SELECT DISTINCT DESDIS.FICHA, DESDIS.CFPRO, DESDIS.TIPO " + kInfantilSemClasse + " ORDER BY DESDIS.FICHA";
}

QString infantEducationUnmarked(std::optional<qint64> entity) {
  return "SELECT COUNT(*) FROM DESDIS D " + kInfantilSemMarca + entityClause(entity);
}

QString infantEducationUnmarkedAmounts(std::optional<qint64> entity) {
  return "SELECT D.FICHA, D.CFPRO, D.TIPO, D.EDCRECHE, D.EDPREESCOLA, (SUM(A.DOTAC) + SUM(A.ALTDO)) AS DOT_ATUAL, "
         "SUM(A.EMPATUAL) AS EMPENHADO, SUM(A.LIQATUAL) AS LIQUIDADO, SUM(A.PAGOATUAL) AS PAGO "
         "FROM DESPESA_NIVEL(?, ?) A INNER JOIN DESDIS D ON D.FICHA = A.FICHA " +
         kInfantilSemMarca + entityClause(entity) + "GROUP BY 1, 2, 3, 4, 5 ORDER BY 1";
}

QString unrelatedRevenue(const QString& accountFilter) {
  return "SELECT   COUNT(*) AS TOT_REC " + receitaSemRelacao(accountFilter);
}

QString unrelatedRevenueRecords(const QString& accountFilter) {
  return "SELECT RECDIS.FICHA, RECDIS.CODRE, RECTAB.NOMRE " + receitaSemRelacao(accountFilter) +
         " ORDER BY RECDIS.CODRE, RECDIS.FICHA";
}

QString unrelatedDeductions(const QString& deductionFilter) {
  return "SELECT COUNT(*) as TOT_DEDUZ " + deducaoSemRelacao(deductionFilter);
}

QString unrelatedDeductionRecords(const QString& deductionFilter) {
  return "SELECT D.FICHA, D.CODRE, T.NOMRE, D.CODRE_REF " + deducaoSemRelacao(deductionFilter) +
         " ORDER BY D.CODRE_REF, D.FICHA";
}

QString unrelatedExpenses() {
  return "SELECT COUNT(*) AS TOT_DESP FROM TABCATEC T WHERE " + kCategoriaSemRelacao + " AND (" +
         " EXISTS (SELECT 1 FROM DESDIS Z WHERE " + kFichaDaCategoria + ")" +
         " OR EXISTS (SELECT 1 FROM DESPES E INNER JOIN DESDIS D ON D.FICHA = E.FICHA" + "   WHERE " +
         kEmpenhoDaCategoria + "))";
}

QString unrelatedExpenseRecords() {
  return "SELECT T.CATEC, T.NOME, Z.FICHA FROM TABCATEC T INNER JOIN DESDIS Z ON " + kFichaDaCategoria +
         " WHERE " + kCategoriaSemRelacao +
         " UNION SELECT T.CATEC, T.NOME, D.FICHA FROM DESPES E INNER JOIN DESDIS D ON D.FICHA = E.FICHA"
         " INNER JOIN TABCATEC T ON " +
         kEmpenhoDaCategoria + " WHERE " + kCategoriaSemRelacao + " ORDER BY 1, 3";
}

}  // namespace statements
