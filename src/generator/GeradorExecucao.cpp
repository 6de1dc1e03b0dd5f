// The generation run: input checks, relationship checks, the period, and the order of the parts.
#include <QDate>
#include <QDir>
#include <QFileInfo>

#include "data/Conexoes.h"
#include "data/Configuracao.h"
#include "data/ListaSiope.h"
#include "data/Entidade.h"
#include "data/Tdm.h"
#include "generator/Checagens.h"
#include "generator/DestinoDoArquivo.h"
#include "generator/DocumentosTrabalho.h"
#include "generator/ParametrosSelecao.h"
#include "generator/Statements.h"
#include "generator/TdmGeradorBimestral.h"
#include "platform/core/Outcomes.h"
#include "platform/db/Firebird.h"
#include "platform/db/SqlText.h"
#include "platform/ini/IniFile.h"
#include "platform/os/InterruptSignals.h"
#include "platform/os/OutputGuard.h"
#include "platform/os/RunLock.h"
#include "platform/os/StopRequest.h"
#include "platform/ui/UserInterface.h"

namespace {

// Caption shared by warnings, the question in CONFIRMA_AVISOS and the success message in closeRun.
const QString kAtencao = QStringLiteral("Atenção");

void aviso(const QString& texto) { ui::showMessage(texto, kAtencao, ui::Icon::Warning); }
void erro(const QString& texto) { ui::showMessage(texto, QStringLiteral("Erro"), ui::Icon::Error); }

// The end of a run whose file is not complete: why, where its lines are, and that the previous file stays.
QString mensagemIncompleto(const QString& caminho, const QString& motivo, const QString& guardado) {
  // The three sentences are joined by CRLF, and the middle one is chosen by guardado. When
  // guardado is empty, the lines are said to be discarded. Otherwise the kept file is named with
  // the warning not to import it.
  return "O arquivo " + caminho + " não foi gerado: " + motivo + ".\r\n" +
         (guardado.isEmpty() ? QStringLiteral("As linhas gravadas foram descartadas.")
                             : "As linhas gravadas até ali ficaram em " + guardado +
                                   "; esse arquivo está INCOMPLETO: não o importe no SIOPE.") +
         "\r\nO arquivo anterior com o nome " + caminho + " não foi alterado.";
}


}  // namespace

// The account filters are computed once, from dm's state at construction, so a later change of
// state is not reflected in FILTRO_CONTAS or FILTRO_CONTAS_DED.
TdmGeradorBimestral::TdmGeradorBimestral(Tdm& dm)
    : dm_(dm), decimalSeparator_(QLocale::system().decimalPoint()), QrAux1(QStringLiteral("QrAux1")) {
  // The object's address makes the connection name unique per generator, so two generators in one
  // process never share the named following-year connection.
  followingConnection_ = QStringLiteral("GeradorConexaoSeg-%1").arg(reinterpret_cast<quintptr>(this));
  state_.FILTRO_CONTAS = entidade::RETORNA_FILTROCONTAS_RE(dm.state());
  state_.FILTRO_CONTAS_DED = entidade::RETORNA_FILTROCONTAS_REF(dm.state());
}

// endRun clears plan, following-year connection and lock, so a generator destroyed mid-run still
// releases them.
TdmGeradorBimestral::~TdmGeradorBimestral() { endRun(); }

// Reads the same SIOPE/CAMINHO key that startRun writes from edCaminho.
QString TdmGeradorBimestral::LER_CAMINHO() {
  return IniFile::read(destino::arquivoConfiguracao()).value(QStringLiteral("SIOPE"), QStringLiteral("CAMINHO"));
}

QString TdmGeradorBimestral::documentPath(const QString& nome) const {
  // nome is appended as is; no separator is inserted between folder and name here.
  return config::nativePath(config::Retorna_Caminho(QStringLiteral("D"))) + nome;
}

QString TdmGeradorBimestral::entityText() const {
  // Empty until VERIFICA_TELA or runInPhases has attached a screen.
  return view_ ? view_->PEGA_TEXTO(QStringLiteral("edEmpresa")).trimmed() : QString();
}

// A blank field means no entity filter (nullopt). " 12 " is trimmed to "12" and gives 12, while
// "12a" throws AppError.
std::optional<qint64> TdmGeradorBimestral::entityCode() const {
  const QString empresa = entityText();
  if (empresa.isEmpty()) return std::nullopt;
  // The input check refuses anything but a number; the queries take it as one all the same.
  bool numero = false;
  const qint64 codigo = empresa.toLongLong(&numero);
  if (!numero) throw AppError("Entidade Contábil inválida: \"" + empresa + "\".");
  return codigo;
}

