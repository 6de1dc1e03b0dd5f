/*
 * The layout manager's dialog: the stored layouts of one report are listed on the left with action
 * buttons and an options menu, and a page preview is on the right. Every action runs through
 * protegido, forwards to the GerenciadorLayout and then rebuilds the list with PreencheRelatorios,
 * which keeps the current row by its key. Moving to a row asks the manager to select it. When that
 * succeeds, the report is laid out into a Document shown in the preview. The Cancelar button and
 * processEvents let the user stop that layout midway.
 */
#include "reports/widgets/TFRelatorio.h"

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/reportengine/Layout.h"
#include "platform/reportengine/widgets/PreviewWindow.h"
#include "platform/core/Outcomes.h"
#include "platform/ui/OutputChoice.h"
#include "platform/ui/UserInterface.h"
#include "reports/ArmazemLayouts.h"
#include "reports/GerenciadorLayout.h"

TFRelatorio::TFRelatorio(relatorios::GerenciadorLayout& gerenciador, QWidget* parent)
    : QDialog(parent), gerenciador_(gerenciador) {
  setObjectName(QStringLiteral("FRelatorio"));
  setWindowTitle(QStringLiteral("QUAX 8.0"));
  auto* raiz = new QVBoxLayout(this);
  auto* titulo = new QLabel(QStringLiteral("   GERENCIADOR DE RELATÓRIOS"), this);
  QFont negrito = titulo->font();
  negrito.setBold(true);
  // The title font is 1.3 times the default size and bold.
  negrito.setPointSizeF(negrito.pointSizeF() * 1.3);
  titulo->setFont(negrito);
  titulo->setStyleSheet(QStringLiteral("background:#1f4e79; color:white; padding:6px;"));
  raiz->addWidget(titulo);

  auto* corpo = new QHBoxLayout;
  auto* esquerda = new QVBoxLayout;
  esquerda->addWidget(new QLabel(QStringLiteral("Selecione o Relatório Abaixo"), this));
  lvRelatorios = new QTreeWidget(this);
  lvRelatorios->setObjectName(QStringLiteral("lvRelatorios"));
  lvRelatorios->setHeaderLabels({QStringLiteral("Nome do Relatório"), QStringLiteral("Data/Hora"), QStringLiteral("Padrão")});
  lvRelatorios->setRootIsDecorated(false);
  lvRelatorios->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvRelatorios->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvRelatorios->setColumnWidth(0, 260);
  lvRelatorios->setColumnWidth(1, 120);
  lvRelatorios->setMinimumWidth(440);
  esquerda->addWidget(lvRelatorios, 1);

  auto* botoes = new QHBoxLayout;
  const auto botao = [&](const QString& nome, const QString& texto) {
    auto* b = new QPushButton(texto, this);
    b->setObjectName(nome);
    botoes->addWidget(b);
    return b;
  };
  QPushButton* incluir = botao(QStringLiteral("BtnIncluir"), QStringLiteral("Incluir"));
  QPushButton* alterar = botao(QStringLiteral("BtnAlterar"), QStringLiteral("Alterar"));
  QPushButton* excluir = botao(QStringLiteral("BtnExcluir"), QStringLiteral("Excluir"));
  QPushButton* opcoes = botao(QStringLiteral("BtnOpcoes"), QStringLiteral("Opções"));
  QPushButton* padrao = botao(QStringLiteral("BtnPadrao"), QStringLiteral("Padrão"));
  QPushButton* original = botao(QStringLiteral("btnOriginal"), QStringLiteral("Original"));
  esquerda->addLayout(botoes);
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("PopupMenu1"));
  // The options menu holds rename, copy, save to file and load from file, each guarded by
  // protegido.
  connect(menu->addAction(QStringLiteral("Renomear")), &QAction::triggered, this, [this] { protegido([this] { RenomearClick(); }); });
  connect(menu->addAction(QStringLiteral("Copiar")), &QAction::triggered, this, [this] { protegido([this] { CopiarClick(); }); });
  connect(menu->addAction(QStringLiteral("Salvar em Arquivo")), &QAction::triggered, this,
          [this] { protegido([this] { SalvarEmArquivoClick(); }); });
  connect(menu->addAction(QStringLiteral("Carregar de Arquivo")), &QAction::triggered, this,
          [this] { protegido([this] { CarregarDeArquivoClick(); }); });
  // The menu pops up just below the Opções button, at its bottom-left corner in global
  // coordinates.
  connect(opcoes, &QPushButton::clicked, this, [opcoes, menu] { menu->popup(opcoes->mapToGlobal(QPoint(0, opcoes->height()))); });
  auto* finais = new QHBoxLayout;
  finais->addStretch();
  auto* ok = new QPushButton(QStringLiteral("Ok"), this);
  ok->setObjectName(QStringLiteral("BtnOK"));
  auto* sair = new QPushButton(QStringLiteral("Sair"), this);
  sair->setObjectName(QStringLiteral("BtnSair"));
  finais->addWidget(ok);
  finais->addWidget(sair);
  esquerda->addLayout(finais);
  corpo->addLayout(esquerda);

  auto* direita = new QVBoxLayout;
  auto* zoom = new QHBoxLayout;
  auto* mais = new QPushButton(QStringLiteral("+"), this);
  mais->setObjectName(QStringLiteral("btnZoomMais"));
  auto* menos = new QPushButton(QStringLiteral("−"), this);
  menos->setObjectName(QStringLiteral("btnZoomMenos"));
  btnCancelar_ = new QPushButton(QStringLiteral("Cancelar"), this);
  btnCancelar_->setObjectName(QStringLiteral("btnCancelar"));
  zoom->addWidget(mais);
  zoom->addWidget(menos);
  zoom->addStretch();
  zoom->addWidget(btnCancelar_);
  direita->addLayout(zoom);
  previa_ = new report::PageView(this);
  previa_->setObjectName(QStringLiteral("ppViewer1"));
  // The preview starts at zoom 60; the plus and minus buttons step it by 5.
  previa_->setZoom(60);
  direita->addWidget(previa_, 1);
  corpo->addLayout(direita, 1);
  raiz->addLayout(corpo, 1);
  status_ = new QStatusBar(this);
  raiz->addWidget(status_);

  connect(incluir, &QPushButton::clicked, this, [this] { protegido([this] { BtnIncluirClick(); }); });
  connect(alterar, &QPushButton::clicked, this, [this] { protegido([this] { BtnAlterarClick(); }); });
  // A double-click does the same as Alterar.
  connect(lvRelatorios, &QTreeWidget::itemDoubleClicked, this, [this] { protegido([this] { BtnAlterarClick(); }); });
  connect(excluir, &QPushButton::clicked, this, [this] { protegido([this] { BtnExcluirClick(); }); });
  connect(padrao, &QPushButton::clicked, this, [this] { protegido([this] { BtnPadraoClick(); }); });
  connect(original, &QPushButton::clicked, this, [this] { protegido([this] { btnOriginalClick(); }); });
  connect(ok, &QPushButton::clicked, this, [this] { protegido([this] { BtnOKClick(); }); });
  // Sair rejects directly, outside protegido.
  connect(sair, &QPushButton::clicked, this, &QDialog::reject);
  connect(mais, &QPushButton::clicked, this, [this] { this->zoom(5); });
  connect(menos, &QPushButton::clicked, this, [this] { this->zoom(-5); });
  // Only sets the flag; the layout callback in mostraPrevia polls it.
  connect(btnCancelar_, &QPushButton::clicked, this, [this] { cancelar_ = true; });
  connect(lvRelatorios, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    // A null item is ignored; otherwise the row's key, not its name, is selected.
    if (item) protegido([this, item] { seleciona(item->data(0, Qt::UserRole).toInt()); });
  });
  resize(1100, 640);
  // The list is filled only after every connection is made, and this also runs the manager's
  // PreencheRelatorios.
  PreencheRelatorios();
}

