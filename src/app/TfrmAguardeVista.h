#pragma once
#include <QWidget>

class QLabel;
class QProgressBar;

// The wait window shown during long work: a borderless money-green box centred on the screen with a
// picture, "Aguarde..." and a line the caller may set. While it shows, the mouse shows the wait cursor.
class TfrmAguardeVista : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmAguardeVista(QWidget* parent = nullptr);
  ~TfrmAguardeVista() override;

  static TfrmAguardeVista* frmAguardeVista();  // the living window, or nullptr

  QLabel* lblCaption;
  QLabel* Lmens1;
  QProgressBar* Progress;
  int Tag = 0;  // 99: the caller drives the progress bar

  // Shows the window with `linha` and lets it paint.
  void mostra(const QString& linha = {});

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  bool cursor_ = false;
};
