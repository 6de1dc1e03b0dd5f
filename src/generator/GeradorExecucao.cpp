// The generation run: input checks, relationship checks, the period, and the order of the parts.
#include <QDate>
#include <QDir>
#include <QFileInfo>

#include "data/Conexoes.h"
#include "data/Configuracao.h"
#include "data/ListaSiope.h"
#include "data/Entidade.h"
#include "data/Tdm.h"
#include "generator/DocumentosTrabalho.h"
#include "generator/TdmGeradorBimestral.h"
#include "platform/core/Outcomes.h"
#include "platform/db/Firebird.h"
#include "platform/db/SqlText.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/UserInterface.h"

namespace {

const QString kAtencao = QStringLiteral("Atenção");
const QString kArquivoParametro =
    QStringLiteral("Arquivo de Parametro Não Encontrado!\r\nFaça uma Atualização do Módulo \"Arquivos Auxiliares (Tabdef)\"");

void aviso(const QString& texto) { ui::showMessage(texto, kAtencao, ui::Icon::Warning); }

QString arquivoConfiguracao() {
  return config::nativePath(config::Retorna_Caminho(QStringLiteral("D"))) + QStringLiteral("SIOPEQUAX.INI");
}

}  // namespace

TdmGeradorBimestral::TdmGeradorBimestral(Tdm& dm)
    : dm_(dm), separadorDecimal_(QLocale::system().decimalPoint()), QrAux1(QStringLiteral("QrAux1")) {
  conexaoSeg_ = QStringLiteral("GeradorConexaoSeg-%1").arg(reinterpret_cast<quintptr>(this));
  FILTRO_CONTAS = entidade::RETORNA_FILTROCONTAS_RE(dm.est());
  FILTRO_CONTAS_DED = entidade::RETORNA_FILTROCONTAS_REF(dm.est());
}

TdmGeradorBimestral::~TdmGeradorBimestral() { fb::close(conexaoSeg_); }

QString TdmGeradorBimestral::LER_CAMINHO() {
  return IniFile::read(arquivoConfiguracao()).value(QStringLiteral("SIOPE"), QStringLiteral("CAMINHO"));
}

QString TdmGeradorBimestral::documento(const QString& nome) const {
  return config::nativePath(config::Retorna_Caminho(QStringLiteral("D"))) + nome;
}

QString TdmGeradorBimestral::entidade() const {
  return tela_ ? tela_->PEGA_TEXTO(QStringLiteral("edEmpresa")).trimmed() : QString();
}

bool TdmGeradorBimestral::VERIFICA_TELA(TTela& tela) {
  tela_ = &tela;
  const int indice = tela.PEGA_INDEX(QStringLiteral("cboReferencia"));
  const auto recusa = [&](const QString& texto, const QString& foco, ui::Icon icone = ui::Icon::Warning) {
    ui::showMessage(texto, kAtencao, icone);
    tela.FOCO(foco);
    return false;
  };
  if (indice == -1) return recusa(QStringLiteral("Escolha o Bimestre de Referência !"), "cboReferencia");
  if (dm_.exercicio() != QLatin1String("2018"))
    return recusa("Não Disponivel para o Exercício " + dm_.exercicio() + " !", "cboReferencia");
  if (indice > 5)
    return recusa(QStringLiteral("Disponível Somente até o Sexto Bimestre para o SIOPE 2018 !"), "cboReferencia");

  const QString caminho = config::nativePath(tela.PEGA_TEXTO(QStringLiteral("edCaminho")));
  const QString pasta = caminho.left(caminho.lastIndexOf('/') + 1);
  if (pasta.isEmpty() || !QFileInfo(pasta).isDir())
    return recusa(QStringLiteral("Escolha um Diretório Válido para Salvar o Arquivo !"), "edCaminho",
                  ui::Icon::Information);
  // The entity code goes into every expense query: only a number is accepted.
  const QString empresa = tela.PEGA_TEXTO(QStringLiteral("edEmpresa")).trimmed();
  if (!empresa.isEmpty() && !sql::isInteger(empresa))
    return recusa("Entidade Contábil inválida: \"" + empresa + "\". Informe somente o código numérico da entidade.",
                  "edEmpresa");

  if (tela.MARCADO(QStringLiteral("chDespesas"))) {
    if (VERIFICA_366()) {
      aviso(QStringLiteral("Existem Fichas com SubFunções 366 ou 367 ou 368 sem relacionar, por favor relacione !"));
      ui::port().openWindow({QStringLiteral("TFRelacionaSIOPE"), {{QStringLiteral("modo"), QStringLiteral("366")}}});
      return false;
    }
    const QString filtro = dm_.pcasp().FiltroRecursosProprios(QStringLiteral("D"));
    if (filtro.isEmpty()) {
      if (!VERIFICA_FONCODIGO()) return false;
      if (!VERIFICA_FILTRO_VINCULO()) return false;
    } else if (dm_.est() == QLatin1String("RS") && siapc() == QLatin1String("V")) {
      FILTRO_RECURSO = QStringLiteral("AND (D.VINGRUPO||D.VINCODIGO) IN ('000001','000020') ");
      FILTRO_RECURSO_VINCULADO = QStringLiteral("AND NOT (D.VINGRUPO||D.VINCODIGO) IN ('000001','000020') ");
    } else {
      FILTRO_RECURSO = QStringLiteral("AND ") + filtro;
      FILTRO_RECURSO_VINCULADO = QStringLiteral("AND NOT") + filtro;
    }
  }

  const int semClassificacao = conta(
      dm_.Conexao(),
      QStringLiteral(
          "SELECT COUNT(DISTINCT DESDIS.FICHA) AS TOT FROM DESDIS INNER JOIN TABPROGRAMA ON TABPROGRAMA.PROGRAMA = "
          "DESDIS.PROGRAMA INNER JOIN TABPROJATIV ON TABPROJATIV.PROJATIV = DESDIS.PROJATIV LEFT JOIN DESPES ON "
          "DESDIS.FICHA=DESPES.FICHA LEFT JOIN VINCODIGO ON VINCODIGO.VINGRUPO=DESPES.VINGRUPO AND "
          "VINCODIGO.VINCODIGO=DESPES.VINCODIGO WHERE     (DESDIS.CFPRO LIKE '12.365%') AND (DESDIS.TIPO in "
          "('FM','FO','EI','ED','QE','NV')) AND ((DESDIS.EDCRECHE IS NULL) AND (DESDIS.EDPREESCOLA IS NULL))"));
  if (semClassificacao > 0) {
    aviso(QStringLiteral("Existe Fichas de Educação Infantil, Informe se são \"Creche\" ou \"Pré-Escola\""));
    ui::port().openWindow({QStringLiteral("TfrmEDInfantil"), {}});
    return false;
  }
  return true;
}

