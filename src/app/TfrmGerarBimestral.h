#pragma once
#include <QWidget>
#include <functional>
#include <memory>

#include "app/GenerationRun.h"
#include "generator/TTela.h"
#include "generator/PreflightCheck.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QTreeWidget;
class RelatoriosGeracao;
class Tdm;
class TdmGeradorBimestral;

// The generation window "SIOPE - BIMESTRAL": the bimester, the file, the entity and the kinds of figures
// to export; the run itself is the generator's, which sees the window only as a TTela.
class TfrmGerarBimestral : public QWidget, public TTela {
  Q_OBJECT
 public:
  TfrmGerarBimestral(Tdm& dm, QWidget* parent = nullptr);
  ~TfrmGerarBimestral() override;

  static QStringList itensReferencia();
  static const QString kEscolhaOMes;

  QComboBox* cboReferencia;
  QLineEdit* edCaminho;
  QToolButton* btnAbrir;
  QLineEdit* edEmpresa;
  QToolButton* btnEntidade;
  QLabel* lblNome;
  QCheckBox* chReceitas;
  QCheckBox* chDespesas;
  QCheckBox* chImprimir;
  QTreeWidget* lstStatus;
  QLabel* lblStatus;
  QProgressBar* GParte;
  QProgressBar* GTodos;
  QPushButton* btnGeraArq;
  QPushButton* btnVerificar;
  QPushButton* btnCancelar;  // stops the run in progress
  QPushButton* btnVisualizar;
  QPlainTextEdit* Memo1;

  TdmGeradorBimestral& gerador() { return *_dmGerador; }

  // Where the check reports of "Imprimir Relatórios" are shown: the program installs the screen preview
  // once the reports exist; without it the run makes its offers but shows no report.
  using FabricaRelatorios = std::function<std::unique_ptr<RelatoriosGeracao>()>;
  static void setFabricaRelatorios(FabricaRelatorios fabrica);
  int ilst = -1;  // the status row being written

  // How the save dialog is asked for a file name (tests answer it themselves): the current path in,
  // the chosen path out (empty: cancelled).
  std::function<QString(const QString& atual)> escolheArquivo;

  // The run works off the window's thread; the window repaints and its gauges move meanwhile, and the
  // inputs stay locked until the run ends. Returns when it has ended.
  void btnGeraArqClick();
  // "Cancelar": the run in progress stops at its next step; its unfinished file goes, the previous file
  // of that name stays as it was, and the installation is free again.
  void btnCancelarClick();
  // Tests: what the run's worker does when a status row starts.
  void setRunHook(GenerationRun::Hook gancho) { runHook_ = std::move(gancho); }
  // Every blocker of a run with the window's choices, in the report preview; writes nothing.
  void btnVerificarClick();
  const QList<Blocker>& ultimaVerificacao() const { return ultimaVerificacao_; }
  void btnAbrirClick();
  void btnEntidadeClick();
  void chImprimirClick();
  void edEmpresaExit();
  bool ocupado() const { return ocupado_; }

  // TTela
  QString PEGA_TEXTO(const QString& controle) const override;
  int PEGA_INDEX(const QString& controle) const override;
  bool MARCADO(const QString& controle) const override;
  void TEXTO(const QString& controle, const QString& texto) override;
  void FOCO(const QString& controle) override;
  int statusAdiciona(const QString& caption, int imagem) override;
  void statusImagem(int linha, int imagem) override;
  void statusConclui(int linha, int ocorrencia, const QString& data) override;
  void gauge(Gauge qual, int posicao, int maximo) override;
  void processaEventos() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();
  void travaEntradas(bool travar);
  QString dialogoSalvar(const QString& atual);

  Tdm& dm_;
  std::unique_ptr<RelatoriosGeracao> reports_;
  std::unique_ptr<TdmGeradorBimestral> _dmGerador;
  bool mostrado_ = false;
  bool ocupado_ = false;
  QList<Blocker> ultimaVerificacao_;
  QList<Blocker> ultimosAvisos_;
  GenerationRun::Hook runHook_;
  GenerationRun* run_ = nullptr;  // the run in progress
  QString focoPendente_;  // asked for while the inputs were locked: given once they are free
};
