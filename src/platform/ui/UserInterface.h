#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The ports through which the domain talks to a person: message boxes and questions, the wait window,
// and "open window X". The GUI implements them with widgets, the command line with the terminal, tests
// with a script. Nothing below the application includes a widget header.
namespace ui {

enum class Icon { None, Information, Warning, Error, Question };

enum Button : int {
  NoButton = 0,
  Ok = 1 << 0,
  Cancel = 1 << 1,
  Yes = 1 << 2,
  No = 1 << 3,
  Abort = 1 << 4,
  Retry = 1 << 5,
  Ignore = 1 << 6,
  All = 1 << 7,
};
using Buttons = int;

struct Message {
  QString text;
  QString title;
  Icon icon = Icon::Information;
  Buttons buttons = Ok;
  Button defaultButton = Ok;
};

// A window the domain asks to be shown modally, with the values it hands over; the answer says whether
// the user confirmed and what the window hands back.
struct WindowRequest {
  QString name;        // the window's class name, e.g. "TFCampos"
  QVariantMap params;  // what the caller sets before showing it
};
struct WindowResult {
  bool confirmed = false;
  QVariantMap values;
};

class UserInterface {
 public:
  virtual ~UserInterface() = default;
  virtual Button showMessage(const Message& message) = 0;
  virtual void beginWait(const QString& text) = 0;
  virtual void endWait() = 0;
  virtual WindowResult openWindow(const WindowRequest& request) = 0;
  // Lets the screen repaint between long steps; nothing on the command line.
  virtual void processEvents() {}
};

// The program-wide port; the console one until the application installs its own.
UserInterface& port();
void setPort(UserInterface* ui);  // nullptr restores the console port

// Keeps a port installed for a scope (tests, the command line).
class ScopedPort {
 public:
  explicit ScopedPort(UserInterface* ui);
  ~ScopedPort();
  ScopedPort(const ScopedPort&) = delete;
  ScopedPort& operator=(const ScopedPort&) = delete;

 private:
  UserInterface* previous_;
};

// Keeps a port for the calling thread only, for a scope: a worker thread installs one that hands its
// calls to the thread of the windows (PortaDaJanela). Other threads keep seeing the program-wide port.
class ScopedThreadPort {
 public:
  explicit ScopedThreadPort(UserInterface* ui);
  ~ScopedThreadPort();
  ScopedThreadPort(const ScopedThreadPort&) = delete;
  ScopedThreadPort& operator=(const ScopedThreadPort&) = delete;

 private:
  UserInterface* previous_;
};

// Shortcuts used all over the domain.
Button showMessage(const QString& text, const QString& title, Icon icon, Buttons buttons = Ok,
                   Button defaultButton = Ok);
bool ask(const QString& text, const QString& title = QStringLiteral("Atenção"), Button defaultButton = Yes);

// Terminal port: messages go to stderr; questions take the configured answer (No unless told otherwise);
// windows cannot be opened and count as not confirmed.
class ConsoleUserInterface : public UserInterface {
 public:
  bool answerYes = false;
  bool quiet = false;
  Button showMessage(const Message& message) override;
  void beginWait(const QString& text) override;
  void endWait() override {}
  WindowResult openWindow(const WindowRequest& request) override;
};

// Test port: records what was shown and answers from queues (then from the defaults).
class ScriptedUserInterface : public UserInterface {
 public:
  QList<Message> messages;
  QStringList waits;
  QList<WindowRequest> windows;
  QList<Button> answers;              // consumed in order by questions and messages
  QList<WindowResult> windowAnswers;  // consumed in order by openWindow
  Button defaultAnswer = No;

  Button showMessage(const Message& message) override;
  void beginWait(const QString& text) override { waits << text; }
  void endWait() override {}
  WindowResult openWindow(const WindowRequest& request) override;
  QStringList texts() const;
};

}  // namespace ui
