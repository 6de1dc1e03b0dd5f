/*
 * Three parameter dialogs share small builders for labels, list headers and buttons, plus two
 * helpers that copy check marks between a list widget and a list of ItemSelecao by position.
 * TFrmVinculo and TfrmRecursos load their selection object while being constructed and show it as
 * checkable rows. On Salvar they read the marks back, save, tell the user and accept.
 * TfrmEDInfantil opens its records on first show and toggles the two figure columns on click.
 * Every way out of it goes through a save attempt and asks before unsaved marks are lost.
 */
#include "generator/widgets/ParametrosJanelas.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/UserInterface.h"
#include "data/widgets/Grade.h"

namespace {

// Bold only when asked; the label is parented to pai, so Qt deletes it with the window.
QLabel* rotulo(const QString& texto, QWidget* pai, bool negrito = false) {
  auto* l = new QLabel(texto, pai);
  if (negrito) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
  }
  return l;
}

QLabel* cabecalhoLista(const QString& texto, QWidget* pai) {
  auto* l = new QLabel(texto, pai);
  l->setStyleSheet(QStringLiteral("QLabel { background: rgb(51,98,115); color: white; font-weight: bold; padding: 4px; }"));
  return l;
}

// Rebuilds the list from scratch with one checkable row per item in order, so row i matches
// itens[i] until the list changes again.
void preencheLista(QListWidget* lista, const QList<ItemSelecao>& itens) {
  lista->clear();
  for (const ItemSelecao& item : itens) {
    auto* linha = new QListWidgetItem(item.texto, lista);
    linha->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    linha->setCheckState(item.marcado ? Qt::Checked : Qt::Unchecked);
  }
}

// Copies the marks back by position and stops at the shorter of the two: rows without an item, or
// items without a row, are left as they were.
void leLista(const QListWidget* lista, QList<ItemSelecao>& itens) {
  for (int i = 0; i < itens.size() && i < lista->count(); ++i)
    itens[i].marcado = lista->item(i)->checkState() == Qt::Checked;
}

// Every button built here gets the same 100×30 minimum size and an object name from a Latin-1
// literal.
QPushButton* botao(const QString& texto, const char* nome, QWidget* pai) {
  auto* b = new QPushButton(texto, pai);
  b->setObjectName(QString::fromLatin1(nome));
  b->setMinimumSize(100, 30);
  return b;
}

}  // namespace

// ---- TFrmVinculo

