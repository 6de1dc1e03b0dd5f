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
#include "generator/Statements.h"
#include "generator/TdmGeradorBimestral.h"
#include "platform/core/Outcomes.h"
#include "platform/db/Firebird.h"
#include "platform/db/SqlText.h"
#include "platform/ini/IniFile.h"
#include "platform/os/InterruptSignals.h"
#include "platform/os/OutputGuard.h"
#include "platform/ui/UserInterface.h"

namespace {

const QString kAtencao = QStringLiteral("Atenção");

void aviso(const QString& texto) { ui::showMessage(texto, kAtencao, ui::Icon::Warning); }
void erro(const QString& texto) { ui::showMessage(texto, QStringLiteral("Erro"), ui::Icon::Error); }

// The end of a run whose file is not complete: why, where its lines are, and that the previous file stays.
QString mensagemIncompleto(const QString& caminho, const QString& motivo, const QString& guardado) {
  return "O arquivo " + caminho + " não foi gerado: " + motivo + ".\r\n" +
         (guardado.isEmpty() ? QStringLiteral("As linhas gravadas foram descartadas.")
                             : "As linhas gravadas até ali ficaram em " + guardado +
                                   "; esse arquivo está INCOMPLETO: não o importe no SIOPE.") +
         "\r\nO arquivo anterior com o nome " + caminho + " não foi alterado.";
}


}  // namespace

TdmGeradorBimestral::TdmGeradorBimestral(Tdm& dm)
    : dm_(dm), separadorDecimal_(QLocale::system().decimalPoint()), QrAux1(QStringLiteral("QrAux1")) {
  conexaoSeg_ = QStringLiteral("GeradorConexaoSeg-%1").arg(reinterpret_cast<quintptr>(this));
  state_.FILTRO_CONTAS = entidade::RETORNA_FILTROCONTAS_RE(dm.est());
  state_.FILTRO_CONTAS_DED = entidade::RETORNA_FILTROCONTAS_REF(dm.est());
}

TdmGeradorBimestral::~TdmGeradorBimestral() { fb::close(conexaoSeg_); }

QString TdmGeradorBimestral::LER_CAMINHO() {
  return IniFile::read(destino::arquivoConfiguracao()).value(QStringLiteral("SIOPE"), QStringLiteral("CAMINHO"));
}

QString TdmGeradorBimestral::documento(const QString& nome) const {
  return config::nativePath(config::Retorna_Caminho(QStringLiteral("D"))) + nome;
}

QString TdmGeradorBimestral::entidade() const {
  return tela_ ? tela_->PEGA_TEXTO(QStringLiteral("edEmpresa")).trimmed() : QString();
}

std::optional<qint64> TdmGeradorBimestral::codigoEntidade() const {
  const QString empresa = entidade();
  if (empresa.isEmpty()) return std::nullopt;
  // The input check refuses anything but a number; the queries take it as one all the same.
  bool numero = false;
  const qint64 codigo = empresa.toLongLong(&numero);
  if (!numero) throw AppError("Entidade Contábil inválida: \"" + empresa + "\".");
  return codigo;
}

