#pragma once
#include <QString>
#include <QVariantList>

// The suite's print log (LOGIMPRESSAO), read only: the entries of this module ("QUAX8") printed by one
// window, newest first, narrowed by user, description and date. Typed texts are bound, never spliced
// into the SQL; dates must be real days.
namespace relatorios {

struct FiltroLog {
  QString usuario;    // edUser: part of the user name
  QString descricao;  // edDescr: part of the description
  QString de;         // mskD1, dd/mm/yyyy ("  /  /    " when empty)
  QString ate;        // mskD2
};

struct ConsultaLog {
  QString sql;
  QVariantList valores;
};

// The window's query for `origem` (a window name; empty: every origin) with the filter of "&Localizar".
// Both dates filled: between them, both included; only the first: that day; otherwise no date condition.
// AppError for a date that is not a real day.
ConsultaLog consultaLogImpressao(const QString& origem, const FiltroLog& filtro = {});

}  // namespace relatorios
