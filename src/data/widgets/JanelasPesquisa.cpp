/*
 * Builds the lookup dialogs on one shared frame: a title band, a body layout each window fills,
 * and a button row where confirm accepts and cancel rejects. Each concrete window first builds its
 * data set or search object, then calls criaGrade to put a GradeDados over it in the body, opens
 * the query, and calls sincroniza so the grid's current row matches the data set's cursor. Enter
 * on a watched item view and a double-click both accept, and valores() reads the chosen row. The
 * link window hides its grid and shows a two-level tree instead, rebuilt on each activation.
 */
#include "data/widgets/JanelasPesquisa.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "data/Funcoes.h"
#include "platform/ui/UserInterface.h"
#include "data/widgets/Grade.h"

namespace {

// The grid look every lookup window here shares: odd rows, even rows, the selected row's colour,
// and no bold for the selection.
const DelegadoGrade::Cores kCores{QColor(239, 239, 230), QColor(247, 247, 239), QColor(247, 222, 156), false};

// Used as the tooltip of the search edits; the carriage return is removed there, so only the line
// feed breaks the line.
const QString kDicaPesquisa = QStringLiteral(
    "Para pesquisar a palavra em qualquer lugar do texto \r\ndigite  a tecla \";\" (ponto e virgula) antes da palavra a "
    "ser pesquisada.");

}  // namespace

// ---- shared frame

JanelaPesquisa::JanelaPesquisa(const QString& titulo, const QString& confirmar, const QString& cancelar,
                               QWidget* parent)
    : QDialog(parent) {
  auto* raiz = new QVBoxLayout(this);
  // No side or top margins, so the title band spans the whole width; the body and the button row
  // set their own 6-pixel sides.
  raiz->setContentsMargins(0, 0, 0, 6);
  raiz->addWidget(faixaTitulo(titulo, this));
  corpo_ = new QVBoxLayout;
  corpo_->setContentsMargins(6, 0, 6, 0);
  // Stretch 1 gives the body, and so the grid, all the extra height when the dialog grows.
  raiz->addLayout(corpo_, 1);
  botoes_ = new QHBoxLayout;
  botoes_->setContentsMargins(6, 0, 6, 0);
  // The stretch pushes the buttons to the right; a button inserted at index 0 later lands before
  // the stretch.
  botoes_->addStretch();
  confirmar_ = new QPushButton(confirmar, this);
  confirmar_->setObjectName(QStringLiteral("btnConfirmar"));
  cancelar_ = new QPushButton(cancelar, this);
  cancelar_->setObjectName(QStringLiteral("btnCancelar"));
  // Keeps cancel from becoming the button that Enter presses when it has focus.
  cancelar_->setAutoDefault(false);
  connect(confirmar_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancelar_, &QPushButton::clicked, this, &QDialog::reject);
  botoes_->addWidget(confirmar_);
  botoes_->addWidget(cancelar_);
  raiz->addLayout(botoes_);
  resize(560, 440);
}

// Must run inside the subclass constructor after the subclass's data set member exists, and before
// setColunas, which needs grade_.
void JanelaPesquisa::criaGrade(ClientDataSet* dados) {
  grade_ = new GradeDados(dados, kCores, this);
  grade_->setObjectName(QStringLiteral("DBGrid1"));
  // Lets eventFilter see the grid's key presses, so Enter confirms instead of moving the grid's
  // row.
  grade_->installEventFilter(this);
  connect(grade_, &QAbstractItemView::doubleClicked, this, [this] { accept(); });
  corpo_->addWidget(grade_, 1);
}

QWidget* JanelaPesquisa::lista() const { return grade_; }

// lista() is virtual: the grid by default, or the tree in the link window. Only the grid needs
// syncing before it takes focus.
void JanelaPesquisa::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  QWidget* alvo = lista();
  if (!alvo) return;
  if (alvo == grade_) grade_->sincroniza();  // a current row for the arrows to start from
  alvo->setFocus(Qt::OtherFocusReason);
}

