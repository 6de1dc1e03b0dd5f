/*
 * Builds the revenue comparative dialog. The constructor lays out the period, the entity scope,
 * the filters, the title and three checkable lists, fills the record-type list from RECDIS, and
 * wires the buttons and lookup exits. Handlers that can fail run through protegido, which turns
 * aborts, user interrupts and AppError into a cleared status line or an error box. FormShow runs
 * once, on the first show, to load the source list and the revenue code mask. escolhas() reads the
 * controls into EscolhasReceita, which BtnImprimirClick hands to ComparativoReceita. While that
 * query runs in consultas_, cancelling or closing stops the work instead of closing the window.
 */
#include "reports/widgets/TfrmconsolidacaocomparaReceita.h"

#include "platform/os/InterruptSignals.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/Funcoes.h"
#include "data/Tdm.h"
#include "platform/core/Outcomes.h"
#include "platform/ui/UserInterface.h"
#include "reports/PesquisasDespesa.h"
#include "reports/TdmRelatorios.h"
#include "reports/widgets/CampoPesquisa.h"
#include "reports/widgets/ControlesFiltro.h"

using namespace controlesfiltro;

TfrmconsolidacaocomparaReceita::TfrmconsolidacaocomparaReceita(Tdm& dm, QWidget* parent)
    : QDialog(parent), dm_(dm), comparativo_(std::make_unique<relatorios::ComparativoReceita>(dm)) {
  setObjectName(QStringLiteral("frmconsolidacaocomparaReceita"));
  auto* raiz = new QVBoxLayout(this);
  auto* titulo = new QHBoxLayout;
  auto* rotuloTitulo = new QLabel(QStringLiteral("   COMPARATIVO DA RECEITA PREVISTA/ARRECADADA"), this);
  QFont negrito = rotuloTitulo->font();
  negrito.setBold(true);
  rotuloTitulo->setFont(negrito);
  titulo->addWidget(rotuloTitulo, 1);
  btnLogImp = new QPushButton(QStringLiteral("Log"), this);
  btnLogImp->setObjectName(QStringLiteral("btnLogImp"));
  btnLogImp->setToolTip(QStringLiteral("Log de impressão"));
  titulo->addWidget(btnLogImp);
  auto* faixa = new QWidget(this);
  faixa->setLayout(titulo);
  faixa->setStyleSheet(QStringLiteral("background:#1f4e79; color:white;"));
  raiz->addWidget(faixa);

  auto* corpo = new QHBoxLayout;
  auto* esquerda = new QVBoxLayout;

  auto* periodo = new QGroupBox(QStringLiteral("Período"), this);
  auto* p = new QHBoxLayout(periodo);
  DATAINICIAL = new QLineEdit(periodo);
  DATAINICIAL->setObjectName(QStringLiteral("DATAINICIAL"));
  DATAFINAL = new QLineEdit(periodo);
  DATAFINAL->setObjectName(QStringLiteral("DATAFINAL"));
  // With the trailing ";_" each unfilled position shows as '_', so a blank date is not an empty
  // string; the fields are read back through textoMascarado.
  for (QLineEdit* d : {DATAINICIAL, DATAFINAL}) d->setInputMask(QStringLiteral("99/99/9999;_"));
  p->addWidget(new QLabel(QStringLiteral("De:"), periodo));
  p->addWidget(DATAINICIAL);
  p->addWidget(new QLabel(QStringLiteral("Até:"), periodo));
  p->addWidget(DATAFINAL);
  esquerda->addWidget(periodo);

  auto* escopo = new QGroupBox(QStringLiteral("Entidade"), this);
  escopo->setObjectName(QStringLiteral("REntidade"));
  auto* e = new QGridLayout(escopo);
  rbConsolidado = new QRadioButton(QStringLiteral("Consolidado        "), escopo);
  rbEntidade = new QRadioButton(QStringLiteral("Entidade   "), escopo);
  rbGrupo = new QRadioButton(QStringLiteral("Grupo      "), escopo);
  rbConsolidado->setChecked(true);
  e->addWidget(rbConsolidado, 0, 0);
  e->addWidget(rbEntidade, 0, 1);
  e->addWidget(rbGrupo, 0, 2);
  PAINELEMPRESA = new QWidget(escopo);
  auto* pe = new QHBoxLayout(PAINELEMPRESA);
  pe->setContentsMargins(0, 0, 0, 0);
  pe->addWidget(new QLabel(QStringLiteral("Entidade"), PAINELEMPRESA));
  editempresa = new QLineEdit(PAINELEMPRESA);
  editempresa->setObjectName(QStringLiteral("editempresa"));
  editempresa->setMaximumWidth(60);
  pe->addWidget(editempresa);
  LABELEMPRESA = new QLabel(PAINELEMPRESA);
  LABELEMPRESA->setObjectName(QStringLiteral("LABELEMPRESA"));
  pe->addWidget(LABELEMPRESA, 1);
  e->addWidget(PAINELEMPRESA, 1, 0, 1, 3);
  PAINELGRUPO = new QWidget(escopo);
  auto* pg = new QHBoxLayout(PAINELGRUPO);
  pg->setContentsMargins(0, 0, 0, 0);
  pg->addWidget(new QLabel(QStringLiteral("Grupo de Entidade"), PAINELGRUPO));
  edgrupo = new QLineEdit(PAINELGRUPO);
  edgrupo->setObjectName(QStringLiteral("edgrupo"));
  edgrupo->setMaximumWidth(60);
  pg->addWidget(edgrupo);
  LBLGRUPO = new QLabel(PAINELGRUPO);
  LBLGRUPO->setObjectName(QStringLiteral("LBLGRUPO"));
  pg->addWidget(LBLGRUPO, 1);
  e->addWidget(PAINELGRUPO, 2, 0, 1, 3);
  esquerda->addWidget(escopo);

  auto* filtros = new QGroupBox(QStringLiteral("Filtros"), this);
  auto* f = new QGridLayout(filtros);
  // Puts the label at (linha, coluna) and the edit at coluna + 1, so one grid row holds two pairs:
  // Edinduso takes columns 0–1 of row 1 and edfongrupo takes columns 2–3.
  const auto edit = [&](const QString& nome, const QString& rotulo, int linha, int coluna) {
    f->addWidget(new QLabel(rotulo, filtros), linha, coluna);
    auto* ed = new QLineEdit(filtros);
    ed->setObjectName(nome);
    f->addWidget(ed, linha, coluna + 1);
    return ed;
  };
  edcategoria = edit(QStringLiteral("edcategoria"), QStringLiteral("Codigo Receita"), 0, 0);
  // This fixed code mask stays until FormShow replaces it with the municipality's mask, when that
  // setting is filled.
  edcategoria->setInputMask(QStringLiteral("9999.99.99.99;_"));
  Edinduso = edit(QStringLiteral("Edinduso"), QStringLiteral("FonIduso"), 1, 0);
  edfongrupo = edit(QStringLiteral("edfongrupo"), QStringLiteral("FonGrupo"), 1, 2);
  EdFonteSTN = edit(QStringLiteral("EdFonteSTN"), QStringLiteral("Fonte de Recurso STN"), 2, 0);
  EdFonteSTN->setMaxLength(5);
  auto* vinculo = new QLabel(QStringLiteral("Código de Aplicação (Vinculo)"), filtros);
  f->addWidget(vinculo, 3, 0, 1, 4);
  edVingrupo = edit(QStringLiteral("edVingrupo"), QStringLiteral("Grupo"), 4, 0);
  edVinCodigo = edit(QStringLiteral("edVinCodigo"), QStringLiteral("Codigo"), 4, 2);
  LGRUPO = new QLabel(filtros);
  LGRUPO->setObjectName(QStringLiteral("LGRUPO"));
  LCODIGO = new QLabel(filtros);
  LCODIGO->setObjectName(QStringLiteral("LCODIGO"));
  f->addWidget(LGRUPO, 5, 1);
  f->addWidget(LCODIGO, 5, 3);
  for (QLineEdit* n : {Edinduso, edfongrupo, edgrupo, editempresa, edVingrupo, edVinCodigo}) soDigitos(n);
  esquerda->addWidget(filtros);

  auto* tituloRel = new QGroupBox(QStringLiteral("Título do Relatório"), this);
  auto* t = new QHBoxLayout(tituloRel);
  Edit1 = new QLineEdit(tituloRel);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  t->addWidget(Edit1);
  esquerda->addWidget(tituloRel);
  corpo->addLayout(esquerda, 3);

  auto* direita = new QVBoxLayout;
  auto* niveis = new QGroupBox(QStringLiteral("Totalizar pelo Nível"), this);
  auto* n = new QVBoxLayout(niveis);
  // Items keep the order itensNivelReceita gives; escolhas() turns item i into niveis[i], so this
  // order is the order the report receives.
  lista = listaMarcavel(QStringLiteral("lista"), niveis);
  for (const QString& item : relatorios::itensNivelReceita()) adicionaMarcavel(lista, item);
  n->addWidget(lista);
  direita->addWidget(niveis, 2);
  auto* tipos = new QGroupBox(QStringLiteral("Tipo de Ficha"), this);
  auto* tl = new QVBoxLayout(tipos);
  ENS = listaMarcavel(QStringLiteral("ENS"), tipos);
  tl->addWidget(ENS);
  direita->addWidget(tipos, 1);
  auto* fontes = new QGroupBox(QStringLiteral("FonCondigo"), this);
  auto* fl = new QVBoxLayout(fontes);
  ckFonCodigo = listaMarcavel(QStringLiteral("ckFonCodigo"), fontes);
  fl->addWidget(ckFonCodigo);
  direita->addWidget(fontes, 1);
  corpo->addLayout(direita, 2);
  raiz->addLayout(corpo, 1);

  const Rodape rodapeJanela = rodape(this, raiz);
  LMENSAGEM = rodapeJanela.LMENSAGEM;
  BtnLayout = rodapeJanela.BtnLayout;
  BtnImprimir = rodapeJanela.BtnImprimir;
  btncancel = rodapeJanela.btncancel;

  // FormCreate: the budget-record types of the revenue records.
  const RowSet tiposFicha = dm_.queryExercise(QStringLiteral("SELECT DISTINCT TIPO FROM RECDIS"));
  // Each distinct TIPO becomes one checkable entry. The query runs in the constructor, outside
  // protegido, so a failure leaves the constructor as an exception.
  for (const QVariantList& linha : tiposFicha.rows) adicionaMarcavel(ENS, linha.value(0).toString());

  // The lookup fields as in the expense window, but for the focus, which stays where the user moved it, and
  // the STN source, checked as typed.
  entidade_ = campoEntidade(dm_, editempresa, LABELEMPRESA);
  entidade_.focoAposSaida = false;
  grupo_ = campoGrupoEntidades(dm_, edgrupo, LBLGRUPO);
  grupo_.focoAposSaida = false;
  fonteStn_ = campoFonteStn(dm_, EdFonteSTN);
  fonteStn_.formata = {};

  auto* escopos = new QButtonGroup(this);
  for (QRadioButton* r : {rbConsolidado, rbEntidade, rbGrupo}) escopos->addButton(r);
  // REntidadeClick only toggles panel visibility and runs unwrapped; the other handlers go through
  // protegido, so their errors end in LMENSAGEM or a message box.
  connect(escopos, &QButtonGroup::buttonClicked, this, [this] { REntidadeClick(); });
  connect(editempresa, &QLineEdit::editingFinished, this, [this] { protegido([this] { editempresaExit(); }); });
  connect(edgrupo, &QLineEdit::editingFinished, this, [this] { protegido([this] { edgrupoExit(); }); });
  connect(EdFonteSTN, &QLineEdit::editingFinished, this, [this] { protegido([this] { EdFonteSTNExit(); }); });
  connect(BtnImprimir, &QPushButton::clicked, this, [this] { protegido([this] { BtnImprimirClick(); }); });
  connect(BtnLayout, &QPushButton::clicked, this, [this] { protegido([this] { BtnLayoutClick(); }); });
  connect(btnLogImp, &QPushButton::clicked, this, [this] { protegido([this] { btnLogImpClick(); }); });
  // Cancel goes to the reject override, which first tries to stop a running query before it closes
  // anything.
  connect(btncancel, &QPushButton::clicked, this, &TfrmconsolidacaocomparaReceita::reject);
  // The query runs off the window's thread: the window repaints meanwhile and "Cancela&r" stops it (the
  // statement the engine runs breaks off at once). Printing again waits for it to end.
  comparativo_->consultas = consultasDaJanela(consultas_, rodapeJanela);
  // Consolidado starts checked, so this first call hides both the entity panel and the group
  // panel.
  REntidadeClick();
  resize(900, 620);
}

