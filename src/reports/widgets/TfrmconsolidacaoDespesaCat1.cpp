/*
 * Builds the filter window of the consolidated expense report and turns its controls into a
 * filtrodespesa::Opcoes handed to TRelatorioDespesa. The controls cover the period, a scope
 * (consolidated, entity or group), code filters with lookup fields, checklists of record types and
 * sources, a set of options and a chain of grouping lists. Grouping lists reveal one another in
 * turn: a choice shows the next list, and clearing one empties and hides the ones after it. Each
 * list's entries are rebuilt just before it opens. Queries run through consultas_, and Cancel,
 * Escape and closing first stop a running query; the window closes only when none was running.
 */
#include "reports/widgets/TfrmconsolidacaoDespesaCat1.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/Funcoes.h"
#include "data/Tdm.h"
#include "generator/ParametrosSelecao.h"
#include "platform/ui/UserInterface.h"
#include "platform/ui/WindowRegistry.h"
#include "reports/AgrupamentosDespesa.h"
#include "reports/PesquisasDespesa.h"
#include "reports/TdmRelatorios.h"
#include "reports/widgets/CampoPesquisa.h"
#include "reports/widgets/ControlesFiltro.h"

using namespace controlesfiltro;

// relatorio_ shares the data module with the window; it reports back through the LMENSAGEM and
// foco callbacks set below.
TfrmconsolidacaoDespesaCat1::TfrmconsolidacaoDespesaCat1(Tdm& dm, QWidget* parent)
    : QDialog(parent), dm_(dm), relatorio_(dm) {
  // The object name is the report's form key; it is also passed as the origin of the print-log
  // window.
  setObjectName(TRelatorioDespesa::kFormulario);
  // The widgets must exist before the record-type checklist ENS is filled on the next line.
  constroi();
  // FormCreate: the budget-record types of the database.
  preencheMarcavel(ENS, pesquisasdespesa::tiposDeFicha(dm_));
  // repaint() paints at once, so the message shows even while the event loop is not getting to
  // pending paint events.
  relatorio_.LMENSAGEM = [this](const QString& texto) {
    LMENSAGEM->setText(texto);
    LMENSAGEM->repaint();
  };
  // The report names a control by its object name; focus moves there only if a child of that name
  // exists, otherwise nothing happens. This is why constroi gives the controls object names.
  relatorio_.foco = [this](const QString& controle) {
    if (auto* w = findChild<QWidget*>(controle)) w->setFocus();
  };
}

TfrmconsolidacaoDespesaCat1::~TfrmconsolidacaoDespesaCat1() { controlesfiltro::desligaEdicoes(this); }

