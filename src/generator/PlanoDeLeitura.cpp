/*
 * Reads the expense rows of a run through one query per period: the current year on its own
 * connection and the following year's appropriation on the connection the callback opens. Each
 * announced filter's condition becomes a CONDICAO<i> flag column of that query. Sections,
 * following-year accounts and FUNDEB records then pick the flagged rows instead of querying again.
 * anuncia must come before any read, because a filter it did not announce makes escolhe throw.
 * Where rows tied on sub-function and account differ in the columns a merge takes, the filter's
 * own query is run instead, so the engine decides their order.
 */
#include "generator/PlanoDeLeitura.h"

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

// Presents a whole data set as a result: rows 0..n-1 in stored order, sharing the data.
LinhasDaConsulta todasAsLinhas(std::shared_ptr<ClientDataSet> dados) {
  std::vector<int> linhas(static_cast<size_t>(dados->recordCount()));
  std::iota(linhas.begin(), linhas.end(), 0);
  return {std::move(dados), std::move(linhas)};
}

// Used when the shared period rows cannot stand in for the filter's own query.
LinhasDaConsulta consulta(QSqlDatabase db, const QString& sql) {
  auto dados = std::make_shared<ClientDataSet>(QStringLiteral("qrDespesa"));
  dados->loadFromSql(db, sql);
  return todasAsLinhas(std::move(dados));
}

QString semBrancos(const QVariant& v) { return fb::withoutPadding(v.toString()).toString(); }

// The FUNDEB records of one type, as the FUNDEB copies ask for them: every resource counts.
ExpenseFilter registrosFundeb(const ExpenseFilter& filtro, const QString& tipo) {
  // Clearing resource and salary changes the condition text, so anuncia announces these variants
  // separately from the caller's filter.
  ExpenseFilter f = filtro;
  f.types = {tipo};
  f.resource.clear();
  f.salary.clear();
  return f;
}

}  // namespace

// ---- the set plan

struct PlanoConjunto::Periodo_ {
  std::shared_ptr<ClientDataSet> dados;
  QStringList condicoes;           // the CONDICAO<i> columns, as expenseCondition writes them
  // Parallel to condicoes: the field index of condition i's flag column.
  std::vector<int> colunaCondicao;
  std::vector<QString> subfuncao;  // per row, as the database compares it (without trailing blanks)
  std::vector<QString> conta;      // per row, the same; null accounts are marked apart
  std::vector<bool> contaNula;
  std::vector<int> desempate;      // the columns a merge takes from the first row of equal sort keys
  QHash<QString, std::vector<int>> porConta;  // the rows of each SIOPE account (none for a null one)
  std::vector<int> todas;
  // The entity of the last filter loaded; escolhe refuses a filter with any other entity.
  std::optional<qint64> entidade;
};

PlanoConjunto::PlanoConjunto(const Periodo& periodo, const QString& base, Conexao seguinte)
    : periodo_(periodo), abreSeguinte_(std::move(seguinte)) {
  // Joins the object's and the thread's addresses, so each plan has its own named connection,
  // which the destructor closes by that name.
  nomeConexao_ = QStringLiteral("PlanoConjunto-%1-%2")
                     .arg(reinterpret_cast<quintptr>(this))
                     .arg(reinterpret_cast<quintptr>(QThread::currentThreadId()));
  atual_ = fb::open(fb::ConnectionSettings{base, fb::Credentials::fromSettings(), {}}, nomeConexao_);
  atual_.transaction();  // the driver's transactions are snapshots: every read of the run sees one moment
}

// Drops the prepared queries and the data before the connections, rolls back open transactions,
// and empties both handles so that neither still refers to the connection when fb::close runs.
PlanoConjunto::~PlanoConjunto() {
  preparadas_.clear();
  periodoAtual_.reset();
  periodoSeguinte_.reset();
  if (seguinteEmTransacao_ && seguinte_.isOpen()) seguinte_.rollback();
  seguinte_ = QSqlDatabase();
  if (atual_.isOpen()) atual_.rollback();
  atual_ = QSqlDatabase();
  fb::close(nomeConexao_);
}

// Opens lazily and reopens when closed. The transaction is started once per connection and then
// kept, so every following-year read shares one snapshot. If transaction() fails, the next call
// tries again.
QSqlDatabase PlanoConjunto::seguinte() {
  if (!seguinte_.isValid() || !seguinte_.isOpen()) {
    seguinte_ = abreSeguinte_();
    seguinteEmTransacao_ = false;
  }
  if (!seguinteEmTransacao_) seguinteEmTransacao_ = seguinte_.transaction();
  return seguinte_;
}