TFrmVinculo::TFrmVinculo(QSqlDatabase db, QWidget* parent) : QDialog(parent), selecao_(db) {
  setObjectName(QStringLiteral("FrmVinculo"));
  setWindowTitle(QStringLiteral("DESPESAS CUSTEADAS C/ RECURSO VINCULADO/"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(rotulo(QStringLiteral("DESPESAS CUSTEADAS C/ RECURSO VINCULADO."), this, true));
  layout->addWidget(
      rotulo(QStringLiteral("Selecione os Grupos de Vinculos que deseja Utilizar para a geração do Arquivo:"), this));
  layout->addWidget(cabecalhoLista(QStringLiteral("GRUPO DE VINCULOS"), this));
  CheckVINCULO = new QListWidget(this);
  CheckVINCULO->setObjectName(QStringLiteral("CheckVINCULO"));
  layout->addWidget(CheckVINCULO, 1);
  layout->addWidget(rotulo(QStringLiteral("Por padrão o sistema vai usar todos os VINCULOS que começarem  com 2 (dois)\n"
                                          "mesmo se não escolher nenhum vinculo acima.\n\nSe escolher algum o sistema "
                                          "ignora o critério citado acima e adota os vinculos selecionados."),
                           this));
  auto* botoes = new QHBoxLayout;
  auto* apagar = botao(QStringLiteral("Apagar Itens Selecionados"), "btnApagar", this);
  // Not auto-default, so Enter presses Salvar, the default button, and never deletes.
  apagar->setAutoDefault(false);
  auto* salvar = botao(QStringLiteral("&Salvar"), "btnSalvar", this);
  salvar->setDefault(true);
  auto* cancela = botao(QStringLiteral("&Cancela"), "btnCancela", this);
  cancela->setAutoDefault(false);
  connect(apagar, &QPushButton::clicked, this, [this] { btnApagarClick(); });
  connect(salvar, &QPushButton::clicked, this, [this] { btnSalvarClick(); });
  connect(cancela, &QPushButton::clicked, this, &QDialog::reject);
  botoes->addWidget(apagar);
  botoes->addStretch();
  botoes->addWidget(salvar);
  botoes->addWidget(cancela);
  layout->addLayout(botoes);
  resize(560, 460);
  // Data is loaded while constructing, so the list is already filled when the caller shows the
  // dialog.
  FormShow();
}

void TFrmVinculo::FormShow() {
  selecao_.carrega();
  mostraItens();
}

void TFrmVinculo::mostraItens() { preencheLista(CheckVINCULO, selecao_.itens); }
void TFrmVinculo::leMarcas() { leLista(CheckVINCULO, selecao_.itens); }

void TFrmVinculo::btnSalvarClick() {
  // The list widget is not linked to the items, so the marks are copied into selecao_.itens before
  // salva runs.
  leMarcas();
  selecao_.salva();
  ui::showMessage(QStringLiteral("Parâmetros Salvos Com Sucesso!"), QString(), ui::Icon::Information);
  accept();
}

void TFrmVinculo::btnApagarClick() {
  leMarcas();
  // Reads the marks first so apaga sees the current choice, then rebuilds the list from the items
  // as apaga leaves them.
  selecao_.apaga();
  mostraItens();
}

// ---- TfrmRecursos

TfrmRecursos::TfrmRecursos(QSqlDatabase db, QWidget* parent) : QDialog(parent), selecao_(db) {
  setObjectName(QStringLiteral("frmRecursos"));
  setWindowTitle(QString());
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(rotulo(QStringLiteral("DESPESAS PRÓPRIAS CUSTEADAS COM IMPOSTOS E TRANSFÊRENCIAS."), this, true));
  layout->addWidget(
      rotulo(QStringLiteral("Selecione os Recursos Próprios que deseja Utilizar para a geração do Arquivo:"), this));
  layout->addWidget(cabecalhoLista(QStringLiteral("RECURSOS PRÓPRIOS"), this));
  CheckRecurso = new QListWidget(this);
  CheckRecurso->setObjectName(QStringLiteral("CheckRecurso"));
  layout->addWidget(CheckRecurso, 1);
  auto* obs = rotulo(QStringLiteral("OBS : É de suma importância para a geração dos valores corretos, que sejam "
                                    "indicados os \nrecursos próprios da entidade."),
                     this);
  obs->setStyleSheet(QStringLiteral("QLabel { color: blue; }"));
  layout->addWidget(obs);
  auto* botoes = new QHBoxLayout;
  auto* salvar = botao(QStringLiteral("&Salvar"), "btnSalvar", this);
  salvar->setDefault(true);
  auto* cancela = botao(QStringLiteral("&Cancela"), "btnCancela", this);
  cancela->setAutoDefault(false);
  connect(salvar, &QPushButton::clicked, this, [this] { btnSalvarClick(); });
  connect(cancela, &QPushButton::clicked, this, &QDialog::reject);
  botoes->addStretch();
  botoes->addWidget(salvar);
  botoes->addWidget(cancela);
  layout->addLayout(botoes);
  resize(560, 460);
  FormShow();
}

void TfrmRecursos::FormShow() {
  selecao_.carrega();
  preencheLista(CheckRecurso, selecao_.itens);
}

void TfrmRecursos::btnSalvarClick() {
  // Same position-based copy as TFrmVinculo, then save, message and accept.
  leLista(CheckRecurso, selecao_.itens);
  selecao_.salva();
  ui::showMessage(QStringLiteral("Salvo Com Sucesso!"), QString(), ui::Icon::Information);
  accept();
}

// ---- TfrmEDInfantil

TfrmEDInfantil::TfrmEDInfantil(QSqlDatabase db, QWidget* parent) : QDialog(parent), fichas_(db) {
  setObjectName(QStringLiteral("frmEDInfantil"));
  setWindowTitle(QStringLiteral("frmEDInfantil"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);  // no system buttons
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 6);
  auto* cabecalho = new QLabel(
      QStringLiteral("<div style='font-size:15px'><b>EDUCAÇÃO INFANTIL</b></div>"
                     "<div>Marque as Fichas se &quot;Creche&quot; ou &quot;Pré-Escola&quot;</div>"),
      this);
  cabecalho->setObjectName(QStringLiteral("lblCabecalho"));
  cabecalho->setStyleSheet(QStringLiteral("QLabel { background: rgb(51,98,115); color: white; padding: 8px; }"));
  layout->addWidget(cabecalho);

  DBGrid1 = new GradeDados(&fichas_.Q_FICHA, {QColor(239, 239, 230), QColor(247, 247, 239), QColor(247, 222, 156), false},
                           this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  // Cells rather than whole rows are selected, matching the per-column toggles of clicaCelula.
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
  // Each entry gives field name, caption and width; this order fixes columns 0 and 1 as Creche and
  // Pré-Escola, which setColunaFigura and clicaCelula rely on.
  DBGrid1->setColunas({{"EDCRECHE", "Creche", 52},
                       {"EDPREESCOLA", "Pré-Escola", 52},
                       {"TIPO", "TIPO", 31},
                       {"FICHA", "FICHA", 53},
                       {"PROGRAMA", "PROGRAMA", 210},
                       {"PROJ/ATIV.", "PROJ/ATIV.", 267}});
  DBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // These two columns draw the figure fichas_ chooses for the row's EDCRECHE or EDPREESCOLA value.
  DBGrid1->delegado()->setColunaFigura(0, [this](int linha) { return fichas_.figura(linha, QStringLiteral("EDCRECHE")); });
  DBGrid1->delegado()->setColunaFigura(1,
                                       [this](int linha) { return fichas_.figura(linha, QStringLiteral("EDPREESCOLA")); });
  connect(DBGrid1, &QAbstractItemView::clicked, this,
          [this](const QModelIndex& indice) { clicaCelula(indice.row(), indice.column()); });
  auto* corpo = new QVBoxLayout;
  corpo->setContentsMargins(6, 0, 6, 0);
  corpo->addWidget(DBGrid1, 1);
  layout->addLayout(corpo, 1);

  auto* botoes = new QHBoxLayout;
  botoes->setContentsMargins(6, 0, 6, 0);
  botoes->addStretch();
  auto* confirmar = botao(QStringLiteral("&Confirmar"), "btnConfirmar", this);
  auto* sair = botao(QStringLiteral("Sair (Esc)"), "btnSair", this);
  // Neither button is auto-default, so Enter alone presses neither of them.
  confirmar->setAutoDefault(false);
  sair->setAutoDefault(false);
  connect(confirmar, &QPushButton::clicked, this, [this] { btnConfirmarClick(); });
  connect(sair, &QPushButton::clicked, this, [this] { btnSairClick(); });
  botoes->addWidget(confirmar);
  botoes->addWidget(sair);
  layout->addLayout(botoes);
  resize(720, 420);
}

// Data is loaded on the first show only; later shows keep the grid as the user left it.
void TfrmEDInfantil::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (mostrado_) return;
  mostrado_ = true;
  FormShow();
}

void TfrmEDInfantil::FormShow() {
  // Opens the records first, then has the grid pick up the fresh data.
  fichas_.abre();
  DBGrid1->sincroniza();
}

void TfrmEDInfantil::clicaCelula(int linha, int coluna) {
  // Only the two figure columns toggle; clicks on any other column are ignored.
  if (coluna != 0 && coluna != 1) return;
  ClientDataSet& ds = fichas_.Q_FICHA;
  // A click before the data set is open, or on a row outside it, does nothing.
  if (!ds.isActive() || linha < 0 || linha >= ds.recordCount()) return;
  // Grid rows count from 0 and record numbers from 1: a click on row 0 moves to record 1, which
  // clicaCreche or clicaPreEscola then changes.
  ds.setRecNo(linha + 1);
  if (coluna == 0)
    fichas_.clicaCreche();
  else
    fichas_.clicaPreEscola();
  // Repaints the grid so the toggled cell shows its new figure.
  DBGrid1->viewport()->update();
}

bool TfrmEDInfantil::btnConfirmarClick() {
  // Kept in salvou_ for btnSairClick and for salvou() after the dialog has closed.
  salvou_ = fichas_.confirma();
  DBGrid1->sincroniza();
  return salvou_;
}

void TfrmEDInfantil::btnSairClick() {
  // Leaving always tries to save first.
  if (!btnConfirmarClick()) {
    // The marks could not be saved: leaving now would lose them, so the user decides.
    if (ui::showMessage(QStringLiteral("As marcações não foram gravadas. Deseja sair assim mesmo, perdendo as "
                                       "marcações não gravadas?"),
                        QStringLiteral("Atenção"), ui::Icon::Question, ui::Yes | ui::No, ui::No) != ui::Yes)
      return;
  }
  // fechando_ marks this close as the dialog's own, so the reject override passes straight to
  // QDialog::reject instead of calling btnSairClick again.
  fechando_ = true;
  // Accepted only when the last save worked; leaving with unsaved marks rejects.
  if (salvou_)
    accept();
  else
    QDialog::reject();
  fechando_ = false;
}

// Esc and any other reject go through Sair, so they too save or ask first.
void TfrmEDInfantil::reject() {
  if (fechando_) {
    QDialog::reject();
    return;
  }
  btnSairClick();
}
