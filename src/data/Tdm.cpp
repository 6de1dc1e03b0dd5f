/*
 * Builds a database context: each instance gets connection names numbered by creation count, opens
 * the exercise connection when constructed, reads the CADCLI record and builds the state rules,
 * whose data access calls back into this instance's queries. The following year's connection opens
 * on first request and is then reused; the PCASP connection opens and closes around each query.
 * The user name, the revenue level and the registered program context live in file-scope globals
 * shared by all instances.
 */
#include "data/Tdm.h"

#include "platform/db/WriteTransaction.h"

#include <atomic>

#include <QSqlQuery>

#include "data/Conexoes.h"
#include "data/Funcoes.h"
#include "data/InstallationFiles.h"
#include "platform/core/Outcomes.h"
#include "platform/db/Firebird.h"
#include "staterules/TPCASP.h"
#include "staterules/TPCASPDataQUAX.h"

namespace {

Tdm* g_dm = nullptr;
std::atomic<int> g_instances = 0;
QString g_usuario;
int g_nivelReceita = 0;

}  // namespace

Tdm::Tdm(Registration registration) {
  installation::guardOutputs();  // whatever opens the installation writes no file over one of its own
  // The counter never goes down: the first instance uses "Conexao", the second "Conexao2", and a
  // third gets "Conexao3" even after the second is gone.
  const int instancia = ++g_instances;
  const QString suffix = instancia == 1 ? QString() : QString::number(instancia);
  connection_ = QStringLiteral("Conexao") + suffix;
  followingConnection_ = QStringLiteral("ConexaoSeg") + suffix;
  pcaspConnection_ = QStringLiteral("ConexaoPCASP") + suffix;

  conexoes::abreExercicio(connection_);
  // A constructor that throws runs no destructor, so the exercise connection opened above is
  // closed here before rethrowing.
  try {
    reloadMunicipality();
    exercise_ = municipality(QStringLiteral("MEXER")).toString();
    state_ = municipality(QStringLiteral("EST")).toString();
    // Both accessors call back through this, so the rules read through this instance's
    // connections.
    auto access = std::make_shared<TPCASPDataQUAX>([this](const QString& sql) { return queryExercise(sql); },
                                                   [this](const QString& sql) { return queryPcasp(sql); });
    pcasp_ = TPCASP::Create(state_, access, exercise_);
    // After the rules are created, state and exercise are replaced by a fresh read of CADCLI's
    // first row.
    const RowSet estado = queryExercise(QStringLiteral("select est,mexer from cadcli"));
    state_ = estado.value(0, QStringLiteral("EST")).toString();
    exercise_ = estado.value(0, QStringLiteral("MEXER")).toString();
  } catch (...) {
    fb::close(connection_);
    throw;
  }
  // An Auxiliary context is never returned by dm().
  if (registration == Registration::Program) g_dm = this;
}

Tdm::~Tdm() {
  fb::close(connection_);
  fb::close(followingConnection_);
  fb::close(pcaspConnection_);
  // Only the registered instance clears the registration.
  if (g_dm == this) g_dm = nullptr;
}

Tdm* Tdm::dm() { return g_dm; }

// Passing false returns the connection handle without opening it.
QSqlDatabase Tdm::Conexao() const { return QSqlDatabase::database(connection_, false); }

QSqlDatabase Tdm::ConexaoSeg() {
  if (followingConnectionOpen()) return QSqlDatabase::database(followingConnection_, false);
  return conexoes::abreExercicioSeguinte(followingConnection_);
}

bool Tdm::followingConnectionOpen() const {
  return QSqlDatabase::contains(followingConnection_) && QSqlDatabase::database(followingConnection_, false).isOpen();
}

void Tdm::reconnect() { conexoes::abreExercicio(connection_); }

RowSet Tdm::queryExercise(const QString& sql, const QVariantList& values) const {
  QSqlQuery query = fb::exec(Conexao(), sql, values);
  return RowSet::fetchAll(query);
}

RowSet Tdm::queryPcasp(const QString& sql, const QVariantList& values) {
  // Closes the PCASP connection on every way out, throws from opening or running the query
  // included.
  struct Disconnect {
    QString name;
    ~Disconnect() { fb::close(name); }
  } disconnect{pcaspConnection_};
  QSqlDatabase db = conexoes::abrePCASP(pcaspConnection_);
  QSqlQuery query = fb::exec(db, sql, values);
  RowSet rows = RowSet::fetchAll(query);
  // The query is finished and released before the connection closes, so no open result stays on
  // it.
  query.finish();
  query = QSqlQuery();
  return rows;
}

void Tdm::reloadMunicipality() { municipality_ = queryExercise(QStringLiteral("SELECT * FROM CADCLI")); }

int Tdm::exerciseYear() {
  reloadMunicipality();
  // Surrounding spaces are dropped first: " 2024 " gives 2024, while "20A4" raises
  // ConversionError.
  const QString exercicio = municipality(QStringLiteral("MEXER")).toString().trimmed();
  bool ok = false;
  const int ano = exercicio.toInt(&ok);
  if (!ok) throw ConversionError("'" + exercicio + "' is not a valid integer value");
  return ano;
}

RowSet Tdm::cdscliente() const {
  return queryExercise(QStringLiteral("select CADCLI.*, \r\n  TABEMPRESA.NOME ENTIDADENOME,\r\n"
                                          "  TABEMPRESA.ENDERECO,\r\n  TABEMPRESA.BAIRRO \r\nfrom CADCLI \r\n"
                                          "LEFT JOIN TABEMPRESA ON TABEMPRESA.EMPRESA=CADCLI.EMPRESA"));
}

RowSet Tdm::cdsfoncodigo() const { return queryExercise(QStringLiteral("SELECT * FROM FONCODIGO")); }

RowSet Tdm::qrLogo() const { return queryExercise(QStringLiteral("select * from logo")); }

QString Tdm::GET_USUARIO() { return g_usuario; }
void Tdm::setUser(const QString& user) {
  g_usuario = user;
  fb::setSessionUser(user);  // another user told to wait for a row learns it is this one
}
int Tdm::revenueLevel() { return g_nivelReceita; }
void Tdm::setRevenueLevel(int level) { g_nivelReceita = level; }

