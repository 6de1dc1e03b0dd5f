/*
 * Runs the account-relationship editor for one of three account types, over two pages: the current
 * exercise and the following one. A TypeDescriptor per type holds what differs (table, keys,
 * columns, query, code list and what a pick does), and every method reads it through descriptor.
 * FormShow opens page 0 and loads the code list into codigos_. mudaPagina, localizaConta,
 * limpaCampo, limpaTodos, relacionaAutomatico and importa change CONTA_SIOPE on the current page,
 * and salva writes it through erros::gravaAlteracoes on that page's connection. PENDENTES links
 * perguntaGravar to salva, so a save made while closing or switching pages shows no success box.
 */
#include "relationship/Relacionar.h"

#include "data/Configuracao.h"
#include "data/Entidade.h"
#include "data/Funcoes.h"
#include "data/ListaSiope.h"
#include "data/Tdm.h"
#include "platform/core/Outcomes.h"
#include "platform/dataset/BatchEdit.h"
#include "platform/ui/UserInterface.h"
#include "relationship/Gravacao.h"
#include "relationship/RelacionamentoAutomatico.h"

namespace {

const QString kConta = QStringLiteral("CONTA_SIOPE");
const QString kAtencao = QStringLiteral("Atenção");

bool vazio(const QVariant& v) { return v.isNull() || !v.isValid() || v.toString().trimmed().isEmpty(); }

// The wait window for the length of a step, closed however the step ends.
class Espera {
 public:
  // The optional text is shown in the wait window for Espera's lifetime, and the destructor closes
  // the window even when the step throws.
  explicit Espera(const QString& texto = QString()) { ui::port().beginWait(texto); }
  ~Espera() { ui::port().endWait(); }
  Espera(const Espera&) = delete;
  Espera& operator=(const Espera&) = delete;
};

void informa(const QString& texto) { ui::showMessage(texto, kAtencao, ui::Icon::Information); }

// What each type of account differs in, in one place: names, table and keys, the grid's columns, the
// query of its rows, its code list, and what picking a SIOPE code does on each page.
struct TypeDescriptor {
  QString name;             // as the command line names it
  QString dataSet;          // the current page's data set; the following page's adds "_S"
  QString table;            // where CONTA_SIOPE is written
  QStringList keys;         // the key of a row there
  QString codeField, descriptionField;
  // Receives the page number; only deductions use it, widening the code column on page 0.
  QList<Relacionar::Coluna> (*columns)(int page);
  // Receives the entity's state; the expense query ignores it.
  QString (*query)(const QString& state);
  QString codeList;         // SIOPE's code list of the type
  bool deductionCodesOnly;  // a picked code must begin with "49"
  // Picking a code on a page: whether the row itself takes it, and which rows whose code begins with the
  // row's take it too (`propagate`, only those without a code when `onlyEmpty`), the cursor returning to
  // the row identified by `backFields`.
  struct Pick {
    bool setsRow;
    bool propagate;
    bool onlyEmpty;
    QString backFields;
  } pick[2];
};

// Every type's grid starts with this column.
const Relacionar::Coluna kColunaSiope{kConta, QStringLiteral("Código SIOPE [F2]"), 114};

const TypeDescriptor kReceita{
    QStringLiteral("receita"), QStringLiteral("cdsRECEITA"), QStringLiteral("RECDIS"), {QStringLiteral("FICHA")},
    QStringLiteral("CODRE"), QStringLiteral("NOMRE"),
    [](int) -> QList<Relacionar::Coluna> {
      return {kColunaSiope, {"FICHA", "FICHA", 41}, {"CODRE", "CÓDIGO", 88}, {"NOMRE", "DESCRIÇÃO", 544}};
    },
    [](const QString& est) {
      return "SELECT   RECDIS.CONTA_SIOPE,   RECDIS.FICHA,   RECDIS.CODRE,   RECTAB.NOMRE FROM RECDIS INNER JOIN "
             "RECTAB ON RECTAB.CODRE=RECDIS.CODRE WHERE         (RECDIS.EXTRA='N') AND " +
             entidade::RETORNA_FILTROCONTAS_RE(est) + "order by RECDIS.CODRE";
    },
    lista_siope::kReceita, false,
    {{true, true, true, QStringLiteral("FICHA;CODRE")}, {false, true, false, QStringLiteral("CODRE")}}};

const TypeDescriptor kDeducao{
    QStringLiteral("deducao"), QStringLiteral("cdsDEDUZ"), QStringLiteral("RECORC_DEDUCOES"),
    {QStringLiteral("FICHA"), QStringLiteral("CODRE_REF")}, QStringLiteral("CODRE_REF"), QStringLiteral("NOMRE"),
    [](int page) -> QList<Relacionar::Coluna> {
      return {kColunaSiope, {"FICHA", "FICHA", 41}, {"CODRE_REF", "CÓDIGO", page == 0 ? 101 : 88},
              {"NOMRE", "DESCRIÇÃO", 544}};
    },
    [](const QString& est) {
      return "SELECT    D.CONTA_SIOPE,    D.FICHA,    D.CODRE_REF,    T.NOMRE FROM RECORC_DEDUCOES D INNER JOIN "
             "RECDIS R ON R.FICHA  = D.FICHA INNER JOIN RECTAB T ON T.CODRE  = D.CODRE WHERE     (R.EXTRA = 'N') "
             "AND " +
             entidade::RETORNA_FILTROCONTAS_REF(est);
    },
    lista_siope::kReceita, true,
    {{true, false, false, QString()}, {true, false, false, QString()}}};

const TypeDescriptor kDespesa{
    QStringLiteral("despesa"), QStringLiteral("cdsDESPESA"), QStringLiteral("TABCATEC"), {QStringLiteral("CATEC")},
    QStringLiteral("CATEC"), QStringLiteral("NOME"),
    [](int) -> QList<Relacionar::Coluna> {
      return {kColunaSiope, {"CATEC", "CÓDIGO", 81}, {"NOME", "DESCRIÇÃO", 550}};
    },
    [](const QString&) {
      // Only categories that some non-extra education (function 12) budget record or commitment uses.
      return QStringLiteral(
          "SELECT T.CONTA_SIOPE, T.CATEC, UPPER(T.NOME) AS NOME FROM TABCATEC AS T WHERE "
          "EXISTS (SELECT 1 FROM DESDIS Z WHERE Z.CATEGORIA = T.CATEGORIA AND Z.GRUPO = T.GRUPO AND "
          "Z.MODALIDADE = T.MODALIDADE AND Z.ELEMENTO = T.ELEMENTO AND Z.DESDOBRO = T.DESDOBRO AND "
          "(NOT Z.EXTRA = 'S') AND (Z.FUNCAO = '12')) OR "
          "EXISTS (SELECT 1 FROM DESPES Z INNER JOIN DESDIS D ON D.FICHA = Z.FICHA WHERE Z.CATEGORIA = T.CATEGORIA "
          "AND Z.GRUPO = T.GRUPO AND Z.MODALIDADE = T.MODALIDADE AND Z.ELEMENTO = T.ELEMENTO AND "
          "Z.DESDOBRO = T.DESDOBRO AND (NOT D.EXTRA = 'S') AND (D.FUNCAO = '12')) ORDER BY T.CATEC");
    },
    lista_siope::kDespesa, false,
    {{false, true, false, QStringLiteral("CATEC")}, {false, true, false, QStringLiteral("CATEC")}}};

// Despesa and any value outside the enum both resolve to the expense descriptor.
const TypeDescriptor& descriptor(TipoRelacao tipo) {
  switch (tipo) {
    case TipoRelacao::Receita: return kReceita;
    case TipoRelacao::Deducao: return kDeducao;
    case TipoRelacao::Despesa: break;
  }
  return kDespesa;
}

}  // namespace

