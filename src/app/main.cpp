// siope: the SIOPE file generator of the QUAX suite, started by the suite's main module with the name of
// the logged-in user.
#include <QStringList>
#include <cstdio>

#include "app/EncerramentoPorSinal.h"
#include "app/Programa.h"
#include "app/QtUserInterface.h"
#include "app/TfrmPrincipalSIOPE2018.h"
#include "app/TratamentoExcecao.h"
#include "platform/os/BoundedExit.h"
#include "platform/os/RuntimeFolder.h"
#include "platform/ui/UserInterface.h"

int main(int argc, char** argv) {
  {
    // --help and --version are answered on the terminal before the application exists: no window, no display.
    QStringList palavras;
    for (int i = 1; i < argc; ++i) palavras << QString::fromLocal8Bit(argv[i]);
    const principal::Argumentos pedido = principal::leArgumentos(palavras);
    if (pedido.ajuda || pedido.versao) {
      const QString texto = pedido.ajuda ? principal::textoDeAjuda() : QStringLiteral("siope " QUAX_VERSAO "\n");
      std::fputs(qUtf8Printable(texto), stdout);
      return 0;
    }
  }
  os::ensureRuntimeFolder();  // else Qt prints "XDG_RUNTIME_DIR not set" in English
  SiopeApplication app(argc, argv);
  app::encerraNosSinais();  // before the first box: the start-up error box must not hold a logout up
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
    return app::sinalDeEncerramento() ? 128 + app::sinalDeEncerramento() : 3;
  }
  if (app::sinalDeEncerramento()) return 128 + app::sinalDeEncerramento();
  if (!programa) return 1;  // the program ended at start-up; its message was shown

  programa->principal().showMaximized();
  const int status = app.exec();
  programa.reset();  // the windows go without their closing steps: nothing unsaved is written
  if (const int sinal = app::sinalDeEncerramento()) {
    os::endWithin(os::kGraceAfterInterruption, 128 + sinal);  // the libraries' teardown must not hold a stopped program
    return 128 + sinal;
  }
  return status;
}
