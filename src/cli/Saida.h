#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// Exit statuses of the command line.
enum Status : int {
  Concluido = 0,   // the run reached its end
  Recusado = 1,    // a check refused the run (its message was printed)
  UsoErrado = 2,   // wrong usage, including an output name the output guard refuses
  ErroDeDados = 3  // a database or file error
  // 128 + signal number: interrupted by SIGINT (130) or SIGTERM (143)
};

// What a command says when a signal stopped it ("%1": SIGINT or SIGTERM).
extern const QString kGeracaoInterrompida;  // "Geração interrompida (%1)."

// Runs a command, turning the domain's outcomes into an exit status; errors not shown yet are printed
// (the system's words with their cause in Portuguese). A signal ends every command the same way: what
// it was doing is broken off (the statement the database runs, too), nothing is saved or put under its
// final name, `seInterrompido` is printed and the status is 128 + the signal's number. Another user
// holding rows a save waited for ends it with status 1 and who holds them. An output name the output
// guard refuses on the way (os::OutputRefused) is wrong usage.
int executa(const std::function<int()>& command, const QString& seInterrompido = kGeracaoInterrompida);

// The output guard on the names of the files a command is asked to write, before it opens or writes
// anything: the first refusal printed and UsoErrado, or Concluido when every name may be written.
int recusaSaidas(const QStringList& caminhos);

// Takes "--name VALUE" out of args; empty when absent. `ok` turns false when the value is missing: a word
// that begins with "--" is another option, never a value (a path or a name).
QString tiraOpcao(QStringList& args, const QString& nome, bool& ok);

// Whether the words ask for the usage: "--help" or "-h" among them.
bool pedeAjuda(const QStringList& args);

// The usage asked for: "Uso:" and the command's lines on the standard output; returns Concluido.
int mostraUso(const char* uso);

// Wrong usage: the reason, then the command's usage lines, on the error output; returns UsoErrado.
int usoErrado(const QString& porque, const char* uso);
