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

LinhasDaConsulta todasAsLinhas(std::shared_ptr<ClientDataSet> dados) {
  std::vector<int> linhas(static_cast<size_t>(dados->recordCount()));
  std::iota(linhas.begin(), linhas.end(), 0);
  return {std::move(dados), std::move(linhas)};
}

LinhasDaConsulta consulta(QSqlDatabase db, const QString& sql) {
  auto dados = std::make_shared<ClientDataSet>(QStringLiteral("qrDespesa"));
  dados->loadFromSql(db, sql);
  return todasAsLinhas(std::move(dados));
}

QString semBrancos(const QVariant& v) { return fb::withoutPadding(v.toString()).toString(); }

// The FUNDEB records of one type, as the FUNDEB copies ask for them: every resource counts.
ExpenseFilter registrosFundeb(const ExpenseFilter& filtro, const QString& tipo) {
  ExpenseFilter f = filtro;
  f.types = {tipo};
  f.resource.clear();
  f.salary.clear();
  return f;
}

}  // namespace

// ---- the literal plan

PlanoLiteral::PlanoLiteral(const Periodo& periodo, Conexao atual, Conexao seguinte)
    : periodo_(periodo), atual_(std::move(atual)), seguinte_(std::move(seguinte)) {}

LinhasDaConsulta PlanoLiteral::secao(const ExpenseFilter& filtro) {
  return consulta(atual_(), statements::expenseSection(periodo_, filtro));
}

LinhasDaConsulta PlanoLiteral::orcadoSeguinte(const ExpenseFilter& filtro, const QString& conta) {
  return consulta(seguinte_(), statements::expenseFollowingYear(periodo_, filtro, conta));
}

LinhasDaConsulta PlanoLiteral::fundeb(const ExpenseFilter& filtro, const QString& tipo) {
  return consulta(atual_(), statements::fundebRecords(periodo_, filtro, tipo));
}

// ---- the set plan

struct PlanoConjunto::Periodo_ {
  std::shared_ptr<ClientDataSet> dados;
  QStringList predicados;          // the predicates of the queries, in the order of the marks of a row
  std::vector<bool> porCodigos;    // per predicate: it reads D.TIPO and D.SUBFUNCAO alone
  QHash<QString, QList<int>> condicoes;  // each query's condition: the predicates it is the conjunction of
  std::vector<QByteArray> marcas;  // per row: '1' for each predicate the row meets
  std::vector<qint64> ficha;       // per row
  std::vector<QString> categoria;  // per row: a category of the procedure behind it (CATEC_MOVIMENTO)
  std::vector<int> chave;          // the eight columns a query groups on
  std::vector<int> somas;          // the columns of the sums of DOTAC, ALTDO, EMPATUAL, LIQATUAL, PAGOATUAL
  std::vector<QString> subfuncao;  // per row, as the database compares it (without trailing blanks)
  std::vector<QString> conta;      // per row, the same; null accounts are marked apart
  std::vector<bool> contaNula;
  std::vector<int> desempate;      // the columns a merge takes from the first row of equal sort keys
  QHash<QString, std::vector<int>> porConta;  // the rows of each SIOPE account (none for a null one)
  std::vector<int> todas;
  std::optional<qint64> entidade;
};

PlanoConjunto::PlanoConjunto(const Periodo& periodo, const QString& base, Conexao seguinte)
    : periodo_(periodo), abreSeguinte_(std::move(seguinte)) {
  nomeConexao_ = QStringLiteral("PlanoConjunto-%1-%2")
                     .arg(reinterpret_cast<quintptr>(this))
                     .arg(reinterpret_cast<quintptr>(QThread::currentThreadId()));
  atual_ = fb::open(fb::ConnectionSettings{base, fb::Credentials::fromSettings(), {}}, nomeConexao_);
  atual_.transaction();  // the driver's transactions are snapshots: every read of the run sees one moment
}

