/*
 * Declares the revenue comparative dialog. Its widgets and handlers are public, so callers and
 * tests can drive it as a user would, while comparativo_, consultas_ and the lookup fields stay
 * private.
 */
#pragma once
#include <QDialog>
#include <memory>

#include "data/StoppableWork.h"
#include "reports/ComparativoReceita.h"
#include "reports/widgets/CampoPesquisa.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QWidget;
class Tdm;

// "COMPARATIVO DA RECEITA PREVISTA/ARRECADADA": the choices of the revenue comparative; printing,
// layouts and the print log go through ComparativoReceita, TdmRelatorios and the ui port.
class TfrmconsolidacaocomparaReceita : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmconsolidacaocomparaReceita(Tdm& dm, QWidget* parent = nullptr);
  ~TfrmconsolidacaocomparaReceita() override;

  void FormShow();
  void REntidadeClick();
  void editempresaExit();
  void edgrupoExit();
  void EdFonteSTNExit();
  // The Imprimir button calls this with the default SaidaRelatorio; callers may pass another
  // output.
  void BtnImprimirClick(const relatorios::SaidaRelatorio& saida = {});
  void BtnLayoutClick();
  void btnLogImpClick();
  relatorios::EscolhasReceita escolhas() const;

  // comparativo_ is created in the constructor and never reset in the shown code, so this
  // reference stays valid for the dialog's life.
  relatorios::ComparativoReceita& comparativo() { return *comparativo_; }

  QLineEdit *DATAINICIAL, *DATAFINAL;
  QListWidget* lista;
  QRadioButton *rbConsolidado, *rbEntidade, *rbGrupo;
  QWidget *PAINELEMPRESA, *PAINELGRUPO;
  QLineEdit *editempresa, *edgrupo;
  QLabel *LABELEMPRESA, *LBLGRUPO;
  QLineEdit* edcategoria;
  QLineEdit *Edinduso, *edfongrupo, *EdFonteSTN, *edVingrupo, *edVinCodigo;
  QLabel *LGRUPO, *LCODIGO;
  QListWidget *ENS, *ckFonCodigo;
  QLineEdit* Edit1;
  QLabel* LMENSAGEM;
  QPushButton *BtnImprimir, *btncancel, *BtnLayout, *btnLogImp;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void protegido(const std::function<void()>& acao);
  Tdm& dm_;
  std::unique_ptr<relatorios::ComparativoReceita> comparativo_;
  StoppableWork consultas_;  // the report's query, off the window's thread
  // The masked text of edcategoria while it is blank, taken in FormShow after the mask is set.
  QString categoriaVazia_;
  controlesfiltro::CampoPesquisa entidade_, grupo_, fonteStn_;  // the lookup fields' exits
  // Set on the first showEvent, so FormShow runs only once.
  bool mostrado_ = false;
};