QString TdmGeradorBimestral::siapc() {
  const RowSet r = dm_.consultaExercicio(QStringLiteral("SELECT SIAPC FROM TCERS_PARAM"));
  return r.isEmpty() ? QString() : r.rows.first().value(0).toString().trimmed();
}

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

bool TdmGeradorBimestral::verificaRelacionamentos() {
  const auto receitas = [&](QSqlDatabase db, const QString& exercicio) {
    // An empty or blank code is as unrelated as a missing one: such lines would carry no SIOPE account.
    if (conta(db, "SELECT   COUNT(*) AS TOT_REC FROM RECDIS INNER JOIN RECTAB ON RECTAB.CODRE=RECDIS.CODRE WHERE "
                  "        (RECDIS.EXTRA='N') AND " +
                      FILTRO_CONTAS + " " + "AND (RECDIS.CONTA_SIOPE IS NULL OR TRIM(RECDIS.CONTA_SIOPE) = '')") >= 1) {
      aviso("Existem Registros sem Relacionamento na Receita Adm Direta do Exercicio " + exercicio + ".");
      return false;
    }
    if (conta(db, "SELECT COUNT(*) as TOT_DEDUZ FROM RECORC_DEDUCOES D INNER JOIN RECDIS R ON R.FICHA  = D.FICHA "
                  "INNER JOIN RECTAB T ON T.CODRE  = D.CODRE WHERE     (R.EXTRA = 'N') AND " +
                      FILTRO_CONTAS_DED + " " + "and (D.CONTA_SIOPE is NULL OR TRIM(D.CONTA_SIOPE) = '')") >= 1) {
      aviso("Existem Registros sem Relacionamento na Receita de Dedução Adm Direta do Exercicio " + exercicio + ".");
      return false;
    }
    return true;
  };
  const auto despesas = [&](QSqlDatabase db, const QString& exercicio) {
    const QString sql = QStringLiteral(
        "SELECT COUNT(*) AS TOT_DESP FROM TABCATEC T WHERE (T.CONTA_SIOPE IS NULL or T.CONTA_SIOPE = '') AND ("
        " EXISTS (SELECT 1 FROM DESDIS Z WHERE (NOT Z.EXTRA = 'S') AND (Z.FUNCAO = '12')"
        "   AND Z.CATEGORIA = T.CATEGORIA AND Z.GRUPO = T.GRUPO AND Z.MODALIDADE = T.MODALIDADE"
        "   AND Z.ELEMENTO = T.ELEMENTO AND Z.DESDOBRO = T.DESDOBRO)"
        " OR EXISTS (SELECT 1 FROM DESPES E INNER JOIN DESDIS D ON D.FICHA = E.FICHA"
        "   WHERE (NOT D.EXTRA = 'S') AND (D.FUNCAO = '12')"
        "   AND E.CATEGORIA = T.CATEGORIA AND E.GRUPO = T.GRUPO AND E.MODALIDADE = T.MODALIDADE"
        "   AND E.ELEMENTO = T.ELEMENTO AND E.DESDOBRO = T.DESDOBRO))");
    if (conta(db, sql) >= 1) {
      aviso("Existem Registros sem Relacionamento na Despesa Adm Direta do Exercicio " + exercicio + ".");
      return false;
    }
    return true;
  };

  if (tela_->MARCADO(QStringLiteral("chReceitas"))) {
    if (!receitas(dm_.Conexao(), QStringLiteral("Atual"))) return false;
    if (periodo_.anual() && !receitas(conexaoSeguinte(), QStringLiteral("Seguinte"))) return false;
  }
  if (tela_->MARCADO(QStringLiteral("chDespesas"))) {
    if (!despesas(dm_.Conexao(), QStringLiteral("Atual"))) return false;
    if (periodo_.anual() && !despesas(conexaoSeguinte(), QStringLiteral("Seguinte"))) return false;
  }
  return true;
}

