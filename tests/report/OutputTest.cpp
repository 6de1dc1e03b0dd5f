/*
 * Checks the report output files by reading them back with external tools: pdfinfo, pdffonts and
 * pdftotext for PDF, and unzip for XLSX. Each test skips when its tool is absent. run starts a
 * program and returns its standard output. readSheet turns the first worksheet into a map from row
 * to column to value. Against the revenue fixture, the tests check the PDF metadata and text, the
 * refusal of empty documents and bad paths, one sheet row per printed line with amounts as
 * numbers, format conversion, and device choice through ImprimeRelatorio.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "ReportFixtures.h"
#include "platform/core/Outcomes.h"
#include "platform/report/PdfExport.h"
#include "platform/report/Print.h"
#include "platform/report/XlsxExport.h"

using namespace report;

namespace {

// Waits up to 60 seconds. status gets the exit code only on a normal exit and -1 on a crash.
// Standard output is decoded as UTF-8; standard error is not read.
QString run(const QString& program, const QStringList& args, int* status = nullptr) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(60000);
  if (status) *status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  return QString::fromUtf8(p.readAllStandardOutput());
}

// findExecutable searches PATH; an empty result means the tool is not installed.
bool have(const char* tool) { return !QStandardPaths::findExecutable(tool).isEmpty(); }

// The cells of the first sheet: row number -> (column letter -> value), plus which are numbers.
struct Sheet {
  // Keyed by row number, then by column letters: cell "C3" is stored in cells[3]["C"], while
  // numeric keeps the whole reference.
  QMap<int, QMap<QString, QString>> cells;
  QSet<QString> numeric;  // "C3"
};

// First collects the text of every <t> in sharedStrings.xml, in order, so a shared index maps to
// its string. Then each <c> of sheet1.xml sets ref and type, and its <v> is stored. A type "s"
// value is an index, so v "2" gives the third string. A cell with no t attribute or t="n" is
// counted as numeric.
Sheet readSheet(const QString& xlsx) {
  QStringList shared;
  QXmlStreamReader strings(run("unzip", {"-p", xlsx, "xl/sharedStrings.xml"}));
  while (!strings.atEnd())
    if (strings.readNext() == QXmlStreamReader::StartElement && strings.name() == u"t")
      shared << strings.readElementText();
  Sheet sheet;
  QXmlStreamReader xml(run("unzip", {"-p", xlsx, "xl/worksheets/sheet1.xml"}));
  QString ref, type;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == u"c") {
      ref = xml.attributes().value("r").toString();
      type = xml.attributes().value("t").toString();
    } else if (xml.name() == u"v") {
      const QString v = xml.readElementText();
      // Splits a reference such as "AB12" into letters "AB" and row 12; being static, it is
      // compiled once for all cells.
      static const QRegularExpression split("^([A-Z]+)([0-9]+)$");
      const auto m = split.match(ref);
      const QString value = type == "s" ? shared.value(v.toInt()) : v;
      sheet.cells[m.captured(2).toInt()][m.captured(1)] = value;
      if (type.isEmpty() || type == "n") sheet.numeric.insert(ref);
    }
  }
  return sheet;
}

}  // namespace

TEST(Pdf, WrittenFileIsValidPdfAWithTitleAuthorAndTheReportLines) {
  if (!have("pdfinfo") || !have("pdftotext")) GTEST_SKIP() << "poppler-utils not installed";
  QTemporaryDir dir;
  const QString path = dir.filePath("receita.pdf");
  Report r;
  fixtures::buildRevenueReport(r);
  // The padding spaces must be trimmed, since the file is then expected at path itself.
  ImprimeRelatorio(r, "  " + path + "  ");  // a file name: PDF, no dialog
  ASSERT_TRUE(QFile::exists(path));

  int status = 0;
  const QString info = run("pdfinfo", {path}, &status);
  ASSERT_EQ(status, 0) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+Impressão\n"))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression("Author:\\s+Vandrel Duzoravod Dorir Zuru. - Software\n")))
      << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\n")));
  // 842 by 595 points is an A4 page in landscape.
  EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+842 x 595 pts"))) << info.toStdString();

  const QString meta = run("pdfinfo", {"-meta", path});
  EXPECT_TRUE(meta.contains("pdfaid:part=\"1\"")) << meta.toStdString();
  EXPECT_TRUE(meta.contains("pdfaid:conformance=\"B\""));
  EXPECT_TRUE(meta.contains("<rdf:li>Vandrel Duzoravod Dorir Zuru. - Software</rdf:li>"));
  const QString fonts = run("pdffonts", {path});
  // Matches a pdffonts row whose emb column is "no", followed by the sub and uni columns and the
  // object numbers. Any such row fails the test.
  EXPECT_FALSE(fonts.contains(QRegularExpression(" no +(yes|no) +(yes|no) +\\d+ +\\d+\n"))) << "font not embedded\n"
                                                                                             << fonts.toStdString();

  const QString text = run("pdftotext", {"-layout", path, "-"});
  for (const char* expected : {"RECEITA", "RECEITAS CORRENTES", "1.235,06", "DEDUÇÕES DA RECEITA CORRENTE",
                               "Dedução IPTU", "-50,25", "TOTAL", "1.174,81", "Página 1 de 1"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
  // Line order survives: the group's total comes before its first row.
  EXPECT_LT(text.indexOf("1.235,06"), text.indexOf("IRRF"));
}

TEST(Pdf, ManyPagesAndFailuresLeaveNoHalfWrittenFile) {
  if (!have("pdfinfo")) GTEST_SKIP() << "poppler-utils not installed";
  QTemporaryDir dir;
  Report r;
  fixtures::buildRevenueReport(r);
  // A taller detail band makes the same rows need at least two pages. layout is called directly,
  // so the page count is known before writing.
  r.detail().height = 30;
  const Document d = layout(r);
  ASSERT_GE(d.pageCount(), 2);
  const QString path = dir.filePath("paginas.pdf");
  writePdf(d, path, {});
  EXPECT_TRUE(run("pdfinfo", {path}).contains(QRegularExpression(QString("Pages:\\s+%1\n").arg(d.pageCount()))));

  // A document without pages is refused and an existing file stays as it was.
  QFile::copy(path, dir.filePath("antes.pdf"));
  Document none;
  EXPECT_THROW(writePdf(none, path, {}), AppError);
  QFile a(path), b(dir.filePath("antes.pdf"));
  ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
  EXPECT_EQ(a.readAll(), b.readAll());
  // A path whose folders do not exist is refused with the same error.
  EXPECT_THROW(writePdf(d, dir.filePath("sem/pasta/x.pdf"), {}), AppError);
}

TEST(Xlsx, OneRowPerPrintedLineWithAmountsAsNumbers) {
  if (!have("unzip")) GTEST_SKIP() << "unzip not installed";
  QTemporaryDir dir;
  const QString path = dir.filePath("receita.xlsx");
  Report r;
  fixtures::buildRevenueReport(r);
  r.print.deviceType = "XLSX";
  r.print.outputFile = path;
  r.print.xlsxAuthor = "Autor";
  r.print.xlsxApplication = "QUAX 8.0";
  r.print.openAfterExport = true;
  QString opened;
  // The opener records the path instead of opening the file, and it is reset to nullptr right
  // after printing.
  setFileOpener([&](const QString& p) { opened = p; });
  printReport(r);
  setFileOpener(nullptr);
  EXPECT_EQ(opened, path);

  int status = 0;
  run("unzip", {"-t", path}, &status);
  ASSERT_EQ(status, 0);
  const Sheet sheet = readSheet(path);
  // 12 printed lines: the page footer is left out of the sheet.
  ASSERT_EQ(sheet.cells.size(), 12);
  // Returns the smallest row number that has a cell equal to text, since QMap iterates in key
  // order, or -1 when none has it.
  auto rowWith = [&](const QString& text) {
    for (auto it = sheet.cells.begin(); it != sheet.cells.end(); ++it)
      if (it.value().values().contains(text)) return it.key();
    return -1;
  };
  const int group = rowWith("RECEITAS CORRENTES");
  ASSERT_GT(group, 0);
  EXPECT_EQ(rowWith("IRRF"), group + 1);
  const auto& groupRow = sheet.cells[group];
  QString amountCell;
  // The group total is searched as the raw value "1235.06", with no thousands separator. Its
  // column letters and the row number form a reference such as "D5".
  for (auto it = groupRow.begin(); it != groupRow.end(); ++it)
    if (it.value() == "1235.06") amountCell = it.key() + QString::number(group);
  ASSERT_FALSE(amountCell.isEmpty()) << "group total not found as a number";
  EXPECT_TRUE(sheet.numeric.contains(amountCell));
  // The same column on the Dedução IPTU row must also be numeric; the trailing row digits of the
  // reference are replaced by that row's number.
  EXPECT_TRUE(sheet.numeric.contains(QString(amountCell).replace(QRegularExpression("[0-9]+$"),
                                                                 QString::number(rowWith("Dedução IPTU")))));
  // values() follows the column keys in string order, so last() is the cell with the greatest key
  // on the TOTAL row.
  EXPECT_EQ(sheet.cells[rowWith("TOTAL")].values().last(), "1174.81");
  // Codes printed from text fields stay text.
  EXPECT_FALSE(sheet.numeric.contains("A" + QString::number(rowWith("IRRF"))));

  const QString styles = run("unzip", {"-p", path, "xl/styles.xml"});
  EXPECT_TRUE(styles.contains("formatCode=\"#,0.00;-#,0.00\"")) << styles.toStdString();
  EXPECT_TRUE(run("unzip", {"-p", path, "docProps/core.xml"}).contains("<dc:creator>Autor</dc:creator>"));
  EXPECT_TRUE(run("unzip", {"-p", path, "docProps/custom.xml"}).contains("QUAX 8.0"));
}

TEST(Xlsx, SpreadsheetFormats) {
  // Already valid formats pass through unchanged; a single-quoted literal becomes double-quoted;
  // "pag 00" falls back to "#,##0.00"; and an empty format stays empty.
  EXPECT_EQ(spreadsheetFormat("#,0.00;-#,0.00"), "#,0.00;-#,0.00");
  EXPECT_EQ(spreadsheetFormat("##0.00;-##0.00"), "##0.00;-##0.00");
  EXPECT_EQ(spreadsheetFormat("'R$ '#,0.00"), "\"R$ \"#,0.00");
  EXPECT_EQ(spreadsheetFormat("pag 00"), "#,##0.00");
  EXPECT_EQ(spreadsheetFormat(""), "");
}

TEST(Print, DevicesAndTheSystemPrintRoutine) {
  Report r;
  fixtures::buildRevenueReport(r);
  setScreenDevice(nullptr);
  // With no screen device set, printReport throws AppError.
  EXPECT_THROW(printReport(r), AppError);  // no windows here: the screen is not available

  int shown = 0;
  Report* seen = nullptr;
  setScreenDevice([&](Report& report, const Document& d) {
    ++shown;
    seen = &report;
    EXPECT_EQ(d.pageCount(), 1);
  });
  // An empty file name with zoom 150 sends the report to the screen device and fills the print
  // options checked below.
  ImprimeRelatorio(r, "", 150);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(seen, &r);
  EXPECT_EQ(r.print.deviceType, "Screen");
  EXPECT_EQ(r.print.zoomPercent, 150);
  EXPECT_TRUE(r.print.continuousPages);
  EXPECT_TRUE(r.print.textSearch);
  EXPECT_TRUE(r.print.pdfA);
  EXPECT_EQ(r.print.pdfTitle, "Impressão");
  EXPECT_EQ(r.print.xlsxApplication, "QUAX 8.0");
  EXPECT_EQ(r.noData, NoDataBehavior::BlankPage);

  // A blank file name keeps a device the report already has.
  int printed = 0;
  setPrinterDevice([&](Report&, const Document&) { ++printed; });
  r.print.deviceType = "Printer";
  ImprimeRelatorio(r, "   ");
  EXPECT_EQ(printed, 1);
  // shown stays 1, so the screen device was not called for the printer run.
  EXPECT_EQ(shown, 1);
  setScreenDevice(nullptr);
  setPrinterDevice(nullptr);
}
