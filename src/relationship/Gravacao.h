#pragma once
#include <QString>
#include <functional>

#include "errors/GravaAlteracoes.h"

// The relationship windows' side of a save: the question before closing with changes pending, and what
// a window says when a save was refused. The save itself is erros::gravaAlteracoes.
namespace relacionamento {

using erros::gravaAlteracoes;

// Before a window or page with pending changes closes: "Existem Dados Sem Gravar, Deseja Gravar Antes de
// Fechar?". No, or nothing pending: true (go on). Yes: `salva` runs and only a save that went through
// lets the caller go on, so nothing typed is lost to a refused save.
bool perguntaGravarPendentes(bool pendentes, const std::function<bool()>& salva);

// What a window says after a save in which some row was refused (each one was explained already).
inline const QString kFalhaGravacao = QStringLiteral(
    "Erro ao Gravar! Nenhuma alteração foi salva; as alterações continuam pendentes na tela.");

}  // namespace relacionamento