Relacionar::Relacionar(Tdm& dm, TipoRelacao tipo) : dm_(dm), tipo_(tipo) {
  const QString base = descriptor(tipo).dataSet;
  // Page 1's data set takes the base name plus "_S", for example cdsRECEITA_S.
  paginas_[0] = std::make_unique<ClientDataSet>(base);
  paginas_[1] = std::make_unique<ClientDataSet>(base + QStringLiteral("_S"));
}

QString Relacionar::nomeTipo(TipoRelacao tipo) { return descriptor(tipo).name; }

QList<Relacionar::Coluna> Relacionar::colunas(TipoRelacao tipo, int pagina) { return descriptor(tipo).columns(pagina); }

QString Relacionar::campoCodigo() const { return descriptor(tipo_).codeField; }

QString Relacionar::campoDescricao() const { return descriptor(tipo_).descriptionField; }

QString Relacionar::consulta(TipoRelacao tipo, const QString& est) { return descriptor(tipo).query(est); }

// Any page number other than 1 means page 0.
ClientDataSet& Relacionar::linhas(int pagina) { return *paginas_[pagina == 1 ? 1 : 0]; }
const ClientDataSet& Relacionar::linhas(int pagina) const { return *paginas_[pagina == 1 ? 1 : 0]; }

// Page 1 reads and writes through ConexaoSeg; every other page uses Conexao.
QSqlDatabase Relacionar::conexao(int pagina) { return pagina == 1 ? dm_.ConexaoSeg() : dm_.Conexao(); }

