#pragma once
#include <QString>

namespace os {

// Qt's graphical platforms want a private runtime folder (XDG_RUNTIME_DIR, owned by the user, mode 0700)
// and print "QStandardPaths: XDG_RUNTIME_DIR not set ..." in English to the user's terminal when the session
// gives none (a service, su, cron, a remote shell). Before the application object exists, this gives the
// program one of its own when the session's is missing or unusable: a folder of the user's own under the
// temporary folder. Returns the folder in use (empty when none could be made; Qt then says so itself).
QString ensureRuntimeFolder();

}  // namespace os