void TfrmconsolidacaoDespesaCat1::constroi() {
  auto* raiz = new QVBoxLayout(this);

  auto* barra = new QHBoxLayout;
  auto* titulo = new QLabel(TRelatorioDespesa::kTitulo, this);
  titulo->setObjectName(QStringLiteral("lblTituloJanela"));
  QFont f = titulo->font();
  f.setBold(true);
  titulo->setFont(f);
  barra->addWidget(titulo, 1);
  btnLogImp = busca(QStringLiteral("btnLogImp"), QStringLiteral("Log de impressão"), this);
  btnLogImp->setText(QStringLiteral("Log"));
  barra->addWidget(btnLogImp);
  raiz->addLayout(barra);

  auto* corpo = new QHBoxLayout;
  auto* esquerda = new QVBoxLayout;
  auto* direita = new QVBoxLayout;
  // The form column and the grouping column share the width in a 3 to 2 ratio.
  corpo->addLayout(esquerda, 3);
  corpo->addLayout(direita, 2);
  raiz->addLayout(corpo);

  // Period and entity scope.
  auto* periodo = new QGroupBox(QStringLiteral("Período"), this);
  auto* lp = new QHBoxLayout(periodo);
  DATAINICIAL = edicao(QStringLiteral("DATAINICIAL"), periodo, QStringLiteral("99/99/9999;_"));
  DATAFINAL = edicao(QStringLiteral("DATAFINAL"), periodo, QStringLiteral("99/99/9999;_"));
  lp->addWidget(new QLabel(QStringLiteral("De:"), periodo));
  lp->addWidget(DATAINICIAL);
  lp->addWidget(new QLabel(QStringLiteral("Até:"), periodo));
  lp->addWidget(DATAFINAL);
  esquerda->addWidget(periodo);

  auto* escopo = new QGroupBox(this);
  escopo->setObjectName(QStringLiteral("REntidade"));
  auto* le = new QHBoxLayout(escopo);
  REntidade = new QButtonGroup(this);
  const QStringList modos = {QStringLiteral("Consolidado"), QStringLiteral("Entidade   "), QStringLiteral("Grupo      ")};
  for (int i = 0; i < modos.size(); ++i) {
    auto* r = new QRadioButton(modos[i], escopo);
    r->setObjectName(QStringLiteral("REntidade%1").arg(i));
    // Button ids 0, 1 and 2 are the scope values: opcoes() casts the checked id to
    // filtrodespesa::Escopo, and REntidadeClick shows the entity panel for 1 and the group panel
    // for 2.
    REntidade->addButton(r, i);
    le->addWidget(r);
  }
  // Starting with Consolidado checked means checkedId() returns 0 instead of -1 before any click.
  REntidade->button(0)->setChecked(true);
  esquerda->addWidget(escopo);

  PAINELEMPRESA = new QGroupBox(QStringLiteral("Entidade"), this);
  PAINELEMPRESA->setObjectName(QStringLiteral("PAINELEMPRESA"));
  auto* lemp = new QHBoxLayout(PAINELEMPRESA);
  editempresa = edicao(QStringLiteral("editempresa"), PAINELEMPRESA);
  editempresa->setMaximumWidth(70);
  auto* SpeedButton4 = busca(QStringLiteral("SpeedButton4"), QStringLiteral("Consulta tabela de Entidades"), PAINELEMPRESA);
  LABELEMPRESA = rotulo(QStringLiteral("LABELEMPRESA"), PAINELEMPRESA);
  lemp->addWidget(editempresa);
  lemp->addWidget(SpeedButton4);
  lemp->addWidget(LABELEMPRESA, 1);
  esquerda->addWidget(PAINELEMPRESA);

  PAINELGRUPO = new QGroupBox(QStringLiteral("Grupo de Entidade"), this);
  PAINELGRUPO->setObjectName(QStringLiteral("PAINELGRUPO"));
  auto* lgr = new QHBoxLayout(PAINELGRUPO);
  edgrupo = edicao(QStringLiteral("edgrupo"), PAINELGRUPO);
  edgrupo->setMaximumWidth(70);
  // Codes are numbers: letters are not taken as they are typed (they would only end in a conversion error).
  soDigitos(editempresa);
  soDigitos(edgrupo);
  auto* spGrupo = busca(QStringLiteral("spGrupo"), QStringLiteral("Consulta tabela de Grupo de Entidades"), PAINELGRUPO);
  LBLGRUPO = rotulo(QStringLiteral("LBLGRUPO"), PAINELGRUPO);
  lgr->addWidget(edgrupo);
  lgr->addWidget(spGrupo);
  lgr->addWidget(LBLGRUPO, 1);
  esquerda->addWidget(PAINELGRUPO);

  // Filters.
  auto* filtros = new QGroupBox(this);
  auto* lf = new QGridLayout(filtros);
  edlocal = edicao(QStringLiteral("edlocal"), filtros, QStringLiteral("9999999;_"));
  EDFUNCIONAL = edicao(QStringLiteral("EDFUNCIONAL"), filtros, QStringLiteral("99.999.9999.9999.9999;_"));
  edcategoria = edicao(QStringLiteral("edcategoria"), filtros, QStringLiteral("9.9.99.99.99;_"));
  Edinduso = edicao(QStringLiteral("Edinduso"), filtros, {}, 2);
  soDigitos(Edinduso);
  edfongrupo = edicao(QStringLiteral("edfongrupo"), filtros, {}, 3);
  EdFonteSTN = edicao(QStringLiteral("EdFonteSTN"), filtros, {}, 5);
  EdFonteSTN->setPlaceholderText(QStringLiteral("0.000"));
  auto* btninduso = busca(QStringLiteral("btninduso"), {}, filtros);
  auto* btnfongrupo = busca(QStringLiteral("btnfongrupo"), {}, filtros);
  auto* btnloctipo = busca(QStringLiteral("btnloctipo"), QStringLiteral("Consulta Tabela de Fonte de Recurso STN"), filtros);
  lf->addWidget(new QLabel(QStringLiteral("Unidade"), filtros), 0, 0);
  lf->addWidget(edlocal, 1, 0);
  lf->addWidget(new QLabel(QStringLiteral("Funcional"), filtros), 0, 1);
  lf->addWidget(EDFUNCIONAL, 1, 1);
  lf->addWidget(new QLabel(QStringLiteral("Categoria Econ"), filtros), 0, 2);
  lf->addWidget(edcategoria, 1, 2);
  auto* fontesLinha = new QHBoxLayout;
  fontesLinha->addWidget(new QLabel(QStringLiteral("FonId."), filtros));
  fontesLinha->addWidget(Edinduso);
  fontesLinha->addWidget(btninduso);
  fontesLinha->addWidget(new QLabel(QStringLiteral("FonGr."), filtros));
  fontesLinha->addWidget(edfongrupo);
  fontesLinha->addWidget(btnfongrupo);
  fontesLinha->addWidget(new QLabel(QStringLiteral("Fonte de Recurso STN"), filtros));
  fontesLinha->addWidget(EdFonteSTN);
  fontesLinha->addWidget(btnloctipo);
  lf->addLayout(fontesLinha, 2, 0, 1, 3);
  esquerda->addWidget(filtros);

  auto* tipos = new QGroupBox(QStringLiteral("Tipo da Ficha de Despesa"), this);
  auto* lt = new QVBoxLayout(tipos);
  ENS = listaMarcavel(QStringLiteral("ENS"), tipos);
  ENS->setFlow(QListView::LeftToRight);
  ENS->setWrapping(true);
  ENS->setGridSize(QSize(90, 22));
  // Entries wrap left to right in 90 by 22 cells; a height of 56 leaves room for two full rows
  // before scrolling.
  ENS->setMaximumHeight(56);
  lt->addWidget(ENS);
  esquerda->addWidget(tipos);

  auto* opcoes = new QHBoxLayout;
  chprocessado = new QCheckBox(QStringLiteral("Separar a pagar processado\ne não processado"), this);
  chprocessado->setObjectName(QStringLiteral("chprocessado"));
  ckReserva = new QCheckBox(QStringLiteral("Considerar Empenhos de Reserva"), this);
  ckReserva->setObjectName(QStringLiteral("ckReserva"));
  ckIntra = new QCheckBox(QStringLiteral("Sem Despesa Intra-Orçamentária"), this);
  ckIntra->setObjectName(QStringLiteral("ckIntra"));
  opcoes->addWidget(chprocessado);
  opcoes->addWidget(ckReserva);
  opcoes->addWidget(ckIntra);
  esquerda->addLayout(opcoes);

  auto* linhaFontes = new QHBoxLayout;
  auto* caixaFon = new QGroupBox(QStringLiteral("FonCodigo"), this);
  auto* lfc = new QVBoxLayout(caixaFon);
  ckFonCodigo = listaMarcavel(QStringLiteral("ckFonCodigo"), caixaFon);
  lfc->addWidget(ckFonCodigo);
  linhaFontes->addWidget(caixaFon, 2);
  auto* infantil = new QGroupBox(QStringLiteral("Educação Infantil"), this);
  auto* li = new QVBoxLayout(infantil);
  ckCreche = new QCheckBox(QStringLiteral("Creche"), infantil);
  ckCreche->setObjectName(QStringLiteral("ckCreche"));
  ckPreEscola = new QCheckBox(QStringLiteral("Pré Escola"), infantil);
  ckPreEscola->setObjectName(QStringLiteral("ckPreEscola"));
  btnClassifica = new QPushButton(QStringLiteral("Classificação"), infantil);
  btnClassifica->setObjectName(QStringLiteral("btnClassifica"));
  li->addWidget(ckCreche);
  li->addWidget(ckPreEscola);
  li->addWidget(btnClassifica);
  linhaFontes->addWidget(infantil, 1);
  esquerda->addLayout(linhaFontes);

  auto* vinculo = new QGroupBox(QStringLiteral("Código de Aplicação (Vinculo)"), this);
  auto* lv = new QGridLayout(vinculo);
  edVingrupo = edicao(QStringLiteral("edVingrupo"), vinculo, {}, 3);
  edVinCodigo = edicao(QStringLiteral("edVinCodigo"), vinculo, {}, 3);
  auto* btnconsultaPre = busca(QStringLiteral("btnconsultaPre"), QStringLiteral("Consulta tabela de Vinculos"), vinculo);
  LGRUPO = rotulo(QStringLiteral("LGRUPO"), vinculo);
  LCODIGO = rotulo(QStringLiteral("LCODIGO"), vinculo);
  lv->addWidget(new QLabel(QStringLiteral("Grupo"), vinculo), 0, 0);
  lv->addWidget(edVingrupo, 0, 1);
  lv->addWidget(btnconsultaPre, 0, 2);
  lv->addWidget(LGRUPO, 0, 3);
  lv->addWidget(new QLabel(QStringLiteral("Codigo"), vinculo), 1, 0);
  lv->addWidget(edVinCodigo, 1, 1);
  lv->addWidget(LCODIGO, 1, 3);
  esquerda->addWidget(vinculo);

  auto* caixaTitulo = new QGroupBox(QStringLiteral("Título para o Relatório"), this);
  auto* ltit = new QVBoxLayout(caixaTitulo);
  Edit1 = edicao(QStringLiteral("Edit1"), caixaTitulo);
  ltit->addWidget(Edit1);
  esquerda->addWidget(caixaTitulo);

  // Groupings.
  auto* agrupar = new QGroupBox(QStringLiteral("Agrupar por"), this);
  auto* la = new QGridLayout(agrupar);
  // Every list starts with an empty entry followed by all grouping names, and only the first list
  // and its number are visible at first. The event filter is what rebuilds a list's entries just
  // before it opens.
  for (int i = 0; i < agrupamentos::kListas; ++i) {
    auto* c = new QComboBox(agrupar);
    c->setObjectName(QStringLiteral("CboAgrupa%1").arg(i + 1));
    c->addItems(QStringList{QString()} + agrupamentos::nomes());
    c->setCurrentIndex(0);
    c->setVisible(i == 0);
    c->installEventFilter(this);
    auto* n = new QLabel(QStringLiteral("%1- ").arg(i + 1), agrupar);
    // The number label is the buddy of its list, so the list is hidden and shown together with it
    // through mostraLista.
    n->setBuddy(c);
    n->setVisible(i == 0);
    numeros_[size_t(i)] = n;
    la->addWidget(n, i, 0);
    la->addWidget(c, i, 1);
    CboAgrupa[size_t(i)] = c;
    // clear() and addItems() in CboAgrupaDropDown and LimpaCombo also fire currentTextChanged.
    // preenchendo_ keeps those refills from running CboAgrupaChange, which would otherwise hide or
    // empty the following lists.
    connect(c, &QComboBox::currentTextChanged, this, [this, i] {
      if (!preenchendo_) CboAgrupaChange(i);
    });
  }
  btngrupo = new QPushButton(QStringLiteral("Limpar Agrupamento"), agrupar);
  btngrupo->setObjectName(QStringLiteral("btngrupo"));
  chFicha = new QCheckBox(QStringLiteral("Mostrar Fichas"), agrupar);
  chFicha->setObjectName(QStringLiteral("chFicha"));
  chFicha->setChecked(true);
  chDestaque = new QCheckBox(QStringLiteral("Destacar Agrupamento"), agrupar);
  chDestaque->setObjectName(QStringLiteral("chDestaque"));
  chDestaque->setChecked(true);
  la->addWidget(btngrupo, agrupamentos::kListas, 0, 1, 2);
  la->addWidget(chFicha, agrupamentos::kListas + 1, 0, 1, 2);
  la->addWidget(chDestaque, agrupamentos::kListas + 2, 0, 1, 2);
  // The stretch after the last checkbox keeps the grouping controls packed at the top.
  la->setRowStretch(agrupamentos::kListas + 3, 1);
  direita->addWidget(agrupar);

  // rodape adds the message label and the Layout, Print and Cancel buttons to the bottom of raiz;
  // the same footer is handed on to the query runner below.
  const Rodape rodapeJanela = rodape(this, raiz);
  LMENSAGEM = rodapeJanela.LMENSAGEM;
  BtnLayout = rodapeJanela.BtnLayout;
  BtnImprimir = rodapeJanela.BtnImprimir;
  btncancel = rodapeJanela.btncancel;

  // Enter or Down moves to the next control, Up to the previous one.
  for (QLineEdit* e : findChildren<QLineEdit*>()) e->installEventFilter(this);

  connect(REntidade, &QButtonGroup::idClicked, this, [this] { REntidadeClick(); });
  connect(editempresa, &QLineEdit::editingFinished, this, [this] { editempresaExit2(); });
  connect(edgrupo, &QLineEdit::editingFinished, this, [this] { edgrupoExit(); });
  connect(Edinduso, &QLineEdit::editingFinished, this, [this] { EdindusoExit(); });
  connect(edfongrupo, &QLineEdit::editingFinished, this, [this] { edfongrupoExit(); });
  connect(EdFonteSTN, &QLineEdit::editingFinished, this, [this] { EdFonteSTNExit(); });
  connect(edVingrupo, &QLineEdit::editingFinished, this, [this] { edVingrupoExit(); });
  connect(edVinCodigo, &QLineEdit::editingFinished, this, [this] { edVinCodigoExit(); });
  // Each helper ties an edit (and its label, where given) to a lookup. The matching Exit handler
  // and lookup button then act on that field through saiDoCampo and ligaBotao.
  entidade_ = campoEntidade(dm_, editempresa, LABELEMPRESA);
  grupo_ = campoGrupoEntidades(dm_, edgrupo, LBLGRUPO);
  induso_ = campoInduso(dm_, Edinduso);
  fonGrupo_ = campoFonGrupo(dm_, edfongrupo);
  fonteStn_ = campoFonteStn(dm_, EdFonteSTN);
  vinculo_ = camposVinculo(dm_, edVingrupo, edVinCodigo, LGRUPO, LCODIGO);
  ligaBotao(SpeedButton4, entidade_);
  ligaBotao(spGrupo, grupo_);
  ligaBotao(btninduso, induso_);
  ligaBotao(btnfongrupo, fonGrupo_);
  ligaBotao(btnloctipo, fonteStn_);
  ligaBotao(btnconsultaPre, vinculo_.grupo);
  connect(btnClassifica, &QPushButton::clicked, this,
          [] { abreParametro(Parametro::EducacaoInfantil); });
  connect(btnLogImp, &QToolButton::clicked, this, [this] {
    // The origin passed is this window's object name, the same form key the log filters on.
    ui::port().openWindow({QStringLiteral("TfrmLogImp"), {{QStringLiteral("origem"), objectName()}}});
  });
  connect(btngrupo, &QPushButton::clicked, this, [this] { btngrupoClick(); });
  connect(BtnImprimir, &QPushButton::clicked, this, [this] { BtnImprimirClick(); });
  connect(BtnLayout, &QPushButton::clicked, this, [this] { BtnLayoutClick(); });
  connect(btncancel, &QPushButton::clicked, this, [this] { cancela(); });
  // The queries run off the window's thread: the window repaints meanwhile and "Cancela&r" stops them
  // (the statement the engine runs breaks off at once). Printing again waits for them to end.
  relatorio_.consultas = consultasDaJanela(consultas_, rodapeJanela);

  // Run once at the end so the panels match the initial Consolidado choice: both the entity and
  // group panels start hidden.
  REntidadeClick();
}

