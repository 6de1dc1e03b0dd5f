/*
 * Returns the suite's credentials through fb::Credentials::fromEnvironment, from QUAX_DB_USUARIO
 * and QUAX_DB_SENHA, with a built-in default pair.
 */
#include "db/SuiteAccount.h"

namespace suite {

fb::Credentials account() {
  return fb::Credentials::fromEnvironment(QStringLiteral("QUAX_DB_USUARIO"), QStringLiteral("QUAX_DB_SENHA"),
                                          {QStringLiteral("BDFOGIT3"), QStringLiteral("mubo")});
}

}  // namespace suite
