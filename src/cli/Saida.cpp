#include "cli/Saida.h"

#include <cstdio>

#include "errors/Explicacao.h"
#include "platform/core/Outcomes.h"
#include "platform/db/DbError.h"
#include "platform/db/WriteTransaction.h"
#include "platform/os/BoundedExit.h"
#include "platform/os/InterruptSignals.h"
#include "platform/os/OutputGuard.h"

namespace {

int interrompido(int signalNumber, const QString& trabalho) {
  const char* nome = signalNumber == SIGINT ? "SIGINT" : "SIGTERM";
  std::fprintf(stderr, "%s\n", qUtf8Printable(QString(trabalho).arg(QString::fromLatin1(nome))));
  // The work is broken off and its connections closed by now; what is left is the way out, which a client
  // library waiting on a server must not hold up.
  os::endWithin(os::kGraceAfterInterruption, 128 + signalNumber);
  return 128 + signalNumber;
}

// A message of the windows' kind on a terminal: its line breaks as the terminal's.
QString paraTerminal(QString texto) { return texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n'); }

}  // namespace

const QString kGeracaoInterrompida = QStringLiteral("Geração interrompida (%1).");

int executa(const std::function<int()>& command, const QString& seInterrompido) {
  try {
    const int status = command();
    // A command that did not reach its end because of a signal it never looked at ends as interrupted;
    // one that reached its end (the file in place) is done, whenever the signal came.
    if (const int signalNumber = os::InterruptSignals::requested(); signalNumber && status != Concluido)
      return interrompido(signalNumber, seInterrompido);
    return status;
  } catch (const os::Interrupted& e) {
    return interrompido(e.signalNumber(), seInterrompido);
  } catch (const ProgramEnd&) {
    return ErroDeDados;  // its message was shown already
  } catch (const OperationAborted&) {
    return Recusado;
  } catch (const os::OutputRefused& e) {
    std::fprintf(stderr, "%s\n", qUtf8Printable(e.message()));
    return UsoErrado;
  } catch (const fb::LockConflict& e) {
    std::fprintf(stderr, "%s\n", qUtf8Printable(paraTerminal(e.message())));  // who holds the rows
    return Recusado;
  } catch (const DatabaseError& e) {
    std::fprintf(stderr, "Erro na Base de Dados: %s\n", qUtf8Printable(erros::explica(e.serverText())));
    return ErroDeDados;
  } catch (const AppError& e) {
    std::fprintf(stderr, "Erro: %s\n", qUtf8Printable(paraTerminal(erros::explica(e.message()))));
    return ErroDeDados;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Erro: %s\n", qUtf8Printable(erros::explica(QString::fromLocal8Bit(e.what()))));
    return ErroDeDados;
  }
}

int recusaSaidas(const QStringList& caminhos) {
  for (const QString& caminho : caminhos)
    if (const QString recusa = os::outputRefusal(caminho); !recusa.isEmpty()) {
      std::fprintf(stderr, "%s\n", qUtf8Printable(recusa));
      return UsoErrado;
    }
  return Concluido;
}

QString tiraOpcao(QStringList& args, const QString& nome, bool& ok) {
  const qsizetype at = args.indexOf(nome);
  if (at < 0) return {};
  if (at + 1 >= args.size() || args.at(at + 1).startsWith(QLatin1String("--"))) {
    ok = false;
    return {};
  }
  const QString valor = args.at(at + 1);
  args.remove(at, 2);
  return valor;
}

bool pedeAjuda(const QStringList& args) {
  return args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"));
}

int mostraUso(const char* uso) {
  std::fprintf(stdout, "Uso:\n%s", uso);
  std::fflush(stdout);
  return Concluido;
}

int usoErrado(const QString& porque, const char* uso) {
  std::fprintf(stderr, "%s\nUso:\n%s", qUtf8Printable(porque), uso);
  return UsoErrado;
}
