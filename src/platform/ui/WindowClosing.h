#pragma once
#include <QObject>
#include <functional>

// Closing a window the way the suite does: the main window registers how it closes the window embedded
// in it; any other window gets its own close. Nothing here knows widgets.
namespace ui {

using EmbeddedCloser = std::function<bool(QObject* window)>;  // true when it was the embedded one

void setEmbeddedCloser(EmbeddedCloser closer);
void FECHA_FORM(QObject* window);

}  // namespace ui