// The first refusal of the input checks is shown with its own icon, and the field it names gets
// focus. Each later check also returns false after its warning, so at most one problem is reported
// per call.
bool TdmGeradorBimestral::VERIFICA_TELA(TTela& tela) {
  view_ = &tela;
  if (const QList<checagens::RecusaDeEntrada> recusas = checagens::entradas(dm_, tela, true); !recusas.isEmpty()) {
    ui::showMessage(recusas.first().mensagem, kAtencao, recusas.first().icone);
    tela.FOCO(recusas.first().foco);
    return false;
  }

  if (tela.MARCADO(QStringLiteral("chDespesas"))) {
    // Fiches of function 366 without their field stop validation and open the relation window in
    // mode 366.
    if (VERIFICA_366()) {
      aviso(checagens::kFichas366SemCampo);
      ui::port().openWindow({QStringLiteral("TFRelacionaSIOPE"), {{QStringLiteral("modo"), QStringLiteral("366")}}});
      return false;
    }
    const QString filtro = dm_.pcasp().FiltroRecursosProprios(QStringLiteral("D"));
    // An empty rule falls back to the checks of source codes and links. RS with SIAPC "V" uses
    // that state's fixed filters, and any other case derives both filters from the rule text.
    if (filtro.isEmpty()) {
      if (!VERIFICA_FONCODIGO()) return false;
      if (!VERIFICA_FILTRO_VINCULO()) return false;
    } else if (dm_.state() == QLatin1String("RS") && siapc() == QLatin1String("V")) {
      state_.FILTRO_RECURSO = statements::ownResourcesRioGrandeDoSul();
      state_.FILTRO_RECURSO_VINCULADO = statements::linkedResourcesRioGrandeDoSul();
    } else {
      state_.FILTRO_RECURSO = statements::ownResourcesByRule(filtro);
      state_.FILTRO_RECURSO_VINCULADO = statements::linkedResourcesByRule(filtro);
    }
  }

  // Checked whether or not expenses are chosen; one unclassified row is enough to open the
  // infant-education window.
  if (countRows(dm_.Conexao(), statements::unclassifiedInfantEducation()) > 0) {
    aviso(checagens::kInfantilSemClasse);
    abreParametro(Parametro::EducacaoInfantil);
    return false;
  }
  return true;
}

// Parses the entity like entityCode but returns no warnings instead of throwing on a non-number.
// The period comes from cboReferencia and the exercise year.
QStringList TdmGeradorBimestral::generationWarnings(const TTela& tela) {
  if (!tela.MARCADO(QStringLiteral("chDespesas"))) return {};
  const QString empresa = tela.PEGA_TEXTO(QStringLiteral("edEmpresa")).trimmed();
  std::optional<qint64> entidade;
  if (!empresa.isEmpty()) {
    bool numero = false;
    entidade = empresa.toLongLong(&numero);
    if (!numero) return {};  // refused by the input check
  }
  const Periodo periodo = Periodo::doBimestre(tela.PEGA_TEXTO(QStringLiteral("cboReferencia")), dm_.exercise().toInt());
  return checagens::fichas365SemMarca(dm_, periodo, entidade);
}

bool TdmGeradorBimestral::CONFIRMA_AVISOS(const TTela& tela) {
  const QStringList fichas = generationWarnings(tela);
  // No fiches means no question, and generation goes on.
  if (fichas.isEmpty()) return true;
  return ui::ask(checagens::kInfantilSemMarca + "\r\n\r\n" + fichas.join(QStringLiteral("\r\n")) + "\r\n\r\n" +
                     checagens::kCorrecaoInfantilSemMarca + "\r\n\r\nDeseja gerar o arquivo assim mesmo?",
                 kAtencao, ui::Yes);
}

QString TdmGeradorBimestral::entityRefusal(const QString& empresa) { return entidade::recusa(dm_, empresa); }

QString TdmGeradorBimestral::siapc() { return checagens::siapc(dm_); }

int TdmGeradorBimestral::countRows(QSqlDatabase db, const QString& sql) {
  QSqlQuery query = fb::exec(db, sql);
  // First column of the first row; 0 when the query returns no row.
  return query.next() ? query.value(0).toInt() : 0;
}

QSqlDatabase TdmGeradorBimestral::followingConnection() {
  // An open connection under the name is reused; otherwise it is (re)opened under the same name
  // with an informational notice.
  if (QSqlDatabase::contains(followingConnection_)) {
    QSqlDatabase db = QSqlDatabase::database(followingConnection_, false);
    if (db.isOpen()) return db;
  }
  return conexoes::abreExercicioSeguinte(followingConnection_, conexoes::AvisoSeguinte::Informacao);
}

