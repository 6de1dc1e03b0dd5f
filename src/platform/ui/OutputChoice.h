#pragma once
#include <QString>
#include <functional>

// The name of a file the person asks the program to write, chosen in a save dialog until the output
// guard (platform/os/OutputGuard.h) accepts it.
namespace ui {

// Shows `dialog` (handed the name chosen before, `proposed` the first time) until it returns a name the
// output guard accepts, or nothing (cancelled). A refused name is explained in a warning box ("Atenção")
// and the dialog is shown again. `finalName` makes the file's name of the chosen one (an extension added)
// before the guard looks at it. Returns the file's name; empty when the person cancelled.
QString chooseOutputFile(const std::function<QString(const QString& previous)>& dialog, const QString& proposed = {},
                         const std::function<QString(const QString& chosen)>& finalName = {});

}  // namespace ui
