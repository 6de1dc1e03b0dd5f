/*
 * Builds the SQL texts the education-expense generator runs: the expense section queries and their
 * following-year and FUNDEB variants, the period queries that answer many sections at once by
 * carrying one mark per predicate, the key-row source that replays known rows so the engine sorts
 * them, and the pre-flight check counts with their listings. Most expense builders join a head
 * ("SELECT ... FROM source WHERE ..."), clauses that each begin with AND, and expenseTail's
 * grouping and order, so the source can be swapped without touching the conditions.
 * expenseConditionParts splits a filter into the predicates marks() evaluates, and marksOf reads
 * them back per row. sqlType, exactScale and amountLiteral let key rows be cast back to the
 * procedure's own column types.
 */
#include "generator/Statements.h"

#include "platform/db/SqlText.h"

#include <algorithm>
#include <cmath>

namespace statements {
namespace {

// The sub-functions SIOPE counts together with the education function.
const QStringList kSubfunctionList = {"121", "122", "123", "125", "126", "128", "131",
                                      "306", "331", "841", "842", "843", "844", "846"};

// DOT_ATUAL is the appropriation plus its changes, each summed over the grouped rows before
// adding.
const QString kCurrentAmounts =
    QStringLiteral(", (SUM(A.DOTAC) + SUM(A.ALTDO)) AS DOT_ATUAL, SUM(A.EMPATUAL) AS EMPENHADO, "
                   "SUM(A.LIQATUAL) AS LIQUIDADO, SUM(A.PAGOATUAL) AS PAGO");
// Only the appropriation, under the same DOT_ATUAL name as the current amounts but without ALTDO.
const QString kAppropriation = QStringLiteral(", (SUM(A.DOTAC)) AS DOT_ATUAL");
// The two parts of DOT_ATUAL, which a query's rows carry as they are sorted.
const QString kCurrentParts = QStringLiteral(", SUM(A.DOTAC) AS SOMA_DOTAC, SUM(A.ALTDO) AS SOMA_ALTDO");

// The salário-educação revenue record.
const QString kSalaryRevenue = QStringLiteral("(RECDIS.CODRE LIKE '1718.05.1.1%')");

// Compares the group and code joined into one text; the own and linked Rio Grande do Sul clauses
// use it with AND and with AND NOT.
QString rioGrandeDoSulLinks() { return QStringLiteral("(D.VINGRUPO||D.VINCODIGO) IN ('000001','000020') "); }

}  // namespace

// The FROM part the section queries share: the procedure's rows for the period, dates quoted in
// dataComPontos' form, joined to the record (D) and category (C) under the aliases every clause
// below reads.
QString procedureSource(const Periodo& periodo) {
  return "DESPESA_NIVEL(" + sql::quoted(dataComPontos(periodo.DTI)) + "," + sql::quoted(dataComPontos(periodo.DTF)) +
         ") as A INNER JOIN DESDIS AS D on D.FICHA = A.FICHA INNER JOIN TABCATEC AS C on C.CATEC = A.CATEC";
}

QString expenseHead(const Periodo& periodo, const QString& valueColumns, const QStringList& types) {
  return expenseHeadFrom(procedureSource(periodo), valueColumns, types);
}

// The eight leading columns are the ones expenseTail groups by position, so valueColumns must hold
// only aggregates and start with a comma. The LEFT JOIN keeps a record with no SIOPE_TIPO row, its
// CAMPO_PLANILHA null. Every clause appended after this WHERE must begin with AND.
QString expenseHeadFrom(const QString& source, const QString& valueColumns, const QStringList& types) {
  return "SELECT D.FICHA, D.CATEC, D.SUBFUNCAO, C.NOME, D.SIOPE_ID, M.CAMPO_PLANILHA, D.TIPO, C.CONTA_SIOPE as "
         "CODIGO" +
         valueColumns + " FROM " + source + " " + "LEFT JOIN SIOPE_TIPO M ON M.SIOPE_ID = D.SIOPE_ID " +
         "WHERE (D.EXTRA = 'N') " + "    AND (D.TIPO IN (" + quotedList(types) + ")) " + "    AND (D.FUNCAO = '12') ";
}

QString accountClause(const QString& account) { return "    AND (C.CONTA_SIOPE = " + sql::quoted(account) + ") "; }

// A list sub-function matches any code of kSubfunctionList, otherwise the one code; both forms
// begin with AND so expenseConditionParts can split them off.
QString subfunctionClause(const Subfunction& subfunction) {
  if (subfunction.list) return "     AND (D.SUBFUNCAO IN (" + quotedList(kSubfunctionList) + ")) ";
  return "    AND (D.SUBFUNCAO = " + sql::quoted(subfunction.code) + ") ";
}

// No entity adds no condition, so the query spans every D.EMPRESA; the number needs no quoting.
QString entityClause(std::optional<qint64> entity) {
  return entity ? " AND (D.EMPRESA = " + QString::number(*entity) + ") " : QString();
}

// None adds no condition, so rows of either infant-education column and of neither are all kept.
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

// Rows that tie on sub-function and SIOPE account come in whatever order the engine gives them;
// the positions 1 to 8 are the head's eight leading columns.
QString expenseTail() { return QStringLiteral("GROUP BY 1, 2, 3, 4, 5, 6, 7, 8 ORDER BY D.SUBFUNCAO, C.CONTA_SIOPE "); }

const QStringList& subfunctionList() { return kSubfunctionList; }

// The conditions expenseSectionFrom appends after its head, without the head's EXTRA and FUNCAO
// tests, as one text starting with the type test. The resource and salary clauses go in verbatim,
// so each must carry its own leading AND.
QString expenseCondition(const ExpenseFilter& filter) {
  return "(D.TIPO IN (" + quotedList(filter.types) + ")) " + subfunctionClause(filter.subfunction) + filter.resource +
         entityClause(filter.entity) + columnClause(filter.column) + filter.salary;
}

namespace {

// Whether a clause is one predicate however it is joined to others: "(...)" or "NOT (...)", the
// parentheses around all of it (quoted texts skipped).
bool standsAlone(QString clause) {
  clause = clause.trimmed();
  // NOT must stand as a word: "NOT (D.X = 1)" becomes "(D.X = 1)", while a clause starting "NOTE"
  // keeps its text and fails the parenthesis test below.
  if (clause.startsWith(QLatin1String("NOT"), Qt::CaseInsensitive) && clause.size() > 3 &&
      (clause.at(3).isSpace() || clause.at(3) == QLatin1Char('(')))
    clause = clause.mid(3).trimmed();
  if (!clause.startsWith(QLatin1Char('('))) return false;
  int depth = 0;
  bool quoted = false;
  // Finds the parenthesis that closes the opening one; the clause stands alone only if that is its
  // last character. Example: "(A) OR (B)" closes at index 2 of 10 and fails, "((A) OR (B))" closes
  // at its end and passes.
  for (qsizetype i = 0; i < clause.size(); ++i) {
    const QChar c = clause.at(i);
    if (quoted) {
      if (c == QLatin1Char('\'')) quoted = false;  // a doubled quote closes and opens again
    } else if (c == QLatin1Char('\'')) {
      quoted = true;
    } else if (c == QLatin1Char('(')) {
      ++depth;
    } else if (c == QLatin1Char(')') && --depth == 0) {
      return i == clause.size() - 1;
    }
  }
  // A clause whose opening parenthesis never closes does not stand alone.
  return false;
}

}  // namespace

// Splits a filter's condition into predicates, each flagged true only for the type test and the
// sub-function clause, which read just D.TIPO or D.SUBFUNCAO. If any non-empty clause lacks a
// leading AND or its rest is not one parenthesised predicate, splitting could change how AND and
// OR bind, so the whole condition returns as a single part flagged false. Example: "AND
// (D.FONCODIGO IN ('1'))" yields the part "(D.FONCODIGO IN ('1'))", but the Rio Grande do Sul
// clause, "(...) IN (...)", fails standsAlone and keeps the condition whole.
QList<ConditionPart> expenseConditionParts(const ExpenseFilter& filter) {
  QList<ConditionPart> parts{{"(D.TIPO IN (" + quotedList(filter.types) + "))", true}};
  const QStringList clauses{subfunctionClause(filter.subfunction), filter.resource, entityClause(filter.entity),
                            columnClause(filter.column), filter.salary};
  for (qsizetype i = 0; i < clauses.size(); ++i) {
    // Empty clauses (no entity, column None, no salary clause) add no part.
    QString rest = clauses[i].trimmed();
    if (rest.isEmpty()) continue;
    if (!rest.startsWith(QLatin1String("AND"), Qt::CaseInsensitive)) return {{expenseCondition(filter), false}};
    // Drops the AND; the remaining text, blanks included, goes to standsAlone, which trims it.
    rest = rest.mid(3);
    if (!standsAlone(rest)) return {{expenseCondition(filter), false}};
    parts << ConditionPart{rest.trimmed(), i == 0};  // the sub-function clause reads D.SUBFUNCAO alone
  }
  return parts;
}

namespace {

// Like the head's WHERE, but over the union of the queries' types and sub-functions, so every
// announced query's rows are among the period's and its marks pick them out.
QString periodFilter(const QStringList& types, const QStringList& subfunctions, std::optional<qint64> entity) {
  return "WHERE (D.EXTRA = 'N') " + QStringLiteral("    AND (D.TIPO IN (") + quotedList(types) + ")) " +
         "    AND (D.FUNCAO = '12') " + "    AND (D.SUBFUNCAO IN (" + quotedList(subfunctions) + ")) " +
         entityClause(entity);
}

}  // namespace

namespace {

// Up to this many predicates the marks travel as one number, bit i for predicate i: the engine adds numbers
// several times faster than it joins texts. Beyond, as a text of '0' and '1'.
constexpr qsizetype kMarkBits = 62;

// Each predicate becomes a CASE. With up to kMarkBits predicates they add into one BIGINT, bit i
// set when predicate i holds: three predicates where only the second holds give 2. More predicates
// give a VARCHAR as long as the list, '1' or '0' at each position.
QString marks(const QStringList& predicates) {
  QStringList cases;
  if (predicates.size() <= kMarkBits) {
    for (qsizetype i = 0; i < predicates.size(); ++i)
      cases << "(CASE WHEN " + predicates[i] + " THEN " + QString::number(qint64(1) << i) + " ELSE 0 END)";
    // An empty predicate list still yields a CONDICOES column, always 0.
    return "CAST(" + (cases.isEmpty() ? QStringLiteral("0") : cases.join(QStringLiteral(" + "))) + " AS BIGINT) AS CONDICOES";
  }
  for (const QString& predicate : predicates) cases << "(CASE WHEN " + predicate + " THEN '1' ELSE '0' END)";
  return "CAST(" + cases.join(QStringLiteral(" || ")) + " AS VARCHAR(" + QString::number(predicates.size()) +
         ")) AS CONDICOES";
}

}  // namespace

// Turns CONDICOES back into one '0' or '1' byte per predicate whichever form it came in, so
// callers test position i alike. Example: value 5 with count 3 gives "101". A text value comes
// back unchanged, its length the predicate count marks() built it for.
QByteArray marksOf(const QVariant& value, qsizetype count) {
  if (value.typeId() == QMetaType::QString) return value.toString().toLatin1();
  const qint64 bits = value.toLongLong();
  QByteArray m(count, '0');
  for (qsizetype i = 0; i < count && i < kMarkBits; ++i)
    if ((bits >> i) & 1) m[i] = '1';
  return m;
}

// One query for every announced section of a period: the head's eight columns, the marks as ninth
// (hence grouping by nine positions) and the lowest C.CATEC among each group's procedure rows.
// Current amounts also carry DOTAC and ALTDO sums apart. The ORDER BY adds record, category, name,
// SIOPE id, sheet field and type after the section's two keys, so rows tying on those keys still
// come in a fixed order. The dates are named parameters the caller binds.
QString expensePeriod(PeriodAmounts amounts, const QStringList& predicates, const QStringList& types,
                      const QStringList& subfunctions, std::optional<qint64> entity) {
  return "SELECT D.FICHA, D.CATEC, D.SUBFUNCAO, C.NOME, D.SIOPE_ID, M.CAMPO_PLANILHA, D.TIPO, C.CONTA_SIOPE as "
         "CODIGO, " + marks(predicates) + ", MIN(C.CATEC) AS CATEC_MOVIMENTO" +
         (amounts == PeriodAmounts::Current ? kCurrentAmounts + kCurrentParts : kAppropriation) +
         " FROM DESPESA_NIVEL(:DATAINI,:DATAFIM) as A " + "INNER JOIN DESDIS AS D on D.FICHA = A.FICHA " +
         "INNER JOIN TABCATEC AS C on C.CATEC = A.CATEC " + "LEFT JOIN SIOPE_TIPO M ON M.SIOPE_ID = D.SIOPE_ID " +
         periodFilter(types, subfunctions, entity) +
         "GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9 ORDER BY D.SUBFUNCAO, C.CONTA_SIOPE, 1, 2, 4, 5, 6, 7 ";
}


// The procedure's raw rows by record and category, with only the amounts the kind of period needs
// and no join or grouping; the dates are positional parameters.
QString expenseMovements(PeriodAmounts amounts) {
  return QStringLiteral("SELECT A.FICHA, A.CATEC, A.DOTAC") +
         (amounts == PeriodAmounts::Current ? QStringLiteral(", A.ALTDO, A.EMPATUAL, A.LIQATUAL, A.PAGOATUAL") : QString()) +
         " FROM DESPESA_NIVEL(?, ?) as A";
}

// Each record the period filter keeps, with its marks and sheet field but without the procedure,
// so it can be read apart from the movements.
QString expenseRecords(const QStringList& predicates, const QStringList& types, const QStringList& subfunctions,
                       std::optional<qint64> entity) {
  return "SELECT D.FICHA, D.CATEC, D.SUBFUNCAO, D.SIOPE_ID, D.TIPO, " + marks(predicates) +
         ", M.CAMPO_PLANILHA FROM DESDIS D LEFT JOIN SIOPE_TIPO M ON M.SIOPE_ID = D.SIOPE_ID " +
         periodFilter(types, subfunctions, entity);
}

// Every category with its dense rank by code, by name and by SIOPE account: equal values share a
// rank, so the ranks give each category's place in each of those orders.
QString expenseCategories() {
  return QStringLiteral(
      "SELECT C.CATEC, C.NOME, C.CONTA_SIOPE AS CODIGO, DENSE_RANK() OVER (ORDER BY C.CATEC) AS ORDEM_CATEC, "
      "DENSE_RANK() OVER (ORDER BY C.NOME) AS ORDEM_NOME, DENSE_RANK() OVER (ORDER BY C.CONTA_SIOPE) AS ORDEM_CODIGO "
      "FROM TABCATEC C");
}

// The marks per record, without categories or amounts.
QString expenseMarks(const QStringList& predicates, const QStringList& types, const QStringList& subfunctions,
                     std::optional<qint64> entity) {
  return "SELECT D.FICHA, D.TIPO, D.SUBFUNCAO, " + marks(predicates) + " FROM DESDIS D " +
         periodFilter(types, subfunctions, entity);
}

// The marks per distinct type and sub-function pair, with ORDEM_SUBFUNCAO ranking the
// sub-functions. Only those two columns exist in the derived table D, so every predicate passed
// here must read nothing else.
QString expenseCodeMarks(const QStringList& predicates, const QStringList& types, const QStringList& subfunctions,
                         std::optional<qint64> entity) {
  return "SELECT D.TIPO, D.SUBFUNCAO, " + marks(predicates) +
         ", DENSE_RANK() OVER (ORDER BY D.SUBFUNCAO) AS ORDEM_SUBFUNCAO FROM (SELECT DISTINCT D.TIPO, D.SUBFUNCAO FROM "
         "DESDIS D " +
         periodFilter(types, subfunctions, entity) + ") D";
}

QString expenseSection(const Periodo& periodo, const ExpenseFilter& filter) {
  return expenseSectionFrom(procedureSource(periodo), filter);
}

// The current amounts over any source that gives A, D and C, the procedure's or keysSource's.
QString expenseSectionFrom(const QString& source, const ExpenseFilter& filter) {
  return expenseHeadFrom(source, kCurrentAmounts, filter.types) + subfunctionClause(filter.subfunction) +
         filter.resource + entityClause(filter.entity) + columnClause(filter.column) + filter.salary + expenseTail();
}

// The account goes in as a quoted literal, so each account makes a statement text of its own.
QString expenseFollowingYear(const Periodo& periodo, const ExpenseFilter& filter, const QString& account) {
  return expenseHead(periodo, kAppropriation, filter.types) + accountClause(account) +
         subfunctionClause(filter.subfunction) + filter.resource + entityClause(filter.entity) +
         columnClause(filter.column) + filter.salary + expenseTail();
}

QString expenseFollowingYearBound(const Periodo& periodo, const ExpenseFilter& filter) {
  return expenseFollowingYearBoundFrom(procedureSource(periodo), filter);
}

// The account is one positional parameter, bound before the filter's clauses, so one prepared text
// serves every account.
QString expenseFollowingYearBoundFrom(const QString& source, const ExpenseFilter& filter) {
  return expenseHeadFrom(source, kAppropriation, filter.types) + "    AND (C.CONTA_SIOPE = ?) " +
         subfunctionClause(filter.subfunction) + filter.resource + entityClause(filter.entity) +
         columnClause(filter.column) + filter.salary + expenseTail();
}

QString fundebRecords(const Periodo& periodo, const ExpenseFilter& filter, const QString& type) {
  return fundebRecordsFrom(procedureSource(periodo), filter, type);
}

// The filter's types give way to the one type, and no value columns are added, so only the eight
// grouped columns come back; the resource and salary clauses are left out, so records of that type
// are kept whatever their source or link.
QString fundebRecordsFrom(const QString& source, const ExpenseFilter& filter, const QString& type) {
  return expenseHeadFrom(source, QString(), {type}) + subfunctionClause(filter.subfunction) +
         entityClause(filter.entity) + columnClause(filter.column) + expenseTail();
}

// The procedure's output parameters with the descriptors sqlType reads, names trimmed so they
// match keys such as FICHA.
QString procedureOutputTypes() {
  return QStringLiteral(
      "SELECT TRIM(P.RDB$PARAMETER_NAME), F.RDB$FIELD_TYPE, F.RDB$FIELD_SUB_TYPE, F.RDB$FIELD_SCALE, "
      "F.RDB$FIELD_PRECISION, F.RDB$CHARACTER_LENGTH FROM RDB$PROCEDURE_PARAMETERS P "
      "INNER JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = P.RDB$FIELD_SOURCE "
      "WHERE P.RDB$PROCEDURE_NAME = 'DESPESA_NIVEL' AND P.RDB$PARAMETER_TYPE = 1");
}

namespace {

// The rows travel as texts of fixed-width entries (record, category, each amount; an amount left blank
// is null), bound as parameters and read back by their position: a handful of parse nodes however many
// rows (a literal per value, or the rows as literal texts, would make the statement slow to prepare).
constexpr int kRecordWidth = 11;
constexpr int kCategoryWidth = 25;
constexpr int kAmountWidth = 21;
// 141 characters per entry: the record zero-padded to 11, the category space-padded to 25, then
// the five amounts right-aligned in 21 each, in kAmounts' order.
constexpr int kEntryWidth = kRecordWidth + kCategoryWidth + 5 * kAmountWidth;
constexpr int kEntriesPerText = 200;  // 28,200 single-byte characters, under the engine's limit for one text

}  // namespace

// Numbers 0 to 199, one per entry slot of a text; keysSource's source cross-joins KEYS_N, so a
// statement using it must start with this prefix.
QString keysPrefix() {
  return "WITH RECURSIVE KEYS_N (N) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT N + 1 FROM KEYS_N WHERE N < " +
         QString::number(kEntriesPerText - 1) + ") ";
}

// Writes the key rows into texts of up to 200 entries and returns a FROM source with the same
// aliases A, D and C as procedureSource, so the *From builders run unchanged over it. Example: 450
// rows give three texts of 200, 200 and 50 entries. An empty result means the rows cannot go this
// way: no rows, an unknown column type, a negative or over-long record, a category too long or
// outside printable ASCII, or an amount over 21 characters.
KeysSource keysSource(const QMap<QString, QString>& types, const QList<KeyRow>& rows) {
  static const QStringList kAmounts = {"DOTAC", "ALTDO", "EMPATUAL", "LIQATUAL", "PAGOATUAL"};
  // Every column the source casts needs a known type.
  for (const QString& column : QStringList{"FICHA", "CATEC"} + kAmounts)
    if (types.value(column).isEmpty()) return {};
  KeysSource source;
  QStringList texts;
  for (qsizetype at = 0; at < rows.size(); at += kEntriesPerText) {
    QString text;
    const QList<KeyRow> chunk = rows.mid(at, kEntriesPerText);
    for (const KeyRow& row : chunk) {
      const QString record = QString::number(row.record);
      if (row.record < 0 || record.size() > kRecordWidth || row.category.size() > kCategoryWidth) return {};
      // Positions count single bytes: a category of other characters goes by the procedure instead.
      for (const QChar c : row.category)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e) return {};
      // Example: record 42 is written "00000000042", then its category padded with blanks to 25.
      text += record.rightJustified(kRecordWidth, '0') + row.category.leftJustified(kCategoryWidth, ' ');
      for (qsizetype k = 0; k < kAmounts.size(); ++k) {
        // A row without exactly five amounts has "0" written for each of them.
        const QString amount = row.amounts.size() == kAmounts.size() ? row.amounts.at(k) : QStringLiteral("0");
        if (amount.size() > kAmountWidth) return {};
        // A "NULL" amount is left blank, which NULLIF turns back into a null.
        text += (amount == QLatin1String("NULL") ? QString() : amount).rightJustified(kAmountWidth, ' ');
      }
    }
    // Each chunk is one branch binding its text and stating its own entry count, so the statement
    // grows by one branch per 200 rows.
    texts << "SELECT CAST(? AS VARCHAR(" + QString::number(kEntriesPerText * kEntryWidth) +
                 ") CHARACTER SET NONE) AS L, " + QString::number(chunk.size()) + " AS ENTRADAS FROM RDB$DATABASE";
    source.values << text;
  }
  if (texts.isEmpty()) return {};
  // The 1-based position of a field in entry N: the category of entry 2 starts at 2 * 141 + 11 + 1
  // = 294.
  const auto at = [](int offset, int width) {
    return "SUBSTRING(T.L FROM KEYS_N.N * " + QString::number(kEntryWidth) + " + " + QString::number(offset + 1) +
           " FOR " + QString::number(width) + ")";
  };
  // Every expression stands beyond a text's last entry too (as null): the engine may work one out before
  // it applies the condition on the entries.
  QString select = "SELECT CAST(NULLIF(" + at(0, kRecordWidth) + ", '') AS " + types.value("FICHA") + "), CAST(TRIM(" +
                   at(kRecordWidth, kCategoryWidth) + ") AS " + types.value("CATEC") + ")";
  for (qsizetype k = 0; k < kAmounts.size(); ++k)
    select += ", CAST(NULLIF(TRIM(" + at(kRecordWidth + kCategoryWidth + int(k) * kAmountWidth, kAmountWidth) +
              "), '') AS " + types.value(kAmounts.at(k)) + ")";
  // Every row of the source has its record and category (it came from the period query, in the same
  // snapshot) and the head's conditions on D leave out a row without one: the outer joins give the inner
  // joins' rows, and make the engine read the source first and reach each record and category by its key
  // (over inner joins it may scan both tables once per row of the source).
  // A union (with a branch of no rows) makes the engine work the values out as it reads the source: a
  // plain derived table would be merged into the query, whose sorts would then carry each row's whole text
  // (tens of kilobytes) to work them out after sorting.
  QString nothing = "SELECT CAST(NULL AS " + types.value("FICHA") + "), CAST(NULL AS " + types.value("CATEC") + ")";
  for (const QString& amount : kAmounts) nothing += ", CAST(NULL AS " + types.value(amount) + ")";
  nothing += " FROM RDB$DATABASE WHERE 1 = 0";
  // KEYS_N.N < T.ENTRADAS drops the unused slots of the last text; the column list names the
  // procedure's columns so the head's A references read them.
  source.sql = "(" + select + " FROM (" + texts.join(QStringLiteral(" UNION ALL ")) +
               ") T CROSS JOIN KEYS_N WHERE KEYS_N.N < T.ENTRADAS UNION ALL " + nothing +
               ") as A (FICHA, CATEC, DOTAC, ALTDO, EMPATUAL, LIQATUAL, PAGOATUAL) LEFT JOIN DESDIS AS D on D.FICHA = "
               "A.FICHA LEFT JOIN TABCATEC AS C on C.CATEC = A.CATEC";
  return source;
}

