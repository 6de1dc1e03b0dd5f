#pragma once
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/reportengine/Report.h"

// The built-in layout of the expense comparative report ("Relatorio"): landscape Letter, a page header
// with the entity, title, period and the ruled column heading, twelve group levels (ppGroup21 ..
// ppGroup32) whose 4 mm headers carry the group's caption, code, name and nine totals computed ahead,
// the ficha level ppGroup33, no detail lines, the grand totals in the summary and the entity's footer
// text. Everything a print adjusts is reached by these names:
//   groups   ppGroup21 .. ppGroup33
//   cells    DESC0..DESC11 (caption), COD0..COD11 (code), NOME0..NOME11 (name), Ret01..Ret12 (background)
//   heading  TIT, PERI, ppLabel2 (entity group), LBLCONC ("CONSOLIDADO"), PPROCESSADO, PSALDO, PNPPROCESSADO
//   entity   NOME_ENTIDADE, ENDERECO_ENTIDADE, CNPJ_ENTIDADE, LOGO
namespace layoutdespesa {

inline const QString kFormatoValor = QStringLiteral("#,0.00;-#,0.00");
inline const QString kTituloPadrao = QStringLiteral("COMPARATIVO DA DESPESA AUTORIZADA/REALIZADA");

// The nine amount columns, left to right.
const QStringList& colunasValor();

// Name of group level i (0 .. 12).
QString grupo(int i);

// The built-in layout; its layoutRequirements is `faltas`.
std::unique_ptr<report::Report> Relatorio();

// What a layout of this report lacks for a print: the thirteen groups, and on each of the twelve levels
// the caption label, the code and name fields and the background. Empty when it fits.
QStringList faltas(const report::Report& candidato);

}  // namespace layoutdespesa
