#pragma once
#include <QString>

// The system's own words (the database engine, Qt, the file system, our data-set layer), which come in
// English, put before the user with their cause in Portuguese; the system's words follow as detail. The
// suite's message rules (TrataErros, ExceptionHandler) keep matching the system's words: only the text
// shown goes through here. See MAPEAMENTO.md for the table.
namespace erros {

// The Portuguese cause of a system text, empty when no rule knows it.
QString causa(const QString& textoDoSistema);

// "<cause> (mensagem do sistema: <text>)", or the text as it is when no rule knows it (or it is
// already an explanation of ours).
QString explica(const QString& textoDoSistema);

}  // namespace erros