// Stores both periods' filters and drops any loaded period, so the next read queries with the new
// conditions. A current filter with type FO or FM adds one FO variant and one FM variant, as
// fundeb asks for them.
void PlanoConjunto::anuncia(const std::function<Anuncio()>& consultas) {
  const Anuncio anuncio = consultas();
  atuais_ = anuncio.atuais;
  for (const ExpenseFilter& f : anuncio.atuais)
    if (f.types.contains(QLatin1String("FO")) || f.types.contains(QLatin1String("FM")))
      for (const QString& tipo : {QStringLiteral("FO"), QStringLiteral("FM")}) atuais_ << registrosFundeb(f, tipo);
  seguintes_ = anuncio.seguintes;
  periodoAtual_.reset();
  periodoSeguinte_.reset();
}

// The query's types and sub-functions are the union over the filters. Equal condition texts share
// one column: three filters, two with the same condition, give CONDICAO0 and CONDICAO1.
std::shared_ptr<PlanoConjunto::Periodo_> PlanoConjunto::carrega(QSqlDatabase db, statements::PeriodAmounts valores,
                                                                 const QList<ExpenseFilter>& filtros) {
  auto p = std::make_shared<Periodo_>();
  QStringList tipos, subfuncoes;
  for (const ExpenseFilter& f : filtros) {
    const QString condicao = statements::expenseCondition(f);
    if (!p->condicoes.contains(condicao)) p->condicoes << condicao;
    for (const QString& t : f.types)
      if (!tipos.contains(t)) tipos << t;
    for (const QString& s : f.subfunction.list ? statements::subfunctionList() : QStringList{f.subfunction.code})
      if (!subfuncoes.contains(s)) subfuncoes << s;
    p->entidade = f.entity;  // one entity for the whole run
  }
  p->dados = std::make_shared<ClientDataSet>(QStringLiteral("qrPeriodo"));
  const auto data = [](const QString& ddmmyyyy) { return QDate::fromString(ddmmyyyy, QStringLiteral("dd/MM/yyyy")); };
  p->dados->loadFromSql(db, statements::expensePeriod(valores, p->condicoes, tipos, subfuncoes, p->entidade),
                        QVariantMap{{QStringLiteral(":DATAINI"), data(periodo_.DTI)},
                                    {QStringLiteral(":DATAFIM"), data(periodo_.DTF)}});
  const ClientDataSet& d = *p->dados;
  // Index i matches condicoes[i], which escolhe relies on.
  for (int i = 0; i < p->condicoes.size(); ++i) p->colunaCondicao.push_back(d.fieldIndex("CONDICAO" + QString::number(i)));
  const int subfuncao = d.fieldIndex(QStringLiteral("SUBFUNCAO"));
  const int codigo = d.fieldIndex(QStringLiteral("CODIGO"));
  for (int r = 0; r < d.recordCount(); ++r) {
    p->todas.push_back(r);
    p->subfuncao.push_back(semBrancos(d.valueAt(r, subfuncao)));
    const QVariant conta = d.valueAt(r, codigo);
    p->conta.push_back(semBrancos(conta));
    p->contaNula.push_back(conta.isNull());
    // Rows with a null account never enter porConta, so orcadoSeguinte never offers them as
    // candidates.
    if (!conta.isNull()) p->porConta[semBrancos(conta)].push_back(r);
  }
  // ordemDoMotor skips a negative index for a column the query lacks.
  for (const char* coluna : {"NOME", "TIPO", "SIOPE_ID", "CAMPO_PLANILHA"}) p->desempate.push_back(d.fieldIndex(coluna));
  return p;
}

// Keeps the candidates whose flag for the filter's condition is 1, in the candidates' order, so
// the period query's sort survives. Throws when the condition or entity was not announced, since
// no column answers it.
LinhasDaConsulta PlanoConjunto::escolhe(const Periodo_& p, const ExpenseFilter& filtro,
                                        const std::vector<int>& candidatas) const {
  const qsizetype condicao = p.condicoes.indexOf(statements::expenseCondition(filtro));
  if (condicao < 0 || filtro.entity != p.entidade)
    throw std::logic_error("expense query not announced to the reading plan");
  const int coluna = p.colunaCondicao[static_cast<size_t>(condicao)];
  LinhasDaConsulta escolhidas{p.dados, {}};
  for (int r : candidatas)
    if (p.dados->valueAt(r, coluna).toInt() == 1) escolhidas.linhas.push_back(r);
  return escolhidas;
}

