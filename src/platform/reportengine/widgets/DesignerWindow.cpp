/*
 * Edits a report's layout in a dialog: a DesignCanvas inside a scroll area on the left, a property
 * panel on the right, a toolbar of file, component, zoom and preview actions, and a status bar.
 * The canvas drives the panel: its selectionChanged signal makes refreshPanel copy the selected
 * component and band into the editors, while the updating_ flag is set so those setters don't
 * write back. Any editor change calls apply, which copies every editor back into the model and
 * reloads the canvas. New components go through placeNew, a canvas reload and a select, in that
 * order. Every change goes through setModified, which emits modifiedChanged only when the flag
 * flips.
 */
#include "platform/reportengine/widgets/DesignerWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/os/OutputGuard.h"
#include "platform/reportengine/Layout.h"
#include "platform/reportengine/Template.h"
#include "platform/reportengine/widgets/PreviewWindow.h"
#include "platform/ui/OutputChoice.h"
#include "platform/ui/UserInterface.h"

namespace report {

namespace {

// Caption for the panel's read-only "Tipo" label; a value matching no case gives an empty string.
QString kindName(ComponentKind kind) {
  switch (kind) {
    case ComponentKind::Label: return QStringLiteral("Rótulo");
    case ComponentKind::DataField: return QStringLiteral("Campo de dados");
    case ComponentKind::Total: return QStringLiteral("Total");
    case ComponentKind::Memo: return QStringLiteral("Memo");
    case ComponentKind::SystemField: return QStringLiteral("Variável do sistema");
    case ComponentKind::Image: return QStringLiteral("Imagem");
    case ComponentKind::Line: return QStringLiteral("Linha");
    case ComponentKind::Shape: return QStringLiteral("Forma");
  }
  return {};
}

// Prefix handed to report_.uniqueName when a component is created; a value matching no case falls
// back to "Componente".
QString namePrefix(ComponentKind kind) {
  switch (kind) {
    case ComponentKind::Label: return QStringLiteral("Rotulo");
    case ComponentKind::DataField: return QStringLiteral("Campo");
    case ComponentKind::Total: return QStringLiteral("Total");
    case ComponentKind::Memo: return QStringLiteral("Memo");
    case ComponentKind::SystemField: return QStringLiteral("Sistema");
    case ComponentKind::Image: return QStringLiteral("Imagem");
    case ComponentKind::Line: return QStringLiteral("Linha");
    case ComponentKind::Shape: return QStringLiteral("Forma");
  }
  return QStringLiteral("Componente");
}

// Shared editor for positions and sizes in millimetres, stepping by 0.5 like the canvas's
// half-millimetre snap; the range allows negative offsets, and the width, height and band-height
// editors later raise their minimum to 0.
QDoubleSpinBox* millimetres(QWidget* parent, const char* name) {
  auto* box = new QDoubleSpinBox(parent);
  box->setObjectName(name);
  box->setRange(-1000, 10000);
  box->setDecimals(2);
  box->setSingleStep(0.5);
  box->setSuffix(QStringLiteral(" mm"));
  return box;
}

// Both arrays are indexed by combo position: kAlignments follows the alignment_ items Esquerda,
// Centro, Direita, Justificado, and kFunctions follows the function_ items Soma, Contagem, Mínimo,
// Máximo, Média, so their order must stay in step.
const Qt::Alignment kAlignments[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify};
const TotalFunction kFunctions[] = {TotalFunction::Sum, TotalFunction::Count, TotalFunction::Min, TotalFunction::Max,
                                    TotalFunction::Average};

// Shows a colour on a button: an invalid colour reads "transparente" with the default style, a
// valid one shows its hex name on that background, in white text when lightness is below 128
// (black, 0) and black text otherwise (white, 255).
void setSwatch(QPushButton* button, const QColor& color) {
  button->setText(color.isValid() ? color.name() : QStringLiteral("transparente"));
  button->setStyleSheet(color.isValid()
                            ? QStringLiteral("background:%1;color:%2").arg(color.name(), color.lightness() < 128 ? "white" : "black")
                            : QString());
}

}  // namespace

// The toolbar, the splitter and the status bar are stacked with no margins, and the splitter alone
// takes the spare height.
DesignerWindow::DesignerWindow(Report& report, QWidget* parent) : QDialog(parent), report_(report) {
  setWindowTitle(QStringLiteral("Editor de Relatório") + (report.name.isEmpty() ? QString() : " - " + report.name));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  resize(1200, 800);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* bar = new QToolBar(this);
  layout->addWidget(bar);
  auto* splitter = new QSplitter(Qt::Horizontal, this);
  layout->addWidget(splitter, 1);
  status_ = new QStatusBar(this);
  layout->addWidget(status_);

  // The canvas scroll area isn't resizable, so the canvas keeps its own size hint and scrolls when
  // zoomed in; the panel's area is resizable so the form follows the splitter width.
  canvas_ = new DesignCanvas(report_, this);
  canvas_->setObjectName("desenho");
  auto* scroll = new QScrollArea(this);
  scroll->setWidget(canvas_);
  scroll->setWidgetResizable(false);
  scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  splitter->addWidget(scroll);
  auto* panel = new QWidget(this);
  buildPanel(panel);
  auto* panelScroll = new QScrollArea(this);
  panelScroll->setWidget(panel);
  panelScroll->setWidgetResizable(true);
  panelScroll->setMinimumWidth(320);
  splitter->addWidget(panelScroll);
  // Extra width goes to the canvas side; the panel keeps at least 320 pixels.
  splitter->setStretchFactor(0, 1);

  QStyle* s = style();
  // SP_CustomBase serves as "no icon", giving a text-only action; the lambda captures bar and s by
  // reference and is only called inside this constructor.
  auto action = [&](const QString& text, const char* name, auto slot, QStyle::StandardPixmap icon = QStyle::SP_CustomBase) {
    QAction* a = icon == QStyle::SP_CustomBase ? bar->addAction(text) : bar->addAction(s->standardIcon(icon), text);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  action(QStringLiteral("Abrir"), "abrir", [this] { open(); }, QStyle::SP_DialogOpenButton);
  action(QStringLiteral("Salvar"), "salvar", [this] { save(); }, QStyle::SP_DialogSaveButton);
  action(QStringLiteral("Salvar como"), "salvarComo", [this] { saveAs(); });
  bar->addSeparator();
  action(QStringLiteral("Rótulo"), "novoRotulo", [this] { addComponent(ComponentKind::Label); });
  action(QStringLiteral("Campo"), "novoCampo", [this] { addComponent(ComponentKind::DataField); });
  action(QStringLiteral("Total"), "novoTotal", [this] { addComponent(ComponentKind::Total); });
  action(QStringLiteral("Memo"), "novoMemo", [this] { addComponent(ComponentKind::Memo); });
  action(QStringLiteral("Linha"), "novaLinha", [this] { addComponent(ComponentKind::Line); });
  action(QStringLiteral("Retângulo"), "novaForma", [this] { addComponent(ComponentKind::Shape); });
  action(QStringLiteral("Imagem"), "novaImagem", [this] { addComponent(ComponentKind::Image); });
  action(QStringLiteral("Página"), "novaPagina", [this] { addComponent(ComponentKind::SystemField); });
  bar->addSeparator();
  action(QStringLiteral("Excluir"), "excluir", [this] { deleteSelected(); }, QStyle::SP_TrashIcon);
  bar->addSeparator();
  // Each press changes the zoom by a quarter of real size, for example from 1.0 to 0.75 or 1.25.
  action(QStringLiteral("−"), "diminuirZoom", [this] { canvas_->setZoom(canvas_->zoom() - 0.25); });
  action(QStringLiteral("+"), "aumentarZoom", [this] { canvas_->setZoom(canvas_->zoom() + 0.25); });
  action(QStringLiteral("Visualizar"), "visualizar", [this] { preview(); }, QStyle::SP_FileDialogContentsView);
  bar->addSeparator();
  action(QStringLiteral("Fechar"), "fechar", [this] { accept(); }, QStyle::SP_DialogCloseButton);

  // A selection change only refreshes the panel; an edit made on the canvas (drag, resize, band
  // height) also marks the report modified.
  connect(canvas_, &DesignCanvas::selectionChanged, this, &DesignerWindow::refreshPanel);
  connect(canvas_, &DesignCanvas::changed, this, [this] {
    setModified(true);
    refreshPanel();
  });
  // refreshFields runs first so the field and break-by combos are filled before refreshPanel sets
  // their current text.
  refreshFields();
  refreshPanel();
}

// Builds three group boxes (component, band, data fields) and wires every editor to apply; object
// names let widgets be found by name.
void DesignerWindow::buildPanel(QWidget* panel) {
  auto* column = new QVBoxLayout(panel);
  auto* properties = new QGroupBox(QStringLiteral("Componente"), panel);
  auto* form = new QFormLayout(properties);
  kind_ = new QLabel(properties);
  form->addRow(QStringLiteral("Tipo"), kind_);
  name_ = new QLineEdit(properties);
  name_->setObjectName("nome");
  form->addRow(QStringLiteral("Nome"), name_);
  text_ = new QPlainTextEdit(properties);
  text_->setObjectName("texto");
  text_->setMaximumHeight(70);
  form->addRow(QStringLiteral("Texto"), text_);
  field_ = new QComboBox(properties);
  field_->setObjectName("campo");
  field_->setEditable(true);
  form->addRow(QStringLiteral("Campo"), field_);
  function_ = new QComboBox(properties);
  function_->setObjectName("funcao");
  function_->addItems({QStringLiteral("Soma"), QStringLiteral("Contagem"), QStringLiteral("Mínimo"),
                       QStringLiteral("Máximo"), QStringLiteral("Média")});
  form->addRow(QStringLiteral("Cálculo"), function_);
  format_ = new QComboBox(properties);
  format_->setObjectName("formato");
  format_->setEditable(true);
  format_->addItems({QString(), "#,0.00;-#,0.00", "##0.00;-##0.00", "#,0", "00", "pag 00", "dd/mm/yyyy",
                     "dd/mm/yyyy hh:nn", "Página %1 de %2"});
  form->addRow(QStringLiteral("Formato"), format_);
  font_ = new QFontComboBox(properties);
  font_->setObjectName("fonte");
  font_->setEditable(true);
  form->addRow(QStringLiteral("Fonte"), font_);
  size_ = new QDoubleSpinBox(properties);
  size_->setObjectName("tamanho");
  size_->setRange(1, 200);
  size_->setDecimals(1);
  size_->setSuffix(QStringLiteral(" pt"));
  form->addRow(QStringLiteral("Tamanho"), size_);
  auto* styleRow = new QHBoxLayout;
  bold_ = new QCheckBox(QStringLiteral("Negrito"), properties);
  bold_->setObjectName("negrito");
  italic_ = new QCheckBox(QStringLiteral("Itálico"), properties);
  italic_->setObjectName("italico");
  underline_ = new QCheckBox(QStringLiteral("Sublinhado"), properties);
  underline_->setObjectName("sublinhado");
  styleRow->addWidget(bold_);
  styleRow->addWidget(italic_);
  styleRow->addWidget(underline_);
  form->addRow(QStringLiteral("Estilo"), styleRow);
  alignment_ = new QComboBox(properties);
  alignment_->setObjectName("alinhamento");
  alignment_->addItems({QStringLiteral("Esquerda"), QStringLiteral("Centro"), QStringLiteral("Direita"),
                        QStringLiteral("Justificado")});
  form->addRow(QStringLiteral("Alinhamento"), alignment_);
  auto* flags = new QHBoxLayout;
  visible_ = new QCheckBox(QStringLiteral("Visível"), properties);
  visible_->setObjectName("visivel");
  wordWrap_ = new QCheckBox(QStringLiteral("Quebrar linhas"), properties);
  wordWrap_->setObjectName("quebraLinhas");
  border_ = new QCheckBox(QStringLiteral("Moldura"), properties);
  border_->setObjectName("moldura");
  flags->addWidget(visible_);
  flags->addWidget(wordWrap_);
  flags->addWidget(border_);
  form->addRow(QString(), flags);
  auto* colours = new QHBoxLayout;
  color_ = new QPushButton(properties);
  color_->setObjectName("cor");
  background_ = new QPushButton(properties);
  background_->setObjectName("fundo");
  colours->addWidget(color_);
  colours->addWidget(background_);
  form->addRow(QStringLiteral("Cor / fundo"), colours);
  left_ = millimetres(properties, "esquerda");
  top_ = millimetres(properties, "topo");
  width_ = millimetres(properties, "largura");
  height_ = millimetres(properties, "altura");
  width_->setMinimum(0);
  height_->setMinimum(0);
  form->addRow(QStringLiteral("Esquerda"), left_);
  form->addRow(QStringLiteral("Topo"), top_);
  form->addRow(QStringLiteral("Largura"), width_);
  form->addRow(QStringLiteral("Altura"), height_);
  column->addWidget(properties);

  auto* bandBox = new QGroupBox(QStringLiteral("Banda"), panel);
  auto* bandForm = new QFormLayout(bandBox);
  bandHeight_ = millimetres(bandBox, "alturaBanda");
  bandHeight_->setMinimum(0);
  bandForm->addRow(QStringLiteral("Altura"), bandHeight_);
  bandVisible_ = new QCheckBox(QStringLiteral("Visível"), bandBox);
  bandVisible_->setObjectName("bandaVisivel");
  bandForm->addRow(QString(), bandVisible_);
  breakField_ = new QComboBox(bandBox);
  breakField_->setObjectName("quebraGrupo");
  breakField_->setEditable(true);
  bandForm->addRow(QStringLiteral("Quebra por"), breakField_);
  column->addWidget(bandBox);

  auto* dataBox = new QGroupBox(QStringLiteral("Campos dos dados"), panel);
  auto* dataColumn = new QVBoxLayout(dataBox);
  pipelines_ = new QComboBox(dataBox);
  pipelines_->setObjectName("dados");
  dataColumn->addWidget(pipelines_);
  fields_ = new QListWidget(dataBox);
  fields_->setObjectName("camposDados");
  fields_->setMinimumHeight(160);
  dataColumn->addWidget(fields_, 1);
  auto* addField = new QPushButton(QStringLiteral("Adicionar campo"), dataBox);
  addField->setObjectName("adicionarCampo");
  dataColumn->addWidget(addField);
  column->addWidget(dataBox, 1);

  // Each editor signal calls apply, which rewrites all properties of the selected component and
  // band from the editors, not just the one that changed; the name uses editingFinished, so a
  // rename is tried once the user leaves the field rather than on each keystroke.
  auto changed = [this] { apply(); };
  connect(name_, &QLineEdit::editingFinished, this, changed);
  connect(text_, &QPlainTextEdit::textChanged, this, changed);
  connect(field_, &QComboBox::currentTextChanged, this, changed);
  connect(function_, &QComboBox::currentIndexChanged, this, changed);
  connect(format_, &QComboBox::currentTextChanged, this, changed);
  connect(font_, &QComboBox::currentTextChanged, this, changed);
  connect(size_, &QDoubleSpinBox::valueChanged, this, changed);
  for (QCheckBox* box : {bold_, italic_, underline_, visible_, wordWrap_, border_, bandVisible_})
    connect(box, &QCheckBox::toggled, this, changed);
  connect(alignment_, &QComboBox::currentIndexChanged, this, changed);
  for (QDoubleSpinBox* box : {left_, top_, width_, height_, bandHeight_})
    connect(box, &QDoubleSpinBox::valueChanged, this, changed);
  connect(breakField_, &QComboBox::currentTextChanged, this, changed);
  // Colours are written straight to the component instead of through apply; cancelling the dialog
  // returns an invalid colour and leaves the component unchanged.
  connect(color_, &QPushButton::clicked, this, [this] {
    Component* c = canvas_->selected();
    if (!c) return;
    const QColor chosen = QColorDialog::getColor(c->color, this, QStringLiteral("Cor"));
    if (!chosen.isValid()) return;
    c->color = chosen;
    setModified(true);
    refreshPanel();
    canvas_->update();
  });
  // The dialog offers alpha and starts from white when there is no background; a fully transparent
  // pick is stored as an invalid QColor, meaning no background, which setSwatch shows as
  // "transparente".
  connect(background_, &QPushButton::clicked, this, [this] {
    Component* c = canvas_->selected();
    if (!c) return;
    const QColor chosen = QColorDialog::getColor(c->background.isValid() ? c->background : Qt::white, this,
                                                 QStringLiteral("Fundo"), QColorDialog::ShowAlphaChannel);
    if (!chosen.isValid()) return;
    c->background = chosen.alpha() == 0 ? QColor() : chosen;
    setModified(true);
    refreshPanel();
    canvas_->update();
  });
  connect(pipelines_, &QComboBox::currentTextChanged, this, [this] { refreshFields(); });
  // Adds the highlighted field of the pipeline shown in the combo, or does nothing when no item is
  // current; a double click adds the clicked item the same way.
  connect(addField, &QPushButton::clicked, this, [this] {
    if (QListWidgetItem* item = fields_->currentItem()) addDataField(item->text(), currentPipelineName());
  });
  connect(fields_, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { addDataField(item->text(), currentPipelineName()); });
}

// The report's main data pipeline is returned as an empty string, so its fields are stored with no
// pipeline; the match ignores case, so "VENDAS" against a main pipeline "Vendas" also yields
// empty.
QString DesignerWindow::currentPipelineName() const {
  const QString name = pipelines_->currentText();
  return name.compare(report_.dataPipelineName, Qt::CaseInsensitive) == 0 ? QString() : name;
}

// Saves and restores updating_ instead of clearing it, so a call made while the guard is already
// set leaves it set; the pipeline combo is refilled only when the number of names changed.
void DesignerWindow::refreshFields() {
  const bool wasUpdating = updating_;
  updating_ = true;
  const QString current = pipelines_->currentText();
  QStringList names = report_.pipelineNames();
  if (pipelines_->count() != names.size()) {
    pipelines_->clear();
    pipelines_->addItems(names);
    const int main = int(names.indexOf(report_.dataPipelineName));
    // With an empty combo the main pipeline is chosen; otherwise the previous name is kept.
    // indexOf gives -1 for a missing name, and max turns that into the first entry.
    pipelines_->setCurrentIndex(current.isEmpty() ? std::max(0, main) : std::max(0, int(names.indexOf(current))));
  }
  // The list shows the chosen pipeline's fields, while the field and break-by combos always list
  // the main data pipeline's; the break combo's leading empty item means no break.
  fields_->clear();
  if (Pipeline* p = report_.pipeline(pipelines_->currentText())) fields_->addItems(p->fieldNames());
  QStringList dataFields;
  if (Pipeline* p = report_.dataPipeline()) dataFields = p->fieldNames();
  field_->clear();
  field_->addItems(dataFields);
  breakField_->clear();
  breakField_->addItem(QString());
  breakField_->addItems(dataFields);
  updating_ = wasUpdating;
}

// Holds updating_ while filling the editors so their change signals don't run apply, then enables
// each editor by kind: the text group for components that print text, the text box for labels and
// memos, the field for data fields, totals, memos and images, the function for totals, the format
// for data fields, totals and system fields.
void DesignerWindow::refreshPanel() {
  updating_ = true;
  Component* c = canvas_->selected();
  Band* band = canvas_->selectedBand();
  const bool any = c != nullptr;
  const bool text = any && c->printsText();
  const bool data = any && (c->kind() == ComponentKind::DataField || c->kind() == ComponentKind::Total ||
                            c->kind() == ComponentKind::Memo || c->kind() == ComponentKind::Image);
  for (QWidget* w : std::initializer_list<QWidget*>{name_, visible_, left_, top_, width_, height_, color_, background_})
    w->setEnabled(any);
  for (QWidget* w : std::initializer_list<QWidget*>{font_, size_, bold_, italic_, underline_, alignment_, wordWrap_, border_})
    w->setEnabled(text);
  text_->setEnabled(any && (c->kind() == ComponentKind::Label || c->kind() == ComponentKind::Memo));
  field_->setEnabled(data);
  function_->setEnabled(any && c->kind() == ComponentKind::Total);
  format_->setEnabled(any && (c->kind() == ComponentKind::DataField || c->kind() == ComponentKind::Total ||
                              c->kind() == ComponentKind::SystemField));
  kind_->setText(any ? kindName(c->kind()) : QString());
  name_->setText(any ? c->name() : QString());
  // The text is replaced only when it differs, because setPlainText clears the editor's undo
  // history and moves the cursor.
  if (text_->toPlainText() != (any ? c->text : QString())) text_->setPlainText(any ? c->text : QString());
  field_->setCurrentText(any ? c->field : QString());
  // The function combo index is the position of the component's function within kFunctions.
  function_->setCurrentIndex(any ? int(std::find(std::begin(kFunctions), std::end(kFunctions), c->function) - std::begin(kFunctions)) : 0);
  format_->setCurrentText(any ? c->displayFormat : QString());
  font_->setCurrentText(any ? c->font.family : QString());
  size_->setValue(any ? c->font.pointSize : 10);
  bold_->setChecked(any && c->font.bold);
  italic_->setChecked(any && c->font.italic);
  underline_->setChecked(any && c->font.underline);
  // Only the horizontal alignment bits are matched, e.g. AlignRight|AlignTop gives index 2
  // (Direita); with no match or no selection the index stays 0 (Esquerda).
  int align = 0;
  if (any)
    for (int i = 0; i < 4; ++i)
      if ((c->alignment & Qt::AlignHorizontal_Mask) == kAlignments[i]) align = i;
  alignment_->setCurrentIndex(align);
  visible_->setChecked(any && c->visible);
  wordWrap_->setChecked(any && c->wordWrap);
  border_->setChecked(any && c->border);
  setSwatch(color_, any ? c->color : QColor());
  setSwatch(background_, any ? c->background : QColor());
  left_->setValue(any ? c->left : 0);
  top_->setValue(any ? c->top : 0);
  width_->setValue(any ? c->width : 0);
  height_->setValue(any ? c->height : 0);

  // The break-by field is enabled only for a band that belongs to a group; with no band selected
  // all three band editors are disabled and zeroed.
  bandHeight_->setEnabled(band);
  bandVisible_->setEnabled(band);
  breakField_->setEnabled(band && band->group());
  bandHeight_->setValue(band ? band->height : 0);
  bandVisible_->setChecked(band && band->visible);
  breakField_->setCurrentText(band && band->group() ? band->group()->breakField : QString());
  updating_ = false;
}

// Writes every editor back into the selected component and band; it returns at once while
// updating_ is set, which is what keeps refreshPanel from writing half-filled values.
void DesignerWindow::apply() {
  if (updating_) return;
  Component* c = canvas_->selected();
  Band* band = canvas_->selectedBand();
  if (c) {
    const QString newName = name_->text().trimmed();
    // A blank or unchanged name is ignored; when the report rejects a rename with AppError, a
    // warning is shown and the current name is put back under the guard so the reset doesn't start
    // another apply.
    if (!newName.isEmpty() && newName != c->name()) {
      try {
        report_.rename(*c, newName);
      } catch (const AppError& e) {
        ui::showMessage(e.message(), QStringLiteral("Atenção"), ui::Icon::Warning);
        updating_ = true;
        name_->setText(c->name());
        updating_ = false;
      }
    }
    // The text is copied only for labels and memos; the next fields are copied only when
    // refreshPanel enabled their editors for this kind, so values from hidden editors never
    // overwrite the component.
    if (c->kind() == ComponentKind::Label || c->kind() == ComponentKind::Memo) c->text = text_->toPlainText();
    if (field_->isEnabled()) c->field = field_->currentText().trimmed();
    if (function_->isEnabled() && function_->currentIndex() >= 0) c->function = kFunctions[function_->currentIndex()];
    if (format_->isEnabled()) c->displayFormat = format_->currentText();
    if (c->printsText()) {
      // A blank font name keeps the previous family.
      if (!font_->currentText().trimmed().isEmpty()) c->font.family = font_->currentText().trimmed();
      c->font.pointSize = size_->value();
      c->font.bold = bold_->isChecked();
      c->font.italic = italic_->isChecked();
      c->font.underline = underline_->isChecked();
      // The combo supplies the horizontal flag and the existing vertical bits are kept: choosing
      // Direita on AlignLeft|AlignTop gives AlignRight|AlignTop; max guards the -1 index of an
      // empty combo.
      c->alignment = kAlignments[std::max(0, alignment_->currentIndex())] | (c->alignment & Qt::AlignVertical_Mask);
      c->wordWrap = wordWrap_->isChecked();
      c->border = border_->isChecked();
    }
    c->visible = visible_->isChecked();
    c->left = left_->value();
    c->top = top_->value();
    c->width = width_->value();
    c->height = height_->value();
  }
  if (band) {
    band->height = bandHeight_->value();
    band->visible = bandVisible_->isChecked();
    if (band->group()) band->group()->breakField = breakField_->currentText().trimmed();
  }
  // The report is marked modified and the canvas reloaded on every call, even when no value
  // changed.
  setModified(true);
  canvas_->reload();
}

// modifiedChanged is emitted only when the flag actually flips, so repeated edits signal once.
void DesignerWindow::setModified(bool modified) {
  if (modified_ == modified) return;
  modified_ = modified;
  emit modifiedChanged(modified);
}

// The new component goes 1 mm right of the furthest right edge among the other components whose
// top is above the new one's height. Example: others at 0+30 and 40+20, both at top 0, give 61; if
// 61 plus the width fits the printable width it goes at 61, else at 0. The band grows to the
// component's height.
void DesignerWindow::placeNew(Component& c, Band& band) {
  // to the right of what the band already has, or at its left edge when there is no room
  double right = 0;
  for (const auto& other : band.components())
    if (other.get() != &c && other->top < c.height) right = std::max(right, other->left + other->width + 1);
  c.left = right + c.width <= report_.page.printableWidth() ? right : 0;
  c.top = 0;
  if (band.height < c.height) band.height = c.height;
}

// The target band is the one given, else the selected band, else the detail band. Each kind gets
// its default text, size or format and alignment, then a position; the canvas is reloaded before
// selecting so it knows the new component.
Component* DesignerWindow::addComponent(ComponentKind kind, Band* band) {
  if (!band) band = canvas_->selectedBand() ? canvas_->selectedBand() : &report_.detail();
  Component& c = band->add(kind, report_.uniqueName(namePrefix(kind)));
  switch (kind) {
    case ComponentKind::Label: c.text = QStringLiteral("Texto"); break;
    case ComponentKind::Line: c.width = 50; c.height = 1; break;
    case ComponentKind::Shape: c.width = 40; c.height = 8; break;
    case ComponentKind::Image: c.width = 20; c.height = 15; break;
    case ComponentKind::SystemField: c.displayFormat = QStringLiteral("pag 00"); c.alignment = Qt::AlignRight | Qt::AlignTop; break;
    case ComponentKind::Total: c.displayFormat = QStringLiteral("#,0.00;-#,0.00"); c.alignment = Qt::AlignRight | Qt::AlignTop; break;
    default: break;
  }
  placeNew(c, *band);
  canvas_->reload();
  canvas_->select(&c);
  setModified(true);
  return &c;
}

// The component is named after the field through uniqueName, or "Campo" for an empty field; an
// empty pipeline means the main data pipeline, as currentPipelineName returns it.
Component* DesignerWindow::addDataField(const QString& field, const QString& pipeline, Band* band) {
  if (!band) band = canvas_->selectedBand() ? canvas_->selectedBand() : &report_.detail();
  Component& c = band->add(ComponentKind::DataField, report_.uniqueName(field.isEmpty() ? QStringLiteral("Campo") : field));
  c.field = field;
  c.pipeline = pipeline;
  placeNew(c, *band);
  canvas_->reload();
  canvas_->select(&c);
  setModified(true);
  status_->showMessage(QStringLiteral("Campo %1 adicionado à banda %2").arg(field, band->name()));
  return &c;
}

void DesignerWindow::selectComponent(const QString& name) { canvas_->select(report_.find(name)); }

// On a load error the message is shown and false returned. On success the selection is cleared
// before the reload so the canvas keeps no pointer into the components the load replaced; the
// fields are refreshed because the pipelines may differ.
bool DesignerWindow::openTemplate(const QString& path) {
  try {
    report_.loadTemplateFromFile(path);
  } catch (const AppError& e) {
    ui::showMessage(e.message(), QStringLiteral("Erro"), ui::Icon::Error);
    return false;
  }
  canvas_->select(nullptr);
  canvas_->reload();
  refreshFields();
  setModified(true);
  status_->showMessage(QStringLiteral("Aberto: %1").arg(path));
  return true;
}

// Errors from writing are shown and reported as false; success only updates the status bar.
bool DesignerWindow::saveTemplate(const QString& path) {
  try {
    report_.saveTemplateToFile(path);
  } catch (const AppError& e) {
    ui::showMessage(e.message(), QStringLiteral("Erro"), ui::Icon::Error);
    return false;
  }
  status_->showMessage(QStringLiteral("Gravado: %1").arg(path));
  return true;
}

// Cancelling the dialog gives an empty path and nothing is opened.
void DesignerWindow::open() {
  const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Abrir modelo de relatório"), QString(),
                                                    QStringLiteral("Modelos de relatório (*.rtm *.RTM *.json);;Todos (*)"));
  if (!path.isEmpty()) openTemplate(path);
}

// A report with no template file name is also sent to saveAs; the result is that of saveAs or
// saveTemplate.
bool DesignerWindow::save() {
  // A template opened from a place the output guard refuses is saved under a new name.
  if (report_.templateFileName.isEmpty() || !os::outputRefusal(report_.templateFileName).isEmpty()) return saveAs();
  return saveTemplate(report_.templateFileName);
}

bool DesignerWindow::saveAs() {
  // The suggested name is the report name, or "relatorio" when it has none, with the .RTM
  // extension.
  const QString suggested = (report_.name.isEmpty() ? QStringLiteral("relatorio") : report_.name) + ".RTM";
  // A name the output guard refuses (a folder, a file of the installation) is asked again.
  const QString path = ui::chooseOutputFile(
      [this](const QString& previous) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Salvar modelo de relatório"), previous,
                                            QStringLiteral("Modelos de relatório (*.RTM)"));
      },
      suggested);
  // A cancelled choice gives an empty path and returns false without writing.
  return !path.isEmpty() && saveTemplate(path);
}

// The layout is computed from the current state of the report each time, and the preview runs
// modally; an AppError from either the layout or the window is shown as an error.
void DesignerWindow::preview() {
  try {
    PreviewWindow window(report_, report::layout(report_), this);
    window.exec();
  } catch (const AppError& e) {
    ui::showMessage(e.message(), QStringLiteral("Erro"), ui::Icon::Error);
  }
}

// The band is taken before removal because the component is gone afterwards; selecting it keeps
// the band editors filled and makes it the target of the next added component.
void DesignerWindow::deleteSelected() {
  Component* c = canvas_->selected();
  if (!c) return;
  Band* band = c->band();
  report_.removeComponent(c->name());
  canvas_->selectBand(band);
  canvas_->reload();
  setModified(true);
}

}  // namespace report
