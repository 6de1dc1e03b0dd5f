/*
 * Ignores null. The registered closer gets the first try at the window; otherwise close is invoked
 * by name through the meta-object system.
 */
#include "platform/ui/WindowClosing.h"

#include <QMetaObject>

namespace ui {
namespace {
EmbeddedCloser g_closer;
}

void setEmbeddedCloser(EmbeddedCloser closer) { g_closer = std::move(closer); }

void FECHA_FORM(QObject* window) {
  if (!window) return;
  if (g_closer && g_closer(window)) return;
  QMetaObject::invokeMethod(window, "close");
}

}  // namespace ui
