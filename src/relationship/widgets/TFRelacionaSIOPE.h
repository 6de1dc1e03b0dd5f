#pragma once
#include <memory>

#include "relationship/widgets/JanelaRelacionamento.h"
#include "relationship/RelacionaSiope.h"

class GradeDados;
class QLabel;
class QPushButton;
class QStatusBar;
class TFCampos;
class Tdm;

// The expense-field relationship window: opened inside the main window from the menu, or modally by the
// generator's check (erro_366: only the records of sub-functions 366 to 368).
class TFRelacionaSIOPE : public JanelaRelacionamento {
  Q_OBJECT

 public:
  explicit TFRelacionaSIOPE(Tdm& dm, QWidget* parent = nullptr);
  ~TFRelacionaSIOPE() override;

  // The question the menu asks before opening the window (Yes/No, No preselected); true for Yes.
  static bool confirmaAbertura();

  RelacionaSiope& relacao() { return relacao_; }
  bool& erro_366() { return relacao_.erro_366; }
  // Whether the last save wrote everything (what the generator's check hears when the window closes).
  bool salvou() const { return salvou_; }

  // The window's actions, as the buttons, keys and menus trigger them.
  void FormShow() override;
  void CamposSiope();  // F2
  void btnSalvarClick();
  void btnFecharClick();
  void limpaCampo();
  void limpaTodos();
  void BntExportarClick();
  void BntImportarClick();

  GradeDados* grade() const { return DBGrid1; }
  QString textoStatus() const;

  // How the field list of F2 runs: modally by default; tests drive it and answer its result.
  using AoAbrirCampos = std::function<int(TFCampos&)>;
  void setAoAbrirCampos(AoAbrirCampos f) { aoAbrirCampos_ = std::move(f); }

 protected:
  void fechaComPergunta() override { btnFecharClick(); }
  void atualizaTela() override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  void atualizaInformacoes();

  Tdm& dm_;
  RelacionaSiope relacao_;
  GradeDados* DBGrid1;
  QLabel* lblNomeGrupo;
  QLabel* lblDescricao;
  QLabel* lblSubfuncao;
  QLabel* lblStatus;
  bool salvou_ = false;
  AoAbrirCampos aoAbrirCampos_;
};
