#pragma once
#include <span>

#include "DemoCatalog.h"

namespace suite::demo {

// The names of the demo municipality's budget classification, one table of the exercise database each:
// powers, bodies and units, functions and sub-functions, programmes and actions, the expense nature's
// parts, the resource source groups and the STN sources, and the earmarks.
struct Classification {
  std::span<const Named> poderes, orgaos, unidades, funcoes, subfuncoes, programas, projetosAtividades, categorias,
      grupos, modalidades, elementos, fontesGrupo, fontesStn, vinculosGrupo, vinculos;
};

const Classification& classification();

}  // namespace suite::demo