bool TdmGeradorBimestral::VERIFICA_TELA(TTela& tela) {
  tela_ = &tela;
  if (const QList<checagens::RecusaDeEntrada> recusas = checagens::entradas(dm_, tela, true); !recusas.isEmpty()) {
    ui::showMessage(recusas.first().mensagem, kAtencao, recusas.first().icone);
    tela.FOCO(recusas.first().foco);
    return false;
  }

  if (tela.MARCADO(QStringLiteral("chDespesas"))) {
    if (VERIFICA_366()) {
      aviso(checagens::kFichas366SemCampo);
      ui::port().openWindow({QStringLiteral("TFRelacionaSIOPE"), {{QStringLiteral("modo"), QStringLiteral("366")}}});
      return false;
    }
    const QString filtro = dm_.pcasp().FiltroRecursosProprios(QStringLiteral("D"));
    if (filtro.isEmpty()) {
      if (!VERIFICA_FONCODIGO()) return false;
      if (!VERIFICA_FILTRO_VINCULO()) return false;
    } else if (dm_.est() == QLatin1String("RS") && siapc() == QLatin1String("V")) {
      state_.FILTRO_RECURSO = statements::ownResourcesRioGrandeDoSul();
      state_.FILTRO_RECURSO_VINCULADO = statements::linkedResourcesRioGrandeDoSul();
    } else {
      state_.FILTRO_RECURSO = statements::ownResourcesByRule(filtro);
      state_.FILTRO_RECURSO_VINCULADO = statements::linkedResourcesByRule(filtro);
    }
  }

  if (conta(dm_.Conexao(), statements::unclassifiedInfantEducation()) > 0) {
    aviso(checagens::kInfantilSemClasse);
    ui::port().openWindow({QStringLiteral("TfrmEDInfantil"), {}});
    return false;
  }
  return true;
}

QStringList TdmGeradorBimestral::avisosDaGeracao(const TTela& tela) {
  if (!tela.MARCADO(QStringLiteral("chDespesas"))) return {};
  const QString empresa = tela.PEGA_TEXTO(QStringLiteral("edEmpresa")).trimmed();
  std::optional<qint64> entidade;
  if (!empresa.isEmpty()) {
    bool numero = false;
    entidade = empresa.toLongLong(&numero);
    if (!numero) return {};  // refused by the input check
  }
  const Periodo periodo = Periodo::doBimestre(tela.PEGA_TEXTO(QStringLiteral("cboReferencia")), dm_.exercicio().toInt());
  return checagens::fichas365SemMarca(dm_, periodo, entidade);
}

bool TdmGeradorBimestral::CONFIRMA_AVISOS(const TTela& tela) {
  const QStringList fichas = avisosDaGeracao(tela);
  if (fichas.isEmpty()) return true;
  return ui::ask(checagens::kInfantilSemMarca + "\r\n\r\n" + fichas.join(QStringLiteral("\r\n")) + "\r\n\r\n" +
                     checagens::kCorrecaoInfantilSemMarca + "\r\n\r\nDeseja gerar o arquivo assim mesmo?",
                 kAtencao, ui::Yes);
}

QString TdmGeradorBimestral::recusaEntidade(const QString& empresa) { return entidade::recusa(dm_, empresa); }

QString TdmGeradorBimestral::siapc() { return checagens::siapc(dm_); }

int TdmGeradorBimestral::conta(QSqlDatabase db, const QString& sql) {
  QSqlQuery query = fb::exec(db, sql);
  return query.next() ? query.value(0).toInt() : 0;
}

QSqlDatabase TdmGeradorBimestral::conexaoSeguinte() {
  if (QSqlDatabase::contains(conexaoSeg_)) {
    QSqlDatabase db = QSqlDatabase::database(conexaoSeg_, false);
    if (db.isOpen()) return db;
  }
  return conexoes::abreExercicioSeguinte(conexaoSeg_, conexoes::AvisoSeguinte::Informacao);
}

std::unique_ptr<PlanoDeLeitura> TdmGeradorBimestral::criaPlano() {
  const auto seguinte = [this] { return conexaoSeguinte(); };
  if (planoLiteral_)
    return std::make_unique<PlanoLiteral>(periodo_, [this] { return dm_.Conexao(); }, seguinte);
  return std::make_unique<PlanoConjunto>(periodo_, dm_.Conexao().databaseName(), seguinte);
}

bool TdmGeradorBimestral::verificaRelacionamentos() {
  for (const checagens::Relacionamento& r :
       checagens::relacionamentos(tela_->MARCADO(QStringLiteral("chReceitas")),
                                  tela_->MARCADO(QStringLiteral("chDespesas")), periodo_.anual())) {
    QSqlDatabase db = r.seguinte ? conexaoSeguinte() : dm_.Conexao();
    if (conta(db, checagens::contagem(r, state_.FILTRO_CONTAS, state_.FILTRO_CONTAS_DED)) >= 1) {
      aviso(checagens::mensagem(r));
      return false;
    }
  }
  return true;
}

