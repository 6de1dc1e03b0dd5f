/*
 * Keeps the openers in one function-local hash. Registering a name again replaces its opener.
 * Opening an unknown name shows nothing and returns a default, unconfirmed WindowResult.
 */
#include "platform/ui/WindowRegistry.h"

#include <QHash>

namespace ui {
namespace {

QHash<QString, WindowOpener>& registry() {
  static QHash<QString, WindowOpener> windows;
  return windows;
}

}  // namespace

void registerWindow(const QString& name, WindowOpener opener) { registry().insert(name, std::move(opener)); }

bool hasWindow(const QString& name) { return registry().contains(name); }

WindowResult openRegisteredWindow(const WindowRequest& request) {
  const auto it = registry().constFind(request.name);
  if (it == registry().constEnd()) return {};
  return (*it)(request);
}

}  // namespace ui
