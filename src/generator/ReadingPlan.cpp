#include "generator/ReadingPlan.h"

#include <QDate>
#include <QSqlError>
#include <QThread>
#include <numeric>
#include <stdexcept>

#include "db/SuiteAccount.h"
#include "generator/PeriodAssembly.h"
#include "platform/db/CharPadding.h"
#include "platform/db/DbError.h"
#include "platform/db/Firebird.h"

using statements::ExpenseFilter;

namespace {

QueryRows allRows(std::shared_ptr<ClientDataSet> data) {
  std::vector<int> rows(static_cast<size_t>(data->recordCount()));
  std::iota(rows.begin(), rows.end(), 0);
  return {std::move(data), std::move(rows)};
}

QString unpadded(const QVariant& v) { return fb::withoutPadding(v.toString()).toString(); }

// The FUNDEB records of one type, as the FUNDEB copies ask for them: every resource counts.
ExpenseFilter fundebRecordsOf(const ExpenseFilter& filter, const QString& type) {
  ExpenseFilter f = filter;
  f.types = {type};
  f.resource.clear();
  f.salary.clear();
  return f;
}

}  // namespace

// ---- the set plan

struct CombinedPlan::PeriodRows {
  std::shared_ptr<ClientDataSet> data;
  QStringList predicates;            // the predicates of the queries, in the order of the marks of a row
  std::vector<bool> byCodes;         // per predicate: it reads D.TIPO and D.SUBFUNCAO alone
  QHash<QString, QList<int>> conditions;  // each query's condition: the predicates it is the conjunction of
  std::vector<QByteArray> marks;     // per row: '1' for each predicate the row's budget record meets
  std::vector<qint64> record;        // per row: FICHA
  std::vector<QString> category;     // per row: a category of the procedure behind it (CATEC_MOVIMENTO)
  std::vector<int> key;              // the eight columns a query groups on
  std::vector<int> sums;             // the columns of the sums of DOTAC, ALTDO, EMPATUAL, LIQATUAL, PAGOATUAL
  std::vector<QString> subfunction;  // per row, as the database compares it (without trailing blanks)
  std::vector<QString> account;      // per row, the same; null accounts are marked apart
  std::vector<bool> accountNull;
  std::vector<int> tieBreak;      // the columns a merge takes from the first row of equal sort keys
  QHash<QString, std::vector<int>> byAccount;  // the rows of each SIOPE account (none for a null one)
  std::vector<int> all;
  std::optional<qint64> entity;
};

CombinedPlan::CombinedPlan(const Periodo& period, const QString& base, Connection following)
    : period_(period), openFollowing_(std::move(following)) {
  connectionName_ = QStringLiteral("CombinedPlan-%1-%2")
                     .arg(reinterpret_cast<quintptr>(this))
                     .arg(reinterpret_cast<quintptr>(QThread::currentThreadId()));
  current_ = fb::open(fb::ConnectionSettings{base, suite::account(), {}}, connectionName_);
  current_.transaction();  // the driver's transactions are snapshots: every read of the run sees one moment
}

CombinedPlan::~CombinedPlan() {
  currentPeriod_.reset();
  followingPeriod_.reset();
  if (followingInTransaction_ && following_.isOpen()) following_.rollback();
  following_ = QSqlDatabase();
  if (current_.isOpen()) current_.rollback();
  current_ = QSqlDatabase();
  fb::close(connectionName_);
}

QSqlDatabase CombinedPlan::following() {
  if (!following_.isValid() || !following_.isOpen()) {
    following_ = openFollowing_();
    followingInTransaction_ = false;
  }
  if (!followingInTransaction_) followingInTransaction_ = following_.transaction();
  return following_;
}

void CombinedPlan::announce(const std::function<Announcement()>& queries) {
  const Announcement anuncio = queries();
  currentQueries_ = anuncio.currentQueries;
  for (const ExpenseFilter& f : anuncio.currentQueries)
    if (f.types.contains(QLatin1String("FO")) || f.types.contains(QLatin1String("FM")))
      for (const QString& type : {QStringLiteral("FO"), QStringLiteral("FM")}) currentQueries_ << fundebRecordsOf(f, type);
  followingQueries_ = anuncio.followingQueries;
  currentPeriod_.reset();
  followingPeriod_.reset();
}

