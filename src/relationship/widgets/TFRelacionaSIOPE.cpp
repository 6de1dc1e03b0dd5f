/*
 * Builds the expense-field relationship window on top of JanelaRelacionamento: a title band, a
 * grid over RelacionaSiope's cdsDespesa, an information box for the current row, and the bottom
 * bar with export/import, save and close. The data work lives in relacao_, and each handler calls
 * it and then resyncs the grid. FormShow opens the data. F2 on the grid opens TFCampos, seeded
 * from the current record, and applies the chosen SIOPE id when the dialog is accepted. Closing
 * asks about pending changes through relacionamento::perguntaGravarPendentes, saving with
 * btnSalvarClick, and the window closes only when that function returns true.
 */
#include "relationship/widgets/TFRelacionaSIOPE.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QKeyEvent>
#include <QStatusBar>
#include <QVBoxLayout>

#include "platform/ui/WindowClosing.h"
#include "data/Tdm.h"
#include "platform/ui/UserInterface.h"
#include "data/widgets/Grade.h"
#include "relationship/widgets/TFCampos.h"
#include "relationship/Gravacao.h"
#include "relationship/widgets/BarraRelacionamento.h"

namespace {

// A white, bordered label for one value in the information box, named by nome so it can be found
// with findChild.
QLabel* valorInformacao(QWidget* pai, const char* nome) {
  auto* rotulo = new QLabel(pai);
  rotulo->setObjectName(QString::fromLatin1(nome));
  rotulo->setStyleSheet(QStringLiteral("QLabel { background: white; border: 1px solid rgb(180,180,170); padding: 2px; }"));
  rotulo->setMinimumHeight(22);
  return rotulo;
}

}  // namespace

TFRelacionaSIOPE::TFRelacionaSIOPE(Tdm& dm, QWidget* parent) : JanelaRelacionamento(parent), dm_(dm), relacao_(dm) {
  setObjectName(QStringLiteral("FRelacionaSIOPE"));
  setWindowTitle(QStringLiteral("(QUAX - SIOPE)"));
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  raiz->setSpacing(4);
  raiz->addWidget(faixaTitulo(QStringLiteral("Relacionamento dos Campos do SIOPE [DESPESA]"), this));

  DBGrid1 = new GradeDados(&relacao_.cdsDespesa,
                           {QColor(223, 223, 206), QColor(249, 249, 247), QColor(255, 177, 100), true}, this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  QList<std::tuple<QString, QString, int>> colunas;
  for (const RelacionaSiope::Coluna& c : RelacionaSiope::colunas()) colunas.append({c.campo, c.titulo, c.largura});
  DBGrid1->setColunas(colunas);
  // Rows whose SIOPE_ID is null, invalid or blank are painted red in the relation column. For
  // example, "  " trims to empty, so that row is marked as not yet related.
  DBGrid1->delegado()->setColunaRelacao(QColor(255, 128, 128), [this](int linha) {
    const ClientDataSet& ds = relacao_.cdsDespesa;
    const QVariant id = ds.valueAt(linha, ds.fieldIndex(QStringLiteral("SIOPE_ID")));
    return id.isNull() || !id.isValid() || id.toString().trimmed().isEmpty();
  });
  DBGrid1->horizontalHeader()->setSectionsClickable(true);
  // A header click sorts by the field under the column. A column with no field name only resyncs
  // the grid.
  connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) {
    const QString campo = DBGrid1->campoDaColuna(coluna);
    if (!campo.isEmpty()) relacao_.ordena(campo);
    DBGrid1->sincroniza();
  });
  // The information box follows both row moves and edits to the data, so clearing or applying a
  // field refreshes it at once.
  connect(DBGrid1, &GradeDados::linhaMudou, this, [this] { atualizaInformacoes(); });
  connect(DBGrid1->modelo(), &QAbstractItemModel::dataChanged, this, [this] { atualizaInformacoes(); });
  // The filter on the grid is where F2 is caught.
  DBGrid1->installEventFilter(this);

  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("PopupMenu1"));
  connect(menu->addAction(QStringLiteral("Limpar Campo [SIOPE]")), &QAction::triggered, this, [this] { limpaCampo(); });
  menu->addSeparator();
  connect(menu->addAction(QStringLiteral("Limpar Todos [SIOPE]")), &QAction::triggered, this, [this] { limpaTodos(); });
  DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(DBGrid1, &QWidget::customContextMenuRequested, this,
          [this, menu](const QPoint& p) { menu->popup(DBGrid1->viewport()->mapToGlobal(p)); });
  auto* corpo = new QVBoxLayout;
  corpo->setContentsMargins(6, 0, 6, 0);
  corpo->addWidget(DBGrid1, 1);

  auto* info = new QGroupBox(QStringLiteral("Informações SIOPE"), this);
  info->setObjectName(QStringLiteral("gbInformacoes"));
  auto* infoLayout = new QHBoxLayout(info);
  lblNomeGrupo = valorInformacao(info, "lblNomeGrupo");
  lblDescricao = valorInformacao(info, "lblDescricao");
  lblSubfuncao = valorInformacao(info, "lblSubfuncao");
  lblSubfuncao->setFixedWidth(60);
  infoLayout->addWidget(lblNomeGrupo, 3);
  infoLayout->addWidget(lblDescricao, 4);
  infoLayout->addWidget(lblSubfuncao);
  corpo->addWidget(info);
  raiz->addLayout(corpo, 1);

  // monta builds the bottom bar inside raiz; of the structure it returns, only the status label is
  // kept.
  lblStatus = barra_relacionamento::monta(
                  this, raiz,
                  {{QStringLiteral("Exportar\nRelacionamento"), "BntExportar", [this] { BntExportarClick(); }},
                   {QStringLiteral("Importar\nRelacionamento"), "BntImportar", [this] { BntImportarClick(); }}},
                  QStringLiteral("F2 - Parametrizar com o SIOPE"),
                  {QStringLiteral("&Salvar"), "btnSalvar", [this] { btnSalvarClick(); }},
                  {QStringLiteral("&Fechar"), "btnFechar", [this] { btnFecharClick(); }})
                  .lblStatus;
  resize(1100, 640);
}

