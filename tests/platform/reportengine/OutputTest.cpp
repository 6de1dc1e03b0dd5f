#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cstdio>

#include "LeitorPlanilha.h"
#include "ReportFixtures.h"
#include "platform/core/Outcomes.h"
#include "platform/reportengine/PdfExport.h"
#include "platform/reportengine/Print.h"
#include "platform/reportengine/XlsxExport.h"

using namespace report;

namespace {

QString run(const QString& program, const QStringList& args, int* status = nullptr) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(60000);
  if (status) *status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  return QString::fromUtf8(p.readAllStandardOutput());
}

bool have(const char* tool) { return !QStandardPaths::findExecutable(tool).isEmpty(); }

// The cells of the first sheet: row number -> (column letter -> value), plus which are numbers.
struct Sheet {
  QMap<int, QMap<QString, QString>> cells;
  QSet<QString> numeric;  // "C3"
};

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
  r.print.pdfAuthor = "Vandrel Duzoravod Dorir Zuru. - Software";  // the report's own author goes in
  ImprimeRelatorio(r, "  " + path + "  ");  // a file name: PDF, no dialog
  ASSERT_TRUE(QFile::exists(path));

  int status = 0;
  const QString info = run("pdfinfo", {path}, &status);
  ASSERT_EQ(status, 0) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+Impressão\n"))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression("Author:\\s+Vandrel Duzoravod Dorir Zuru. - Software\n")))
      << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\n")));
  EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+842 x 595 pts"))) << info.toStdString();

  const QString meta = run("pdfinfo", {"-meta", path});
  EXPECT_TRUE(meta.contains("pdfaid:part=\"1\"")) << meta.toStdString();
  EXPECT_TRUE(meta.contains("pdfaid:conformance=\"B\""));
  EXPECT_TRUE(meta.contains("<rdf:li>Vandrel Duzoravod Dorir Zuru. - Software</rdf:li>"));
  const QString fonts = run("pdffonts", {path});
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
  EXPECT_THROW(writePdf(d, dir.filePath("sem/pasta/x.pdf"), {}), AppError);
}