bool TdmGeradorBimestral::carregaLista(const QString& arquivo) {
  if (!lista_siope::carrega(QrAux1, arquivo)) {
    aviso(checagens::kListaAusente);
    listaAusente_ = arquivo;
    return false;
  }
  return true;
}

bool TdmGeradorBimestral::GERA_ARQUIVO(TTela& tela) {
  tela_ = &tela;
  arquivoIncompleto_ = false;
  erroDeArquivo_ = false;
  listaAusente_.clear();
  state_.ANO = dm_.exercicio();
  state_.est = dm_.est();
  GAUGE(TTela::Gauge::Todos, 0, false, -99);
  GAUGE(TTela::Gauge::Parte, 0, false, -99);
  state_.FILTRO_SALARIO.clear();

  if (const QString r = recusaEntidade(entidade()); !r.isEmpty()) {
    aviso(r);
    return false;
  }
  state_.PathCSV = tela.PEGA_TEXTO(QStringLiteral("edCaminho"));
  if (const QString r = os::outputRefusal(config::nativePath(state_.PathCSV)); !r.isEmpty()) {
    aviso(r);
    return false;
  }

  // Runs on one installation share the work documents of its data folder: one at a time.
  os::RunLock trava(destino::arquivoTrava());
  if (!destino::trava(trava, &erroDeArquivo_)) return false;

  const QString configuracao = destino::arquivoConfiguracao();
  writeIniValue(configuracao, QStringLiteral("SIOPE"), QStringLiteral("EMPRESA"), tela.PEGA_TEXTO("edEmpresa"));
  writeIniValue(configuracao, QStringLiteral("SIOPE"), QStringLiteral("CAMINHO"), tela.PEGA_TEXTO("edCaminho"));

  periodo_ = Periodo::doBimestre(tela.PEGA_TEXTO(QStringLiteral("cboReferencia")), state_.ANO.toInt());
  state_.DTI = periodo_.DTI;
  state_.DTF = periodo_.DTF;
  state_.ARQUIVO_SIOPE_DESPESA = documentos::kListaDespesa;

  if (state_.ANO.toInt() >= 2019) {
    aviso("SIOPE ainda não está Disponível para o Exercicio de " + state_.ANO);
    return false;
  }

  interrompivel_ = true;
  struct FimDaInterrupcao {
    bool& flag;
    ~FimDaInterrupcao() { flag = false; }
  } fimDaInterrupcao{interrompivel_};
  // The run's reads end with it, however it ends: its snapshots, and the following year's connection,
  // which belongs to the thread of the run.
  struct FimDasLeituras {
    TdmGeradorBimestral& g;
    ~FimDasLeituras() {
      g.plano_.reset();
      fb::close(g.conexaoSeg_);
    }
  } fimDasLeituras{*this};
  try {
    if (!verificaRelacionamentos()) return false;
    state_.D = QStringLiteral(";");
    if (!carregaLista(documentos::kListaReceita)) return false;

    const bool receitas = tela.MARCADO(QStringLiteral("chReceitas"));
    const bool despesas = tela.MARCADO(QStringLiteral("chDespesas"));
    GAUGE(TTela::Gauge::Todos, -99, false, receitas && despesas ? 6 : receitas ? 1 : despesas ? 5 : 0);

    arquivo_ = std::make_unique<ArquivoSiope>(config::nativePath(state_.PathCSV), abridor_);
    if (!arquivo_->cria()) {
      erroDeArquivo_ = true;
      erro("Não foi possível criar o arquivo " + state_.PathCSV + ": " + arquivo_->erro() + ".");
      arquivo_.reset();
      return false;
    }
    plano_ = criaPlano();
    if (receitas) GERA_RECEITAS();
    if (despesas) GERA_DESPESAS();
    plano_.reset();  // every figure is read: the snapshots end
    os::InterruptSignals::throwIfRequested();
  } catch (const os::Interrupted&) {
    arquivo_.reset();  // the unfinished file goes; the previous one was never touched
    throw;
  } catch (const OperationAborted&) {
    if (arquivo_) encerraIncompleto(QStringLiteral("a geração foi cancelada"));
    return false;
  } catch (...) {
    if (arquivo_) encerraIncompleto(QStringLiteral("ocorreu o erro mostrado a seguir"));
    throw;
  }
  interrompivel_ = false;

  // A kind left out or a line not written: the file must not pass for SIOPE's.
  const bool incompleto = arquivoIncompleto_ || !listaAusente_.isEmpty();
  QString guardado;
  if (incompleto) {
    guardado = arquivo_->guardaIncompleto();
  } else if (!arquivo_->conclui()) {
    erroDeArquivo_ = true;
    erro("Não foi possível gravar o arquivo " + state_.PathCSV + ": " + arquivo_->erro() +
         ".\r\nO arquivo anterior com esse nome não foi alterado.");
    arquivo_.reset();
    return false;
  }
  const QString falhaDeEscrita = arquivo_->erro();
  arquivo_.reset();

  if (tela.MARCADO(QStringLiteral("chImprimir"))) imprimeRelatorios();

  if (incompleto) {
    const QString motivo = arquivoIncompleto_
                               ? "não foi possível gravar todos os registros (" + falhaDeEscrita + ")"
                               : "faltou a lista de códigos do SIOPE " + listaAusente_ + " e uma parte ficou de fora";
    ui::showMessage(mensagemIncompleto(state_.PathCSV, motivo, guardado), QStringLiteral("Erro"), ui::Icon::Error);
  } else {
    ui::showMessage(QStringLiteral("Arquivos Gerados Com Sucesso!"), kAtencao, ui::Icon::Information);
  }
  tela.TEXTO(QStringLiteral("lblGerando"), QString());
  GAUGE(TTela::Gauge::Todos, 0, false, -99);
  GAUGE(TTela::Gauge::Parte, 0, false, -99);
  return !incompleto;
}

