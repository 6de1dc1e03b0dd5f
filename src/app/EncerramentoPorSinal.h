#pragma once

// SIGTERM (a logout, a service being stopped) and SIGINT (Ctrl+C in the terminal that started the
// program) close the desktop program as if the user had closed it, without waiting for anybody: no
// question is asked and nothing unsaved is written (every question takes its "No"), the boxes and modal
// windows that are open go away without their own closing steps, a run in progress ends as interrupted,
// and the program ends with the shell's status for the signal (130 SIGINT, 143 SIGTERM).
namespace app {

// Takes the signals (back from the embedded database engine, too); once the application object exists.
void encerraNosSinais();

// The signal the program is closing for; 0 while it is not.
int sinalDeEncerramento();

// Throws os::Interrupted when the program is closing for a signal: the steps of a long piece of work
// call it where they let the screen repaint.
void interrompeSeEncerrando();

}  // namespace app