bool TdmGeradorBimestral::carregaLista(const QString& arquivo) {
  if (!lista_siope::carrega(QrAux1, arquivo)) {
    aviso(kArquivoParametro);
    return false;
  }
  return true;
}

bool TdmGeradorBimestral::GERA_ARQUIVO(TTela& tela) {
  tela_ = &tela;
  arquivoIncompleto_ = false;
  ANO = dm_.exercicio();
  est = dm_.est();
  GAUGE(TTela::Gauge::Todos, 0, false, -99);
  GAUGE(TTela::Gauge::Parte, 0, false, -99);
  FILTRO_SALARIO.clear();

  const QString empresa = entidade();
  if (!empresa.isEmpty() && !sql::isInteger(empresa)) {
    aviso("Entidade Contábil inválida: \"" + empresa + "\". Informe somente o código numérico da entidade.");
    return false;
  }

  const QString configuracao = arquivoConfiguracao();
  writeIniValue(configuracao, QStringLiteral("SIOPE"), QStringLiteral("EMPRESA"), tela.PEGA_TEXTO("edEmpresa"));
  writeIniValue(configuracao, QStringLiteral("SIOPE"), QStringLiteral("CAMINHO"), tela.PEGA_TEXTO("edCaminho"));

  periodo_ = Periodo::doBimestre(tela.PEGA_TEXTO(QStringLiteral("cboReferencia")), ANO.toInt());
  DTI = periodo_.DTI;
  DTF = periodo_.DTF;
  ARQUIVO_SIOPE_DESPESA = documentos::kListaDespesa;

  if (ANO.toInt() >= 2019) {
    aviso("SIOPE ainda não está Disponível para o Exercicio de " + ANO);
    return false;
  }

  try {
    if (!verificaRelacionamentos()) return false;
    D = QStringLiteral(";");
    if (!carregaLista(documentos::kListaReceita)) return false;
    PathCSV = tela.PEGA_TEXTO(QStringLiteral("edCaminho"));

    const bool receitas = tela.MARCADO(QStringLiteral("chReceitas"));
    const bool despesas = tela.MARCADO(QStringLiteral("chDespesas"));
    GAUGE(TTela::Gauge::Todos, -99, false, receitas && despesas ? 6 : receitas ? 1 : despesas ? 5 : 0);

    arquivo_ = std::make_unique<ArquivoSiope>(config::nativePath(PathCSV), abridor_);
    if (!arquivo_->cria()) {
      ui::showMessage("Não foi possível criar o arquivo " + PathCSV + ".", QStringLiteral("Erro"), ui::Icon::Error);
      arquivo_.reset();
      return false;
    }
    if (receitas) GERA_RECEITAS();
    if (despesas) GERA_DESPESAS();
    arquivo_->fecha();
    arquivo_.reset();
  } catch (const OperationAborted&) {
    arquivo_.reset();
    return false;
  } catch (...) {
    arquivo_.reset();  // the lines written so far stay in the file
    throw;
  }

  if (tela.MARCADO(QStringLiteral("chImprimir"))) imprimeRelatorios();

  if (arquivoIncompleto_) {
    ui::showMessage("O arquivo " + PathCSV +
                        " ficou INCOMPLETO: não foi possível gravar todos os registros.\r\n"
                        "Não importe este arquivo no SIOPE. Feche o aplicativo do \"SIOPE\" e gere os arquivos "
                        "novamente!",
                    QStringLiteral("Erro"), ui::Icon::Error);
  } else {
    ui::showMessage(QStringLiteral("Arquivos Gerados Com Sucesso!"), kAtencao, ui::Icon::Information);
  }
  tela.TEXTO(QStringLiteral("lblGerando"), QString());
  GAUGE(TTela::Gauge::Todos, 0, false, -99);
  GAUGE(TTela::Gauge::Parte, 0, false, -99);
  return !arquivoIncompleto_;
}

void TdmGeradorBimestral::STATUS_ARQUIVO(const QString& caption, const QString& estado) {
  if (!tela_) return;
  if (estado == QLatin1String("2")) {
    linhaStatus_ = tela_->statusAdiciona(caption, 2);
    tela_->TEXTO(QStringLiteral("lblGerando"), caption);
  } else if (estado == QLatin1String("3")) {
    tela_->statusImagem(linhaStatus_, 3);
  } else {
    tela_->statusConclui(linhaStatus_, I, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    tela_->statusImagem(linhaStatus_, estado.toInt());
  }
  tela_->processaEventos();
}

void TdmGeradorBimestral::GAUGE(TTela::Gauge gauge, int posicao, bool passo, int maximo) {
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
