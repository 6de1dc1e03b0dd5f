/*
 * Shows a ClientDataSet in a table through DataSetModel, painted by its own delegate. The delegate
 * picks each cell's look from callbacks on the row: alternating colours, highlighted rows, a
 * first-column colour for rows without a relation, and box figures in chosen columns. GradeDados
 * keeps the grid's current row and the data set's 1-based record number in step both ways: picking
 * a row moves the data set, and a model reset reapplies column widths and selects the data set's
 * current record, with sincronizando_ keeping that selection from moving the data set again.
 * linhaMudou is emitted after either.
 */
#include "data/widgets/Grade.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

DelegadoGrade::DelegadoGrade(const Cores& cores, QObject* parent) : QStyledItemDelegate(parent), cores_(cores) {}

// The callbacks get the model's 0-based row.
void DelegadoGrade::setColunaRelacao(QColor cor, std::function<bool(int)> semRelacao) {
  corRelacao_ = cor;
  semRelacao_ = std::move(semRelacao);
}

void DelegadoGrade::setLinhasDestacadas(QColor cor, std::function<bool(int)> destaque) {
  corDestaque_ = cor;
  destaque_ = std::move(destaque);
}

// A second call for the same column replaces the first callback.
void DelegadoGrade::setColunaFigura(int coluna, std::function<int(int)> figura) {
  figuras_.insert(coluna, std::move(figura));
}

void DelegadoGrade::desenhaFigura(QPainter* p, const QRect& rect, int figura) {
  // The side is at most 14 and leaves 2 pixels of margin each way: a 20-pixel-high cell gets 14,
  // an 8-pixel one gets 4 and draws nothing.
  const int lado = std::min(14, std::min(rect.width(), rect.height()) - 4);
  if (lado <= 4) return;
  const QRect caixa(rect.center().x() - lado / 2, rect.center().y() - lado / 2, lado, lado);
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  // 0 gives a grey dashed box, any other value a white box, and 2 adds a green tick.
  if (figura == 0) {
    // Never marked: a grey, dashed box.
    p->setPen(QPen(QColor(150, 150, 150), 1, Qt::DashLine));
    p->setBrush(QColor(235, 235, 235));
    p->drawRect(caixa);
  } else {
    p->setPen(QPen(QColor(60, 60, 60), 1));
    p->setBrush(Qt::white);
    p->drawRect(caixa);
    if (figura == 2) {
      QPainterPath marca;
      // The tick's points are fractions of the side: with side 14 they sit at about (2.8, 7.7),
      // (5.9, 10.9) and (11.5, 3.1) from the box's top left.
      marca.moveTo(caixa.left() + lado * 0.2, caixa.top() + lado * 0.55);
      marca.lineTo(caixa.left() + lado * 0.42, caixa.top() + lado * 0.78);
      marca.lineTo(caixa.left() + lado * 0.82, caixa.top() + lado * 0.22);
      p->setPen(QPen(QColor(0, 128, 0), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p->setBrush(Qt::NoBrush);
      p->drawPath(marca);
    }
  }
  p->restore();
}

void DelegadoGrade::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem o(option);
  initStyleOption(&o, index);
  const int linha = index.row();
  const bool selecionado = o.state & QStyle::State_Selected;
  const bool destacada = destaque_ && destaque_(linha);
  // A highlighted row takes its highlight colour over the alternating one.
  const QColor corLinha = destacada ? corDestaque_ : (linha % 2 == 0) ? cores_.impar : cores_.par;  // row 0 is record 1
  QColor fundo = selecionado ? cores_.selecionado : corLinha;
  // In column 0 with a relation callback the selection colour is not used: the cell shows the
  // relation colour or the row's own colour even when selected.
  if (index.column() == 0 && semRelacao_) fundo = semRelacao_(linha) ? corRelacao_ : corLinha;
  p->fillRect(o.rect, fundo);

  const auto figura = figuras_.constFind(index.column());
  // Figure columns show only the figure, never the text.
  if (figura != figuras_.constEnd()) {
    desenhaFigura(p, o.rect, (*figura)(linha));
    return;
  }
  QFont fonte = o.font;
  // Selected text is bold when the palette asks for it or the row is highlighted.
  if (selecionado && (cores_.negritoSelecionado || destacada)) fonte.setBold(true);
  p->save();
  p->setFont(fonte);
  p->setPen(Qt::black);
  // 3 pixels of padding each side; text too long ends in an ellipsis.
  const QRect area = o.rect.adjusted(3, 0, -3, 0);
  const QString texto = QFontMetrics(fonte).elidedText(o.text, Qt::ElideRight, area.width());
  p->drawText(area, static_cast<int>(o.displayAlignment) | Qt::AlignVCenter, texto);
  p->restore();
}

GradeDados::GradeDados(ClientDataSet* dados, const DelegadoGrade::Cores& cores, QWidget* parent)
    : QTableView(parent), dados_(dados), modelo_(new DataSetModel(dados, this)), delegado_(new DelegadoGrade(cores, this)) {
  setModel(modelo_);
  setItemDelegate(delegado_);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  verticalHeader()->setDefaultSectionSize(20);
  verticalHeader()->hide();
  horizontalHeader()->setHighlightSections(false);
  // The columns keep their widths and the last one shown takes the rest of the window.
  horizontalHeader()->setStretchLastSection(true);
  setWordWrap(false);
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& atual) {
    if (sincronizando_ || !atual.isValid()) return;
    // Model rows are 0-based and records 1-based: row 4 moves to record 5. The data set moves only
    // when it is elsewhere.
    if (dados_->isActive() && dados_->recNo() != atual.row() + 1) dados_->setRecNo(atual.row() + 1);
    emit linhaMudou();
  });
  connect(modelo_, &QAbstractItemModel::modelReset, this, [this] {
    aplicaLarguras();
    sincroniza();
  });
}

