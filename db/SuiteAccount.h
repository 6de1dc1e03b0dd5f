#pragma once
#include "platform/db/Firebird.h"

namespace suite {

// The suite's database account: QUAX_DB_USUARIO and QUAX_DB_SENHA where they are set, the suite's own
// user and password where not. Never logged or shown.
fb::Credentials account();

}  // namespace suite