TFRelacionaSIOPE::~TFRelacionaSIOPE() = default;

// Any answer other than Yes gives false.
bool TFRelacionaSIOPE::confirmaAbertura() {
  return ui::showMessage(QStringLiteral("O Relacionamento das Fichas nas áreas dentro do programa SIOPE é de sua "
                                        "resposanbilidade!!\r\rCaso não queira prosseguir, as Fichas serão unificadas "
                                        "no campo principal de cada área\r\rDeseja Continuar?"),
                         QStringLiteral("Atenção"), ui::Icon::Question, ui::Yes | ui::No, ui::No) == ui::Yes;
}

bool TFRelacionaSIOPE::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto == DBGrid1 && evento->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(evento)->key() == Qt::Key_F2) {
    // Inside this class, CamposSiope() names the member function, not the class it shares the name
    // with. Returning true keeps the grid from seeing F2.
    CamposSiope();
    return true;
  }
  return JanelaRelacionamento::eventFilter(objeto, evento);
}

void TFRelacionaSIOPE::FormShow() {
  // The data must be opened before the status text is read and the grid is resynced.
  relacao_.abre();
  lblStatus->setText(relacao_.textoStatus());
  DBGrid1->sincroniza();
}

QString TFRelacionaSIOPE::textoStatus() const { return lblStatus->text(); }

void TFRelacionaSIOPE::atualizaInformacoes() {
  const ClientDataSet& ds = relacao_.cdsDespesa;
  // When the dataset is closed or empty, the three boxes are cleared instead of read.
  const bool linha = ds.isActive() && !ds.isEmpty();
  const auto texto = [&](const char* campo) {
    return linha ? ds.value(QString::fromLatin1(campo)).toString().trimmed() : QString();
  };
  lblNomeGrupo->setText(texto("NOMEGRUPO"));
  lblDescricao->setText(texto("DESCRICAOSIOPE"));
  lblSubfuncao->setText(texto("SUBFUNCAOSIOPE"));
}

void TFRelacionaSIOPE::CamposSiope() {
  ClientDataSet& ds = relacao_.cdsDespesa;
  // F2 on a closed or empty list does nothing.
  if (!ds.isActive() || ds.isEmpty()) return;
  TFCampos campos(dm_.Conexao(), this);
  // The current record's values are copied into the dialog's CamposSiope before it runs.
  campos.subFuncao() = ds.value(QStringLiteral("SUBFUNCAO")).toString();
  campos.creche_preescola() = ds.value(QStringLiteral("EDCRECHE")).toString();
  campos.TIPO() = ds.value(QStringLiteral("TIPO")).toString();
  // A callback set with setAoAbrirCampos replaces exec, and its return value is taken as the
  // dialog's result.
  const int resultado = aoAbrirCampos_ ? aoAbrirCampos_(campos) : campos.exec();
  if (resultado != QDialog::Accepted) return;
  // The grid is resynced only when aplicaCampo reports that it applied the field.
  if (relacao_.aplicaCampo(campos.campos().siopeIdAtual())) DBGrid1->sincroniza();
}

void TFRelacionaSIOPE::limpaCampo() {
  relacao_.limpaCampo();
  DBGrid1->sincroniza();
}

void TFRelacionaSIOPE::limpaTodos() {
  relacao_.limpaTodos();
  DBGrid1->sincroniza();
}

void TFRelacionaSIOPE::btnSalvarClick() {
  // salvou_ keeps the result of the last save. The close question reads it, and so does salvou().
  salvou_ = relacao_.salva();
  DBGrid1->sincroniza();
}

void TFRelacionaSIOPE::btnFecharClick() {
  // Pending changes are recomputed just before the question, so it reflects every edit up to this
  // moment.
  relacao_.PENDENTES = relacao_.temPendencias();
  // A save that failed keeps the window open with the changes: nothing typed is lost.
  if (!relacionamento::perguntaGravarPendentes(relacao_.PENDENTES, [this] {
        btnSalvarClick();
        return salvou_;
      }))
    return;
  // fecha comes from JanelaRelacionamento; ui::FECHA_FORM is the closing action it is given.
  fecha([this] { ui::FECHA_FORM(this); });
}

void TFRelacionaSIOPE::atualizaTela() { DBGrid1->sincroniza(); }

void TFRelacionaSIOPE::BntExportarClick() {
  // The base class supplies the file name; relacao_ does the writing or reading.
  exportaArquivo([this](const QString& arquivo) { relacao_.exporta(arquivo); });
}

void TFRelacionaSIOPE::BntImportarClick() {
  importaArquivo([this](const QString& arquivo) { relacao_.importa(arquivo); });
}