std::unique_ptr<ReadingPlan> TdmGeradorBimestral::createPlan() {
  // The following-year connection is handed over as a function, so it is only opened if the plan
  // actually asks for it.
  const auto seguinte = [this] { return followingConnection(); };
  // A configured planFactory_ replaces the default CombinedPlan and receives the current
  // connection lazily too.
  if (planFactory_) return planFactory_(period_, [this] { return dm_.Conexao(); }, seguinte);
  return std::make_unique<CombinedPlan>(period_, dm_.Conexao().databaseName(), seguinte);
}

bool TdmGeradorBimestral::checkRelationships() {
  // The relationships checked depend on which parts are chosen and on whether the period is
  // annual. The first one with any counted row warns and stops the check.
  for (const checagens::Relacionamento& r :
       checagens::relacionamentos(view_->MARCADO(QStringLiteral("chReceitas")),
                                  view_->MARCADO(QStringLiteral("chDespesas")), period_.anual())) {
    // Relationships marked seguinte are counted in the following year's database.
    QSqlDatabase db = r.seguinte ? followingConnection() : dm_.Conexao();
    if (countRows(db, checagens::contagem(r, state_.FILTRO_CONTAS, state_.FILTRO_CONTAS_DED)) >= 1) {
      aviso(checagens::mensagem(r));
      return false;
    }
  }
  return true;
}

bool TdmGeradorBimestral::loadCodeList(const QString& arquivo) {
  if (!lista_siope::carrega(QrAux1, arquivo)) {
    aviso(checagens::kListaAusente);
    // Kept so that finishRun marks the file incomplete and names the missing list in its message.
    missingList_ = arquivo;
    return false;
  }
  return true;
}

namespace {

// The phases of the command line: each one on the calling thread, at once.
class OnTheCallingThread : public TdmGeradorBimestral::PhaseRunner {
 public:
  void run(const std::function<void()>& phase) override { phase(); }
};

}  // namespace

bool TdmGeradorBimestral::GERA_ARQUIVO(TTela& tela) {
  // The command-line path: every phase runs synchronously here.
  OnTheCallingThread here;
  return runInPhases(tela, here);
}

bool TdmGeradorBimestral::runInPhases(TTela& tela, PhaseRunner& phases) {
  view_ = &tela;
  // startRun, each chosen part with its report offer, finishRun, and then closeRun. A false at any
  // step ends the run there, and closeRun is not reached.
  if (!phase(phases, [this] { return startRun(); })) return false;
  // Revenue, then expenses, each as chosen; the report of its codes SIOPE will not import offered after it.
  using Part = void (TdmGeradorBimestral::*)(std::optional<ReportOffer>& offer);
  const std::pair<QString, Part> parts[] = {{QStringLiteral("chReceitas"), &TdmGeradorBimestral::GERA_RECEITAS},
                                            {QStringLiteral("chDespesas"), &TdmGeradorBimestral::GERA_DESPESAS}};
  for (const auto& [box, part] : parts) {
    if (!tela.MARCADO(box)) continue;
    // A fresh offer per part: the part fills it inside its phase, and offerReport uses it outside
    // the phase.
    std::optional<ReportOffer> offer;
    if (!phase(phases, [&] {
          (this->*part)(offer);
          return true;
        }))
      return false;
    if (!betweenPhases(phases, [&] { offerReport(offer); })) return false;
  }
  // Filled by finishRun on the phases' thread, then read by closeRun after the phases.
  RunEnding ending;
  if (!phase(phases, [&] { return finishRun(ending); })) return false;
  return closeRun(ending);
}

// Returns the body's result. On an exception goOn stays false, and failRun decides whether it
// propagates (true) or is absorbed so the run just stops (false).
bool TdmGeradorBimestral::phase(PhaseRunner& phases, const std::function<bool()>& body) {
  bool goOn = false;
  phases.run([&] {
    try {
      goOn = body();
    } catch (...) {
      if (failRun(std::current_exception())) throw;
    }
  });
  return goOn;
}

// The body runs on the calling thread. Only the cleanup after a failure is sent to the phases'
// thread, and the exception is rethrown when failRun says so.
bool TdmGeradorBimestral::betweenPhases(PhaseRunner& phases, const std::function<void()>& body) {
  try {
    body();
    return true;
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    bool goesOn = true;
    phases.run([&] { goesOn = failRun(error); });  // the run's file and reads belong to the phases' thread
    if (goesOn) std::rethrow_exception(error);
    return false;
  }
}

