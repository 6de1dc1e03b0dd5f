/*
 * Loops the save dialog until the output guard accepts a name. Each refusal shows a warning and
 * reopens the dialog on the name just chosen, not on the one finalName produced. An empty choice
 * cancels and returns empty.
 */
#include "platform/ui/OutputChoice.h"

#include "platform/os/OutputGuard.h"
#include "platform/ui/UserInterface.h"

namespace ui {

QString chooseOutputFile(const std::function<QString(const QString& previous)>& dialog, const QString& proposed,
                         const std::function<QString(const QString& chosen)>& finalName) {
  QString previous = proposed;
  for (;;) {
    const QString chosen = dialog(previous);
    if (chosen.isEmpty()) return {};
    const QString name = finalName ? finalName(chosen) : chosen;
    const QString refusal = os::outputRefusal(name);
    if (refusal.isEmpty()) return name;
    showMessage(refusal, QStringLiteral("Atenção"), Icon::Warning);
    previous = chosen;
  }
}

}  // namespace ui