void TfrmconsolidacaoDespesaCat1::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // showEvent fires on every show; mostrada_ limits FormShow and the first focus to the first
  // time.
  if (mostrada_) return;
  mostrada_ = true;
  FormShow();
  DATAINICIAL->setFocus();  // FormActivate
}

void TfrmconsolidacaoDespesaCat1::FormShow() {
  // The default of "Considerar Empenhos de Reserva" comes from the report's own FormShow.
  ckReserva->setChecked(relatorio_.FormShow());
  setWindowTitle(QStringLiteral("Contas (") + funcoes::VersaoPrograma() + ')');
  dm_.reloadMunicipality();
  preencheMarcavel(ckFonCodigo, pesquisasdespesa::itensFonCodigo(dm_));
  // The log button works only when the window registry knows TfrmLogImp.
  btnLogImp->setEnabled(ui::hasWindow(QStringLiteral("TfrmLogImp")));
}

void TfrmconsolidacaoDespesaCat1::cancela() {
  // stop() reports whether a query was running and stopped it. Only when nothing was running does
  // Cancel close the window.
  if (!consultas_.stop()) close();
}

void TfrmconsolidacaoDespesaCat1::reject() {
  if (consultas_.stop()) return;  // Escape while the report is calculated: it stops, the window stays
  QDialog::reject();
}