PlanoConjunto::~PlanoConjunto() {
  periodoAtual_.reset();
  periodoSeguinte_.reset();
  if (seguinteEmTransacao_ && seguinte_.isOpen()) seguinte_.rollback();
  seguinte_ = QSqlDatabase();
  if (atual_.isOpen()) atual_.rollback();
  atual_ = QSqlDatabase();
  fb::close(nomeConexao_);
}

QSqlDatabase PlanoConjunto::seguinte() {
  if (!seguinte_.isValid() || !seguinte_.isOpen()) {
    seguinte_ = abreSeguinte_();
    seguinteEmTransacao_ = false;
  }
  if (!seguinteEmTransacao_) seguinteEmTransacao_ = seguinte_.transaction();
  return seguinte_;
}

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

// The marks of the period's rows, one character per predicate ('1' where the row's budget record meets
// it): those that read the codes alone are asked once per pair of codes, the others came with each row
// (CONDICOES of the period query). Should a row's codes not come back as they came in the pairs, every
// predicate is asked once per record.
void PlanoConjunto::marca(QSqlDatabase db, Periodo_& p, const QStringList& tipos, const QStringList& subfuncoes) const {
  const ClientDataSet& d = *p.dados;
  QStringList porCodigos;
  for (qsizetype i = 0; i < p.predicados.size(); ++i)
    if (p.porCodigos[static_cast<size_t>(i)]) porCodigos << p.predicados[i];
  const auto par = [](const QVariant& tipo, const QVariant& subfuncao) {
    return (tipo.isNull() ? QStringLiteral("\x1e") : tipo.toString()) + QChar(0x1f) +
           (subfuncao.isNull() ? QStringLiteral("\x1e") : subfuncao.toString());
  };
  QHash<QString, QByteArray> doPar;
  if (!porCodigos.isEmpty()) {
    ClientDataSet pares(QStringLiteral("qrCodigos"));
    pares.loadFromSql(db, statements::expenseCodeMarks(porCodigos, tipos, subfuncoes, p.entidade), QVariantList{});
    for (int r = 0; r < pares.recordCount(); ++r)
      doPar.insert(par(pares.valueAt(r, 0), pares.valueAt(r, 1)), pares.valueAt(r, 2).toString().toLatin1());
  }
  const int tipo = d.fieldIndex(QStringLiteral("TIPO")), subfuncao = d.fieldIndex(QStringLiteral("SUBFUNCAO"));
  const int condicoes = d.fieldIndex(QStringLiteral("CONDICOES"));
  const auto em = [](const QByteArray& marcas, qsizetype i) { return i < marcas.size() ? marcas.at(i) : '0'; };
  p.marcas.clear();
  p.marcas.reserve(static_cast<size_t>(d.recordCount()));
  for (int r = 0; r < d.recordCount(); ++r) {
    const auto codigos = doPar.constFind(par(d.valueAt(r, tipo), d.valueAt(r, subfuncao)));
    if (!porCodigos.isEmpty() && codigos == doPar.constEnd()) break;
    const QByteArray deCodigos = porCodigos.isEmpty() ? QByteArray() : *codigos;
    const QByteArray proprias = d.valueAt(r, condicoes).toString().toLatin1();
    QByteArray m(p.predicados.size(), '0');
    qsizetype c = 0, o = 0;
    for (qsizetype i = 0; i < p.predicados.size(); ++i)
      m[i] = p.porCodigos[static_cast<size_t>(i)] ? em(deCodigos, c++) : em(proprias, o++);
    p.marcas.push_back(m);
  }
  if (p.marcas.size() == static_cast<size_t>(d.recordCount())) return;
  ClientDataSet registros(QStringLiteral("qrMarcas"));
  registros.loadFromSql(db, statements::expenseMarks(p.predicados, tipos, subfuncoes, p.entidade), QVariantList{});
  QHash<qint64, QByteArray> daFicha;
  for (int r = 0; r < registros.recordCount(); ++r)
    daFicha.insert(registros.valueAt(r, 0).toLongLong(), registros.valueAt(r, 3).toString().toLatin1());
  const int ficha = d.fieldIndex(QStringLiteral("FICHA"));
  p.marcas.clear();
  for (int r = 0; r < d.recordCount(); ++r) p.marcas.push_back(daFicha.value(d.valueAt(r, ficha).toLongLong()));
}

