#pragma once
#include <QDialog>
#include <exception>

// One level of the dimmed background: a borderless dark grey, partly transparent window over the
// desktop's work area, shown modally; once it shows, it shows the framed window modally on top of it.
class TFrmFundo : public QDialog {
  Q_OBJECT
 public:
  TFrmFundo(int nivel, QDialog* janela);
  ~TFrmFundo() override;

  int nivel() const { return nivel_; }
  int Tag = 0;  // copied from the framed window when it closes
  std::exception_ptr erro() const { return erro_; }  // what went wrong while the window showed

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void mostraJanela();
  int nivel_;
  QDialog* janela_;
  bool mostrou_ = false;
  std::exception_ptr erro_;
};

// Shows `janela` modally over the first free of five dimmed background levels. Returns the window's
// modal result, or 0 without showing it when all five levels are in use. A zero result frees the
// window; with any other result the window is left to the caller.
int MostraComFundo(QDialog* janela);

// How many background levels are showing now.
int niveisDeFundoEmUso();