void TfrmconsolidacaoDespesaCat1::closeEvent(QCloseEvent* event) {
  if (consultas_.stop()) {  // the report being calculated stops; the window stays
    event->ignore();
    return;
  }
  // FormClose runs only on a real close, after the check above has found no running query.
  relatorio_.FormClose();
  QDialog::closeEvent(event);
}

bool TfrmconsolidacaoDespesaCat1::eventFilter(QObject* watched, QEvent* event) {
  // Navigation keys in a line edit are consumed (true), so the edit itself never sees Enter, Up or
  // Down.
  if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit*>(watched)) {
    const int tecla = static_cast<QKeyEvent*>(event)->key();
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Down) {
      focusNextChild();
      return true;
    }
    if (tecla == Qt::Key_Up) {
      focusPreviousChild();
      return true;
    }
  }
  // A grouping list rebuilds its entries just before it opens.
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress) {
    // A mouse press, or F4 pressed on a grouping list, rebuilds that list's entries; line edits
    // have already returned above for their navigation keys.
    for (int i = 0; i < agrupamentos::kListas; ++i)
      if (watched == CboAgrupa[size_t(i)] &&
          (event->type() == QEvent::MouseButtonPress ||
           static_cast<QKeyEvent*>(event)->key() == Qt::Key_F4))
        CboAgrupaDropDown(i);
  }
  // The event is not consumed, so the list still opens, now showing the rebuilt entries.
  return QDialog::eventFilter(watched, event);
}