// Integer types have scale 0; NUMERIC or DECIMAL gives its second number, "NUMERIC(15,2)" taking
// "2)" after the comma and chopping to 2; any other type, or a scale not parsed or outside 0 to
// 18, gives none.
std::optional<int> exactScale(const QString& type) {
  if (type == QLatin1String("SMALLINT") || type == QLatin1String("INTEGER") || type == QLatin1String("BIGINT")) return 0;
  if (!type.startsWith(QLatin1String("NUMERIC(")) && !type.startsWith(QLatin1String("DECIMAL("))) return std::nullopt;
  bool ok = false;
  const int scale = type.section(',', 1).chopped(1).toInt(&ok);
  return ok && scale >= 0 && scale <= 18 ? std::optional<int>(scale) : std::nullopt;
}

// Writes an amount as the decimal literal keysSource stores; an empty result means it cannot be
// written exactly. Example: 1234.5 in NUMERIC(15,2) gives "1234.50".
QString amountLiteral(const QVariant& value, const QString& type) {
  if (value.isNull()) return QStringLiteral("NULL");
  // A binary floating type: its exact value cannot be written back in decimals here.
  const std::optional<int> scale = exactScale(type);
  if (!scale) return {};
  const double v = value.toDouble();
  // Exact only while the amount in its smallest unit fits a double's mantissa.
  if (!(std::abs(v) * std::pow(10.0, *scale) < 4.0e15)) return {};
  return QString::number(v, 'f', *scale);
}

