#pragma once
#include <QPointer>
#include <memory>

#include "platform/ui/UserInterface.h"

class QMessageBox;
class TfrmAguardeVista;

// The program's port: message boxes with the given title, icon, buttons and default button; the wait
// window; the windows the domain asks for by name.
class QtUserInterface : public ui::UserInterface {
 public:
  QtUserInterface();
  ~QtUserInterface() override;

  ui::Button showMessage(const ui::Message& message) override;
  void beginWait(const QString& text) override;
  void endWait() override;
  ui::WindowResult openWindow(const ui::WindowRequest& request) override;
  void processEvents() override;

  // The message box as it will be shown (not yet executed); the caller owns it.
  static QMessageBox* criaCaixa(const ui::Message& message);
  // The button of the box that `clicked` stands for.
  static ui::Button botao(int standardButton);
  // The answer of a box nobody can answer (the program is closing for a signal): the one that writes
  // nothing, its "No", "Cancel", "Abort" or "Ignore"; a notice without any of them, its default. Every
  // question of the program, asked or already open when the signal comes, gets this answer.
  static ui::Button semResposta(const ui::Message& message);

 private:
  std::unique_ptr<TfrmAguardeVista> aguarde_;
  int esperas_ = 0;
};
