#pragma once
#include <QDialog>
#include <memory>
#include <optional>

#include "platform/reportengine/Document.h"

class QLabel;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace report {
class PageView;
}
namespace relatorios {
class GerenciadorLayout;
}

// The layout manager: the stored layouts of one report, with the selected one previewed over the
// window's current report data. Every button is an operation of GerenciadorLayout; this window shows the
// list, the preview and the file dialogs.
class TFRelatorio : public QDialog {
  Q_OBJECT

 public:
  explicit TFRelatorio(relatorios::GerenciadorLayout& gerenciador, QWidget* parent = nullptr);
  ~TFRelatorio() override;

  void PreencheRelatorios();
  // Selects the line of that row (as a click does) and previews its layout.
  void seleciona(int codigo);
  void seleciona(const QString& nome);  // the first line of that name
  void BtnIncluirClick();
  void BtnAlterarClick();
  void BtnExcluirClick();
  void RenomearClick();
  void CopiarClick();
  void SalvarEmArquivoClick();
  void CarregarDeArquivoClick();
  void BtnPadraoClick();
  void btnOriginalClick();
  void BtnOKClick();
  void zoom(int delta);

  QTreeWidget* lista() const { return lvRelatorios; }
  report::PageView* previa() const { return previa_; }
  QString status() const;

 private:
  void mostraPrevia();
  std::optional<int> codigoAtual() const;  // the key of the selected line
  bool selecionaAtual();                   // makes that row the store's current one
  void protegido(const std::function<void()>& acao);

  relatorios::GerenciadorLayout& gerenciador_;
  QTreeWidget* lvRelatorios;
  report::PageView* previa_;
  QPushButton* btnCancelar_;
  QStatusBar* status_;
  std::unique_ptr<report::Document> documento_;
  bool cancelar_ = false;
};