std::shared_ptr<PlanoConjunto::Periodo_> PlanoConjunto::carrega(QSqlDatabase db, statements::PeriodAmounts valores,
                                                                 const QList<ExpenseFilter>& filtros) {
  auto p = std::make_shared<Periodo_>();
  QStringList tipos, subfuncoes;
  for (const ExpenseFilter& f : filtros) {
    const QString condicao = statements::expenseCondition(f);
    if (!p->condicoes.contains(condicao)) {
      QList<int>& partes = p->condicoes[condicao];
      for (const statements::ConditionPart& parte : statements::expenseConditionParts(f)) {
        qsizetype i = p->predicados.indexOf(parte.predicate);
        if (i < 0) {
          p->predicados << parte.predicate;
          p->porCodigos.push_back(parte.byCodes);
          i = p->predicados.size() - 1;
        }
        partes << int(i);
      }
    }
    for (const QString& t : f.types)
      if (!tipos.contains(t)) tipos << t;
    for (const QString& s : f.subfunction.list ? statements::subfunctionList() : QStringList{f.subfunction.code})
      if (!subfuncoes.contains(s)) subfuncoes << s;
    p->entidade = f.entity;  // one entity for the whole run
  }
  p->dados = std::make_shared<ClientDataSet>(QStringLiteral("qrPeriodo"));
  const auto data = [](const QString& ddmmyyyy) { return QDate::fromString(ddmmyyyy, QStringLiteral("dd/MM/yyyy")); };
  QStringList porRegistro;  // the predicates each row answers for its record
  for (qsizetype i = 0; i < p->predicados.size(); ++i)
    if (!p->porCodigos[static_cast<size_t>(i)]) porRegistro << p->predicados[i];
  p->dados->loadFromSql(db, statements::expensePeriod(valores, porRegistro, tipos, subfuncoes, p->entidade),
                        QVariantMap{{QStringLiteral(":DATAINI"), data(periodo_.DTI)},
                                    {QStringLiteral(":DATAFIM"), data(periodo_.DTF)}});
  marca(db, *p, tipos, subfuncoes);
  const ClientDataSet& d = *p->dados;
  const int subfuncao = d.fieldIndex(QStringLiteral("SUBFUNCAO"));
  const int codigo = d.fieldIndex(QStringLiteral("CODIGO"));
  const int ficha = d.fieldIndex(QStringLiteral("FICHA"));
  const int movimento = d.fieldIndex(QStringLiteral("CATEC_MOVIMENTO"));
  for (int c = 0; c < 8; ++c) p->chave.push_back(c);  // FICHA ... CODIGO, as the head selects them
  if (valores == statements::PeriodAmounts::Current)
    for (const char* coluna : {"SOMA_DOTAC", "SOMA_ALTDO", "EMPENHADO", "LIQUIDADO", "PAGO"})
      p->somas.push_back(d.fieldIndex(QString::fromLatin1(coluna)));
  else
    p->somas = {d.fieldIndex(QStringLiteral("DOT_ATUAL")), -1, -1, -1, -1};
  for (int r = 0; r < d.recordCount(); ++r) {
    p->todas.push_back(r);
    p->ficha.push_back(d.valueAt(r, ficha).toLongLong());
    p->categoria.push_back(semBrancos(d.valueAt(r, movimento)));
    p->subfuncao.push_back(semBrancos(d.valueAt(r, subfuncao)));
    const QVariant conta = d.valueAt(r, codigo);
    p->conta.push_back(semBrancos(conta));
    p->contaNula.push_back(conta.isNull());
    if (!conta.isNull()) p->porConta[semBrancos(conta)].push_back(r);
  }
  for (const char* coluna : {"NOME", "TIPO", "SIOPE_ID", "CAMPO_PLANILHA"}) p->desempate.push_back(d.fieldIndex(coluna));
  return p;
}

