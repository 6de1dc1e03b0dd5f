#pragma once
#include <QDialog>
#include <QVariantMap>

#include "data/Pesquisas.h"

class GradeDados;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The lookup dialogs. Each confirms with the OK result (its confirm button, Enter or a double-click on
// the grid) and cancels with Escape; the caller then reads valores().

// Shared frame: title band, grid over a data set, confirm and cancel buttons.
class JanelaPesquisa : public QDialog {
  Q_OBJECT

 public:
  JanelaPesquisa(const QString& titulo, const QString& confirmar, const QString& cancelar, QWidget* parent);

  GradeDados* grade() const { return grade_; }
  // The columns of the current row that callers read.
  virtual QVariantMap valores() const = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The list (the grid, or a window's own list) has the keyboard from the start: arrows move at once.
  void showEvent(QShowEvent* event) override;
  virtual QWidget* lista() const;
  // The grid over the window's data set (a member of the window, so made once it exists).
  void criaGrade(ClientDataSet* dados);

  class QVBoxLayout* corpo_;
  class QHBoxLayout* botoes_;
  QPushButton* confirmar_;
  QPushButton* cancelar_;
  GradeDados* grade_ = nullptr;
};

class TFrmPesquisaEmpresa : public JanelaPesquisa {
  Q_OBJECT

 public:
  explicit TFrmPesquisaEmpresa(QSqlDatabase db, QWidget* parent = nullptr);
  QVariantMap valores() const override;

 private:
  ClientDataSet dados_;
};

class TFLocalizaEmpGrupo : public JanelaPesquisa {
  Q_OBJECT

 public:
  explicit TFLocalizaEmpGrupo(QSqlDatabase db, QWidget* parent = nullptr);
  QVariantMap valores() const override;

 private:
  ClientDataSet dados_;
};

class Tfrmpesquisa : public JanelaPesquisa {
  Q_OBJECT

 public:
  explicit Tfrmpesquisa(QSqlDatabase db, QWidget* parent = nullptr);
  PesquisaGenerica& pesquisa() { return pesquisa_; }
  // "&Pesquisar" (or Enter in the search edit).
  void btnPesquisarClick();
  QLineEdit* Editnome;
  QVariantMap valores() const override;

 private:
  PesquisaGenerica pesquisa_;
};

class TFrmFonteSTN : public JanelaPesquisa {
  Q_OBJECT

 public:
  TFrmFonteSTN(QSqlDatabase db, int ano, QWidget* parent = nullptr);
  PesquisaFonteSTN& pesquisa() { return pesquisa_; }
  void btnLocalizarClick();
  QLineEdit* edCodigo;
  QLineEdit* edDescricao;
  QVariantMap valores() const override;

 private:
  PesquisaFonteSTN pesquisa_;
  int ano_;
};

class TFrmPesquisaVinculo : public JanelaPesquisa {
  Q_OBJECT

 public:
  explicit TFrmPesquisaVinculo(QSqlDatabase db, QWidget* parent = nullptr);
  PesquisaVinculo& pesquisa() { return pesquisa_; }
  QTreeWidget* arvore() const { return TreeView1; }
  // Rebuilds the tree from the rows (each activation of the window).
  void montaArvore();
  QVariantMap valores() const override;

 protected:
  bool event(QEvent* event) override;
  QWidget* lista() const override;

 private:
  void selecaoMudou();
  PesquisaVinculo pesquisa_;
  QTreeWidget* TreeView1;
  bool montando_ = false;
};
