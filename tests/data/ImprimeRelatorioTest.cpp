/*
 * Checks that printing a report to a file overwrites its document metadata: author, title,
 * application name and the PDF/A flag.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "TestInstallation.h"
#include "data/ImprimeRelatorio.h"
#include "platform/reportengine/Report.h"

namespace {

// Every report the suite prints carries its mark, whatever the report held before.
TEST(ImprimeRelatorio, EveryDocumentCarriesTheSuitesMark) {
  TestInstallation inst;
  QTemporaryDir dir;
  const QString path = dir.filePath("relatorio.pdf");
  report::Report r;
  r.print.pdfAuthor = "outro";
  r.print.pdfA = false;
  // Prints to a PDF in a temporary folder. The report object itself is changed, so its fields can
  // be read back afterwards.
  funcoes::ImprimeRelatorio(r, path);
  EXPECT_TRUE(QFile::exists(path));
  EXPECT_EQ(r.print.pdfAuthor, QString("Vandrel Duzoravod Dorir Zuru. - Software"));
  EXPECT_TRUE(r.print.pdfA);
  EXPECT_EQ(r.print.xlsxApplication, QString("QUAX 8.0"));
  EXPECT_EQ(r.print.xlsxAuthor, r.print.pdfAuthor);
  EXPECT_EQ(r.print.pdfTitle, QString("Impressão"));
}

}  // namespace