// A run that ends before its end: the lines written so far are kept under a name that says so, and the
// user is told where they are and that the previous file was not touched.
void TdmGeradorBimestral::encerraIncompleto(const QString& motivo) {
  const QString guardado = arquivo_->guardaIncompleto();
  arquivo_.reset();
  ui::showMessage(mensagemIncompleto(state_.PathCSV, motivo, guardado), QStringLiteral("Erro"), ui::Icon::Error);
}

void TdmGeradorBimestral::STATUS_ARQUIVO(const QString& caption, const QString& estado) {
  if (interrompivel_) os::InterruptSignals::throwIfRequested();
  if (!tela_) return;
  if (estado == QLatin1String("2")) {
    linhaStatus_ = tela_->statusAdiciona(caption, 2);
    tela_->TEXTO(QStringLiteral("lblGerando"), caption);
  } else if (estado == QLatin1String("3")) {
    tela_->statusImagem(linhaStatus_, 3);
  } else {
    tela_->statusConclui(linhaStatus_, state_.I, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    tela_->statusImagem(linhaStatus_, estado.toInt());
  }
  tela_->processaEventos();
}

void TdmGeradorBimestral::GAUGE(TTela::Gauge gauge, int posicao, bool passo, int maximo) {
  if (interrompivel_) os::InterruptSignals::throwIfRequested();  // every step of a run is a way out
  int& pos = gauge == TTela::Gauge::Parte ? partePos_ : todosPos_;
  int& max = gauge == TTela::Gauge::Parte ? parteMax_ : todosMax_;
  if (passo) {
    ++pos;
  } else {
    if (posicao != -99) pos = posicao;
    if (maximo != -99) max = maximo;
  }
  if (tela_) tela_->gauge(gauge, pos, max);
}