LinhasDaConsulta PlanoConjunto::escolhe(const Periodo_& p, const ExpenseFilter& filtro,
                                        const std::vector<int>& candidatas) const {
  const auto condicao = p.condicoes.constFind(statements::expenseCondition(filtro));
  if (condicao == p.condicoes.constEnd() || filtro.entity != p.entidade)
    throw std::logic_error("expense query not announced to the reading plan");
  LinhasDaConsulta escolhidas{p.dados, {}};
  for (int r : candidatas) {
    const QByteArray& m = p.marcas[static_cast<size_t>(r)];
    bool atende = true;
    for (const int i : *condicao) atende = atende && i < m.size() && m.at(i) == '1';
    if (atende) escolhidas.linhas.push_back(r);
  }
  return escolhidas;
}

QMap<QString, QString> PlanoConjunto::tiposDoProcedimento(QSqlDatabase db) {
  QMap<QString, QString> tipos;
  QSqlQuery q = fb::exec(db, statements::procedureOutputTypes());
  while (q.next())
    tipos.insert(q.value(0).toString().trimmed().toUpper(),
                 statements::sqlType(q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt(),
                                     q.value(5).toInt()));
  return tipos;
}

// Rows tie on a query's sort keys: the engine's own order, from the query's statement over the keys of
// its rows (see statements::keysSource), mapped back to the period's rows. Where that cannot be done (a
// column type not known, rows that do not match), the query itself is asked, over the procedure.
LinhasDaConsulta PlanoConjunto::naOrdemDoMotor(QSqlDatabase db, const Periodo_& p, const LinhasDaConsulta& linhas,
                                               QMap<QString, QString>& tipos,
                                               const std::function<QString(const QString&)>& sql,
                                               const QVariantList& valores) {
  const auto executa = [&](const QString& texto, const QVariantList& todos) {
    fb::notifyStatement(db, texto, todos);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(texto)) throw DatabaseError::from(q.lastError(), texto.left(200));
    for (int i = 0; i < todos.size(); ++i) q.bindValue(i, todos[i]);
    if (!q.exec()) throw DatabaseError::from(q.lastError(), texto.left(200));
    auto dados = std::make_shared<ClientDataSet>(QStringLiteral("qrDespesa"));
    dados->loadFromQuery(q);
    return dados;
  };
  if (tipos.isEmpty()) tipos = tiposDoProcedimento(db);
  // Rows that tie carry their groups' sums, as the engine compares them; the others need only be there.
  QList<statements::KeyRow> chaves;
  bool exatas = true;
  for (size_t n = 0; n < linhas.linhas.size(); ++n) {
    const int r = linhas.linhas[n];
    const auto i = static_cast<size_t>(r);
    statements::KeyRow k{p.ficha[i], p.categoria[i], {}};
    const auto empata = [&](size_t m) {
      if (m >= linhas.linhas.size()) return false;
      const auto j = static_cast<size_t>(linhas.linhas[m]);
      return p.subfuncao[i] == p.subfuncao[j] && p.contaNula[i] == p.contaNula[j] && p.conta[i] == p.conta[j];
    };
    if ((n > 0 && empata(n - 1)) || empata(n + 1)) {
      static const char* const kColunas[] = {"DOTAC", "ALTDO", "EMPATUAL", "LIQATUAL", "PAGOATUAL"};
      for (int c = 0; c < 5; ++c) {
        const int coluna = p.somas[static_cast<size_t>(c)];
        const QString literal = coluna < 0 ? QStringLiteral("0")
                                           : statements::amountLiteral(p.dados->valueAt(r, coluna),
                                                                       tipos.value(QString::fromLatin1(kColunas[c])));
        exatas = exatas && !literal.isEmpty();
        k.amounts << literal;
      }
    }
    chaves << k;
  }
  const statements::KeysSource fonte = exatas ? statements::keysSource(tipos, chaves) : statements::KeysSource{};
  if (!fonte.sql.isEmpty()) {
    const auto chave = [](const ClientDataSet& d, int r, const std::vector<int>& colunas) {
      QString k;
      for (const int c : colunas) {
        const QVariant v = d.valueAt(r, c);
        k += v.isNull() ? QStringLiteral("\x1e") : v.toString();
        k += QChar(0x1f);
      }
      return k;
    };
    QMultiHash<QString, int> porChave;
    for (const int r : linhas.linhas) porChave.insert(chave(*p.dados, r, p.chave), r);
    const std::shared_ptr<ClientDataSet> ordem = executa(statements::keysPrefix() + sql(fonte.sql), fonte.values + valores);
    LinhasDaConsulta ordenadas{p.dados, {}};
    for (int r = 0; r < ordem->recordCount(); ++r) {
      const auto it = porChave.find(chave(*ordem, r, p.chave));
      if (it == porChave.end()) break;
      ordenadas.linhas.push_back(it.value());
      porChave.erase(it);
    }
    if (porChave.isEmpty() && ordenadas.linhas.size() == linhas.linhas.size()) return ordenadas;
  }
  return todasAsLinhas(executa(sql(statements::procedureSource(periodo_)), valores));
}

