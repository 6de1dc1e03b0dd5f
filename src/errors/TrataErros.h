#pragma once
#include <QString>

// Explaining to the user, in Portuguese, why the database refused a row that a window was saving.
namespace erros {

// Shows every explanation that fits the server's text `mensagem`, one box after the other, or the general
// one when none fits. Two explanations read the current exercise database through a connection of their
// own (the shared one may be the one in trouble); a failure there only means that explanation is left out.
// A deadlock ends the program: after the boxes ProgramEnd is thrown, so the caller must undo its
// transaction on the way out (the windows hold it in a scope guard). Otherwise returns, and the caller
// decides what becomes of the refused row.
void TrataErroGravacao(const QString& mensagem);

// The name of the private connection, open only while an explanation reads the database.
inline const QString kConexaoPrivada = QStringLiteral("TrataErroGravacao");

}  // namespace erros

// The suite's routines call it by its own name.
using erros::TrataErroGravacao;
