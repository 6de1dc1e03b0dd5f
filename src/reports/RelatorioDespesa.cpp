/*
 * Drives the expense comparative report. FormShow reads the reserve flag from CADCLI, and
 * FormClose writes the kept value back. BtnImprimirClick runs prepara and then imprime, and calls
 * fecha and clears the progress text on every exit. prepara swaps out an unusable layout, loads
 * the stored one, and refuses missing groupings, entity or dates. It then sets up the groups and
 * the processed columns, builds the filter, and calls consulta, which opens the data while a
 * ReservaDasConsultas holds the window's reserve choice in a transaction that is later rolled
 * back. reabre reopens the data with the last period and filter.
 */
#include "reports/RelatorioDespesa.h"

#include "data/Entidade.h"
#include "data/Funcoes.h"
#include "data/ImprimeRelatorio.h"
#include "data/Tdm.h"
#include "platform/db/DbError.h"
#include "platform/db/Firebird.h"
#include "platform/db/WriteTransaction.h"
#include "platform/os/StopRequest.h"
#include "platform/core/Outcomes.h"
#include "platform/ui/UserInterface.h"
#include "reports/AgrupamentosDespesa.h"
#include "reports/Assinaturas.h"
#include "reports/ConsultaDespesa.h"
#include "reports/FontesRelatorio.h"
#include "reports/LayoutCompativel.h"
#include "reports/LayoutDespesa.h"
#include "reports/TdmRelatorios.h"

namespace {

const QString kAtencao = QStringLiteral("Atenção");
// Only the first row's RD column is read.
const QString kLerReserva = QStringLiteral("SELECT RD_DESPESANIVEL AS RD FROM CADCLI ");
// Background of the group header rectangles when highlighting is chosen; otherwise white.
const QColor kDestaque(171, 192, 214);

// The reserve flag for the queries: set inside a transaction of their own on the exercise connection,
// which DESPESA_NIVEL reads it in, and rolled back when they end. The change is never committed, so no
// other user ever sees it and no way this process ends (an error, a signal, SIGKILL, a power cut) can
// leave it behind: the engine undoes a transaction whose process is gone.
class ReservaDasConsultas {
 public:
  // The transaction opens before the UPDATE. If the UPDATE throws, the constructor rolls back
  // itself, since the destructor of an object whose constructor threw never runs.
  ReservaDasConsultas(QSqlDatabase db, bool comReserva) : db_(std::move(db)) {
    if (!db_.transaction()) throw DatabaseError::from(db_.lastError(), QStringLiteral("início da transação"));
    try {
      fb::exec(db_, comReserva ? QStringLiteral("UPDATE CADCLI SET RD_DESPESANIVEL = 'T' ")
                               : QStringLiteral("UPDATE CADCLI SET RD_DESPESANIVEL = 'F' "));
    } catch (...) {
      db_.rollback();
      throw;
    }
  }
  // Every way out of the owning scope ends in this rollback, undoing the UPDATE.
  ~ReservaDasConsultas() { db_.rollback(); }
  // Not copyable, so no two objects roll back the same transaction.
  ReservaDasConsultas(const ReservaDasConsultas&) = delete;
  ReservaDasConsultas& operator=(const ReservaDasConsultas&) = delete;

 private:
  QSqlDatabase db_;
};

}  // namespace

const QString TRelatorioDespesa::kTitulo = QStringLiteral("COMPARATIVO DA DESPESA AUT./REALIZ.");

TRelatorioDespesa::TRelatorioDespesa(Tdm& dm) : dm_(dm), relatorio_(layoutdespesa::Relatorio()) {
  // Default loader: the layout store's default for kFormulario. Callers may replace it.
  CarregarLayoutPadrao = [this](report::Report& r) { relatorios::TdmRelatorios(dm_).CarregarLayoutPadrao(kFormulario, r); };
}

TRelatorioDespesa::~TRelatorioDespesa() = default;

bool TRelatorioDespesa::FormShow() {
  const QString rd = dm_.queryExercise(kLerReserva).value(0, QStringLiteral("RD")).toString();
  // Only the first character is kept, and an empty value counts as "T": "True" gives "T", "F"
  // stays "F".
  rd_ = rd.isEmpty() ? QStringLiteral("T") : rd.left(1);
  return rd_ == QStringLiteral("T");
}

void TRelatorioDespesa::FormClose() {
  // rd_ is bound as a parameter; there is no WHERE, so every CADCLI row gets it.
  fb::executeWrite(dm_.Conexao(), QStringLiteral("UPDATE CADCLI SET RD_DESPESANIVEL = ?"), {rd_});
}

