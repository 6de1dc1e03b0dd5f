// siope: the SIOPE file generator of the QUAX suite, started by the suite's main module with the name of
// the logged-in user.
#include <cstdio>

#include "app/Programa.h"
#include "app/QtUserInterface.h"
#include "app/TfrmPrincipalSIOPE2018.h"
#include "app/Traducoes.h"
#include "app/TratamentoExcecao.h"
#include "platform/ui/UserInterface.h"

int main(int argc, char** argv) {
  SiopeApplication app(argc, argv);
  traducoes::instala(app);
  QtUserInterface janelas;
  ui::ScopedPort port(&janelas);

  const principal::Argumentos argumentos = principal::leArgumentos(app.arguments().mid(1));
  if (!argumentos.erro.isEmpty()) {
    std::fprintf(stderr, "%s\n%s\n", qUtf8Printable(argumentos.erro), qUtf8Printable(principal::kUso));
    return 2;
  }

  std::unique_ptr<Programa> programa;
  try {
    programa = Programa::inicia(argumentos);
  } catch (...) {
    app::trataExcecao(std::current_exception());
    return 3;
  }
  if (!programa) return 1;  // the program ended at start-up; its message was shown

  programa->principal().showMaximized();
  const int status = app.exec();
  programa.reset();
  return status;
}