// Turns the catalogue descriptors procedureOutputTypes reads into a type name a CAST accepts;
// unknown codes give empty text, which keysSource takes as a missing type. Example: code 8, scale
// -2, precision 0, sub type 1 give "NUMERIC(9,2)".
QString sqlType(int fieldType, int subType, int scale, int precision, int characterLength) {
  // Filling %1 leaves "NUMERIC(%2,%3)", whose next two args put precision and then the positive
  // scale.
  const QString numeric = QStringLiteral("%1(%2,%3)").arg(subType == 2 ? "DECIMAL" : "NUMERIC");
  switch (fieldType) {
    case 7:
      return scale < 0 ? numeric.arg(precision > 0 ? precision : 4).arg(-scale) : QStringLiteral("SMALLINT");
    case 8:
      return scale < 0 ? numeric.arg(precision > 0 ? precision : 9).arg(-scale) : QStringLiteral("INTEGER");
    case 16:
      return scale < 0 ? numeric.arg(precision > 0 ? precision : 18).arg(-scale) : QStringLiteral("BIGINT");
    case 10:
      return QStringLiteral("FLOAT");
    case 27:
      return QStringLiteral("DOUBLE PRECISION");
    case 14:
      return QStringLiteral("CHAR(%1)").arg(characterLength);
    case 37:
      return QStringLiteral("VARCHAR(%1)").arg(characterLength);
    default:
      return {};
  }
}

