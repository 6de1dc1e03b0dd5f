#pragma once
#include <QString>
#include <functional>

#include "platform/ui/UserInterface.h"

// Windows the domain asks for by name ("TfrmRecursos", "TFRelacionaSIOPE"...). Each window module
// registers how it opens itself modally; the GUI's port looks the name up. Nothing here knows widgets.
namespace ui {

using WindowOpener = std::function<WindowResult(const WindowRequest& request)>;

void registerWindow(const QString& name, WindowOpener opener);
bool hasWindow(const QString& name);
// Opens a registered window; an unknown name gives a not-confirmed result.
WindowResult openRegisteredWindow(const WindowRequest& request);

}  // namespace ui