// Returns true when the caller must rethrow. An interrupt discards the unfinished file and
// propagates. A cancel keeps the lines as incomplete and is absorbed. Any other error keeps the
// lines and propagates so the error can be shown after the message.
bool TdmGeradorBimestral::failRun(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const os::Interrupted&) {
    file_.reset();  // the unfinished file goes; the previous one was never touched
    endRun();
    return true;
  } catch (const OperationAborted&) {
    if (file_) endIncomplete(QStringLiteral("a geração foi cancelada"));
    endRun();
    return false;
  } catch (...) {
    if (file_) endIncomplete(QStringLiteral("ocorreu o erro mostrado a seguir"));
    endRun();
    return true;
  }
}

void TdmGeradorBimestral::endRun() {
  // Cleared first, so GAUGE and STATUS_ARQUIVO calls made after a run ends no longer throw on a
  // stop request.
  interruptible_ = false;
  // The run's reads end with it, however it ends: its snapshots, and the following year's connection,
  // which belongs to the thread of the run.
  plan_.reset();
  fb::close(followingConnection_);
  lock_.reset();
}

// interruptible_ is still false from endRun, so the gauge resets below cannot throw. Refusals that
// come before the lock return without endRun, because nothing is held yet.
bool TdmGeradorBimestral::startRun() {
  TTela& tela = *view_;
  fileIncomplete_ = false;
  fileError_ = false;
  missingList_.clear();
  state_.ANO = dm_.exercise();
  state_.est = dm_.state();
  // -99 leaves the maximum as it was; only the position goes to 0.
  GAUGE(TTela::Gauge::Todos, 0, false, -99);
  GAUGE(TTela::Gauge::Parte, 0, false, -99);
  state_.FILTRO_SALARIO.clear();

  if (const QString r = entityRefusal(entityText()); !r.isEmpty()) {
    aviso(r);
    return false;
  }
  state_.PathCSV = tela.PEGA_TEXTO(QStringLiteral("edCaminho"));
  if (const QString r = os::outputRefusal(config::nativePath(state_.PathCSV)); !r.isEmpty()) {
    aviso(r);
    return false;
  }

  // Runs on one installation share the work documents of its data folder: one at a time.
  lock_ = std::make_unique<os::RunLock>(destino::arquivoTrava());
  // On failure the lock object is dropped at once, and trava may have set fileError_.
  if (!destino::trava(*lock_, &fileError_)) {
    lock_.reset();
    return false;
  }

  const QString configuracao = destino::arquivoConfiguracao();
  // The entered entity and path are saved for the next session only once the lock is held.
  writeIniValue(configuracao, QStringLiteral("SIOPE"), QStringLiteral("EMPRESA"), tela.PEGA_TEXTO("edEmpresa"));
  writeIniValue(configuracao, QStringLiteral("SIOPE"), QStringLiteral("CAMINHO"), tela.PEGA_TEXTO("edCaminho"));

  period_ = Periodo::doBimestre(tela.PEGA_TEXTO(QStringLiteral("cboReferencia")), state_.ANO.toInt());
  state_.DTI = period_.DTI;
  state_.DTF = period_.DTF;
  state_.ARQUIVO_SIOPE_DESPESA = documentos::kListaDespesa;

  // Exercises from 2019 on are refused before any relationship is read.
  if (state_.ANO.toInt() >= 2019) {
    aviso("SIOPE ainda não está Disponível para o Exercicio de " + state_.ANO);
    endRun();
    return false;
  }

  // From here on, a stop request thrown by GAUGE or STATUS_ARQUIVO reaches failRun, and every
  // early return below goes through endRun.
  interruptible_ = true;
  if (!checkRelationships()) {
    endRun();
    return false;
  }
  state_.D = QStringLiteral(";");
  if (!loadCodeList(documentos::kListaReceita)) {
    endRun();
    return false;
  }
  const bool receitas = tela.MARCADO(QStringLiteral("chReceitas"));
  const bool despesas = tela.MARCADO(QStringLiteral("chDespesas"));
  GAUGE(TTela::Gauge::Todos, -99, false, receitas && despesas ? 6 : receitas ? 1 : despesas ? 5 : 0);

  file_ = std::make_unique<ArquivoSiope>(config::nativePath(state_.PathCSV), opener_);
  // The file is created only after every check has passed. A failure here sets fileError_ and ends
  // the run with no file kept.
  if (!file_->cria()) {
    fileError_ = true;
    erro("Não foi possível criar o arquivo " + state_.PathCSV + ": " + file_->erro() + ".");
    file_.reset();
    endRun();
    return false;
  }
  // Created last, once the file exists, so each exit above has no snapshot to release.
  plan_ = createPlan();
  return true;
}

