/*
 * Builds the code-list dialog: a title band (pNome), code and description search edits, a grid
 * over Lista's cdsLista, a status line, and OK/Voltar. Every search trigger goes through
 * BitPesquisarClick. It does nothing until the caller sets Arquivo; after that it runs
 * Lista::pesquisa with both edit texts and resyncs the grid. Showing the dialog centres it, runs
 * the first search and puts the focus on the grid. An event filter on the edits and the grid
 * handles keys: Down moves from an edit to the grid, and Enter on the grid accepts.
 */
#include "relationship/widgets/TFLista.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "platform/ui/UserInterface.h"
#include "data/widgets/Grade.h"
#include "relationship/widgets/RodapeEscolha.h"

TFLista::TFLista(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FLista"));
  setWindowTitle(QStringLiteral("LISTA"));
  // No system buttons: the list is left through "&OK" or "&Voltar" (Escape).
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 6);

  pNome = faixaTitulo(QStringLiteral("..."), this);
  pNome->setObjectName(QStringLiteral("pNome"));
  pNome->setStyleSheet(QStringLiteral("QLabel { background: rgb(51,98,115); color: white; font-weight: bold; "
                                      "font-size: 13px; padding: 8px; }"));
  raiz->addWidget(pNome);

  auto* busca = new QHBoxLayout;
  busca->setContentsMargins(6, 4, 6, 4);
  busca->addWidget(new QLabel(QStringLiteral("Código:"), this));
  edCodigo = new QLineEdit(this);
  edCodigo->setObjectName(QStringLiteral("edCodigo"));
  edCodigo->setMaxLength(10);
  // Only 0 to 10 digits are accepted, so the code edit can still be emptied.
  edCodigo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), edCodigo));
  edCodigo->setFixedWidth(110);
  busca->addWidget(edCodigo);
  busca->addSpacing(12);
  busca->addWidget(new QLabel(QStringLiteral("Descrição:"), this));
  edPesquisa = new QLineEdit(this);
  edPesquisa->setObjectName(QStringLiteral("edPesquisa"));
  busca->addWidget(edPesquisa, 1);
  auto* pesquisar = new QPushButton(QStringLiteral("Pesquisa"), this);
  pesquisar->setObjectName(QStringLiteral("BitPesquisar"));
  pesquisar->setAutoDefault(false);
  busca->addWidget(pesquisar);
  raiz->addLayout(busca);
  connect(pesquisar, &QPushButton::clicked, this, [this] { BitPesquisarClick(); });
  // Every change to the code searches again, while the description only searches on Enter or the
  // button.
  connect(edCodigo, &QLineEdit::textChanged, this, [this] { BitPesquisarClick(); });
  connect(edCodigo, &QLineEdit::returnPressed, this, [this] { BitPesquisarClick(); });
  connect(edPesquisa, &QLineEdit::returnPressed, this, [this] { BitPesquisarClick(); });
  edCodigo->installEventFilter(this);
  edPesquisa->installEventFilter(this);

  DBGrid1 = new GradeDados(&lista_.cdsLista, {QColor(218, 218, 197), QColor(249, 249, 247), QColor(255, 182, 108), false},
                           this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setColunas({{"CODIGO", "Código", 96}, {"DESCRICAO", "Descrição", 615}});
  DBGrid1->setColunasInteiras({QStringLiteral("CODIGO")});
  // Rows for which lista_.tituloNaLinha returns true are painted in the highlight colour.
  DBGrid1->delegado()->setLinhasDestacadas(QColor(106, 181, 181), [this](int linha) { return lista_.tituloNaLinha(linha); });
  DBGrid1->horizontalHeader()->setStretchLastSection(true);
  // The grid's own key presses pass through eventFilter, so Enter there accepts the dialog.
  DBGrid1->installEventFilter(this);
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { DBGrid1DblClick(); });
  auto* meio = new QVBoxLayout;
  meio->setContentsMargins(6, 0, 6, 0);
  meio->addWidget(DBGrid1, 1);
  raiz->addLayout(meio, 1);

  lblStatus = rodape_escolha::rotuloStatus(this);
  lblStatus->setContentsMargins(8, 2, 8, 2);
  raiz->addWidget(lblStatus);

  auto* botoes = rodape_escolha::botoesOkVoltar(this);
  botoes->setContentsMargins(6, 0, 6, 0);
  raiz->addLayout(botoes);
  resize(760, 520);
}

void TFLista::BitPesquisarClick() {
  // Text changes before the caller sets Arquivo (including those during construction) search
  // nothing.
  if (lista_.Arquivo.isEmpty()) return;
  lista_.pesquisa(edCodigo->text(), edPesquisa->text());
  DBGrid1->sincroniza();
}

void TFLista::DBGrid1DblClick() {
  // An empty list has nothing to choose, so the double-click is ignored.
  if (lista_.cdsLista.isEmpty()) return;
  // A title entry cannot be the related account: the message is shown and the dialog stays open.
  if (lista_.tituloAtual()) {
    ui::showMessage(QStringLiteral("A Conta Relacionada Não Pode Ser Título!"), QStringLiteral("Atenção"),
                    ui::Icon::Information);
    return;
  }
  accept();
}

void TFLista::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Centred over the window that opened it, or the screen.
  if (parentWidget()) move(parentWidget()->window()->geometry().center() - rect().center());
  // The first search runs here, after the caller has had the chance to set Arquivo.
  BitPesquisarClick();
  DBGrid1->setFocus();
}

bool TFLista::eventFilter(QObject* objeto, QEvent* evento) {
  if (evento->type() == QEvent::KeyPress) {
    const int tecla = static_cast<QKeyEvent*>(evento)->key();
    if ((objeto == edCodigo || objeto == edPesquisa) && tecla == Qt::Key_Down) {
      DBGrid1->setFocus();
      // Returning true keeps the edit from also handling Down.
      return true;
    }
    if (objeto == DBGrid1 && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)) {
      // Enter accepts the current row directly; only the double-click path runs the title check.
      accept();
      return true;
    }
  }
  return QDialog::eventFilter(objeto, evento);
}