void TRelatorioDespesa::mensagem(const QString& texto) {
  // Without a LMENSAGEM callback the text is dropped.
  if (LMENSAGEM) LMENSAGEM(texto);
}

void TRelatorioDespesa::configuraGrupos(const filtrodespesa::Opcoes& o) {
  report::Report& r = *relatorio_;
  try {
    // Level i uses the group grupo(i) and components COD i, NOME i and DESC i, but the background
    // is numbered i + 1 with two digits: i = 0 gives "Ret01", i = 11 gives "Ret12".
    for (int i = 0; i < agrupamentos::kListas; ++i) {
      const QString nome = o.agrupamentos.value(i);
      const QString campo = agrupamentos::RetornaNomeLogicoCampo(nome);
      report::Group& g = r.group(layoutdespesa::grupo(i));
      const QString n = QString::number(i);
      if (campo.isEmpty()) {
        g.header().visible = false;
        g.breakField.clear();  // an unused level must not break the levels inside it
        continue;
      }
      g.header().visible = true;
      g.breakField = campo;
      r.dataField(QStringLiteral("COD") + n).field = campo;
      // The name field is always the code field plus "NOME".
      r.dataField(QStringLiteral("NOME") + n).field = campo + QStringLiteral("NOME");
      r.label(QStringLiteral("DESC") + n).text = nome;
      r.component(QStringLiteral("Ret%1").arg(i + 1, 2, 10, QLatin1Char('0'))).background =
          o.destaque ? kDestaque : QColor(Qt::white);
    }
    // Level 12 is the ficha level; it shows and breaks on FICHA only when fichas is chosen.
    report::Group& ficha = r.group(layoutdespesa::grupo(12));
    ficha.header().visible = o.fichas;
    ficha.breakField = o.fichas ? QStringLiteral("FICHA") : QString();
  } catch (const AppError& e) {
    ui::showMessage(QStringLiteral("Caso tenha alterado o layout restaure o layout padrão para que os novos recursos "
                                   "de agrupamento, passem a funcionar! O seguinte erro ocorreu:") +
                        e.message(),
                    kAtencao, ui::Icon::Warning);
  }
}

void TRelatorioDespesa::configuraProcessado(bool separar) {
  report::Report& r = *relatorio_;
  // Touches a heading only if the layout has it, and changes its text only when a nonempty text is
  // given.
  const auto rotulo = [&](const QString& nome, bool visivel, const QString& texto = {}) {
    if (report::Component* c = r.find(nome)) {
      c->visible = visivel;
      if (!texto.isEmpty()) c->text = texto;
    }
  };
  // Separated: PROC. and NÃO PROC. are shown and SALDO hidden; otherwise the reverse.
  rotulo(QStringLiteral("PPROCESSADO"), separar, separar ? QStringLiteral("PROC.") : QString());
  rotulo(QStringLiteral("PSALDO"), !separar, QStringLiteral("SALDO"));
  rotulo(QStringLiteral("PNPPROCESSADO"), separar, separar ? QStringLiteral("NÃO PROC.") : QString());
  // Retargets totals between two field pairs, APAGAR↔PROCESSADO and SALDO↔NPROCESSADO, matching
  // trimmed and case-insensitive. Running the same mode twice changes nothing, and totals on other
  // fields are left alone.
  r.forEachComponent([&](report::Component& c) {
    if (c.kind() != report::ComponentKind::Total) return;
    const QString campo = c.field.trimmed().toUpper();
    if (separar && campo == QStringLiteral("APAGAR")) c.field = QStringLiteral("PROCESSADO");
    else if (separar && campo == QStringLiteral("SALDO")) c.field = QStringLiteral("NPROCESSADO");
    else if (!separar && campo == QStringLiteral("PROCESSADO")) c.field = QStringLiteral("APAGAR");
    else if (!separar && campo == QStringLiteral("NPROCESSADO")) c.field = QStringLiteral("SALDO");
  });
}