// The marks of the period's rows, one character per predicate ('1' where the row's budget record meets
// it): those that read the codes alone came once per pair of codes (`pairs`: expenseCodeMarks of them),
// the others with each row (CONDICOES of the period query). Should a row's codes not come back as they
// came in the pairs, every predicate is asked once per record.
void CombinedPlan::mark(QSqlDatabase db, PeriodRows& p, const ClientDataSet& pairs, const QStringList& types,
                        const QStringList& subfunctions) const {
  const ClientDataSet& d = *p.data;
  qsizetype codePredicates = 0;
  for (qsizetype i = 0; i < p.predicates.size(); ++i) codePredicates += p.byCodes[static_cast<size_t>(i)] ? 1 : 0;
  const bool byCodes = codePredicates > 0;
  const qsizetype recordPredicates = p.predicates.size() - codePredicates;
  const auto pair = [](const QVariant& type, const QVariant& subfunction) {
    return (type.isNull() ? QStringLiteral("\x1e") : type.toString()) + QChar(0x1f) +
           (subfunction.isNull() ? QStringLiteral("\x1e") : subfunction.toString());
  };
  QHash<QString, QByteArray> ofPair;
  if (byCodes)
    for (int r = 0; r < pairs.recordCount(); ++r)
      ofPair.insert(pair(pairs.valueAt(r, 0), pairs.valueAt(r, 1)), statements::marksOf(pairs.valueAt(r, 2), codePredicates));
  const int type = d.fieldIndex(QStringLiteral("TIPO")), subfunction = d.fieldIndex(QStringLiteral("SUBFUNCAO"));
  const int ownColumn = d.fieldIndex(QStringLiteral("CONDICOES"));
  const auto at = [](const QByteArray& marks, qsizetype i) { return i < marks.size() ? marks.at(i) : '0'; };
  p.marks.clear();
  p.marks.reserve(static_cast<size_t>(d.recordCount()));
  for (int r = 0; r < d.recordCount(); ++r) {
    const auto codes = ofPair.constFind(pair(d.valueAt(r, type), d.valueAt(r, subfunction)));
    if (byCodes && codes == ofPair.constEnd()) break;
    const QByteArray ofCodes = byCodes ? *codes : QByteArray();
    const QByteArray own = statements::marksOf(d.valueAt(r, ownColumn), recordPredicates);
    QByteArray m(p.predicates.size(), '0');
    qsizetype c = 0, o = 0;
    for (qsizetype i = 0; i < p.predicates.size(); ++i)
      m[i] = p.byCodes[static_cast<size_t>(i)] ? at(ofCodes, c++) : at(own, o++);
    p.marks.push_back(m);
  }
  if (p.marks.size() == static_cast<size_t>(d.recordCount())) return;
  ClientDataSet records(QStringLiteral("qrMarcas"));
  records.loadFromSql(db, statements::expenseMarks(p.predicates, types, subfunctions, p.entity), QVariantList{});
  QHash<qint64, QByteArray> ofRecord;
  for (int r = 0; r < records.recordCount(); ++r)
    ofRecord.insert(records.valueAt(r, 0).toLongLong(), statements::marksOf(records.valueAt(r, 3), p.predicates.size()));
  const int record = d.fieldIndex(QStringLiteral("FICHA"));
  p.marks.clear();
  for (int r = 0; r < d.recordCount(); ++r) p.marks.push_back(ofRecord.value(d.valueAt(r, record).toLongLong()));
}

