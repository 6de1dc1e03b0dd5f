#pragma once
#include <QStringList>
#include <functional>
#include <vector>

#include "platform/reportengine/Document.h"
#include "platform/reportengine/Pipeline.h"
#include "platform/reportengine/Report.h"

namespace report {

// The order in which the pipeline's rows print: stably sorted by the fields, each ascending, nulls first;
// numbers compare as numbers, texts by their characters. AppError for a field the pipeline lacks
// (unless it has no rows).
std::vector<int> sortRows(const Pipeline& pipeline, const QStringList& fields);

// Lays the report out in two passes over its sorted rows: the first computes every total ahead (so a
// group header prints the total of its own group, restarting at each break of that group), the second
// breaks groups and pages and positions every printed item. Page counts are filled in at the end.
// AppError when the sort or a group names a field the data pipeline lacks, or when text must be measured
// without a QGuiApplication.
//
// The optional progress is told, before each new page, how many pages are done; answering false stops
// the layout with OperationAborted (a preview being generated is cancelled).
using LayoutProgress = std::function<bool(int pagesDone)>;
Document layout(const Report& report, const LayoutProgress& progress = {});

}  // namespace report