void TRelatorioDespesa::consulta(const filtrodespesa::Opcoes& o, const QString& filtro) {
  const QDate inicio = filtrodespesa::data(o.dataInicial), fim = filtrodespesa::data(o.dataFinal);
  mensagem(QStringLiteral("Calculando relatório. Aguarde..."));
  // Lets the message paint before the long query starts.
  ui::port().processEvents();

  ui::port().beginWait(QString());
  // The destructor ends the wait on every exit, exceptions included.
  struct FimDaEspera {
    ~FimDaEspera() { ui::port().endWait(); }
  } fimDaEspera;
  const QString etapaDaConsulta = QStringLiteral("Consultando a despesa do período");
  std::shared_ptr<report::Pipeline> dados;
  // The reserve flag as the queries see it, set on the connection that runs them (in the window, a worker's
  // own); the stored value is never changed.
  if (consultas) {
    if (etapa) etapa(etapaDaConsulta);
    // The work receives the Tdm of whoever runs it. The flag is set and the query run on that same
    // connection, so the query reads the uncommitted flag.
    consultas([&](Tdm& dm) {
      ReservaDasConsultas reserva(dm.Conexao(), o.reserva);
      dados = consultadespesa::abre(dm, inicio, fim, filtro);
    });
  } else {
    // Here the flag's transaction lasts until abre returns, at the end of this block.
    ReservaDasConsultas reserva(dm_.Conexao(), o.reserva);
    if (etapa) etapa(etapaDaConsulta);
    dados = consultadespesa::abre(dm_, inicio, fim, filtro);
  }
  // Reached only after abre succeeded; on an exception none of these members change.
  query2_ = std::move(dados);
  inicio_ = inicio;
  fim_ = fim;
}

bool TRelatorioDespesa::prepara(const filtrodespesa::Opcoes& o) {
  report::Report& r = *relatorio_;
  // Releases the previous print's data before anything is built.
  fecha();
  // A layout the report cannot print with (one the layout manager loaded for its preview) gives way to the
  // built-in one before the stored default is looked for.
  relatorios::trocaLayoutQueNaoServe(
      r, [](report::Report& relatorio) { relatorio.copyLayoutFrom(*layoutdespesa::Relatorio()); });
  // The stored layout, when there is one, replaces the built-in layout just ensured.
  if (CarregarLayoutPadrao) CarregarLayoutPadrao(r);

  // Groupings.
  QStringList campos;
  for (int i = 0; i < agrupamentos::kListas; ++i) campos << agrupamentos::RetornaNomeLogicoCampo(o.agrupamentos.value(i));
  // Only the first level must be set. Empty later levels are skipped in the sort order: fields
  // "A", "", "B" with fichas give A, B, FICHA.
  if (campos.first().isEmpty()) {
    ui::showMessage(QStringLiteral("Pelo menos um agrupamento deve ser informado!"), kAtencao, ui::Icon::Warning);
    return false;
  }
  QStringList ordem;
  for (const QString& c : campos)
    if (!c.isEmpty()) ordem << c;
  if (o.fichas) ordem << QStringLiteral("FICHA");
  configuraGrupos(o);

  // Entity scope.
  QString condicaoEntidade;
  // Stays "0" unless a single entity is chosen; it goes to VerificaAssinatura and
  // registraFontesRelatorio.
  QString entidade = QStringLiteral("0");
  if (o.escopo == filtrodespesa::Escopo::Entidade) {
    if (o.empresa.trimmed().isEmpty()) {
      ui::showMessage(QStringLiteral("Empresa deve ser informada!"), kAtencao, ui::Icon::Warning);
      return false;
    }
    // A code of no entity would print an empty report as if it were the one asked for.
    if (const QString recusa = entidade::recusa(dm_, o.empresa.trimmed()); !recusa.isEmpty()) {
      ui::showMessage(recusa, kAtencao, ui::Icon::Warning);
      if (foco) foco(QStringLiteral("editempresa"));
      return false;
    }
    condicaoEntidade = filtrodespesa::condicaoEmpresa(o.empresa);
    // Trimmed and converted, so " 007" becomes "7".
    entidade = QString::number(o.empresa.trimmed().toLongLong());
  } else if (o.escopo == filtrodespesa::Escopo::Grupo && !o.grupo.trimmed().isEmpty()) {
    condicaoEntidade = funcoes::MontaFiltroGrupo(dm_, QStringLiteral("DESDIS."), o.grupo);
    // An empty condition only informs; printing continues with no entity condition.
    if (condicaoEntidade.isEmpty())
      ui::showMessage(QStringLiteral("Nenhuma Empresa foi Encontrada Nesse Grupo(\"Consolidado\") !"), kAtencao,
                      ui::Icon::Information);
  }
  try {
    relatorios::VerificaAssinatura(dm_, entidade);
  } catch (const AppError&) {
    // the signature block is optional: a report without it still prints
  }
  if (report::Component* c = r.find(QStringLiteral("LBLCONC")))
    c->visible = o.escopo == filtrodespesa::Escopo::Consolidado;

  // Dates.
  if (filtrodespesa::dataVazia(o.dataInicial)) {
    ui::showMessage(QStringLiteral("Especifique a data inicial!"), kAtencao, ui::Icon::Warning);
    if (foco) foco(QStringLiteral("DATAINICIAL"));
    return false;
  }
  if (filtrodespesa::dataVazia(o.dataFinal)) {
    ui::showMessage(QStringLiteral("Especifique a data final!"), kAtencao, ui::Icon::Warning);
    if (foco) foco(QStringLiteral("DATAFINAL"));
    return false;
  }
  // Both dates are known to be filled before the period is checked. A refused period puts focus on
  // the final date.
  if (const QString recusa = funcoes::recusaPeriodo(filtrodespesa::data(o.dataInicial), filtrodespesa::data(o.dataFinal));
      !recusa.isEmpty()) {
    ui::showMessage(recusa, kAtencao, ui::Icon::Warning);
    if (foco) foco(QStringLiteral("DATAFINAL"));
    return false;
  }

  configuraProcessado(o.processado);

  // Filter; the entity group's name in the page header when the group filters.
  filtro_ = filtrodespesa::MontaFiltro(o, condicaoEntidade);
  if (report::Component* c = r.find(QStringLiteral("ppLabel2"))) {
    // The group name shows only when the group scope actually produced a condition.
    const bool grupo = o.escopo == filtrodespesa::Escopo::Grupo && !condicaoEntidade.isEmpty();
    c->visible = grupo;
    c->text = grupo ? o.nomeGrupo : QString();
  }

  // consulta may throw; BtnImprimirClick's guard still calls fecha.
  consulta(o, filtro_);

  // The report's data, sort order, header texts and named sources.
  r.setDataPipeline(query2_);
  r.sortFields = ordem;
  const QString titulo = o.titulo.isEmpty() ? layoutdespesa::kTituloPadrao : o.titulo;
  if (report::Component* c = r.find(QStringLiteral("TIT"))) c->text = titulo;
  if (report::Component* c = r.find(QStringLiteral("PERI")))
    c->text = QStringLiteral("DE ") + o.dataInicial + QStringLiteral(" ATÉ ") + o.dataFinal;
  // Must come before the lines below, which read the Cabecalho and Logotipo pipelines from the
  // report.
  fontes::registraFontesRelatorio(dm_, r, entidade, titulo);
  const report::Pipeline* cabecalho = r.pipeline(QStringLiteral("Cabecalho"));
  for (const char* campo : {"NOME_ENTIDADE", "ENDERECO_ENTIDADE", "CNPJ_ENTIDADE"})
    if (report::Component* c = r.find(QString::fromLatin1(campo)))
      c->text = cabecalho->value(0, QString::fromLatin1(campo)).toString();
  if (report::Component* logo = r.find(QStringLiteral("LOGO"))) {
    const report::Pipeline* logotipo = r.pipeline(QStringLiteral("Logotipo"));
    // LOGO shows only when Logotipo has a row whose trimmed MOSTRA is "S".
    logo->visible = logotipo->rowCount() > 0 &&
                    logotipo->value(0, QStringLiteral("MOSTRA")).toString().trimmed() == QStringLiteral("S");
  }
  return true;
}