// Rows equal in a query's sort keys (sub-function and account) come in an order of the engine's own,
// which depends on the rows the query sorts; the merge takes the description, type and field of the
// first of them. Where those differ within such rows, only the query itself tells which comes first.
bool PlanoConjunto::ordemDoMotor(const Periodo_& p, const LinhasDaConsulta& l) const {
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

LinhasDaConsulta PlanoConjunto::secao(const ExpenseFilter& filtro) {
  if (!periodoAtual_) periodoAtual_ = carrega(atual_, statements::PeriodAmounts::Current, atuais_);
  LinhasDaConsulta linhas = escolhe(*periodoAtual_, filtro, periodoAtual_->todas);
  if (!ordemDoMotor(*periodoAtual_, linhas)) return linhas;
  return naOrdemDoMotor(atual_, *periodoAtual_, linhas, tiposAtual_,
                        [&](const QString& fonte) { return statements::expenseSectionFrom(fonte, filtro); });
}

LinhasDaConsulta PlanoConjunto::orcadoSeguinte(const ExpenseFilter& filtro, const QString& conta) {
  if (!periodoSeguinte_) periodoSeguinte_ = carrega(seguinte(), statements::PeriodAmounts::Appropriation, seguintes_);
  static const std::vector<int> nenhuma;
  const auto it = periodoSeguinte_->porConta.constFind(fb::withoutPadding(conta).toString());
  LinhasDaConsulta linhas = escolhe(*periodoSeguinte_, filtro, it == periodoSeguinte_->porConta.constEnd() ? nenhuma : *it);
  if (!ordemDoMotor(*periodoSeguinte_, linhas)) return linhas;
  return naOrdemDoMotor(
      seguinte(), *periodoSeguinte_, linhas, tiposSeguinte_,
      [&](const QString& fonte) { return statements::expenseFollowingYearBoundFrom(fonte, filtro); }, {conta});
}

LinhasDaConsulta PlanoConjunto::fundeb(const ExpenseFilter& filtro, const QString& tipo) {
  if (!periodoAtual_) periodoAtual_ = carrega(atual_, statements::PeriodAmounts::Current, atuais_);
  LinhasDaConsulta linhas = escolhe(*periodoAtual_, registrosFundeb(filtro, tipo), periodoAtual_->todas);
  if (!ordemDoMotor(*periodoAtual_, linhas)) return linhas;
  return naOrdemDoMotor(atual_, *periodoAtual_, linhas, tiposAtual_,
                        [&](const QString& fonte) { return statements::fundebRecordsFrom(fonte, filtro, tipo); });
}