QString Relacionar::tabela() const { return descriptor(tipo_).table; }

QStringList Relacionar::chaves() const { return descriptor(tipo_).keys; }

QString Relacionar::arquivoLista() const { return descriptor(tipo_).codeList; }

QString Relacionar::captionAtual() const {
  return QStringLiteral("Bimestral/Anual - Exercicio Atual - ") + QString::number(ano_);
}

QString Relacionar::captionSeguinte() const {
  return QStringLiteral("Anual - Exercicio Seguinte (Valores Orçados) - ") + QString::number(ano_ + 1);
}

void Relacionar::FormShow() {
  ano_ = dm_.exerciseYear();
  // The following page is offered only when the next exercise's database, QUAX plus the year after
  // ano_ plus ".FDB", passes the connection test.
  temSeguinte_ = config::TestaConexaoBase("QUAX" + QString::number(ano_ + 1) + ".FDB", QStringLiteral("DS"));
  {
    Espera espera;
    // The page opens in its own block, so the wait window is closed before the list is read and
    // before any warning appears.
    abrePagina(0);
  }
  ClientDataSet lista(QStringLiteral("cdsLista"));
  listaCarregada_ = lista_siope::carrega(lista, arquivoLista());
  // Without the list, codigos_ stays empty and listaCarregada_ false, so semRelacaoValida flags
  // only blank codes.
  codigos_ = listaCarregada_ ? CodigosSiope(lista) : CodigosSiope();
  if (!listaCarregada_) ui::showMessage(lista_siope::kTabdefDesatualizado, kAtencao, ui::Icon::Warning);
}

void Relacionar::abrePagina(int pagina) {
  // Asking for page 1 without the following exercise's database throws before anything is closed.
  if (pagina == 1 && !temSeguinte_) throw AppError(QStringLiteral("O exercício seguinte não está disponível."));
  ClientDataSet& ds = linhas(pagina);
  // Closing and clearing the filter and index first keeps the reload from being hidden or ordered
  // by the previous state. Deductions are then indexed by CODRE_REF because their query has no
  // ORDER BY.
  ds.close();
  ds.setFiltered(false);
  ds.setIndexFieldNames(QString());
  ds.loadFromSql(conexao(pagina), consulta(tipo_, dm_.state()));
  if (tipo_ == TipoRelacao::Deducao) ds.setIndexFieldNames(QStringLiteral("CODRE_REF"));
  ds.first();
  // pagina_ changes only after the load succeeds, so a load that throws leaves it unchanged.
  pagina_ = pagina;
}

bool Relacionar::perguntaGravar() {
  // Set from the current page before asking. A save started by the question therefore runs with
  // PENDENTES true and shows no success box.
  PENDENTES = temPendencias();
  return relacionamento::perguntaGravarPendentes(PENDENTES, [this] { return salva(); });
}