filtrodespesa::Opcoes TfrmconsolidacaoDespesaCat1::opcoes() const {
  filtrodespesa::Opcoes o;
  o.dataInicial = textoMascarado(DATAINICIAL);
  o.dataFinal = textoMascarado(DATAFINAL);
  // checkedId() is -1 with no button checked; the clamp turns that into 0, the consolidated scope.
  o.escopo = filtrodespesa::Escopo(std::max(0, REntidade->checkedId()));
  o.empresa = editempresa->text();
  o.grupo = edgrupo->text();
  o.nomeGrupo = LBLGRUPO->text();
  o.local = textoMascarado(edlocal);
  o.funcional = textoMascarado(EDFUNCIONAL);
  o.categoria = textoMascarado(edcategoria);
  o.induso = Edinduso->text();
  o.fongrupo = edfongrupo->text();
  o.fonteStn = EdFonteSTN->text();
  o.vingrupo = edVingrupo->text();
  o.vincodigo = edVinCodigo->text();
  o.tipos = marcados(ENS);
  o.fontes = marcados(ckFonCodigo);
  o.intra = ckIntra->isChecked();
  o.creche = ckCreche->isChecked();
  o.preEscola = ckPreEscola->isChecked();
  o.reserva = ckReserva->isChecked();
  o.processado = chprocessado->isChecked();
  o.fichas = chFicha->isChecked();
  o.destaque = chDestaque->isChecked();
  o.titulo = Edit1->text();
  // Every list adds its current text, including hidden lists whose only entry is empty, so
  // positions in agrupamentos match list numbers.
  for (QComboBox* c : CboAgrupa) o.agrupamentos << c->currentText();
  return o;
}