std::shared_ptr<CombinedPlan::PeriodRows> CombinedPlan::load(QSqlDatabase db, statements::PeriodAmounts amounts,
                                                             const QList<ExpenseFilter>& filters,
                                                             QMap<QString, QString>& procedure) {
  auto p = std::make_shared<PeriodRows>();
  QStringList types, subfunctions;
  for (const ExpenseFilter& f : filters) {
    const QString condition = statements::expenseCondition(f);
    if (!p->conditions.contains(condition)) {
      QList<int>& parts = p->conditions[condition];
      for (const statements::ConditionPart& part : statements::expenseConditionParts(f)) {
        qsizetype i = p->predicates.indexOf(part.predicate);
        if (i < 0) {
          p->predicates << part.predicate;
          p->byCodes.push_back(part.byCodes);
          i = p->predicates.size() - 1;
        }
        parts << int(i);
      }
    }
    for (const QString& t : f.types)
      if (!types.contains(t)) types << t;
    for (const QString& s : f.subfunction.list ? statements::subfunctionList() : QStringList{f.subfunction.code})
      if (!subfunctions.contains(s)) subfunctions << s;
    p->entity = f.entity;  // one entity for the whole run
  }
  const auto date = [](const QString& ddmmyyyy) { return QDate::fromString(ddmmyyyy, QStringLiteral("dd/MM/yyyy")); };
  QStringList perRecord;  // the predicates each row answers for its record
  for (qsizetype i = 0; i < p->predicates.size(); ++i)
    if (!p->byCodes[static_cast<size_t>(i)]) perRecord << p->predicates[i];
  QStringList byCodes;  // the predicates asked once per pair of codes
  for (qsizetype i = 0; i < p->predicates.size(); ++i)
    if (p->byCodes[static_cast<size_t>(i)]) byCodes << p->predicates[i];
  ClientDataSet pairs(QStringLiteral("qrCodigos"));
  pairs.loadFromSql(db, statements::expenseCodeMarks(byCodes, types, subfunctions, p->entity), QVariantList{});
  const QVariantMap dates{{QStringLiteral(":DATAINI"), date(period_.DTI)}, {QStringLiteral(":DATAFIM"), date(period_.DTF)}};
  if (procedure.isEmpty()) procedure = periodassembly::procedureTypes(db);
  p->data = periodassembly::assemble(db, {amounts, perRecord, types, subfunctions, p->entity, dates, procedure, &pairs});
  if (!p->data) {
    p->data = std::make_shared<ClientDataSet>(QStringLiteral("qrPeriodo"));
    p->data->loadFromSql(db, statements::expensePeriod(amounts, perRecord, types, subfunctions, p->entity), dates);
  }
  mark(db, *p, pairs, types, subfunctions);
  const ClientDataSet& d = *p->data;
  const int subfunction = d.fieldIndex(QStringLiteral("SUBFUNCAO"));
  const int code = d.fieldIndex(QStringLiteral("CODIGO"));
  const int record = d.fieldIndex(QStringLiteral("FICHA"));
  const int category = d.fieldIndex(QStringLiteral("CATEC_MOVIMENTO"));
  for (int c = 0; c < 8; ++c) p->key.push_back(c);  // FICHA ... CODIGO, as the head selects them
  if (amounts == statements::PeriodAmounts::Current)
    for (const char* column : {"SOMA_DOTAC", "SOMA_ALTDO", "EMPENHADO", "LIQUIDADO", "PAGO"})
      p->sums.push_back(d.fieldIndex(QString::fromLatin1(column)));
  else
    p->sums = {d.fieldIndex(QStringLiteral("DOT_ATUAL")), -1, -1, -1, -1};
  for (int r = 0; r < d.recordCount(); ++r) {
    p->all.push_back(r);
    p->record.push_back(d.valueAt(r, record).toLongLong());
    p->category.push_back(unpadded(d.valueAt(r, category)));
    p->subfunction.push_back(unpadded(d.valueAt(r, subfunction)));
    const QVariant account = d.valueAt(r, code);
    p->account.push_back(unpadded(account));
    p->accountNull.push_back(account.isNull());
    if (!account.isNull()) p->byAccount[unpadded(account)].push_back(r);
  }
  for (const char* column : {"NOME", "TIPO", "SIOPE_ID", "CAMPO_PLANILHA"}) p->tieBreak.push_back(d.fieldIndex(column));
  return p;
}

QueryRows CombinedPlan::pick(const PeriodRows& p, const ExpenseFilter& filter, const std::vector<int>& candidates) const {
  const auto condition = p.conditions.constFind(statements::expenseCondition(filter));
  if (condition == p.conditions.constEnd() || filter.entity != p.entity)
    throw std::logic_error("expense query not announced to the reading plan");
  QueryRows picked{p.data, {}};
  for (int r : candidates) {
    const QByteArray& m = p.marks[static_cast<size_t>(r)];
    bool meets = true;
    for (const int i : *condition) meets = meets && i < m.size() && m.at(i) == '1';
    if (meets) picked.rows.push_back(r);
  }
  return picked;
}

