#pragma once
#include <QDialog>
#include <functional>

#include "relationship/widgets/BarraRelacionamento.h"

// What the two relationship windows (TFRelacionar, TFRelacionaSIOPE) do alike: their first showing
// reads the relationship, closing goes through the window's own check of pending changes (Esc and the
// title bar too), and relationship files are exported through the output guard and imported from an
// existing file. Each window says how it shows, checks a close and refreshes after a change.
class JanelaRelacionamento : public QDialog {
  Q_OBJECT

 public:
  using QDialog::QDialog;

  // The file dialogs (tests answer them): the chosen name, empty when cancelled.
  using EscolheArquivo = std::function<QString(bool salvar)>;
  void setEscolheArquivo(EscolheArquivo f) { escolheArquivo_ = std::move(f); }

  virtual void FormShow() = 0;

 protected:
  // The window's "&Fechar": asks about pending changes, then closes through fecha().
  virtual void fechaComPergunta() = 0;
  // Shows the relationship again after a change.
  virtual void atualizaTela() = 0;

  // Closes with `fechar`; the dialog's reject it reaches closes at once.
  void fecha(const std::function<void()>& fechar) { fechamento_.fecha(fechar); }
  // Asks for a file the output guard accepts (again while it refuses one) and exports to it.
  void exportaArquivo(const std::function<void(const QString& arquivo)>& exporta);
  // Asks for an existing file and imports it.
  void importaArquivo(const std::function<void(const QString& arquivo)>& importa);

  void showEvent(QShowEvent* event) override;
  void reject() override;

 private:
  QString escolheArquivo(bool salvar);

  bool mostrado_ = false;
  barra_relacionamento::Fechamento fechamento_;
  EscolheArquivo escolheArquivo_;
};
