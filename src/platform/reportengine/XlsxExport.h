#pragma once
#include <QString>

#include "platform/reportengine/Document.h"

namespace report {

struct XlsxOptions {
  QString sheetName = QStringLiteral("Relatorio");
  QString title;
  QString author;
  QString application;   // kept as the custom document property "Application"
  bool pageBandsOnce = true;  // the page header of the first page only, no page footers
};

// One sheet, one row per printed line, each text in the column of its position on the page; amounts
// are numbers with the field's display format. os::OutputRefused when the output guard refuses the name;
// the file is replaced only when complete (AppError otherwise).
void writeXlsx(const Document& document, const QString& path, const XlsxOptions& options);

// The spreadsheet number format for a display picture ("#,0.00;-#,0.00" stays as it is; text in single
// quotes moves to double quotes; anything the spreadsheet would misread gives "#,##0.00").
QString spreadsheetFormat(const QString& picture);

}  // namespace report