// desligaEdicoes runs in the destructor body, while the child widgets still exist; QObject deletes
// its children only after this body ends.
TfrmconsolidacaocomparaReceita::~TfrmconsolidacaocomparaReceita() { controlesfiltro::desligaEdicoes(this); }

// OperationAborted is swallowed without a message. An Interrupted not raised by the user is
// rethrown. AppError clears the status line and shows its message. Any other exception type passes
// on to the caller.
void TfrmconsolidacaocomparaReceita::protegido(const std::function<void()>& acao) {
  try {
    acao();
  } catch (const OperationAborted&) {
  } catch (const os::Interrupted& e) {
    if (!e.byUser()) throw;  // a signal: the program is closing
    LMENSAGEM->clear();      // "Cancela&r" stopped the report: nothing more to say
  } catch (const AppError& e) {
    LMENSAGEM->clear();
    ui::showMessage(e.message(), QStringLiteral("Erro"), ui::Icon::Error);
  }
}

void TfrmconsolidacaocomparaReceita::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Showing the dialog again after hiding it does not rerun FormShow, because mostrado_ stays true
  // for the window's life.
  if (mostrado_) return;
  mostrado_ = true;
  protegido([this] { FormShow(); });
}

void TfrmconsolidacaocomparaReceita::FormShow() {
  setWindowTitle(QStringLiteral("Contas (") + funcoes::VersaoPrograma() + QStringLiteral(")"));
  // Reloaded before the municipality reads below, so MASCARA_RECEITA and the source list come from
  // the refreshed record.
  dm_.reloadMunicipality();
  preencheMarcavel(ckFonCodigo, pesquisasdespesa::itensFonCodigo(dm_));
  // The entity's revenue mask, written with zeros, becomes the code field's mask.
  const QString mascara = dm_.municipality(QStringLiteral("MASCARA_RECEITA")).toString().trimmed();
  if (!mascara.isEmpty()) edcategoria->setInputMask(QString(mascara).replace(QLatin1Char('0'), QLatin1Char('9')) +
                                                    QStringLiteral(";_"));
  // Must follow setInputMask, because the blank field's masked text depends on the mask just set;
  // escolhas() hands it on as categoriaVazia.
  categoriaVazia_ = textoMascarado(edcategoria);
  DATAINICIAL->setFocus();
}

