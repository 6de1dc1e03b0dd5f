#pragma once
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QToolButton;
class QVBoxLayout;
class Tdm;

// The main window: top band with the banner and "Sair", the side bar with "GERAR SIOPE", the menus,
// the status bar and the area in which one working window at a time is embedded.
class TfrmPrincipalSIOPE2018 : public QMainWindow {
  Q_OBJECT
 public:
  TfrmPrincipalSIOPE2018(Tdm& dm, const QString& usuario, QWidget* parent = nullptr);
  ~TfrmPrincipalSIOPE2018() override;

  // Creates a working window inside the main window (closing the one shown before) and returns it;
  // nullptr when the factory gives none.
  using Fabrica = std::function<QWidget*(QWidget* pai)>;
  QWidget* ABRE(const Fabrica& cria);
  QWidget* embutida() const { return embutida_; }

  // "Sair": closes the embedded window, or the program when none is shown.
  void Sair();
  // Closes `janela` when it is the embedded window; true when it was.
  bool fechaEmbutida(QObject* janela);
  // Lets the embedded window go without closing it (its data never opened); true when it was `janela`.
  bool descartaEmbutida(QWidget* janela);

  // The actions, for the tests and the screenshots.
  QAction* mnuVinculos;
  QAction* mnuRecursos;
  QAction* mnuEDInfantil;
  QAction* mnuReceita;
  QAction* mnuDeducao;
  QAction* mnuDespesa;
  QAction* mnuCamposDespesa;
  QAction* mnuComparativoDespesa;
  QAction* mnuComparativoReceita;
  QToolButton* btnGerarSiope;
  QToolButton* btnSair;
  QWidget* pcenter;
  QWidget* pnlLateral;
  std::array<QLabel*, 4> paineis{};

  void btnGerarSiopeClick();
  void mnuCamposDespesaClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormShow();
  void criaMenus();
  void criaFaixaSuperior(QVBoxLayout* layout);
  void criaStatus();
  void abreModal(const QString& janela, const QVariantMap& parametros = {});
  void abreRelacionar(const QString& titulo, const QString& pagina, bool botoes);
  void atualizaMenus();
  bool embutidaOcupada() const;

  Tdm& dm_;
  QWidget* area_ = nullptr;
  QVBoxLayout* areaLayout_ = nullptr;
  QPointer<QWidget> embutida_;
  QPointer<QWidget> fechando_;  // the embedded window while it closes
  bool mostrada_ = false;
};