void TRelatorioDespesa::imprime(const Saida& saida) {
  report::Report& r = *relatorio_;
  switch (saida.tipo) {
    case Saida::Tipo::Pdf:
      funcoes::ImprimeRelatorio(r, saida.arquivo);
      break;
    case Saida::Tipo::Xlsx:
      // The XLSX device and file are set on the report itself, with the print dialog off, and
      // ImprimeRelatorio gets no file name.
      r.print.deviceType = QStringLiteral("XLSX");
      r.print.outputFile = saida.arquivo;
      r.print.showPrintDialog = false;
      funcoes::ImprimeRelatorio(r, QString());
      break;
    case Saida::Tipo::Tela:
      r.print.deviceType = QStringLiteral("Screen");
      funcoes::ImprimeRelatorio(r, QString());
      break;
  }
}

void TRelatorioDespesa::reabre() {
  // Leaves the reserve flag alone. Before any print it uses the January 2013 defaults and an empty
  // filter.
  query2_ = consultadespesa::abre(dm_, inicio_, fim_, filtro_);
  relatorio_->setDataPipeline(query2_);
}

void TRelatorioDespesa::fecha() {
  query2_.reset();
  // An empty pipeline named query2 replaces the data, so the report is never left without one.
  relatorio_->setDataPipeline(report::makeRowSet(QStringLiteral("query2"), {}));
}

bool TRelatorioDespesa::BtnImprimirClick(const filtrodespesa::Opcoes& opcoes, const Saida& saida) {
  // Runs fecha and clears the message on a normal return, an early false and an exception alike.
  struct Fim {
    TRelatorioDespesa& t;
    ~Fim() {
      t.fecha();
      t.mensagem(QString());
    }
  } fim{*this};
  if (!prepara(opcoes)) return false;
  imprime(saida);
  return true;
}