bool Relacionar::mudaPagina(int nova) {
  // Switching to the page already shown neither asks nor reloads.
  if (nova == pagina_) return true;
  // A save that failed keeps the page: reopening it later would drop the changes the user wanted kept.
  if (!perguntaGravar()) return false;
  Espera espera;
  abrePagina(nova);
  return true;
}

QString Relacionar::textoStatus() const {
  return QString::number(linhas(pagina_).recordCount()) + QStringLiteral(" Registros Encontrados...");
}

// Automatic relating is offered on revenue page 0 and on both expense pages, never for deductions.
bool Relacionar::relacionamentoAutomaticoOferecido() const {
  if (tipo_ == TipoRelacao::Deducao) return false;
  return !(tipo_ == TipoRelacao::Receita && pagina_ == 1);
}

// A blank code is always flagged. A filled one is flagged only when the list was loaded and has no
// entry for it whose key begins with "#".
bool Relacionar::semRelacaoValida(int linha) const {
  const ClientDataSet& ds = linhas(pagina_);
  const QVariant c = ds.valueAt(linha, ds.fieldIndex(kConta));
  if (vazio(c)) return true;
  return listaCarregada_ && !codigos_.valido(c.toString());
}

QVariantMap Relacionar::pedidoLista() {
  ClientDataSet& ds = linhas();
  const bool temLinha = ds.isActive() && !ds.isEmpty();
  const QString codigo = temLinha ? ds.value(campoCodigo()).toString().trimmed() : QString();
  const QString descricao = temLinha ? ds.value(campoDescricao()).toString().trimmed() : QString();
  QString inicial;
  // Where the list window starts: revenue codes beginning with "9" start at "49", and other
  // revenue codes at "4" plus their first four characters, so "1112500" gives "41112". Expenses
  // start at "3" plus up to six characters of TiraPontos's result, and deductions always at "49".
  if (tipo_ == TipoRelacao::Receita)
    inicial = codigo.startsWith(QLatin1Char('9')) ? QStringLiteral("49") : QLatin1Char('4') + codigo.left(4);
  else if (tipo_ == TipoRelacao::Despesa)
    inicial = QLatin1Char('3') + funcoes::TiraPontos(codigo).left(6);
  else
    inicial = QStringLiteral("49");
  return {{QStringLiteral("Arquivo"), lista_siope::caminho(arquivoLista())},
          {QStringLiteral("pNome"), tipo_ == TipoRelacao::Despesa ? QStringLiteral("Lista de Códigos da Despesa do SIOPE")
                                                                  : QStringLiteral("Lista de Códigos da Receita do SIOPE")},
          {QStringLiteral("edCodigo"), inicial},
          {QStringLiteral("lblStatus"), temLinha ? codigo + QStringLiteral(" - ") + descricao : QString()}};
}

void Relacionar::localizaConta() {
  // Without the list file the window is not opened; only the warning is shown.
  if (!lista_siope::existe(arquivoLista())) {
    ui::showMessage(lista_siope::kTabdefDesatualizado, kAtencao, ui::Icon::Warning);
    return;
  }
  const ui::WindowResult escolha = ui::port().openWindow({QStringLiteral("TFLista"), pedidoLista()});
  // A cancelled window changes nothing.
  if (!escolha.confirmed) return;
  aplicaEscolha(escolha.values.value(QStringLiteral("CODIGO")).toString().trimmed(),
                escolha.values.value(QStringLiteral("CHAVE")).toString());
}

bool Relacionar::aplicaEscolha(const QString& codigo, const QString& chave) {
  ClientDataSet& ds = linhas();
  if (!ds.isActive() || ds.isEmpty()) return false;
  // Titles are refused before the code itself is checked.
  if (lista_siope::titulo(chave)) {
    informa(QStringLiteral("A Conta Relacionada Não Pode Ser Título!"));
    return false;
  }
  const TypeDescriptor& tipo = descriptor(tipo_);
  // For deductions the code must start with "49": "4911" passes and "4111" is refused.
  if (tipo.deductionCodesOnly && codigo.left(2) != QLatin1String("49")) {
    informa(QStringLiteral("A Conta Relacionada Não é um Conta de Dedução!"));
    return false;
  }
  // Page 1 uses the second pick rule; any other page uses the first.
  const TypeDescriptor::Pick& pick = tipo.pick[pagina_ == 1 ? 1 : 0];
  if (pick.setsRow) {
    ds.edit();
    ds.setValue(kConta, codigo);
    ds.post();
  }
  if (pick.propagate) propaga(codigo, pick.onlyEmpty, pick.backFields);
  return true;
}

