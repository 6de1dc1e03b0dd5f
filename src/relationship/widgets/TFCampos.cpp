/*
 * Builds the dialog for picking a SIOPE field. A teal column of clickable group labels sits at the
 * left. The right side holds a title band with a help button, a grid bound to the CamposSiope
 * member's cdsCampos, a status line, and the OK/Voltar buttons. A group click goes first to
 * CamposSiope::clicaGrupo. The dialog then copies its status text, hides or shows the optional
 * columns by the flags CamposSiope set, and resyncs the grid. Questions that CamposSiope raises
 * come back as message boxes through perguntaComBotoes, which is installed in the constructor.
 */
#include "relationship/widgets/TFCampos.h"

#include <QHBoxLayout>
#include <algorithm>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/widgets/Grade.h"
#include "relationship/widgets/TfrmHelp.h"
#include "relationship/widgets/RodapeEscolha.h"

TFCampos::TFCampos(QSqlDatabase db, QWidget* parent) : QDialog(parent), campos_(db) {
  setObjectName(QStringLiteral("FCampos"));
  setWindowTitle(QStringLiteral("Campos do SIOPE"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  // CamposSiope asks its questions through this callback and gets back the index of the pressed
  // button. The lambda captures this, which is safe because the dialog owns campos_ and so
  // outlives it.
  campos_.setPergunta([this](const QString& texto, const QStringList& botoes) {
    return perguntaComBotoes(this, texto, botoes);
  });

  auto* raiz = new QHBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  raiz->setSpacing(0);

  auto* esquerda = new QWidget(this);
  esquerda->setObjectName(QStringLiteral("pnlGrupos"));
  esquerda->setStyleSheet(QStringLiteral(
      "QWidget#pnlGrupos { background: rgb(0,128,128); } "
      "QPushButton { color: white; background: transparent; border: none; text-align: left; padding: 6px 10px; } "
      "QPushButton:hover { color: rgb(255,255,160); text-decoration: underline; }"));

  auto* grupos = new QVBoxLayout(esquerda);
  grupos->setContentsMargins(4, 12, 4, 12);
  // The groups are numbered from 1 to kGrupos. g is captured by value so each button reports its
  // own number, and rotulos_ holds group g at index g-1, which is what rotuloGrupo(grupo) relies
  // on.
  for (int g = 1; g <= CamposSiope::kGrupos; ++g) {
    auto* rotulo = new QPushButton(CamposSiope::rotuloGrupo(g), esquerda);
    rotulo->setObjectName(QStringLiteral("Label%1").arg(g));
    rotulo->setFlat(true);
    rotulo->setCursor(Qt::PointingHandCursor);
    // Without this, a label holding the focus could become the dialog's default button and take
    // Enter away from the footer buttons.
    rotulo->setAutoDefault(false);
    connect(rotulo, &QPushButton::clicked, this, [this, g] { clicaGrupo(g); });
    grupos->addWidget(rotulo);
    rotulos_ << rotulo;
  }
  grupos->addStretch();
  // Wide enough for the longest label in whatever font the workstation has ("1 - Despesas Próprias
  // Custeadas com impostos e Transferências", "9 -  Vinculadas a Contribuição Social do Salário - Educação").
  int largura = 330;
  // The width starts at 330 and grows to the widest label's size hint. For example, a widest hint
  // of 350 with the 4+4 side margins gives a fixed width of 358.
  for (QPushButton* rotulo : rotulos_) largura = std::max(largura, rotulo->sizeHint().width());
  const QMargins margens = grupos->contentsMargins();
  esquerda->setFixedWidth(largura + margens.left() + margens.right());
  raiz->addWidget(esquerda);

  auto* direita = new QVBoxLayout;
  direita->setContentsMargins(6, 0, 6, 6);
  auto* topo = new QHBoxLayout;
  auto* titulo = faixaTitulo(QStringLiteral("Listagem dos Campos do SIOPE"), this);
  topo->addWidget(titulo, 1);
  auto* ajuda = new QPushButton(QStringLiteral("?"), this);
  ajuda->setObjectName(QStringLiteral("btnAjuda"));
  ajuda->setToolTip(QStringLiteral("Ajuda"));
  ajuda->setFixedSize(34, 34);
  ajuda->setAutoDefault(false);
  connect(ajuda, &QPushButton::clicked, this, [this] {
    TfrmHelp help(this);
    help.exec();
  });
  topo->addWidget(ajuda);
  direita->addLayout(topo);

  DBGrid1 = new GradeDados(&campos_.cdsCampos, {QColor(223, 223, 206), QColor(249, 249, 247), QColor(255, 177, 100), true},
                           this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setColunas({{"DESCRICAO", "DESCRICAO", 200},
                       {"EXCETO_FUNDEB", "EXCETO FUNDEB", 96},
                       {"SUBFUNCAO", "SUBFUNCAO SIOPE", 110},
                       {"CRECHE_PREESCOLA", campos_.tituloCrechePreescola, 190}});
  // A double-click accepts the dialog, and the chosen field is the row the grid stands on.
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { accept(); });
  direita->addWidget(DBGrid1, 1);

  lblStatus = rodape_escolha::rotuloStatus(this);
  direita->addWidget(lblStatus);

  auto* botoes = rodape_escolha::botoesOkVoltar(this);
  direita->addLayout(botoes);
  raiz->addLayout(direita, 1);

  // This call already runs at construction, when the grid may have no columns yet. It still
  // applies the CRECHE_PREESCOLA title.
  atualizaColunas();
  // The window is at least 960 wide, or wider when the left panel needs it: a 358-wide panel gives
  // 358+640 = 998.
  resize(std::max(960, esquerda->width() + 640), 460);
}

void TFCampos::atualizaColunas() {
  // A negative index means the field has no column in the grid yet, so the guarded calls below
  // skip it.
  const int sub = DBGrid1->colunaDoCampo(QStringLiteral("SUBFUNCAO"));
  const int creche = DBGrid1->colunaDoCampo(QStringLiteral("CRECHE_PREESCOLA"));
  const int exceto = DBGrid1->colunaDoCampo(QStringLiteral("EXCETO_FUNDEB"));
  // The columns exist once the list has been opened (a group clicked).
  if (sub >= 0) DBGrid1->setColumnHidden(sub, !campos_.mostraSubfuncao);
  if (creche >= 0) DBGrid1->setColumnHidden(creche, !campos_.mostraCrechePreescola);
  if (exceto >= 0) DBGrid1->setColumnHidden(exceto, !campos_.mostraExcetoFundeb);
  // The title is re-applied on every call so the header follows the current value of
  // tituloCrechePreescola.
  DBGrid1->modelo()->setColumnTitle(QStringLiteral("CRECHE_PREESCOLA"), campos_.tituloCrechePreescola);
}

void TFCampos::clicaGrupo(int grupo) {
  // campos_ goes first, so its status text and column flags are current before they are copied and
  // the grid is resynced.
  campos_.clicaGrupo(grupo);
  lblStatus->setText(campos_.lblStatus);
  atualizaColunas();
  DBGrid1->sincroniza();
}

// Adds one button per text, in order. "Cancelar" gets the reject role and becomes the Escape
// button. The return value is the position of the clicked button in botoes: for
// {"Sim","Não","Cancelar"}, pressing Escape gives 2. It is -1 when the clicked button is not one
// of those created.
int TFCampos::perguntaComBotoes(QWidget* pai, const QString& texto, const QStringList& botoes) {
  QMessageBox caixa(QMessageBox::Question, QStringLiteral("Confirmação"), texto, QMessageBox::NoButton, pai);
  QList<QAbstractButton*> criados;
  for (const QString& b : botoes) {
    const bool cancelar = b == QLatin1String("Cancelar");
    criados << caixa.addButton(b, cancelar ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
    if (cancelar) caixa.setEscapeButton(criados.last());
  }
  caixa.exec();
  return static_cast<int>(criados.indexOf(caixa.clickedButton()));
}