// An empty list gives '' so an IN list built with it stays valid SQL.
QString quotedList(const QStringList& values) {
  if (values.isEmpty()) return QStringLiteral("''");
  QStringList quoted;
  for (const QString& value : values) quoted << sql::quoted(value);
  return quoted.join(',');
}

// Each resource clause begins with AND, as the section builders and expenseConditionParts need.
QString ownResourcesBySource(const QStringList& sources) {
  return "AND (D.FONCODIGO IN (" + quotedList(sources) + "))";
}

QString linkedResourcesByGroup(const QStringList& groups) {
  QStringList terms;
  for (const QString& group : groups) terms << " (D.VINGRUPO = " + sql::quoted(group) + ") ";
  // The groups are ORed inside one parenthesis, so the clause stands alone and is split as one
  // predicate.
  return " AND (" + terms.join(QStringLiteral("OR ")) + ") ";
}

QString ownResourcesByRule(const QString& rule) { return "AND " + rule; }

QString linkedResourcesByRule(const QString& rule) { return "AND NOT" + rule; }

QString ownResourcesRioGrandeDoSul() { return "AND " + rioGrandeDoSulLinks(); }

QString linkedResourcesRioGrandeDoSul() { return "AND NOT " + rioGrandeDoSulLinks(); }

// `enters` chooses IN or NOT IN over the joined link codes.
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

