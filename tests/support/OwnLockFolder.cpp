// Compiled into every test executable: the process, and the programs it starts, keep the embedded
// engine's locks in a folder of their own (see fb::useLockFolderOfItsOwn). Tests create databases all
// the time; in the folder the machine's Firebird programs share, each creation would wait for every one
// of them that ever created a database - other test processes, a developer's isql, the servers - and one
// that cannot answer would freeze them all. Runs before main, so before the first attachment.
#include "platform/db/EmbeddedEngine.h"

namespace {
const bool kOwnLockFolder = !fb::useLockFolderOfItsOwn().isEmpty();
}  // namespace
