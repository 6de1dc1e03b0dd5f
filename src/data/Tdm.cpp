#include "data/Tdm.h"

#include "platform/db/WriteTransaction.h"

#include <atomic>

#include <QMetaObject>
#include <QSqlQuery>

#include "data/Conexoes.h"
#include "data/Funcoes.h"
#include "data/InstallationFiles.h"
#include "platform/db/Firebird.h"
#include "staterules/TPCASP.h"
#include "staterules/TPCASPDataQUAX.h"

namespace {

Tdm* g_dm = nullptr;
std::atomic<int> g_instances = 0;
QString g_usuario;
int g_nivelReceita = 0;
Tdm::EmbeddedCloser g_closer;

}  // namespace

FieldDefs Tdm::camposAssinatura() {
  const auto texto = [](const char* n, int w) { return FieldDef(QString::fromLatin1(n), FieldType::String, w); };
  const auto marca = [](const char* n) { return FieldDef(QString::fromLatin1(n), FieldType::Boolean); };
  const auto tipo = [](const char* n) { return FieldDef(QString::fromLatin1(n), FieldType::Int32); };
  return {texto("COD_EMPRESA", 6),     marca("FAZ_ESQUERDA"),     texto("NOME_ESQUERDA", 200),
          texto("CARGO_ESQUERDA", 200), texto("CPF_ESQUERDA", 20), marca("FAZ_CENTRO"),
          texto("NOME_CENTRO", 200),   texto("CARGO_CENTRO", 200), texto("CPF_CENTRO", 20),
          marca("FAZ_DIREITA"),        texto("NOME_DIREITA", 200), texto("CARGO_DIREITA", 200),
          texto("CPF_DIREITA", 20),    tipo("TIPO_ESQUERDA"),     tipo("TIPO_CENTRO"),
          tipo("TIPO_DIREITA")};
}

Tdm::Tdm(Registro registro) : assinatura_(std::make_unique<ClientDataSet>(QStringLiteral("CdsAssinatura"))) {
  installation::guardOutputs();  // whatever opens the installation writes no file over one of its own
  assinatura_->setFieldDefs(camposAssinatura());
  const int instancia = ++g_instances;
  const QString suffix = instancia == 1 ? QString() : QString::number(instancia);
  conexao_ = QStringLiteral("Conexao") + suffix;
  conexaoSeg_ = QStringLiteral("ConexaoSeg") + suffix;
  conexaoPCASP_ = QStringLiteral("ConexaoPCASP") + suffix;

  conexoes::abreExercicio(conexao_);
  try {
    abreCliente();
    exercicio_ = cliente(QStringLiteral("MEXER")).toString();
    est_ = cliente(QStringLiteral("EST")).toString();
    auto access = std::make_shared<TPCASPDataQUAX>([this](const QString& sql) { return consultaExercicio(sql); },
                                                   [this](const QString& sql) { return consultaPCASP(sql); });
    pcasp_ = TPCASP::Create(est_, access, exercicio_);
    const RowSet estado = consultaExercicio(QStringLiteral("select est,mexer from cadcli"));
    est_ = estado.value(0, QStringLiteral("EST")).toString();
    exercicio_ = estado.value(0, QStringLiteral("MEXER")).toString();
  } catch (...) {
    fb::close(conexao_);
    throw;
  }
  if (registro == Registro::Programa) g_dm = this;
}

Tdm::~Tdm() {
  fb::close(conexao_);
  fb::close(conexaoSeg_);
  fb::close(conexaoPCASP_);
  if (g_dm == this) g_dm = nullptr;
}

Tdm* Tdm::dm() { return g_dm; }

QSqlDatabase Tdm::Conexao() const { return QSqlDatabase::database(conexao_, false); }

QSqlDatabase Tdm::ConexaoSeg() {
  if (ConexaoSegAberta()) return QSqlDatabase::database(conexaoSeg_, false);
  return conexoes::abreExercicioSeguinte(conexaoSeg_);
}

bool Tdm::ConexaoSegAberta() const {
  return QSqlDatabase::contains(conexaoSeg_) && QSqlDatabase::database(conexaoSeg_, false).isOpen();
}

void Tdm::reconecta() { conexoes::abreExercicio(conexao_); }

RowSet Tdm::consultaExercicio(const QString& sql, const QVariantList& values) const {
  QSqlQuery query = fb::exec(Conexao(), sql, values);
  return RowSet::fetchAll(query);
}

RowSet Tdm::consultaPCASP(const QString& sql, const QVariantList& values) {
  struct Disconnect {
    QString name;
    ~Disconnect() { fb::close(name); }
  } disconnect{conexaoPCASP_};
  QSqlDatabase db = conexoes::abrePCASP(conexaoPCASP_);
  QSqlQuery query = fb::exec(db, sql, values);
  RowSet rows = RowSet::fetchAll(query);
  query.finish();
  query = QSqlQuery();
  return rows;
}

void Tdm::abreCliente() { cliente_ = consultaExercicio(QStringLiteral("SELECT * FROM CADCLI")); }

RowSet Tdm::cdscliente() const {
  return consultaExercicio(QStringLiteral("select CADCLI.*, \r\n  TABEMPRESA.NOME ENTIDADENOME,\r\n"
                                          "  TABEMPRESA.ENDERECO,\r\n  TABEMPRESA.BAIRRO \r\nfrom CADCLI \r\n"
                                          "LEFT JOIN TABEMPRESA ON TABEMPRESA.EMPRESA=CADCLI.EMPRESA"));
}

RowSet Tdm::cdsfoncodigo() const { return consultaExercicio(QStringLiteral("SELECT * FROM FONCODIGO")); }

RowSet Tdm::qrLogo() const { return consultaExercicio(QStringLiteral("select * from logo")); }

void Tdm::CaptionForm(QObject* window) {
  if (window) window->setProperty("windowTitle", funcoes::VersaoPrograma());
}

QString Tdm::GET_USUARIO() { return g_usuario; }
void Tdm::setUsuario(const QString& user) {
  g_usuario = user;
  fb::setSessionUser(user);  // another user told to wait for a row learns it is this one
}
int Tdm::nivelReceita() { return g_nivelReceita; }
void Tdm::setNivelReceita(int level) { g_nivelReceita = level; }

void Tdm::setEmbeddedCloser(EmbeddedCloser closer) { g_closer = std::move(closer); }

void Tdm::FECHA_FORM(QObject* window) {
  if (!window) return;
  if (g_closer && g_closer(window)) return;
  QMetaObject::invokeMethod(window, "close");
}