void TfrmconsolidacaoDespesaCat1::REntidadeClick() {
  const int modo = REntidade->checkedId();
  PAINELEMPRESA->setVisible(modo == 1);
  PAINELGRUPO->setVisible(modo == 2);
}

// Each Exit handler hands its field to saiDoCampo, which checks the typed code through the lookup
// bound in constroi.
void TfrmconsolidacaoDespesaCat1::editempresaExit2() { saiDoCampo(entidade_); }
void TfrmconsolidacaoDespesaCat1::edgrupoExit() { saiDoCampo(grupo_); }
void TfrmconsolidacaoDespesaCat1::EdindusoExit() { saiDoCampo(induso_); }
void TfrmconsolidacaoDespesaCat1::edfongrupoExit() { saiDoCampo(fonGrupo_); }
void TfrmconsolidacaoDespesaCat1::EdFonteSTNExit() { saiDoCampo(fonteStn_); }
void TfrmconsolidacaoDespesaCat1::edVingrupoExit() { saiDoCampo(vinculo_.grupo); }
void TfrmconsolidacaoDespesaCat1::edVinCodigoExit() { saiDoCampo(vinculo_.codigo); }

void TfrmconsolidacaoDespesaCat1::CboAgrupaDropDown(int lista) {
  QStringList escolhidos;
  // The choices of all lists, this one's included, are read before this list is cleared.
  // opcoesDaLista builds the entries for list `lista` from them.
  for (QComboBox* c : CboAgrupa) escolhidos << c->currentText();
  preenchendo_ = true;
  QComboBox* c = CboAgrupa[size_t(lista)];
  c->clear();
  c->addItems(agrupamentos::opcoesDaLista(escolhidos, lista));
  c->setCurrentIndex(0);  // opening a list discards its own choice until one is picked again
  preenchendo_ = false;
}

