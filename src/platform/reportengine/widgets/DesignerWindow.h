#pragma once
#include <QDialog>

#include "platform/reportengine/Report.h"
#include "platform/reportengine/widgets/DesignCanvas.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

namespace report {

// The layout designer: edits a report's template in place. Opens and saves template files, shows the
// bands and components to scale, selects, moves and resizes components, edits their text, font,
// alignment, display format and visibility, adds components and fields from the report's pipelines,
// and previews the report with its data.
class DesignerWindow : public QDialog {
  Q_OBJECT

 public:
  explicit DesignerWindow(Report& report, QWidget* parent = nullptr);

  DesignCanvas* canvas() const { return canvas_; }
  bool isModified() const { return modified_; }

  // Loads a template file into the report; a template that cannot be read shows its error and leaves
  // the report as it was. False then.
  bool openTemplate(const QString& path);
  bool saveTemplate(const QString& path);

  Component* addComponent(ComponentKind kind, Band* band = nullptr);
  Component* addDataField(const QString& field, const QString& pipeline = {}, Band* band = nullptr);
  void selectComponent(const QString& name);

 public slots:
  void open();
  bool save();
  bool saveAs();
  void preview();
  void deleteSelected();

 signals:
  void modifiedChanged(bool modified);

 private:
  void buildPanel(QWidget* panel);
  void refreshPanel();
  void refreshFields();
  void apply();
  void setModified(bool modified);
  void placeNew(Component& c, Band& band);
  QString currentPipelineName() const;

  Report& report_;
  DesignCanvas* canvas_;
  QStatusBar* status_;
  bool modified_ = false;
  bool updating_ = false;

  QLabel* kind_;
  QLineEdit* name_;
  QPlainTextEdit* text_;
  QComboBox* field_;
  QComboBox* function_;
  QComboBox* format_;
  QFontComboBox* font_;
  QDoubleSpinBox* size_;
  QCheckBox* bold_;
  QCheckBox* italic_;
  QCheckBox* underline_;
  QComboBox* alignment_;
  QCheckBox* visible_;
  QCheckBox* wordWrap_;
  QCheckBox* border_;
  QPushButton* color_;
  QPushButton* background_;
  QDoubleSpinBox* left_;
  QDoubleSpinBox* top_;
  QDoubleSpinBox* width_;
  QDoubleSpinBox* height_;
  QDoubleSpinBox* bandHeight_;
  QCheckBox* bandVisible_;
  QComboBox* breakField_;
  QComboBox* pipelines_;
  QListWidget* fields_;
};

}  // namespace report