// Unlike the links query, this list has no DISTINCT, so a source may repeat.
QString salaryRevenueSources() {
  return "SELECT RECDIS.FONCODIGO  FROM RECDIS  INNER JOIN RECTAB ON RECTAB.CODRE=RECDIS.CODRE  WHERE   " +
         kSalaryRevenue;
}

// The first half sums the revenue procedure by entity, SIOPE account and name; the second gives
// each deduction record its budget and its realised deductions within the dates, both negated,
// with the entity of the first matching record. ORDER BY 2 sorts the whole union by account.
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

// Records of sub-functions 366, 367 and 368 in function 12, with their category, by category code.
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

// A null SIOPE_VINCULO comes back as empty text.
QString linkSelection() { return QStringLiteral("SELECT COALESCE(CADCLI.SIOPE_VINCULO,'') AS SIOPE_VINCULO FROM CADCLI"); }

QString siapc() { return QStringLiteral("SELECT SIAPC FROM TCERS_PARAM"); }

// The checks' counts and their listings share one FROM ... WHERE each, so that what a listing shows is
// exactly what the count refuses.
namespace {

// Records whose program code starts "12.365", of the listed types, with both infant-education
// marks null; the inner joins to program and project leave out a record missing either.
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

// A deduction counts when its code is null or blank; only deductions of non-extra records are
// read.
QString deducaoSemRelacao(const QString& deductionFilter) {
  return "FROM RECORC_DEDUCOES D INNER JOIN RECDIS R ON R.FICHA  = D.FICHA "
         "INNER JOIN RECTAB T ON T.CODRE  = D.CODRE WHERE     (R.EXTRA = 'N') AND " +
         deductionFilter + " " + "and (D.CONTA_SIOPE is NULL OR TRIM(D.CONTA_SIOPE) = '')";
}

// Only a null or exactly empty code counts here; the revenue checks also trim blanks.
const QString kCategoriaSemRelacao = QStringLiteral("(T.CONTA_SIOPE IS NULL or T.CONTA_SIOPE = '')");
// A record matches a category on its five classification parts; a record whose EXTRA is null
// passes neither this test nor the one below.
const QString kFichaDaCategoria = QStringLiteral(
    "(NOT Z.EXTRA = 'S') AND (Z.FUNCAO = '12')"
    "   AND Z.CATEGORIA = T.CATEGORIA AND Z.GRUPO = T.GRUPO AND Z.MODALIDADE = T.MODALIDADE"
    "   AND Z.ELEMENTO = T.ELEMENTO AND Z.DESDOBRO = T.DESDOBRO");
const QString kEmpenhoDaCategoria = QStringLiteral(
    "(NOT D.EXTRA = 'S') AND (D.FUNCAO = '12')"
    "   AND E.CATEGORIA = T.CATEGORIA AND E.GRUPO = T.GRUPO AND E.MODALIDADE = T.MODALIDADE"
    "   AND E.ELEMENTO = T.ELEMENTO AND E.DESDOBRO = T.DESDOBRO");

}  // namespace

