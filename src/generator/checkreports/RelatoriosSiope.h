#pragma once
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/reportengine/Report.h"

class ClientDataSet;

// The generator's reports, built on the banded report engine: the lists of revenue and expenses SIOPE
// will not import automatically, and the check reports of what a run has just exported. Each report is
// a layout whose parts have names (the captions a run changes are set through them), fed by the client
// data set the generator hands over and printed in the order the run reads it.
//
// All four are landscape A4 with a page footer (print date and "Página n de m"); every amount uses the
// picture "#,0.00;-#,0.00", so deductions print negative. Group headers carry the sums of their own group,
// computed ahead of the rows.
namespace relatorios {

inline const QString kFormatoValor = QStringLiteral("#,0.00;-#,0.00");

// Names of the report parts a caller reaches.
inline const QString kLegendaValor = QStringLiteral("lblValor");  // lblValor1.. value captions
inline const QString kLegendaAno = QStringLiteral("lblAno");      // lblAno1..lblAno5 year captions

// ---- Layouts (no data): what a caller adjusts by name before handing data over.

// "Lista das Receitas que Não Foram Importadas para o SIOPE": page header with the title, "Prefeitura
// Municipal de Modelandia", the captions "Código da Receita", "Descrição da Receita" and lblValor1..3;
// group on GRUPO whose framed header shows GRUPO, NOME_GRUPO and the group's sums of VALOR1..3.
std::unique_ptr<report::Report> layoutReceitasNaoImportadas();

// "Lista das Despesas que Não Foram Importadas para o SIOPE": captions "Código da Despesa", "Descrição
// da Receita" and five value captions (lblValor1..5) over their years (lblAno1..5); an outer group on
// NOME_GRUPO without bands and an inner group on GRUPO whose framed header shows GRUPO, NOME_GRUPO and
// the group's sums of VALOR1..5.
std::unique_ptr<report::Report> layoutDespesasNaoImportadas();

// "RECEITA": captions "Codigo", "Descrição" and lblValor1..3; group on GRUPO with a framed header
// (GRUPO, NOME_GRUPO) and a footer with "Total" and the group's sums above a rule.
std::unique_ptr<report::Report> layoutConferenciaReceita();

// "DESPESA": captions "Codigo", "Descrição da Despesa" and the five value captions over their years
// (lblAno1..5); group on PLANILHA whose framed header shows SUBFUNCAO "do" NOME_PLANILHA (the first row's
// sub-function) and a footer with "Total" and the group's sums above a rule.
std::unique_ptr<report::Report> layoutConferenciaDespesa();

// Sets the captions lblValor1.., or lblAno1.., from the texts given, in order. AppError when the
// report has fewer such captions than texts.
void defineLegendas(report::Report& relatorio, const QString& prefixo, const QStringList& textos);

// ---- The reports with their data. The data set must outlive the report; rows print in the order
// named for each report whatever the set's own order.

// Unrelated revenue (REC_NAO_CSV_SIOPE.XML) in CODIGO order; `legendas` are the three value captions.
std::unique_ptr<report::Report> receitasNaoImportadas(const ClientDataSet& dados, const QStringList& legendas);
// Unrelated expenses (DEP_NAO_CSV_SIOPE.XML) in PLANILHA, SUBFUNCAO, CODIGO order; `anos` the five years.
std::unique_ptr<report::Report> despesasNaoImportadas(const ClientDataSet& dados, const QStringList& anos);
// The revenue report table (IMPORTAR_RECEITA_SIOPE_RELATORIO.XML) in CODIGO order.
std::unique_ptr<report::Report> conferenciaReceita(const ClientDataSet& dados, const QStringList& legendas);
// The expense work document (IMPORTAR_DESPESA_SIOPE.XML) in PLANILHA, SUBFUNCAO, CODIGO order.
std::unique_ptr<report::Report> conferenciaDespesa(const ClientDataSet& dados, const QStringList& anos);

}  // namespace relatorios