void TfrmconsolidacaocomparaReceita::REntidadeClick() {
  PAINELEMPRESA->setVisible(rbEntidade->isChecked());
  PAINELGRUPO->setVisible(rbGrupo->isChecked());
}

void TfrmconsolidacaocomparaReceita::editempresaExit() { saiDoCampo(entidade_); }
void TfrmconsolidacaocomparaReceita::edgrupoExit() { saiDoCampo(grupo_); }
void TfrmconsolidacaocomparaReceita::EdFonteSTNExit() { saiDoCampo(fonteStn_); }

relatorios::EscolhasReceita TfrmconsolidacaocomparaReceita::escolhas() const {
  relatorios::EscolhasReceita e;
  e.dataInicial = textoMascarado(DATAINICIAL);
  e.dataFinal = textoMascarado(DATAFINAL);
  // One bool per list item, in list order, true when that level is checked.
  for (int i = 0; i < lista->count(); ++i) e.niveis << (lista->item(i)->checkState() == Qt::Checked);
  // Entidade wins over Grupo, and with neither checked the scope is Consolidado.
  e.escopo = rbEntidade->isChecked() ? relatorios::Escopo::Entidade
             : rbGrupo->isChecked()  ? relatorios::Escopo::Grupo
                                     : relatorios::Escopo::Consolidado;
  e.empresa = editempresa->text();
  e.grupo = edgrupo->text();
  e.nomeGrupo = LBLGRUPO->text();
  e.categoria = textoMascarado(edcategoria);
  // Before FormShow has run, categoriaVazia_ is empty and EscolhasReceita's own default stands.
  e.categoriaVazia = categoriaVazia_.isEmpty() ? e.categoriaVazia : categoriaVazia_;
  e.induso = Edinduso->text();
  e.fongrupo = edfongrupo->text();
  e.fonteStn = EdFonteSTN->text();
  e.vingrupo = edVingrupo->text();
  e.vincodigo = edVinCodigo->text();
  e.tipos = marcados(ENS);
  e.fontes = marcados(ckFonCodigo);
  e.titulo = Edit1->text();
  return e;
}

