#pragma once
#include <QDialog>
#include <array>
#include <functional>
#include <memory>

#include "data/StoppableWork.h"
#include "reports/RelatorioDespesa.h"
#include "reports/widgets/CampoPesquisa.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class Tdm;

// "COMPARATIVO DA DESPESA AUT./REALIZ.": the period, the entity scope, the filters and up to twelve
// groupings of the expense comparative report; "&Imprimir" builds it (TRelatorioDespesa) and shows the
// preview, from which the user prints or exports. The reserve flag read at show is written back on close.
class TfrmconsolidacaoDespesaCat1 : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmconsolidacaoDespesaCat1(Tdm& dm, QWidget* parent = nullptr);
  ~TfrmconsolidacaoDespesaCat1() override;

  // The window's choices as the report reads them.
  filtrodespesa::Opcoes opcoes() const;
  TRelatorioDespesa& relatorio() { return relatorio_; }

  // Event handlers, public so that tests drive them as a user would.
  void FormShow();
  void REntidadeClick();
  void editempresaExit2();
  void edgrupoExit();
  void EdindusoExit();
  void edfongrupoExit();
  void EdFonteSTNExit();
  void edVingrupoExit();
  void edVinCodigoExit();
  void CboAgrupaDropDown(int lista);
  void CboAgrupaChange(int lista);
  void btngrupoClick();
  void BtnImprimirClick();
  void BtnLayoutClick();

  QLineEdit *DATAINICIAL, *DATAFINAL;
  QButtonGroup* REntidade;
  QGroupBox *PAINELEMPRESA, *PAINELGRUPO;
  QLineEdit *editempresa, *edgrupo;
  QLabel *LABELEMPRESA, *LBLGRUPO;
  QLineEdit *edlocal, *EDFUNCIONAL, *edcategoria, *Edinduso, *edfongrupo, *EdFonteSTN, *edVingrupo, *edVinCodigo;
  QLabel *LGRUPO, *LCODIGO;
  QListWidget *ENS, *ckFonCodigo;
  QCheckBox *chprocessado, *ckReserva, *ckIntra, *ckCreche, *ckPreEscola, *chFicha, *chDestaque;
  QLineEdit* Edit1;
  std::array<QComboBox*, 12> CboAgrupa{};
  QPushButton *btngrupo, *btnClassifica, *BtnLayout, *BtnImprimir, *btncancel;
  QToolButton* btnLogImp;
  QLabel* LMENSAGEM;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void constroi();
  void LimpaCombo(int desde);
  void mostraLista(int lista, bool visivel);
  std::array<QLabel*, 12> numeros_{};
  // The lookup fields: their exits and search buttons.
  controlesfiltro::CampoPesquisa entidade_, grupo_, induso_, fonGrupo_, fonteStn_;
  controlesfiltro::CamposVinculo vinculo_;

  // "Cancela&r": stops the report being calculated; else closes the window.
  void cancela();

  Tdm& dm_;
  TRelatorioDespesa relatorio_;
  StoppableWork consultas_;  // the report's queries, off the window's thread
  bool mostrada_ = false;
  bool preenchendo_ = false;
};