// Counts records once each, whatever the optional joins repeat; the listing below uses the same
// FROM and WHERE.
QString unclassifiedInfantEducation() { return "SELECT COUNT(DISTINCT DESDIS.FICHA) AS TOT " + kInfantilSemClasse; }

QString unclassifiedInfantEducationRecords() {
  return "SELECT DISTINCT DESDIS.FICHA, DESDIS.CFPRO, DESDIS.TIPO " + kInfantilSemClasse + " ORDER BY DESDIS.FICHA";
}

// The entity clause follows kInfantilSemMarca, which ends in a blank.
QString infantEducationUnmarked(std::optional<qint64> entity) {
  return "SELECT COUNT(*) FROM DESDIS D " + kInfantilSemMarca + entityClause(entity);
}

// The same records as the count, with their amounts over the positional dates, grouped per record
// and marks.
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

// Counts the categories without a SIOPE account that a record or a commitment of function 12 uses.
QString unrelatedExpenses() {
  return "SELECT COUNT(*) AS TOT_DESP FROM TABCATEC T WHERE " + kCategoriaSemRelacao + " AND (" +
         " EXISTS (SELECT 1 FROM DESDIS Z WHERE " + kFichaDaCategoria + ")" +
         " OR EXISTS (SELECT 1 FROM DESPES E INNER JOIN DESDIS D ON D.FICHA = E.FICHA" + "   WHERE " +
         kEmpenhoDaCategoria + "))";
}

// UNION drops duplicates, so a category used by both a record and its commitment shows once per
// record.
QString unrelatedExpenseRecords() {
  return "SELECT T.CATEC, T.NOME, Z.FICHA FROM TABCATEC T INNER JOIN DESDIS Z ON " + kFichaDaCategoria +
         " WHERE " + kCategoriaSemRelacao +
         " UNION SELECT T.CATEC, T.NOME, D.FICHA FROM DESPES E INNER JOIN DESDIS D ON D.FICHA = E.FICHA"
         " INNER JOIN TABCATEC T ON " +
         kEmpenhoDaCategoria + " WHERE " + kCategoriaSemRelacao + " ORDER BY 1, 3";
}

}  // namespace statements
