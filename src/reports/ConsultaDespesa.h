#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/reportengine/Pipeline.h"

class Tdm;

// The data of the expense comparative report ("query2"): one row per entity, organisational and
// functional classification, economic category down to desdobro, source, link and ficha, read from the
// suite's DESPESA_NIVEL for the period; the names of every code looked up in their tables; the period's
// appropriation changes of each ficha; the accumulated commitment as a percentage of the current budget;
// and the amounts every layout prints (DOTACATUAL, APAGAR, SALDO, PROCESSADO, NPROCESSADO).
//
// The period is bound as two DATE parameters; `filtro` is the condition text built by the report's filter
// builder (" WHERE ..." or empty), in which every typed value has already been quoted or validated.
namespace consultadespesa {

// The report query, with "?" for the start and end dates.
QString textoRelatorio(const QString& filtro);
// Accumulated commitment over the current budget, times 100, per ficha ("?" for the two dates).
QString textoPercentual(const QString& filtro);
// Appropriation changes per ficha, desdobro and link in the period ("?" for the dates, in the order
// start, end, end).
QString textoAlteracoes();

// The statements abre runs, in its order, each with "?" for the start and end dates.
QStringList textos(const QString& filtro);

// Reads the three queries and returns the report data as the pipeline "query2", kept compact (see
// report::CompactRowSet): the rows stream from the database into it. DatabaseError on a failing statement.
std::shared_ptr<report::Pipeline> abre(Tdm& dm, const QDate& inicio, const QDate& fim, const QString& filtro);
}  // namespace consultadespesa
