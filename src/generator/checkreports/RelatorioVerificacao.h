#pragma once
#include <QList>
#include <QString>
#include <memory>

#include "platform/reportengine/Report.h"

class ClientDataSet;
struct Blocker;

// The report of the pre-flight check: portrait A4, the title "Verificação da Geração do SIOPE" over the
// choices checked and how many blockers were found (lblResumo); one group per blocker whose header,
// under a rule, holds its number and message and what to do, then one line per record involved.
namespace relatorios {

// The blockers as the report's rows: ORDEM, PENDENCIA ("n. message"), CORRECAO, REGISTRO (one row per
// record; one row with an empty REGISTRO for a blocker without records); the warnings after them, each
// message beginning "Aviso n.".
void dadosDaVerificacao(const QList<Blocker>& pendencias, ClientDataSet& dados,
                        const QList<Blocker>& avisos = {});

// `escolhas` describes what was checked ("6º Bimestre ..., receitas e despesas"); the data set must
// outlive the report.
std::unique_ptr<report::Report> relatorioVerificacao(const ClientDataSet& dados, const QString& escolhas,
                                                     const QString& resumo);

}  // namespace relatorios