// Every row whose code begins with the current row's code gets `codigo` (only those without a code when
// `soVazias`); then the cursor returns to the row identified by `campoVolta`.
void Relacionar::propaga(const QString& codigo, bool soVazias, const QString& campoVolta) {
  ClientDataSet& ds = linhas();
  // The prefix is the current row's trimmed code; an empty code would match every row.
  const QString prefixo = ds.value(campoCodigo()).toString().trimmed();
  QVariantList volta;
  // The return fields' values are captured before any edit moves the cursor. "FICHA;CODRE" gives
  // two values, "CATEC" one.
  for (const QString& campo : campoVolta.split(QLatin1Char(';'))) volta << ds.value(campo);
  const int conta = ds.fieldIndex(kConta);
  const int cod = ds.fieldIndex(campoCodigo());
  QList<qint64> marcas;
  // Bookmarks are collected first, so edits made under an index or filter cannot reorder or hide
  // rows while the loop still walks them by position.
  for (int linha = 0; linha < ds.recordCount(); ++linha) {
    if (!ds.valueAt(linha, cod).toString().trimmed().startsWith(prefixo)) continue;
    if (soVazias && !vazio(ds.valueAt(linha, conta))) continue;
    ds.setRecNo(linha + 1);
    marcas << ds.bookmark();
  }
  {
    // The inner block ends the batch before locate runs, and locate then brings the cursor back to
    // the captured row.
    BatchEdit lote(ds, BatchEdit::Afterwards::StayPut);
    lote.editEach(marcas, [&](ClientDataSet& linha) { linha.setValue(conta, codigo); });
  }
  // One return field is located by its single value, several by the list of values in field order.
  if (volta.size() == 1)
    ds.locate(campoVolta, volta.first());
  else
    ds.locate(campoVolta, volta);
}

void Relacionar::limpaCampo() {
  ClientDataSet& ds = linhas();
  if (!ds.isActive() || ds.isEmpty()) return;
  ds.edit();
  ds.setValue(kConta, QVariant());
  ds.post();
}

void Relacionar::limpaTodos() {
  ClientDataSet& ds = linhas();
  if (!ds.isActive() || ds.isEmpty()) return;
  Espera espera;
  const int conta = ds.fieldIndex(kConta);
  QList<qint64> marcas;
  for (int linha = 0; linha < ds.recordCount(); ++linha) {
    // Only null counts as empty here, so a blank text is also collected and set to null.
    if (ds.valueAt(linha, conta).isNull()) continue;
    ds.setRecNo(linha + 1);
    marcas << ds.bookmark();
  }
  // Null, not an empty text: the generator's checks and SIOPE's lists see an unrelated account either way.
  BatchEdit lote(ds);
  lote.editEach(marcas, [&](ClientDataSet& linha) { linha.setValue(conta, QVariant()); });
}