// Each tuple is field, title, width; an empty title leaves the model's own title.
void GradeDados::setColunas(const QList<std::tuple<QString, QString, int>>& colunas) {
  QStringList campos;
  for (const auto& [campo, titulo, largura] : colunas) {
    campos << campo;
    if (!titulo.isEmpty()) modelo_->setColumnTitle(campo, titulo);
  }
  colunas_ = colunas;
  modelo_->setColumns(campos);
  aplicaLarguras();
}

// The columns come and go with the data set's fields (a load resets the grid): widths follow them,
// never narrower than their title.
void GradeDados::aplicaLarguras() {
  for (const auto& [campo, titulo, largura] : colunas_) {
    const int c = colunaDoCampo(campo);
    // Fields not shown and widths of zero or less are left as the view sized them.
    if (c < 0 || largura <= 0) continue;
    int minimo = horizontalHeader()->sectionSizeHint(c);
    // Integer columns also fit their content plus 12 pixels.
    if (inteiros_.contains(campo, Qt::CaseInsensitive)) minimo = std::max(minimo, sizeHintForColumn(c) + 12);  // bold when selected
    setColumnWidth(c, std::max(largura, minimo));
  }
}

void GradeDados::setColunasInteiras(const QStringList& campos) {
  inteiros_ = campos;
  aplicaLarguras();
}

int GradeDados::colunaDoCampo(const QString& campo) const {
  for (int c = 0; c < modelo_->columnCount(); ++c)
    if (campoDaColuna(c).compare(campo, Qt::CaseInsensitive) == 0) return c;
  return -1;
}

QString GradeDados::campoDaColuna(int coluna) const {
  const int f = modelo_->fieldOfColumn(coluna);
  // A column with no field gives an empty name.
  return f < 0 ? QString() : dados_->fields()[f].name;
}

void GradeDados::sincroniza() {
  // With nothing to select the signal still goes out, so listeners see the empty state.
  if (!dados_->isActive() || dados_->isEmpty() || modelo_->columnCount() == 0) {
    emit linhaMudou();
    return;
  }
  sincronizando_ = true;
  // The current column is kept, and 0 is used when there is none (-1).
  const QModelIndex alvo = modelo_->index(dados_->recNo() - 1, std::max(0, currentIndex().column()));
  setCurrentIndex(alvo);
  selectionModel()->select(alvo, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  sincronizando_ = false;
  emit linhaMudou();
}

QLabel* faixaTitulo(const QString& texto, QWidget* parent) {
  auto* faixa = new QLabel(texto, parent);
  // The style sheet is bound to this object name, so it does not spread to other labels.
  faixa->setObjectName(QStringLiteral("faixaTitulo"));
  faixa->setStyleSheet(QStringLiteral("QLabel#faixaTitulo { background: rgb(51,98,115); color: white; "
                                      "font-weight: bold; font-size: 13px; padding: 8px; }"));
  faixa->setMinimumHeight(34);
  return faixa;
}