bool JanelaPesquisa::eventFilter(QObject* watched, QEvent* event) {
  // Enter in the grid (or the tree) confirms.
  if (qobject_cast<QAbstractItemView*>(watched) && event->type() == QEvent::KeyPress) {
    const int tecla = static_cast<QKeyEvent*>(event)->key();
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
      accept();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// ---- entities

TFrmPesquisaEmpresa::TFrmPesquisaEmpresa(QSqlDatabase db, QWidget* parent)
    : JanelaPesquisa(QStringLiteral("Pesquisa de Empresas"), QStringLiteral("&Ok"), QStringLiteral("&Cancela"),
                     parent),
      dados_(QStringLiteral("Query1")) {
  criaGrade(&dados_);
  setObjectName(QStringLiteral("FrmPesquisaEmpresa"));
  setWindowTitle(QStringLiteral("Pesquisa de Empresas"));
  // Makes Enter anywhere in this dialog press confirm; the windows that have search edits turn
  // autoDefault off instead, so Enter in an edit runs the search.
  confirmar_->setDefault(true);
  grade_->setColunas({{"EMPRESA", "EMPRESA", 70}, {"NOME", "NOME", 413}});
  // The query opens only after the columns are set. sincroniza then gives the grid a current row
  // before the dialog is shown.
  pesquisa_empresa::abre(dados_, db);
  grade_->sincroniza();
}

QVariantMap TFrmPesquisaEmpresa::valores() const {
  return valoresDaLinha(dados_, {QStringLiteral("EMPRESA"), QStringLiteral("NOME")});
}

// ---- entity groups

TFLocalizaEmpGrupo::TFLocalizaEmpGrupo(QSqlDatabase db, QWidget* parent)
    : JanelaPesquisa(QStringLiteral("   PESQUISA GRUPO DE ENTIDADES CONTÁBEIS"), QStringLiteral("&Confirmar"),
                     QStringLiteral("Cancela&r"), parent),
      dados_(QStringLiteral("Query1")) {
  criaGrade(&dados_);
  setObjectName(QStringLiteral("FLocalizaEmpGrupo"));
  setWindowTitle(funcoes::VersaoPrograma());
  confirmar_->setDefault(true);
  // "&Novo" belongs to the purchasing module; here it is never offered.
  auto* novo = new QPushButton(QStringLiteral("&Novo"), this);
  novo->setObjectName(QStringLiteral("btnNovo"));
  // The button is built and inserted but never shown, so the button row has the same members as
  // the purchasing module's.
  novo->setVisible(false);
  botoes_->insertWidget(0, novo);
  grade_->setColunas({{"GRUPO", "GRUPO", 70}, {"DESCRICAO", "DESCRICAO", 270}});
  localiza_emp_grupo::abre(dados_, db);
  grade_->sincroniza();
}

QVariantMap TFLocalizaEmpGrupo::valores() const {
  return valoresDaLinha(dados_, {QStringLiteral("GRUPO"), QStringLiteral("DESCRICAO")});
}

// ---- generic search

Tfrmpesquisa::Tfrmpesquisa(QSqlDatabase db, QWidget* parent)
    : JanelaPesquisa(QStringLiteral("   PESQUISA..."), QStringLiteral("&Confirmar"),
                     QStringLiteral("Cancela&r"), parent),
      pesquisa_(db) {
  criaGrade(&pesquisa_.dados);
  setObjectName(QStringLiteral("frmpesquisa"));
  setWindowTitle(QStringLiteral("Pesquisa..."));
  auto* linha = new QHBoxLayout;
  auto* rotulo = new QLabel(QStringLiteral("Descrição (Pesquisa avançada digite ponto e virgula antes da palavra\";\")"), this);
  Editnome = new QLineEdit(this);
  Editnome->setObjectName(QStringLiteral("Editnome"));
  Editnome->setToolTip(QString(kDicaPesquisa).remove(u'\r'));
  auto* pesquisar = new QPushButton(QStringLiteral("&Pesquisar"), this);
  pesquisar->setObjectName(QStringLiteral("btnPesquisar"));
  pesquisar->setAutoDefault(false);
  connect(pesquisar, &QPushButton::clicked, this, [this] { btnPesquisarClick(); });
  connect(Editnome, &QLineEdit::returnPressed, this, [this] { btnPesquisarClick(); });
  auto* coluna = new QVBoxLayout;
  coluna->addWidget(rotulo);
  coluna->addWidget(Editnome);
  linha->addLayout(coluna, 1);
  linha->addWidget(pesquisar, 0, Qt::AlignBottom);
  // The search row goes above the grid, at index 0 of the body.
  corpo_->insertLayout(0, linha);
  confirmar_->setAutoDefault(false);
  grade_->horizontalHeader()->setSectionsClickable(true);
  // A click on a header sorts by that column's field. A column with no field leaves the order as
  // it is, and the grid is then put back on the record the data set points at.
  connect(grade_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
    const QString campo = grade_->campoDaColuna(c);
    if (!campo.isEmpty()) pesquisa_.ordena(campo);
    grade_->sincroniza();
  });
}

// After the search the grid takes focus, so the arrows and Enter act on the results straight away.
void Tfrmpesquisa::btnPesquisarClick() {
  pesquisa_.pesquisa(Editnome->text());
  grade_->sincroniza();
  grade_->setFocus();
}

QVariantMap Tfrmpesquisa::valores() const { return valoresDaLinha(pesquisa_.dados); }

// ---- STN resource sources

TFrmFonteSTN::TFrmFonteSTN(QSqlDatabase db, int ano, QWidget* parent)
    : JanelaPesquisa(QStringLiteral("   PESQUISA TABELA DE FONTE DE RECURSO STN"),
                     QStringLiteral("&Confirmar"), QStringLiteral("Cancela&r"), parent),
      pesquisa_(db),
      ano_(ano) {
  criaGrade(&pesquisa_.dados);
  setObjectName(QStringLiteral("FrmFonteSTN"));
  setWindowTitle(funcoes::VersaoPrograma());
  auto* grupo = new QGroupBox(QStringLiteral("Localizar por"), this);
  auto* linha = new QHBoxLayout(grupo);
  edCodigo = new QLineEdit(grupo);
  edCodigo->setObjectName(QStringLiteral("edCodigo"));
  // The suite's mask "9.999" (optional digits) with blanks shown as blanks.
  edCodigo->setInputMask((ano < 2019 ? QStringLiteral("0.000") : QStringLiteral("0.000.0000")) + QStringLiteral("; "));
  edCodigo->setFixedWidth(110);
  edDescricao = new QLineEdit(grupo);
  edDescricao->setObjectName(QStringLiteral("edDescricao"));
  edDescricao->setToolTip(QString(kDicaPesquisa).remove(u'\r'));
  auto* localizar = new QPushButton(QStringLiteral("&Localizar"), grupo);
  localizar->setObjectName(QStringLiteral("btnLocalizar"));
  localizar->setAutoDefault(false);
  linha->addWidget(new QLabel(QStringLiteral("Código"), grupo));
  linha->addWidget(edCodigo);
  linha->addWidget(new QLabel(QStringLiteral("Descrição"), grupo));
  linha->addWidget(edDescricao, 1);
  linha->addWidget(localizar);
  corpo_->insertWidget(0, grupo);
  confirmar_->setAutoDefault(false);
  connect(localizar, &QPushButton::clicked, this, [this] { btnLocalizarClick(); });
  connect(edCodigo, &QLineEdit::returnPressed, this, [this] { btnLocalizarClick(); });
  connect(edDescricao, &QLineEdit::returnPressed, this, [this] { btnLocalizarClick(); });
  // Once editing ends, the code is rewritten in the year's format. displayText is used because it
  // keeps the mask's separators and blanks, which text() would drop.
  connect(edCodigo, &QLineEdit::editingFinished, this,
          [this] { edCodigo->setText(PesquisaFonteSTN::formataCodigo(edCodigo->displayText(), ano_)); });
  pesquisa_.abre();
  grade_->sincroniza();
  resize(640, 460);
}

void TFrmFonteSTN::btnLocalizarClick() {
  // The code is passed with its mask blanks, the same as editingFinished uses, and the description
  // is passed as typed.
  pesquisa_.localiza(edCodigo->displayText(), edDescricao->text());
  grade_->sincroniza();
}

QVariantMap TFrmFonteSTN::valores() const {
  return valoresDaLinha(pesquisa_.dados, {QStringLiteral("FONTE_STN"), QStringLiteral("NOME")});
}

// ---- resource links

TFrmPesquisaVinculo::TFrmPesquisaVinculo(QSqlDatabase db, QWidget* parent)
    : JanelaPesquisa(QStringLiteral("   PESQUISA DE CÓDIGO DE APLICAÇÃO (VÍNCULO)"),
                     QStringLiteral("&Confirmar"), QStringLiteral("Cancela&r"), parent),
      pesquisa_(db) {
  criaGrade(&pesquisa_.dados);
  setObjectName(QStringLiteral("FrmPesquisaVinculo"));
  setWindowTitle(QStringLiteral("Dizoda Vodud (") + funcoes::VersaoPrograma() + QStringLiteral(")"));
  // The grid still exists, because valores() reads pesquisa_.dados, but the tree replaces it on
  // screen. lista() points showEvent at the tree.
  grade_->hide();
  TreeView1 = new QTreeWidget(this);
  TreeView1->setObjectName(QStringLiteral("TreeView1"));
  TreeView1->setHeaderHidden(true);
  TreeView1->setItemsExpandable(false);
  TreeView1->setRootIsDecorated(false);
  TreeView1->setStyleSheet(QStringLiteral("QTreeWidget::item:selected { background: rgb(247,222,156); color: black; }"));
  // Lets Enter in the tree reach eventFilter and confirm.
  TreeView1->installEventFilter(this);
  corpo_->insertWidget(0, TreeView1, 1);
  connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
    // Clicking a group that has entries moves the current item to its first entry, so a click on a
    // title still lands on a choosable row.
    if (!item->parent() && item->childCount() > 0) TreeView1->setCurrentItem(item->child(0));
  });
  connect(TreeView1, &QTreeWidget::itemSelectionChanged, this, [this] { selecaoMudou(); });
  connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { accept(); });
  pesquisa_.abre();
  montaArvore();
}

