#include "generator/ReadingPlan.h"

#include <QDate>
#include <QSqlError>
#include <QThread>
#include <numeric>
#include <stdexcept>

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

QueryRows runQuery(QSqlDatabase db, const QString& sql) {
  auto data = std::make_shared<ClientDataSet>(QStringLiteral("qrDespesa"));
  data->loadFromSql(db, sql);
  return allRows(std::move(data));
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
  QStringList conditions;           // the CONDICAO<i> columns, as expenseCondition writes them
  std::vector<int> conditionColumn;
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
  current_ = fb::open(fb::ConnectionSettings{base, fb::Credentials::fromSettings(), {}}, connectionName_);
  current_.transaction();  // the driver's transactions are snapshots: every read of the run sees one moment
}

CombinedPlan::~CombinedPlan() {
  prepared_.clear();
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

std::shared_ptr<CombinedPlan::PeriodRows> CombinedPlan::load(QSqlDatabase db, statements::PeriodAmounts amounts,
                                                                 const QList<ExpenseFilter>& filters) {
  auto p = std::make_shared<PeriodRows>();
  QStringList tipos, subfuncoes;
  for (const ExpenseFilter& f : filters) {
    const QString condicao = statements::expenseCondition(f);
    if (!p->conditions.contains(condicao)) p->conditions << condicao;
    for (const QString& t : f.types)
      if (!tipos.contains(t)) tipos << t;
    for (const QString& s : f.subfunction.list ? statements::subfunctionList() : QStringList{f.subfunction.code})
      if (!subfuncoes.contains(s)) subfuncoes << s;
    p->entity = f.entity;  // one entity for the whole run
  }
  p->data = std::make_shared<ClientDataSet>(QStringLiteral("qrPeriodo"));
  const auto data = [](const QString& ddmmyyyy) { return QDate::fromString(ddmmyyyy, QStringLiteral("dd/MM/yyyy")); };
  p->data->loadFromSql(db, statements::expensePeriod(amounts, p->conditions, tipos, subfuncoes, p->entity),
                        QVariantMap{{QStringLiteral(":DATAINI"), data(period_.DTI)},
                                    {QStringLiteral(":DATAFIM"), data(period_.DTF)}});
  const ClientDataSet& d = *p->data;
  for (int i = 0; i < p->conditions.size(); ++i) p->conditionColumn.push_back(d.fieldIndex("CONDICAO" + QString::number(i)));
  const int subfunction = d.fieldIndex(QStringLiteral("SUBFUNCAO"));
  const int codigo = d.fieldIndex(QStringLiteral("CODIGO"));
  for (int r = 0; r < d.recordCount(); ++r) {
    p->all.push_back(r);
    p->subfunction.push_back(unpadded(d.valueAt(r, subfunction)));
    const QVariant account = d.valueAt(r, codigo);
    p->account.push_back(unpadded(account));
    p->accountNull.push_back(account.isNull());
    if (!account.isNull()) p->byAccount[unpadded(account)].push_back(r);
  }
  for (const char* coluna : {"NOME", "TIPO", "SIOPE_ID", "CAMPO_PLANILHA"}) p->tieBreak.push_back(d.fieldIndex(coluna));
  return p;
}

QueryRows CombinedPlan::pick(const PeriodRows& p, const ExpenseFilter& filter,
                                        const std::vector<int>& candidates) const {
  const qsizetype condicao = p.conditions.indexOf(statements::expenseCondition(filter));
  if (condicao < 0 || filter.entity != p.entity)
    throw std::logic_error("expense query not announced to the reading plan");
  const int coluna = p.conditionColumn[static_cast<size_t>(condicao)];
  QueryRows escolhidas{p.data, {}};
  for (int r : candidates)
    if (p.data->valueAt(r, coluna).toInt() == 1) escolhidas.rows.push_back(r);
  return escolhidas;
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
    for (const int coluna : p.tieBreak)
      if (coluna >= 0 && p.data->valueAt(a, coluna) != p.data->valueAt(b, coluna)) return true;
  }
  return false;
}

QueryRows CombinedPlan::section(const ExpenseFilter& filter) {
  if (!currentPeriod_) currentPeriod_ = load(current_, statements::PeriodAmounts::Current, currentQueries_);
  QueryRows rows = pick(*currentPeriod_, filter, currentPeriod_->all);
  if (engineOrder(*currentPeriod_, rows)) return runQuery(current_, statements::expenseSection(period_, filter));
  return rows;
}

QueryRows CombinedPlan::followingYearBudget(const ExpenseFilter& filter, const QString& account) {
  if (!followingPeriod_) followingPeriod_ = load(following(), statements::PeriodAmounts::Appropriation, followingQueries_);
  static const std::vector<int> nenhuma;
  const auto it = followingPeriod_->byAccount.constFind(fb::withoutPadding(account).toString());
  QueryRows rows = pick(*followingPeriod_, filter, it == followingPeriod_->byAccount.constEnd() ? nenhuma : *it);
  if (!engineOrder(*followingPeriod_, rows)) return rows;
  // Asked again for many accounts: prepared once, run with the account bound.
  const QString sql = statements::expenseFollowingYearBound(period_, filter);
  std::shared_ptr<QSqlQuery>& query = prepared_[sql];
  if (!query) {
    query = std::make_shared<QSqlQuery>(following());
    query->setForwardOnly(true);
    if (!query->prepare(sql)) throw DatabaseError::from(query->lastError(), sql.left(200));
  }
  fb::notifyStatement(following(), sql, {account});
  query->bindValue(0, account);
  if (!query->exec()) throw DatabaseError::from(query->lastError(), sql.left(200));
  auto data = std::make_shared<ClientDataSet>(QStringLiteral("qrSeguinte"));
  data->loadFromQuery(*query);
  return allRows(std::move(data));
}

QueryRows CombinedPlan::fundeb(const ExpenseFilter& filter, const QString& type) {
  if (!currentPeriod_) currentPeriod_ = load(current_, statements::PeriodAmounts::Current, currentQueries_);
  QueryRows rows = pick(*currentPeriod_, fundebRecordsOf(filter, type), currentPeriod_->all);
  if (engineOrder(*currentPeriod_, rows)) return runQuery(current_, statements::fundebRecords(period_, filter, type));
  return rows;
}
