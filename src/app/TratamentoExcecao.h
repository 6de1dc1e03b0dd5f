#pragma once
#include <QApplication>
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

}  // namespace app

// The application object: errors escaping an event handler reach app::trataExcecao instead of ending
// the program.
class SiopeApplication : public QApplication {
 public:
  SiopeApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};
