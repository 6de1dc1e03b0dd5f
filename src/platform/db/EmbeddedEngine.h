#pragma once
#include <QString>

// The embedded Firebird engine, as every program of the suite on one workstation must run it.
//
// By default the embedded engine opens a database file exclusively, so a second program on the same
// installation (the desktop program beside the command line, or another module of the suite) could not
// open it at all. In SuperClassic mode each process keeps its own page cache and the processes share the
// file through Firebird's lock manager (the same lock directory for all of them). The mode is a setting
// of the whole client library, not of one attachment, so it is given through the client's configuration:
// a root folder of our own (FIREBIRD, set before the library reads its configuration) that links to the
// installation's folders and files (intl/, plugins/, firebird.msg ...; the character-set module is
// copied, the engine does not load it through a link) and holds a firebird.conf that includes the
// installation's own and sets ServerMode.
namespace fb {

// Runs once per process, before the first attachment (fb::open and fb::createDatabase call it). Leaves
// an administrator's own FIREBIRD setting alone. Returns the configuration folder in use, empty when the
// library keeps its defaults (the folder could not be written, or FIREBIRD was already set).
QString prepareEmbeddedEngine();

// The text of the configuration written for the embedded engine: the installation's firebird.conf
// (when `systemConf` is not empty) and the shared mode.
QString embeddedConfiguration(const QString& systemConf);

// For a process that creates databases nobody else can have open yet and fills them (the demo
// installation, a test's fixtures): the engine's lock folder becomes a new one of the process's own
// (FIREBIRD_LOCK, in the temporary folder, named with the process id), removed when the process ends;
// the processes it starts inherit it. Folders left by processes that were killed are removed here.
//
// Creating (or dropping) a database makes Firebird 3's engine tell every other process of its lock
// folder that ever created or dropped one to reset its user-mapping cache, and wait for each answer with
// no time limit, holding a lock that every other creation waits for. A process that cannot answer -
// stopped, or gone without detaching while a live process got its process id - freezes every Firebird
// program of that folder (/tmp/firebird by default), and the waiting ones ignore signals. New files need
// no locks shared with anyone, so such a process leaves the shared folder alone. Must run before the
// first attachment of the process; returns the folder (empty when none could be made).
QString useLockFolderOfItsOwn();

}  // namespace fb
