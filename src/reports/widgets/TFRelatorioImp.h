#pragma once
#include <QDialog>
#include <QStringList>

class QTreeWidget;

// The chooser shown when several default layouts exist: a click on a line picks it and closes; closing
// with no line picked is refused with a message and the chooser stays.
class TFRelatorioImp : public QDialog {
  Q_OBJECT

 public:
  TFRelatorioImp(const QStringList& nomes, const QStringList& datas, QWidget* parent = nullptr);
  QString escolhido() const { return escolhido_; }
  int linhaEscolhida() const { return linha_; }  // -1 until a line is picked (two lines may share a name)
  QTreeWidget* lista() const { return lista_; }

  void done(int r) override;

 private:
  QTreeWidget* lista_;
  QString escolhido_;
  int linha_ = -1;
};
