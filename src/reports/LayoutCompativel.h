#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/reportengine/Report.h"

// Whether a layout fits the report it is meant for: a valid template may still lack a group, band or
// component that the report's program adjusts before printing (Report::layoutRequirements). Such a
// layout is refused where it would enter the store and is never printed with.
namespace relatorios {

// What `relatorio`'s program needs that `candidato` lacks; empty when it fits.
QStringList faltasNoLayout(const report::Report& relatorio, const report::Report& candidato);
// The same for a template, read aside (TemplateError when it is no template).
QStringList faltasNoLayout(const report::Report& relatorio, const QByteArray& layout);
// Loads a stored or imported layout into the program's report. The report keeps its own name: the store
// finds the layouts of a report by that name, whatever name the template carries.
void carregaLayout(report::Report& relatorio, const QByteArray& layout);
// "o grupo X, o rótulo Y" for a message.
QString listaFaltas(const QStringList& faltas);

// Before a print: a layout the report cannot print with (one the layout manager loaded into it for its
// preview) gives way to the built-in one, rebuilt by `montaOriginal`, and the user is told what it
// lacked, after the layout-restore advice the report windows give. True when it was replaced.
bool trocaLayoutQueNaoServe(report::Report& relatorio, const std::function<void(report::Report&)>& montaOriginal);

}  // namespace relatorios
