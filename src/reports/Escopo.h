#pragma once

// Whose figures a comparative report covers: the whole municipality, one entity or one entity group
// ("REntidade" in both report windows).
namespace relatorios {

enum class Escopo { Consolidado, Entidade, Grupo };

}  // namespace relatorios
