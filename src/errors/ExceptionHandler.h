#pragma once
#include <QString>
#include <exception>
#include <functional>
#include <optional>

#include "platform/ui/UserInterface.h"

// The application's handler for every error that no window or data module handled itself: it tells the
// user in Portuguese what went wrong (and, for structure errors, what to do), reopens the shared
// connection when the server dropped it, and returns. It never ends the program by itself: a ProgramEnd
// that reaches it (its message already shown) comes back as Desfecho::EncerraPrograma for the caller.
namespace erros {

// The kinds of error the handler tells apart.
enum class TipoErro {
  ConjuntoDeDados,   // the data-set layer: unknown field, missing value, closed or empty data set, ranges
  Conversao,         // a text that is no valid number or date
  ViolacaoDeAcesso,  // invalid memory access: nothing is shown
  Outro,             // everything else, the database server's errors in particular
};

// An error as the handler reads it: its kind and its text in the wording the rules recognise.
struct ErroApp {
  TipoErro tipo = TipoErro::Outro;
  QString mensagem;
  // The database connection was lost, told in words of our own driver ("Error writing data to the
  // connection.", "connection shutdown"...): handled as "Unable to complete network request".
  bool conexaoPerdida = false;
  // The text is already our own explanation in Portuguese (another user holding a row the save waited
  // for): shown as it is, as a warning.
  bool explicado = false;
};

// True when a server text says the connection was lost (or Qt gave no text: the connection is not open).
bool conexaoPerdida(const QString& serverText);

// What the handler does about one error: at most one box, then perhaps the reconnect.
struct Tratamento {
  std::optional<ui::Message> caixa;
  bool reconecta = false;
};

// The rules alone, without showing anything.
Tratamento classifica(const ErroApp& erro);

// Our layers' errors in the handler's terms (see MAPEAMENTO.md). Not for OperationAborted and ProgramEnd,
// which the handler takes care of before (they show nothing).
ErroApp descreve(std::exception_ptr erro);

// What the program does after the handler returned.
enum class Desfecho { Continua, EncerraPrograma };

// Handles one error: shows its box and reconnects when it says so. An error raised while reconnecting is
// handled here again as a new error (without a second reconnect); ProgramEnd, whether handed in or raised
// while reconnecting, gives EncerraPrograma; OperationAborted shows nothing.
Desfecho trataExcecao(std::exception_ptr erro);
// The same for the exception being handled now (inside a catch block).
Desfecho trataExcecaoAtual();

// Creates the program's one handler; a second call keeps the first. True when this call created it.
bool instalaTratamentoDeExcecoes();
bool tratamentoInstalado();

// For the GUI's QApplication::notify override: delivers the event and hands any error that escapes it to
// the installed handler; `encerra` runs when the program must end (e.g. QCoreApplication::exit). Without
// an installed handler errors pass through untouched.
//   bool notify(QObject* o, QEvent* e) override {
//     return erros::protegeEvento([&] { return QApplication::notify(o, e); }, [] { QCoreApplication::exit(1); });
//   }
bool protegeEvento(const std::function<bool()>& entrega, const std::function<void()>& encerra);

// The suite vendor's download site named in the structure advice.
QString siteDownloads();
void setSiteDownloads(const QString& endereco);

}  // namespace erros