// The PDF is written by our own writer: where each text lands for its alignment, that the embedded font
// subsets draw (ink where the text is), that shapes, fills and images come out where the document put
// them and upright, and that a reader reports no damage.
TEST(Pdf, TextAlignmentShapesAndImagesLandWhereTheDocumentPutThem) {
  if (!have("pdftotext") || !have("pdftoppm")) GTEST_SKIP() << "poppler-utils not installed";
  Document d;
  d.pageWidth = 210;
  d.pageHeight = 297;
  d.fonts = {FontSpec{}, FontSpec{"Arial", 14, true}};
  d.pages.resize(1);
  auto text = [&](const QString& t, float x, float y, float w, Qt::Alignment a, std::uint16_t font = 0) {
    PageItem i;
    i.text = t;
    i.x = x, i.y = y, i.w = w, i.h = 8;
    i.alignment = std::uint16_t(a);
    i.font = font;
    d.pages[0].items.push_back(i);
  };
  struct Case {
    const char* text;
    float left, width;
    Qt::Alignment alignment;
    double expectedLeft, expectedRight;  // millimetres; < 0 = not checked
  };
  const Case cases[] = {
      {"Esquerda", 20, 60, Qt::AlignLeft | Qt::AlignTop, 20, -1},
      {"1.235,06", 20, 60, Qt::AlignRight | Qt::AlignTop, -1, 80},
      {"-50,25   ", 20, 60, Qt::AlignRight | Qt::AlignVCenter, -1, 80},  // trailing blanks do not count
      {"DEDUÇÕES", 20, 60, Qt::AlignHCenter | Qt::AlignBottom, -2, -2},   // centred: both margins equal
  };
  float y = 20;
  for (const Case& c : cases) {
    text(QString::fromUtf8(c.text), c.left, y, c.width, c.alignment, c.text[0] == 'D' ? 1 : 0);
    y += 12;
  }
  PageItem fill;
  fill.kind = ItemKind::Rect;
  fill.x = 20, fill.y = 100, fill.w = 40, fill.h = 20;
  fill.fill = qRgb(255, 0, 0);
  PageItem ellipse = fill;
  ellipse.kind = ItemKind::Ellipse;
  ellipse.x = 70, ellipse.fill = qRgb(0, 0, 255), ellipse.penWidth = 0.5, ellipse.color = qRgb(0, 0, 0);
  PageItem rounded = fill;
  rounded.kind = ItemKind::RoundRect;
  rounded.x = 120, rounded.fill = 0, rounded.penWidth = 1;
  PageItem line;
  line.kind = ItemKind::Line;
  line.x = 20, line.y = 130, line.w = 150, line.h = 0, line.penWidth = 1;
  QImage picture(20, 20, QImage::Format_ARGB32);
  picture.fill(Qt::transparent);  // the top half stays see-through: white on the page
  for (int py = 10; py < 20; ++py)
    for (int px = 0; px < 20; ++px) picture.setPixel(px, py, qRgb(0, 160, 0));
  d.images.push_back(picture);
  PageItem image;
  image.kind = ItemKind::Image;
  image.image = 0;
  image.x = 20, image.y = 140, image.w = 20, image.h = 20;
  for (const PageItem& i : {fill, ellipse, rounded, line, image}) d.pages[0].items.push_back(i);

  QTemporaryDir dir;
  const QString path = dir.filePath("itens.pdf");
  writePdf(d, path, {"Itens", "Autor", {}, true});

  // Word boxes in points; the page is 595 points wide for 210 mm.
  const QString boxes = run("pdftotext", {"-bbox", path, "-"});
  auto box = [&](const QString& word) {
    static const QRegularExpression re(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
    for (auto it = re.globalMatch(boxes); it.hasNext();) {
      const auto m = it.next();
      if (m.captured(5) == word)
        return QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                      QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
    }
    return QRectF();
  };
  const double mm = 72 / 25.4;
  for (const Case& c : cases) {
    const QString word = QString::fromUtf8(c.text).trimmed();
    const QRectF b = box(word);
    ASSERT_FALSE(b.isNull()) << word.toStdString() << "\n" << boxes.toStdString();
    if (c.expectedLeft >= 0) EXPECT_NEAR(b.left(), c.expectedLeft * mm, 0.5) << c.text;
    if (c.expectedRight >= 0) EXPECT_NEAR(b.right(), c.expectedRight * mm, 0.5) << c.text;
    if (c.expectedLeft == -2) EXPECT_NEAR(b.left() - c.left * mm, (c.left + c.width) * mm - b.right(), 0.5) << c.text;
  }
  // Vertical placement: top-aligned text starts near its box top, bottom-aligned ends near its bottom.
  EXPECT_NEAR(box("Esquerda").top(), 20 * mm, 1.5);
  EXPECT_NEAR(box(QString::fromUtf8("DEDUÇÕES")).bottom(), (56 + 8) * mm, 1.5);

  QProcess render;
  render.start("pdftoppm", {"-r", "72", "-png", "-singlefile", path, dir.filePath("pagina")});
  render.waitForFinished(60000);
  EXPECT_EQ(render.exitCode(), 0);
  EXPECT_TRUE(render.readAllStandardError().trimmed().isEmpty()) << "the reader found damage";
  const QImage page(dir.filePath("pagina.png"));
  ASSERT_FALSE(page.isNull());
  auto at = [&](double xMm, double yMm) { return QColor(page.pixel(int(xMm * mm), int(yMm * mm))); };
  EXPECT_EQ(at(40, 110), QColor(255, 0, 0));   // the filled rectangle
  EXPECT_EQ(at(90, 110), QColor(0, 0, 255));   // the ellipse's inside
  EXPECT_EQ(at(140, 110), QColor(Qt::white));  // an outlined rectangle stays empty inside
  EXPECT_EQ(at(30, 156).green(), 160);         // the image's lower half, upright
  EXPECT_EQ(at(30, 144), QColor(Qt::white));   // its transparent top on white
  int ink = 0;
  for (int px = int(20 * mm); px < int(80 * mm); ++px)
    for (int py = int(20 * mm); py < int(28 * mm); ++py) ink += qGray(page.pixel(px, py)) < 128;
  EXPECT_GT(ink, 20) << "the first text drew no glyphs";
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
  for (auto it = groupRow.begin(); it != groupRow.end(); ++it)
    if (it.value() == "1235.06") amountCell = it.key() + QString::number(group);
  ASSERT_FALSE(amountCell.isEmpty()) << "group total not found as a number";
  EXPECT_TRUE(sheet.numeric.contains(amountCell));
  EXPECT_TRUE(sheet.numeric.contains(QString(amountCell).replace(QRegularExpression("[0-9]+$"),
                                                                 QString::number(rowWith("Dedução IPTU")))));
  EXPECT_EQ(sheet.cells[rowWith("TOTAL")].values().last(), "1174.81");
  // Codes printed from text fields stay text.
  EXPECT_FALSE(sheet.numeric.contains("A" + QString::number(rowWith("IRRF"))));

  const QString styles = run("unzip", {"-p", path, "xl/styles.xml"});
  EXPECT_TRUE(styles.contains("formatCode=\"#,0.00;-#,0.00\"")) << styles.toStdString();
  EXPECT_TRUE(run("unzip", {"-p", path, "docProps/core.xml"}).contains("<dc:creator>Autor</dc:creator>"));
  EXPECT_TRUE(run("unzip", {"-p", path, "docProps/custom.xml"}).contains("QUAX 8.0"));
}

// The programs take their locale from the environment, and Brazilian settings give a comma to the C
// library. The file still holds every number with a point (cells, column widths, margins), a strict
// reader opens it, and amounts are the cents the report shows, without the binary noise of their sum
// (the reader gets the double nearest to the cents: Python shows it as "8393389.97").
TEST(Xlsx, NumbersFollowTheFileFormatUnderBrazilianSettings) {
  ASSERT_TRUE(leitor_planilha::temLocaleBrasileiro()) << "pt_BR.UTF-8 is not installed (scripts/install-deps.sh)";
  if (!have("unzip")) GTEST_SKIP() << "unzip not installed";
  QTemporaryDir dir;
  const QString path = dir.filePath("valores.xlsx");
  Report r;
  r.name = "Valores";
  // The amounts sum to 8393389.966, which the report shows as 8.393.389,97.
  r.setDataPipeline(makeRowSet("V", {"NOME", "VALOR"},
                               {{"A", 349435.55}, {"B", 3000000.10}, {"C", 5043954.32}, {"D", -0.004}}));
  r.detail().height = 5;
  r.detail().addField("NOME", "NOME", QRectF(0, 0, 40, 4));
  r.detail().addField("VALOR", "VALOR", QRectF(50, 0, 40, 4), "#,0.00;-#,0.00");
  r.summary().height = 5;
  r.summary().addLabel("TOTAL", "TOTAL", QRectF(0, 0, 40, 4));
  r.summary().addTotal("SOMA", "VALOR", QRectF(50, 0, 40, 4), "#,0.00;-#,0.00");
  r.print.deviceType = "XLSX";
  r.print.outputFile = path;

  const locale_t brasil = newlocale(LC_ALL_MASK, leitor_planilha::kBrasil, locale_t(0));
  ASSERT_NE(brasil, locale_t(0));
  const locale_t antes = uselocale(brasil);
  char virgula[16];
  std::snprintf(virgula, sizeof virgula, "%.1f", 0.5);
  EXPECT_STREQ(virgula, "0,5");  // the settings are in force
  printReport(r);
  EXPECT_EQ(uselocale(locale_t(0)), brasil);  // and still are afterwards
  uselocale(antes);
  freelocale(brasil);

  const QString folha = run("unzip", {"-p", path, "xl/worksheets/sheet1.xml"});
  EXPECT_FALSE(folha.contains(QRegularExpression("<v>[^<]*,"))) << folha.toStdString();
  EXPECT_FALSE(folha.contains(QRegularExpression("=\"[-0-9.]*,[0-9]"))) << folha.toStdString();

  const leitor_planilha::Planilha planilha = leitor_planilha::lePlanilha(path);
  ASSERT_TRUE(planilha.lida) << planilha.erro.toStdString();
  EXPECT_EQ(planilha.numerosDaLinha("TOTAL"), QList<double>({8393389.97}));
  EXPECT_EQ(planilha.numerosDaLinha("A"), QList<double>({349435.55}));
  EXPECT_EQ(planilha.numerosDaLinha("D"), QList<double>({0.0}));  // rounded as shown, never "-0"
  EXPECT_EQ(planilha.numeros(), QStringList({"349435.55", "3000000.1", "5043954.32", "0.0", "8393389.97"}));
}

TEST(Xlsx, SpreadsheetFormats) {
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
  EXPECT_THROW(printReport(r), AppError);  // no windows here: the screen is not available

  int shown = 0;
  Report* seen = nullptr;
  setScreenDevice([&](Report& report, const Document& d) {
    ++shown;
    seen = &report;
    EXPECT_EQ(d.pageCount(), 1);
  });
  ImprimeRelatorio(r, "", 150);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(seen, &r);
  EXPECT_EQ(r.print.deviceType, "Screen");
  EXPECT_EQ(r.print.zoomPercent, 150);
  EXPECT_TRUE(r.print.continuousPages);
  EXPECT_TRUE(r.print.textSearch);
  EXPECT_TRUE(r.print.pdfA);
  EXPECT_EQ(r.print.pdfTitle, "Impressão");
  EXPECT_EQ(r.noData, NoDataBehavior::BlankPage);

  // A blank file name keeps a device the report already has.
  int printed = 0;
  setPrinterDevice([&](Report&, const Document&) { ++printed; });
  r.print.deviceType = "Printer";
  ImprimeRelatorio(r, "   ");
  EXPECT_EQ(printed, 1);
  EXPECT_EQ(shown, 1);
  setScreenDevice(nullptr);
  setPrinterDevice(nullptr);
}
