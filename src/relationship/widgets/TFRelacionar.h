#pragma once
#include <functional>

#include "relationship/widgets/JanelaRelacionamento.h"
#include "relationship/Relacionar.h"

class GradeDados;
class QLabel;
class QPushButton;
class QStatusBar;
class QTabWidget;
class Tdm;

// The relationship editor: the accounts of one type (revenue, deduction or expense) of the current and of
// the following exercise, each related to a SIOPE code (F2 in the grid, automatic relating, clearing,
// relationship files), listed and saved page by page.
class TFRelacionar : public JanelaRelacionamento {
  Q_OBJECT

 public:
  TFRelacionar(Tdm& dm, TipoRelacao tipo, QWidget* parent = nullptr);
  ~TFRelacionar() override;

  // The type page of a name the main window's menu gives ("TabSheetReceita", "TabSheetDeduz",
  // "TabSheetDespesa").
  static TipoRelacao tipoDaPagina(const QString& pagina);

  Relacionar& relacao() { return relacao_; }
  QLabel* lblTitulo;
  QPushButton* BitRelacionar;
  QPushButton* BntExportar;
  QPushButton* BntImportar;
  QPushButton* BntImprimir;
  // The opener's choice: whether automatic relating, export and import are offered at all.
  void setBotoes(bool visiveis);

  // The window's actions, as the buttons, keys and menus trigger them.
  void FormShow() override;
  void localizaConta();  // F2
  void BitRelacionarClick();
  void LimparaCampo1Click();
  void LimparTodosSIOPE1Click();
  void BntExportarClick();
  void BntImportarClick();
  void BntImprimirClick();
  void btnOKClick();
  void btncancelarClick();
  // The inner page (0 current exercise, 1 following) as a click on its tab changes it.
  void mudaPagina(int pagina);

  GradeDados* grade() const;           // the active page's grid
  GradeDados* grade(int pagina) const;
  QTabWidget* paginas() const;         // the inner pages of the type
  QString textoStatus() const;

 protected:
  void fechaComPergunta() override { btncancelarClick(); }
  void atualizaTela() override { atualiza(); }
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  void atualiza();

  Tdm& dm_;
  Relacionar relacao_;
  QTabWidget* PageControl1;
  QTabWidget* internas_[3];
  GradeDados* grades_[2] = {nullptr, nullptr};
  QLabel* lblStatus;
  bool botoes_ = true;
  bool mudando_ = false;
};