TFRelatorio::~TFRelatorio() = default;

// OperationAborted is swallowed silently and AppError is shown as an error message; any other
// exception propagates.
void TFRelatorio::protegido(const std::function<void()>& acao) {
  try {
    acao();
  } catch (const OperationAborted&) {
  } catch (const AppError& e) {
    ui::showMessage(e.message(), QStringLiteral("Erro"), ui::Icon::Error);
  }
}

// Each line carries its row's key: two lines may show one name (a database written before names were
// kept apart), and every action goes to the row of the line chosen.
constexpr int kCodigo = Qt::UserRole;

void TFRelatorio::PreencheRelatorios() {
  // The current key is read before clearing, so the same row can be made current again after the
  // refill.
  const std::optional<int> atual = codigoAtual();
  // Blocking signals keeps clear and setCurrentItem from firing currentItemChanged, which would
  // select and lay out a preview during the refill.
  const QSignalBlocker bloqueio(lvRelatorios);
  lvRelatorios->clear();
  gerenciador_.PreencheRelatorios();
  for (const relatorios::LinhaLayout& l : gerenciador_.armazem().linhas()) {
    auto* item = new QTreeWidgetItem({l.nome, relatorios::ArmazemLayouts::textoDataHora(l.modificado), l.padrao});
    item->setData(0, kCodigo, l.codigo);
    item->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
    lvRelatorios->addTopLevelItem(item);
    // A row whose key has gone, for example after Excluir, leaves no current item.
    if (atual && l.codigo == *atual) lvRelatorios->setCurrentItem(item);
  }
}

std::optional<int> TFRelatorio::codigoAtual() const {
  QTreeWidgetItem* item = lvRelatorios->currentItem();
  if (!item) return std::nullopt;
  return item->data(0, kCodigo).toInt();
}

bool TFRelatorio::selecionaAtual() {
  const std::optional<int> codigo = codigoAtual();
  // False when no row is current or when the store does not select that key.
  return codigo && gerenciador_.armazem().seleciona(*codigo);
}

