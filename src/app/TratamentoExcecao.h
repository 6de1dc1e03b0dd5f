#pragma once
#include <QApplication>
#include <QWidget>
#include <QString>
#include <exception>
#include <functional>

// What happens to an error that reaches the program without being handled where it occurred: a silent
// cancel stays silent, an end of the program closes it, anything else is shown to the user.
namespace app {

void trataExcecao(std::exception_ptr erro);

// The text shown for an error.
QString textoDoErro(std::exception_ptr erro);

// Runs `acao`; whatever escapes it goes to trataExcecao. True when `acao` ended normally.
bool protege(const std::function<void()>& acao);

// A window whose data could not be opened while it was being shown must not stay on the screen empty
// (it could not even save its way out): once the error has been reported, a modal window ends rejected,
// another top-level window hides, and the working window embedded in the main window is discarded by
// the main window (the hook below).
void fechaJanelaQueNaoAbriu(QWidget* janela);
// The main window's part: true when `janela` was its embedded working window and it let it go.
void setDescartaEmbutida(std::function<bool(QWidget* janela)> descarta);

}  // namespace app

// The application object: errors escaping an event handler reach app::trataExcecao instead of ending
// the program; a window whose showing failed goes away (app::fechaJanelaQueNaoAbriu).
class SiopeApplication : public QApplication {
 public:
  SiopeApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};