// Rows equal in a query's sort keys (sub-function and account) come in an order of the engine's own,
// which depends on the rows the query sorts; the merge takes the description, type and field of the
// first of them. Where those differ within such rows, only the query itself tells which comes first.
bool PlanoConjunto::ordemDoMotor(const Periodo_& p, const LinhasDaConsulta& l) const {
  // Compares neighbours only, relying on the chosen rows keeping the period query's order so that
  // tied rows sit together.
  for (size_t i = 1; i < l.linhas.size(); ++i) {
    const int a = l.linhas[i - 1], b = l.linhas[i];
    if (p.subfuncao[static_cast<size_t>(a)] != p.subfuncao[static_cast<size_t>(b)] ||
        p.contaNula[static_cast<size_t>(a)] != p.contaNula[static_cast<size_t>(b)] ||
        p.conta[static_cast<size_t>(a)] != p.conta[static_cast<size_t>(b)])
      continue;
    for (const int coluna : p.desempate)
      if (coluna >= 0 && p.dados->valueAt(a, coluna) != p.dados->valueAt(b, coluna)) return true;
  }
  return false;
}

// Current-year section: loads the period on first use, and runs the section's own query when ties
// remain unordered.
LinhasDaConsulta PlanoConjunto::secao(const ExpenseFilter& filtro) {
  if (!periodoAtual_) periodoAtual_ = carrega(atual_, statements::PeriodAmounts::Current, atuais_);
  LinhasDaConsulta linhas = escolhe(*periodoAtual_, filtro, periodoAtual_->todas);
  if (ordemDoMotor(*periodoAtual_, linhas)) return consulta(atual_, statements::expenseSection(periodo_, filtro));
  return linhas;
}

// Only the account's rows are candidates, looked up without trailing blanks. An account absent
// from the map gives no rows, because no ties are then possible.
LinhasDaConsulta PlanoConjunto::orcadoSeguinte(const ExpenseFilter& filtro, const QString& conta) {
  if (!periodoSeguinte_) periodoSeguinte_ = carrega(seguinte(), statements::PeriodAmounts::Appropriation, seguintes_);
  // Static, so the reference handed to escolhe stays valid.
  static const std::vector<int> nenhuma;
  const auto it = periodoSeguinte_->porConta.constFind(fb::withoutPadding(conta).toString());
  LinhasDaConsulta linhas = escolhe(*periodoSeguinte_, filtro, it == periodoSeguinte_->porConta.constEnd() ? nenhuma : *it);
  if (!ordemDoMotor(*periodoSeguinte_, linhas)) return linhas;
  // Asked again for many accounts: prepared once, run with the account bound.
  const QString sql = statements::expenseFollowingYearBound(periodo_, filtro);
  // Cached by SQL text; taking a reference lets the first use store the new query in the map. The
  // destructor clears the cache before the connection goes.
  std::shared_ptr<QSqlQuery>& query = preparadas_[sql];
  if (!query) {
    query = std::make_shared<QSqlQuery>(seguinte());
    query->setForwardOnly(true);
    if (!query->prepare(sql)) throw DatabaseError::from(query->lastError(), sql.left(200));
  }
  fb::notifyStatement(seguinte(), sql, {conta});
  query->bindValue(0, conta);
  if (!query->exec()) throw DatabaseError::from(query->lastError(), sql.left(200));
  auto dados = std::make_shared<ClientDataSet>(QStringLiteral("qrSeguinte"));
  dados->loadFromQuery(*query);
  return todasAsLinhas(std::move(dados));
}

// One FUNDEB type of the current year through the variant anuncia added. Only a filter announced
// with type FO or FM has one; any other filter makes escolhe throw. Unordered ties run the FUNDEB
// records query instead.
LinhasDaConsulta PlanoConjunto::fundeb(const ExpenseFilter& filtro, const QString& tipo) {
  if (!periodoAtual_) periodoAtual_ = carrega(atual_, statements::PeriodAmounts::Current, atuais_);
  LinhasDaConsulta linhas = escolhe(*periodoAtual_, registrosFundeb(filtro, tipo), periodoAtual_->todas);
  if (ordemDoMotor(*periodoAtual_, linhas)) return consulta(atual_, statements::fundebRecords(periodo_, filtro, tipo));
  return linhas;
}
