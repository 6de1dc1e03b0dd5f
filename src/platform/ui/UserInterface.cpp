/*
 * Chooses which UserInterface answers the domain's calls, and implements the console and scripted
 * ports. port() prefers the calling thread's port, then the program-wide one, then a console port
 * built on first use. Each scoped class saves the slot it replaces and restores it on destruction,
 * so nested scopes must end in reverse order of creation. The free showMessage and ask resolve
 * port() anew on every call.
 */
#include "platform/ui/UserInterface.h"

#include <cstdio>

namespace ui {
namespace {

ConsoleUserInterface& consolePort() {
  static ConsoleUserInterface console;
  return console;
}
UserInterface* g_port = nullptr;

const char* iconWord(Icon icon) {
  switch (icon) {
    case Icon::Error: return "ERRO";
    case Icon::Warning: return "AVISO";
    case Icon::Question: return "PERGUNTA";
    case Icon::Information: return "INFO";
    case Icon::None: break;
  }
  return "";
}

}  // namespace

static thread_local UserInterface* t_port = nullptr;  // the calling thread's own port, when it has one

UserInterface& port() { return t_port ? *t_port : g_port ? *g_port : consolePort(); }
void setPort(UserInterface* ui) { g_port = ui; }

ScopedPort::ScopedPort(UserInterface* ui) : previous_(g_port) { g_port = ui; }
ScopedPort::~ScopedPort() { g_port = previous_; }

ScopedThreadPort::ScopedThreadPort(UserInterface* ui) : previous_(t_port) { t_port = ui; }
ScopedThreadPort::~ScopedThreadPort() { t_port = previous_; }

Button showMessage(const QString& text, const QString& title, Icon icon, Buttons buttons, Button defaultButton) {
  return port().showMessage(Message{text, title, icon, buttons, defaultButton});
}

bool ask(const QString& text, const QString& title, Button defaultButton) {
  return showMessage(text, title, Icon::Question, Yes | No, defaultButton) == Yes;
}

Button ConsoleUserInterface::showMessage(const Message& message) {
  if (!quiet) {
    const QString body = QString(message.text).replace("\r\n", "\n");
    std::fprintf(stderr, "[%s] %s: %s\n", iconWord(message.icon), qUtf8Printable(message.title),
                 qUtf8Printable(body));
  }
  // A box offering Yes is treated as a question. The console answers from answerYes without
  // reading the terminal, so ask() with Yes|No gets No by default. Otherwise the answer is Ok when
  // offered, else the message's default button.
  if (message.buttons & Yes) {
    const Button answer = answerYes ? Yes : No;
    if (!quiet) std::fprintf(stderr, "  -> %s\n", answer == Yes ? "Sim" : "Não");
    return answer;
  }
  return (message.buttons & Ok) ? Ok : message.defaultButton;
}

void ConsoleUserInterface::beginWait(const QString& text) {
  if (!quiet) std::fprintf(stderr, "%s\n", qUtf8Printable(text));
}

WindowResult ConsoleUserInterface::openWindow(const WindowRequest& request) {
  if (!quiet) std::fprintf(stderr, "(janela %s não disponível na linha de comando)\n", qUtf8Printable(request.name));
  return {};
}

Button ScriptedUserInterface::showMessage(const Message& message) {
  messages << message;
  // Queued answers are consumed by any message, question or not, before the defaults apply. A
  // defaultAnswer other than Yes answers No.
  if (!answers.isEmpty()) return answers.takeFirst();
  if (message.buttons & Yes) return defaultAnswer == Yes ? Yes : No;
  return (message.buttons & Ok) ? Ok : message.defaultButton;
}

WindowResult ScriptedUserInterface::openWindow(const WindowRequest& request) {
  windows << request;
  return windowAnswers.isEmpty() ? WindowResult{} : windowAnswers.takeFirst();
}

QStringList ScriptedUserInterface::texts() const {
  QStringList out;
  for (const Message& m : messages) out << m.text;
  return out;
}

}  // namespace ui