int Relacionar::relacionaAutomatico() {
  // -1 tells the caller nothing ran: either the action is not offered or the code list could not
  // be loaded.
  if (!relacionamentoAutomaticoOferecido()) return -1;
  ClientDataSet lista(QStringLiteral("cdsLista"));
  if (!lista_siope::carrega(lista, arquivoLista())) {
    ui::showMessage(lista_siope::kTabdefDesatualizado, kAtencao, ui::Icon::Warning);
    return -1;
  }
  // Each run reloads the list. A successful load also refreshes the codes that semRelacaoValida
  // checks against.
  codigos_ = CodigosSiope(lista);
  listaCarregada_ = true;
  int mudou = 0;
  if (tipo_ == TipoRelacao::Receita) {
    informa(QStringLiteral("Após o Relacionamento Automático ser feito,\rfavor verificar se o mesmo foi feito "
                           "corretamente !\rUtilize a impressão do Relacionamento para uma melhor visualização.\r\r"
                           "OBS: Antes de utilizar o botão, limpe todos os campos ou os desejados. "));
    Espera espera(QStringLiteral(" Aguarde... Verificando Relacionamentos "));
    // The correlation is read again each run, for the entity's state.
    const auto correlacao = relacionamento_automatico::CorrelacaoReceita::doEstado(dm_, dm_.state());
    mudou = relacionamento_automatico::relacionaReceitas(linhas(), correlacao, codigos_);
  } else {
    Espera espera;
    mudou = relacionamento_automatico::relacionaDespesas(linhas(), codigos_);
  }
  // The success note appears even when no row changed; the count goes back to the caller.
  informa(QStringLiteral("Relacionamento Automático Executado com Sucesso!"));
  return mudou;
}

bool Relacionar::temPendencias() const {
  const ClientDataSet& ds = linhas(pagina_);
  // A record still being edited counts as pending even before it is posted.
  return ds.isActive() && (ds.changeCount() > 0 || ds.state() == ClientDataSet::State::Edit);
}

bool Relacionar::salva(QList<ApplyFailure>* recusadas) {
  bool gravou = false;
  // On an exception PENDENTES is cleared before rethrowing, so the next save reports normally.
  try {
    Espera espera;
    // Only CONTA_SIOPE is written, to the type's table, each row identified by the type's keys.
    // Refused rows go to `recusadas` when the caller passes one.
    gravou = erros::gravaAlteracoes(conexao(pagina_), linhas(), tabela(), chaves(), {kConta}, recusadas);
    // The cursor returns to the first row whether or not the save went through.
    linhas().first();
  } catch (...) {
    PENDENTES = false;
    throw;
  }
  if (!gravou) {
    ui::showMessage(relacionamento::kFalhaGravacao, QStringLiteral("Erro"), ui::Icon::Error);
  } else if (!PENDENTES) {
    informa(pagina_ == 0 ? QStringLiteral("Alteração Salva Com Sucesso [Bimestral/Anual - Exercicio Atual]")
                         : QStringLiteral("Alteração Salva Com Sucesso [Anual - Exercicio Anterior]"));
  }
  // Cleared on every outcome, so only the save started by perguntaGravar runs without the success
  // box.
  PENDENTES = false;
  return gravou;
}

bool Relacionar::podeFechar() { return perguntaGravar(); }

void Relacionar::ordena(const QString& campo) {
  linhas().setIndexFieldNames(campo);
  linhas().first();
}

void Relacionar::exporta(const QString& arquivo) {
  // Rows are exported with the type's code field as their identifier.
  arquivo_relacionamento::exportaContas(linhas(), campoCodigo(), arquivo);
  ui::showMessage(QStringLiteral("Exportado Com Sucesso!"), QString(), ui::Icon::None);
}

arquivo_relacionamento::Importacao Relacionar::importa(const QString& arquivo) {
  using arquivo_relacionamento::Importacao;
  Importacao resultado = Importacao::SemRegistros;
  {
    Espera espera;
    // Expenses are imported under RegraContas::PrefixoSoVazias; revenue and deductions under
    // RegraContas::PrimeiraIgualSubstitui.
    resultado = arquivo_relacionamento::importaContas(
        linhas(), campoCodigo(),
        tipo_ == TipoRelacao::Despesa ? arquivo_relacionamento::RegraContas::PrefixoSoVazias
                                      : arquivo_relacionamento::RegraContas::PrimeiraIgualSubstitui,
        arquivo);
  }
  // Any result other than SemRegistros is reported as success.
  ui::showMessage(resultado == Importacao::SemRegistros
                      ? QStringLiteral("Nenhuma Conta Encontrada para Relacionamento no Arquivo!")
                      : QStringLiteral("Arquivo Importado Com Sucesso!"),
                  QString(), ui::Icon::None);
  return resultado;
}
