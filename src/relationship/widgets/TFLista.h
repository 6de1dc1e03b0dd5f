#pragma once
#include <QDialog>

#include "relationship/Lista.h"

class GradeDados;
class QLabel;
class QLineEdit;

// The code list window: SIOPE's code list searched by code prefix and description; the caller reads the
// chosen entry's CODIGO and CHAVE when it closes with OK. A title entry is never chosen by double-click.
class TFLista : public QDialog {
  Q_OBJECT

 public:
  explicit TFLista(QWidget* parent = nullptr);

  // What the caller sets before showing it.
  QString& Arquivo() { return lista_.Arquivo; }
  QLabel* pNome;
  QLineEdit* edCodigo;
  QLineEdit* edPesquisa;
  QLabel* lblStatus;

  Lista& lista() { return lista_; }
  GradeDados* grade() const { return DBGrid1; }

  // "Pesquisa", Enter in either edit and every change of the code.
  void BitPesquisarClick();
  // A double-click on the current entry: OK unless it is a title (then the title message).
  void DBGrid1DblClick();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  Lista lista_;
  GradeDados* DBGrid1;
};