bool TdmGeradorBimestral::finishRun(RunEnding& ending) {
  plan_.reset();  // every figure is read: the snapshots end
  // A pending stop is honoured while file_ still exists, so failRun decides what becomes of the
  // lines.
  os::throwIfStopped();
  interruptible_ = false;

  // A kind left out or a line not written: the file must not pass for SIOPE's.
  ending.incomplete = fileIncomplete_ || !missingList_.isEmpty();
  QString guardado;
  if (ending.incomplete) {
    guardado = file_->guardaIncompleto();
  } else if (!file_->conclui()) {
    fileError_ = true;
    erro("Não foi possível gravar o arquivo " + state_.PathCSV + ": " + file_->erro() +
         ".\r\nO arquivo anterior com esse nome não foi alterado.");
    file_.reset();
    endRun();
    return false;
  }
  // Read before the reset, because the write failure is named in the incomplete message.
  const QString falhaDeEscrita = file_->erro();
  file_.reset();
  if (ending.incomplete) {
    // When both happened, the write failure is the reason given.
    const QString motivo = fileIncomplete_
                               ? "não foi possível gravar todos os registros (" + falhaDeEscrita + ")"
                               : "faltou a lista de códigos do SIOPE " + missingList_ + " e uma parte ficou de fora";
    ending.message = mensagemIncompleto(state_.PathCSV, motivo, guardado);
  }
  ending.printReports = view_->MARCADO(QStringLiteral("chImprimir"));
  if (ending.printReports) readCheckReports(ending);  // the work documents, while the run holds them
  endRun();
  return true;
}

// Runs after all phases on the calling thread, and returns false for an incomplete file even
// though the run reached its end.
bool TdmGeradorBimestral::closeRun(const RunEnding& ending) {
  if (ending.printReports) showCheckReports(ending);
  if (ending.incomplete)
    ui::showMessage(ending.message, QStringLiteral("Erro"), ui::Icon::Error);
  else
    ui::showMessage(QStringLiteral("Arquivos Gerados Com Sucesso!"), kAtencao, ui::Icon::Information);
  view_->TEXTO(QStringLiteral("lblGerando"), QString());
  GAUGE(TTela::Gauge::Todos, 0, false, -99);
  GAUGE(TTela::Gauge::Parte, 0, false, -99);
  return !ending.incomplete;
}

// A run that ends before its end: the lines written so far are kept under a name that says so, and the
// user is told where they are and that the previous file was not touched.
void TdmGeradorBimestral::endIncomplete(const QString& motivo) {
  // Callers check file_ first; it is dereferenced here without a check.
  const QString guardado = file_->guardaIncompleto();
  file_.reset();
  ui::showMessage(mensagemIncompleto(state_.PathCSV, motivo, guardado), QStringLiteral("Erro"), ui::Icon::Error);
}

// "2" adds a status row and shows its caption, and "3" only changes that row's image. Any other
// code completes the row with state_.I and today's date, using the code as image number.
// GERA_RECEITAS passes "1" after rows were read, or "3" when there were none.
void TdmGeradorBimestral::STATUS_ARQUIVO(const QString& caption, const QString& estado) {
  if (interruptible_) os::throwIfStopped();
  if (!view_) return;
  if (estado == QLatin1String("2")) {
    statusRow_ = view_->statusAdiciona(caption, 2);
    view_->TEXTO(QStringLiteral("lblGerando"), caption);
  } else if (estado == QLatin1String("3")) {
    view_->statusImagem(statusRow_, 3);
  } else {
    view_->statusConclui(statusRow_, state_.I, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    view_->statusImagem(statusRow_, estado.toInt());
  }
  // Processing events here keeps the screen responsive and lets a "Cancelar" click arrive during a
  // synchronous run.
  view_->processaEventos();
}

void TdmGeradorBimestral::GAUGE(TTela::Gauge gauge, int posicao, bool passo, int maximo) {
  if (interruptible_) os::throwIfStopped();  // every step of a run is a way out: a signal, or its "Cancelar"
  // Each gauge keeps its own position and maximum between calls.
  int& pos = gauge == TTela::Gauge::Parte ? partPos_ : overallPos_;
  int& max = gauge == TTela::Gauge::Parte ? partMax_ : overallMax_;
  // A step adds 1 and ignores the other arguments. Otherwise -99 means "leave as is": GAUGE(Parte,
  // -99, false, n) changes only the maximum.
  if (passo) {
    ++pos;
  } else {
    if (posicao != -99) pos = posicao;
    if (maximo != -99) max = maximo;
  }
  if (view_) view_->gauge(gauge, pos, max);
}