void TFRelatorio::seleciona(int codigo) {
  for (int i = 0; i < lvRelatorios->topLevelItemCount(); ++i)
    if (lvRelatorios->topLevelItem(i)->data(0, kCodigo).toInt() == codigo) {
      // The blocker keeps setCurrentItem from re-entering this method through currentItemChanged.
      const QSignalBlocker bloqueio(lvRelatorios);
      lvRelatorios->setCurrentItem(lvRelatorios->topLevelItem(i));
    }
  // The preview is rebuilt only when the manager selected the row.
  if (gerenciador_.Seleciona(codigo)) mostraPrevia();
}

void TFRelatorio::seleciona(const QString& nome) {
  // The first row with that shown name is used, and no match does nothing. With duplicate names,
  // the earliest row wins.
  for (int i = 0; i < lvRelatorios->topLevelItemCount(); ++i)
    if (lvRelatorios->topLevelItem(i)->text(0) == nome) {
      seleciona(lvRelatorios->topLevelItem(i)->data(0, kCodigo).toInt());
      return;
    }
}

void TFRelatorio::mostraPrevia() {
  // The flag is reset, so a Cancelar pressed during an earlier preview does not stop this one.
  cancelar_ = false;
  status_->showMessage(QStringLiteral("Gerando visualização..."));
  try {
    auto documento = std::make_unique<report::Document>(report::layout(gerenciador_.relatorio(), [this](int) {
      // Pumping events lets a Cancelar click run mid-layout; the callback returns false once it
      // has.
      QCoreApplication::processEvents();
      return !cancelar_;
    }));
    // The new document is given to the preview before the move releases the old one, so the view
    // is never left holding a freed document.
    previa_->setDocument(documento.get());
    documento_ = std::move(documento);
    status_->showMessage(QStringLiteral("%1 página(s)").arg(documento_->pageCount()));
  } catch (const OperationAborted&) {
    // A cancelled layout leaves the preview with its previous document.
    status_->showMessage(QStringLiteral("Visualização Cancelada"));
  }
}

QString TFRelatorio::status() const { return status_->currentMessage(); }

// Relative to the current zoom: 60 becomes 65 or 55; no limit is applied here.
void TFRelatorio::zoom(int delta) { previa_->setZoom(previa_->zoom() + delta); }

void TFRelatorio::BtnIncluirClick() {
  // Cancelar is disabled only when NovoRelatorio returns true; the list is rebuilt either way.
  if (gerenciador_.NovoRelatorio()) btnCancelar_->setEnabled(false);
  PreencheRelatorios();
}

void TFRelatorio::BtnAlterarClick() {
  // Acts on the row current in the list, and does nothing when there is none.
  if (!selecionaAtual()) return;
  gerenciador_.Alterar();
  PreencheRelatorios();
  mostraPrevia();
}

void TFRelatorio::BtnExcluirClick() {
  if (!selecionaAtual()) return;
  if (gerenciador_.Excluir()) {
    // The preview is cleared before the document it shows is freed.
    previa_->setDocument(nullptr);
    documento_.reset();
  }
  PreencheRelatorios();
}

void TFRelatorio::RenomearClick() {
  if (!selecionaAtual()) return;
  gerenciador_.Renomear();
  PreencheRelatorios();
}

void TFRelatorio::CopiarClick() {
  if (!selecionaAtual()) return;
  gerenciador_.Copiar();
  PreencheRelatorios();
}

void TFRelatorio::SalvarEmArquivoClick() {
  // The result is ignored; temAtual below decides whether anything is selected.
  selecionaAtual();
  if (!gerenciador_.armazem().temAtual()) {
    gerenciador_.SalvarEmArquivo(QString());  // says a layout must be selected
    return;
  }
  // A name the output guard refuses (a folder, a file of the installation) is asked again.
  const QString caminho = ui::chooseOutputFile(
      [this](const QString& anterior) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Salvar em Arquivo"), anterior,
                                            QStringLiteral("Vandrel Relatorio (*.RTM)"));
      },
      gerenciador_.NomeArquivoProposto());
  // An empty path means the user cancelled, and nothing is saved.
  if (!caminho.isEmpty()) gerenciador_.SalvarEmArquivo(caminho);
}

void TFRelatorio::CarregarDeArquivoClick() {
  const QString caminho = QFileDialog::getOpenFileName(
      this, QStringLiteral("Carregar de Arquivo"), QString(),
      QStringLiteral("Vandrel Relatórios (RTM,EMP) (*.RTM *.EMP);;Todos (*.*) (*)"));
  // A cancelled open dialog returns early and leaves the list as it is.
  if (caminho.isEmpty()) return;
  gerenciador_.CarregarDeArquivo(caminho);
  PreencheRelatorios();
}

void TFRelatorio::BtnPadraoClick() {
  selecionaAtual();
  // Padrao runs whatever selecionaAtual returned, on the row the store holds as current.
  gerenciador_.Padrao();
  btnCancelar_->setEnabled(true);
  PreencheRelatorios();
}

void TFRelatorio::btnOriginalClick() {
  // Works without a selected row and re-enables Cancelar.
  gerenciador_.Original();
  btnCancelar_->setEnabled(true);
  PreencheRelatorios();
}

void TFRelatorio::BtnOKClick() {
  // Unlike Sair, this handler neither accepts nor rejects the dialog itself.
  gerenciador_.Ok();
  btnCancelar_->setEnabled(true);
}