// Rows tie on a query's sort keys: the engine's own order, from the query's statement over the keys of
// its rows (see statements::keysSource), mapped back to the period's rows. Where that cannot be done (a
// column type not known, rows that do not match), the query itself is asked, over the procedure.
QueryRows CombinedPlan::inEngineOrder(QSqlDatabase db, const PeriodRows& p, const QueryRows& rows,
                                      QMap<QString, QString>& types, const std::function<QString(const QString&)>& sql,
                                      const QVariantList& values) {
  const auto run = [&](const QString& text, const QVariantList& bound) {
    QSqlQuery q = fb::execForwardOnly(db, text, bound);
    auto data = std::make_shared<ClientDataSet>(QStringLiteral("qrDespesa"));
    data->loadFromQuery(q);
    return data;
  };
  if (types.isEmpty()) types = periodassembly::procedureTypes(db);
  // Rows that tie carry their groups' sums, as the engine compares them; the others need only be there.
  QList<statements::KeyRow> keys;
  bool exact = true;
  for (size_t n = 0; n < rows.rows.size(); ++n) {
    const int r = rows.rows[n];
    const auto i = static_cast<size_t>(r);
    statements::KeyRow k{p.record[i], p.category[i], {}};
    const auto ties = [&](size_t m) {
      if (m >= rows.rows.size()) return false;
      const auto j = static_cast<size_t>(rows.rows[m]);
      return p.subfunction[i] == p.subfunction[j] && p.accountNull[i] == p.accountNull[j] && p.account[i] == p.account[j];
    };
    if ((n > 0 && ties(n - 1)) || ties(n + 1)) {
      static const char* const kColumns[] = {"DOTAC", "ALTDO", "EMPATUAL", "LIQATUAL", "PAGOATUAL"};
      for (int c = 0; c < 5; ++c) {
        const int column = p.sums[static_cast<size_t>(c)];
        const QString literal = column < 0 ? QStringLiteral("0")
                                           : statements::amountLiteral(p.data->valueAt(r, column),
                                                                       types.value(QString::fromLatin1(kColumns[c])));
        exact = exact && !literal.isEmpty();
        k.amounts << literal;
      }
    }
    keys << k;
  }
  const statements::KeysSource source = exact ? statements::keysSource(types, keys) : statements::KeysSource{};
  if (!source.sql.isEmpty()) {
    const auto keyOf = [](const ClientDataSet& d, int r, const std::vector<int>& columns) {
      QString k;
      for (const int c : columns) {
        const QVariant v = d.valueAt(r, c);
        k += v.isNull() ? QStringLiteral("\x1e") : v.toString();
        k += QChar(0x1f);
      }
      return k;
    };
    QMultiHash<QString, int> byKey;
    for (const int r : rows.rows) byKey.insert(keyOf(*p.data, r, p.key), r);
    const std::shared_ptr<ClientDataSet> order = run(statements::keysPrefix() + sql(source.sql), source.values + values);
    QueryRows ordered{p.data, {}};
    for (int r = 0; r < order->recordCount(); ++r) {
      const auto it = byKey.find(keyOf(*order, r, p.key));
      if (it == byKey.end()) break;
      ordered.rows.push_back(it.value());
      byKey.erase(it);
    }
    if (byKey.isEmpty() && ordered.rows.size() == rows.rows.size()) return ordered;
  }
  return allRows(run(sql(statements::procedureSource(period_)), values));
}

// Rows equal in a query's sort keys (sub-function and account) come in an order of the engine's own,
// which depends on the rows the query sorts; the merge takes the description, type and field of the
// first of them. Where those differ within such rows, only the query itself tells which comes first.
bool CombinedPlan::engineOrder(const PeriodRows& p, const QueryRows& l) const {
  for (size_t i = 1; i < l.rows.size(); ++i) {
    const int a = l.rows[i - 1], b = l.rows[i];
    if (p.subfunction[static_cast<size_t>(a)] != p.subfunction[static_cast<size_t>(b)] ||
        p.accountNull[static_cast<size_t>(a)] != p.accountNull[static_cast<size_t>(b)] ||
        p.account[static_cast<size_t>(a)] != p.account[static_cast<size_t>(b)])
      continue;
    for (const int column : p.tieBreak)
      if (column >= 0 && p.data->valueAt(a, column) != p.data->valueAt(b, column)) return true;
  }
  return false;
}

QueryRows CombinedPlan::section(const ExpenseFilter& filter) {
  if (!currentPeriod_) currentPeriod_ = load(current_, statements::PeriodAmounts::Current, currentQueries_, currentTypes_);
  QueryRows rows = pick(*currentPeriod_, filter, currentPeriod_->all);
  if (!engineOrder(*currentPeriod_, rows)) return rows;
  return inEngineOrder(current_, *currentPeriod_, rows, currentTypes_,
                       [&](const QString& source) { return statements::expenseSectionFrom(source, filter); });
}

QueryRows CombinedPlan::followingYearBudget(const ExpenseFilter& filter, const QString& account) {
  if (!followingPeriod_) followingPeriod_ = load(following(), statements::PeriodAmounts::Appropriation, followingQueries_, followingTypes_);
  static const std::vector<int> none;
  const auto it = followingPeriod_->byAccount.constFind(fb::withoutPadding(account).toString());
  QueryRows rows = pick(*followingPeriod_, filter, it == followingPeriod_->byAccount.constEnd() ? none : *it);
  if (!engineOrder(*followingPeriod_, rows)) return rows;
  return inEngineOrder(
      following(), *followingPeriod_, rows, followingTypes_,
      [&](const QString& source) { return statements::expenseFollowingYearBoundFrom(source, filter); }, {account});
}

QueryRows CombinedPlan::fundeb(const ExpenseFilter& filter, const QString& type) {
  if (!currentPeriod_) currentPeriod_ = load(current_, statements::PeriodAmounts::Current, currentQueries_, currentTypes_);
  QueryRows rows = pick(*currentPeriod_, fundebRecordsOf(filter, type), currentPeriod_->all);
  if (!engineOrder(*currentPeriod_, rows)) return rows;
  return inEngineOrder(current_, *currentPeriod_, rows, currentTypes_,
                       [&](const QString& source) { return statements::fundebRecordsFrom(source, filter, type); });
}