void TfrmconsolidacaocomparaReceita::BtnImprimirClick(const relatorios::SaidaRelatorio& saida) {
  LMENSAGEM->setText(QStringLiteral("Calculando relatório. Aguarde..."));
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Its destructor restores the cursor and clears the message on every exit from this method. That
  // includes an exception from Imprimir, which protegido then handles.
  struct Restaura {
    QLabel* mensagem;
    ~Restaura() {
      QApplication::restoreOverrideCursor();
      mensagem->clear();
    }
  } restaura{LMENSAGEM};
  // When Imprimir refuses the choices, focus moves to the field it names so the user can correct
  // it; Nenhuma leaves focus where it is.
  switch (comparativo_->Imprimir(escolhas(), saida)) {
    case relatorios::Recusa::Empresa: editempresa->setFocus(); break;
    case relatorios::Recusa::DataInicial: DATAINICIAL->setFocus(); break;
    case relatorios::Recusa::DataFinal: DATAFINAL->setFocus(); break;
    case relatorios::Recusa::Niveis: lista->setFocus(); break;
    case relatorios::Recusa::Nenhuma: break;
  }
}

void TfrmconsolidacaocomparaReceita::BtnLayoutClick() {
  relatorios::TdmRelatorios layouts(dm_);
  report::Report& r = comparativo_->relatorio2();
  // The pipeline is added only when missing, so opening the layout manager again reuses the one
  // already on relatorio2.
  if (!r.pipeline(QStringLiteral("PipeCargos")))
    r.addPipeline(report::makeRowSet(QStringLiteral("PipeCargos"), relatorios::ComparativoReceita::camposCargos()));
  layouts.AbrirGerenciadorLayout(relatorios::ComparativoReceita::kFormulario, QString(), r, r);
}

void TfrmconsolidacaocomparaReceita::btnLogImpClick() {
  // Opens the print-log window with this dialog's objectName as its origin.
  ui::port().openWindow({QStringLiteral("TfrmLogImp"), {{QStringLiteral("origem"), objectName()}}});
}

void TfrmconsolidacaocomparaReceita::reject() {
  if (consultas_.stop()) return;  // "Cancela&r" or Escape while the report is calculated: it stops
  QDialog::reject();
}

// This is the path the window's close button takes; ignoring the event keeps the dialog open while
// the query stops.
void TfrmconsolidacaocomparaReceita::closeEvent(QCloseEvent* event) {
  if (consultas_.stop()) {  // the report being calculated stops; the window stays
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}