QWidget* TFrmPesquisaVinculo::lista() const { return TreeView1; }

bool TFrmPesquisaVinculo::event(QEvent* e) {
  // Each activation of the window, including the first, rebuilds the tree from the rows. This
  // clears the previous selection.
  if (e->type() == QEvent::WindowActivate) montaArvore();
  return JanelaPesquisa::event(e);
}

void TFrmPesquisaVinculo::montaArvore() {
  // Clearing the tree and adding items emit itemSelectionChanged. The flag makes selecaoMudou
  // ignore those signals, so a rebuild neither shows the warning nor selects a row.
  montando_ = true;
  TreeView1->clear();
  QFont negrito(QStringLiteral("Arial"));
  negrito.setBold(true);
  for (const PesquisaVinculo::No& no : pesquisa_.arvore()) {
    auto* topo = new QTreeWidgetItem(TreeView1, QStringList{no.texto});
    topo->setFont(0, negrito);
    topo->setForeground(0, Qt::white);
    topo->setBackground(0, QColor(51, 98, 115));
    for (const QString& filho : no.filhos) new QTreeWidgetItem(topo, QStringList{filho});
  }
  // Items are not user-expandable, so expanding everything here is the only way the entries become
  // visible.
  TreeView1->expandAll();
  montando_ = false;
  TreeView1->setFocus();
}

void TFrmPesquisaVinculo::selecaoMudou() {
  if (montando_) return;
  QTreeWidgetItem* item = TreeView1->currentItem();
  // With no current or selected item, the user is told to pick an entry, and nothing in the data
  // set changes.
  if (!item || TreeView1->selectedItems().isEmpty()) {
    ui::showMessage(QStringLiteral("Clique duas vezes sobre o grupo e escolha o vínculo!"), QStringLiteral("Atenção"),
                    ui::Icon::Information);
    TreeView1->setFocus();
    return;
  }
  // A group title selects nothing. For an entry, the text of the item directly above it and the
  // entry's own text are handed to selecionaFilho, which moves the data set.
  if (!item->parent()) return;
  QTreeWidgetItem* acima = TreeView1->itemAbove(item);
  if (!acima) return;
  pesquisa_.selecionaFilho(acima->text(0), item->text(0));
}

QVariantMap TFrmPesquisaVinculo::valores() const {
  return valoresDaLinha(pesquisa_.dados, {QStringLiteral("VINGRUPO"), QStringLiteral("VINCODIGO"),
                                          QStringLiteral("VINGRUPONOME"), QStringLiteral("VINCODIGONOME")});
}