void TfrmconsolidacaoDespesaCat1::CboAgrupaChange(int lista) {
  if (lista >= agrupamentos::kListas - 1) return;  // list 12 has no change handler
  // A non-empty choice reveals only the next list. An empty or blank choice empties this list and
  // every later one and hides the later ones. Clearing list 2 (index 1) empties indices 1 to 11
  // and hides 2 to 11.
  if (!CboAgrupa[size_t(lista)]->currentText().trimmed().isEmpty()) {
    mostraLista(lista + 1, true);
    return;
  }
  LimpaCombo(lista);
  for (int i = lista + 1; i < agrupamentos::kListas; ++i) mostraLista(i, false);
}

// Each list from desde on is left with a single empty entry; its real entries come back the next
// time it is opened. The guard keeps the refill from triggering CboAgrupaChange.
void TfrmconsolidacaoDespesaCat1::LimpaCombo(int desde) {
  preenchendo_ = true;
  for (int i = desde; i < agrupamentos::kListas; ++i) {
    CboAgrupa[size_t(i)]->clear();
    CboAgrupa[size_t(i)]->addItem(QString());
  }
  preenchendo_ = false;
}

// Every list is emptied and all but the first are hidden, which is the starting state built in
// constroi.
void TfrmconsolidacaoDespesaCat1::btngrupoClick() {
  LimpaCombo(0);
  for (int i = 1; i < agrupamentos::kListas; ++i) mostraLista(i, false);
}

void TfrmconsolidacaoDespesaCat1::mostraLista(int lista, bool visivel) {
  CboAgrupa[size_t(lista)]->setVisible(visivel);
  numeros_[size_t(lista)]->setVisible(visivel);
}

void TfrmconsolidacaoDespesaCat1::BtnImprimirClick() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The guard restores the cursor when the scope ends, even if printing throws, so the wait cursor
  // cannot stick.
  struct Cursor {
    ~Cursor() { QApplication::restoreOverrideCursor(); }
  } cursor;
  relatorio_.BtnImprimirClick(opcoes(), {});
}

void TfrmconsolidacaoDespesaCat1::BtnLayoutClick() {
  // The manager previews the report with the data of the last print (a sample month before the first).
  relatorio_.reabre();
  // fecha() runs when the manager returns or throws, pairing the reabre() above.
  struct Fecha {
    TRelatorioDespesa& r;
    ~Fecha() { r.fecha(); }
  } fecha{relatorio_};
  relatorios::TdmRelatorios(dm_).AbrirGerenciadorLayout(TRelatorioDespesa::kFormulario, QString(),
                                                        relatorio_.Relatorio(), relatorio_.Relatorio());
}
