#pragma once
#include <QDialog>

#include "generator/ParametrosSelecao.h"

class GradeDados;
class QListWidget;
class QPushButton;

// The parameter windows of the "Parâmetros" menu, also opened by the generator's checks.

// Resource-link groups paid with linked resources.
class TFrmVinculo : public QDialog {
  Q_OBJECT

 public:
  explicit TFrmVinculo(QSqlDatabase db, QWidget* parent = nullptr);

  void FormShow();
  void btnSalvarClick();   // "&Salvar": stores, tells the user and closes (accepted)
  void btnApagarClick();   // "Apagar Itens Selecionados": clears the stored value at once
  QListWidget* CheckVINCULO;
  SelecaoVinculos& selecao() { return selecao_; }

 private:
  void leMarcas();
  void mostraItens();
  SelecaoVinculos selecao_;
};

// The entity's own resource sources.
class TfrmRecursos : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmRecursos(QSqlDatabase db, QWidget* parent = nullptr);

  void FormShow();
  void btnSalvarClick();
  QListWidget* CheckRecurso;
  SelecaoRecursos& selecao() { return selecao_; }

 private:
  SelecaoRecursos selecao_;
};

// Creche or pré-escola for each early-childhood budget record. It has no system buttons: it is left
// through "&Confirmar" or "Sair (Esc)", both of which save.
class TfrmEDInfantil : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmEDInfantil(QSqlDatabase db, QWidget* parent = nullptr);

  void FormShow();
  // A click on a cell of the grid (0 "Creche", 1 "Pré-Escola", others nothing).
  void clicaCelula(int linha, int coluna);
  bool btnConfirmarClick();  // true when everything pending was saved
  void btnSairClick();
  bool salvou() const { return salvou_; }

  GradeDados* grade() const { return DBGrid1; }
  FichasEducacaoInfantil& fichas() { return fichas_; }

 protected:
  void reject() override;
  void showEvent(QShowEvent* event) override;

 private:
  FichasEducacaoInfantil fichas_;
  GradeDados* DBGrid1;
  bool mostrado_ = false;
  bool fechando_ = false;
  bool salvou_ = false;
};
