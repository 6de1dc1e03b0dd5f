// A grouped report of 100,000 rows with 12 group levels: the report pass (sort, totals ahead, group and
// page breaks, every printed item) against merely sorting the rows, and the PDF written from it.
// Goals: the report pass costs at most 3 times the sort; more than 200 pages per second to PDF.
// Usage: bench_report [FILE.pdf]  (the PDF is kept when a file is given)
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

#include "platform/reportengine/Layout.h"
#include "platform/reportengine/PdfExport.h"
#include "platform/reportengine/Report.h"

using namespace report;

namespace {

// The row count and the number of nested group levels that shape both the data and the report
// built on it.
constexpr int kRows = 100000;
constexpr int kLevels = 12;

// Each row holds 12 code/name pairs (N1, NOME1 … N12, NOME12) followed by FICHA, DESCRICAO and
// four amounts. A fixed seed makes every run produce the same rows.
std::shared_ptr<RowSetPipeline> makeRows() {
  QStringList fields;
  for (int l = 0; l < kLevels; ++l) fields << QString("N%1").arg(l + 1) << QString("NOME%1").arg(l + 1);
  fields << "FICHA" << "DESCRICAO" << "DOTAC" << "EMPENHADO" << "LIQUIDADO" << "PAGO";
  QList<QVariantList> rows;
  rows.reserve(kRows);
  quint32 seed = 12345;
  auto next = [&seed]() {
    // This is a linear congruential step. The shift drops the low 8 bits before each value is
    // used.
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  QStringList names;
  for (int c = 0; c < 4; ++c) names << QString("CLASSIFICAÇÃO %1").arg(c);
  for (int i = 0; i < kRows; ++i) {
    // Each of the 12 bits of `leaf` picks digit '1' or '2' at one level, so the innermost codes
    // take 2^12 distinct values.
    const quint32 leaf = next() % 4096;  // two choices per level: 4,096 innermost groups
    QVariantList row;
    row.reserve(fields.size());
    QString code;
    for (int l = 0; l < kLevels; ++l) {
      // The bits are read from the most significant one down. For leaf 5 (binary 000000000101),
      // levels 1 to 9 get '1', then '2', '1', '2', so N12 is "111111111212". Each level's code
      // extends the previous one, which keeps the groups nested under the sort.
      const int bit = (leaf >> (kLevels - 1 - l)) & 1;
      code += QChar('1' + bit);
      // The name rotates through the four captions by bit and level, so names repeat across groups
      // and do not follow the code.
      row << code << names[(bit + l) % 4];
    }
    row << int(next() % 900000) << QString("Ficha de despesa %1").arg(i);
    // Each amount is a whole number of cents from 0 to 99,999.99.
    for (int a = 0; a < 4; ++a) row << double(next() % 10000000) / 100.0;
    rows << row;
  }
  return makeRowSet("Despesa", fields, std::move(rows));
}

// The sort runs on N1 to N12 and then FICHA, so rows reach the groups in nesting order and are
// ordered by FICHA inside the innermost group.
void buildReport(Report& r) {
  r.page = PageSetup::a4(true);
  r.sortFields.clear();
  for (int l = 0; l < kLevels; ++l) r.sortFields << QString("N%1").arg(l + 1);
  r.sortFields << "FICHA";
  Band& header = r.pageHeader();
  header.height = 14;
  header.addLabel("TIT", "COMPARATIVO DA DESPESA AUTORIZADA/REALIZADA", QRectF(0, 0, 180, 6)).font.bold = true;
  header.addSystem("PAG", SystemVariable::PageNumber, QRectF(250, 0, 27, 5), "pag 00");
  const char* captions[] = {"DOTAÇÃO", "EMPENHADO", "LIQUIDADO", "PAGO"};
  for (int a = 0; a < 4; ++a)
    header.addLabel(QString("CAP%1").arg(a), captions[a], QRectF(157 + a * 30, 8, 28, 4)).alignment = Qt::AlignRight;
  header.addLine("LINHA", QRectF(0, 13, 277, 1));
  const char* amounts[] = {"DOTAC", "EMPENHADO", "LIQUIDADO", "PAGO"};
  for (int l = 0; l < kLevels; ++l) {
    // There is one group per level, keyed on that level's N field. Each header band carries a
    // shaded box, the code, the name and four amount totals.
    Group& g = r.addGroup(QString("ppGroup%1").arg(21 + l), QString("N%1").arg(l + 1));
    Band& b = g.header();
    b.height = 4;
    Component& shape = b.addShape(QString("Ret%1").arg(l + 1), QRectF(0, 0, 277, 4));
    shape.background = QColor(171, 192, 214);
    shape.penWidth = 0;
    b.addField(QString("COD%1").arg(l), QString("N%1").arg(l + 1), QRectF(0, 0.5, 30, 3)).font.pointSize = 6;
    Component& name = b.addField(QString("NOME%1").arg(l), QString("NOME%1").arg(l + 1), QRectF(32, 0.5, 120, 3));
    name.font.pointSize = 6;
    for (int a = 0; a < 4; ++a) {
      Component& t = b.addTotal(QString("T%1_%2").arg(l).arg(a), amounts[a], QRectF(157 + a * 30, 0.5, 28, 3),
                                "#,0.00;-#,0.00");
      t.font.pointSize = 7;
    }
  }
  Band& d = r.detail();
  d.height = 3.5;
  d.addField("FICHA", "FICHA", QRectF(0, 0, 15, 3)).font.pointSize = 7;
  d.addField("DESCRICAO", "DESCRICAO", QRectF(17, 0, 130, 3)).font.pointSize = 7;
  for (int a = 0; a < 4; ++a) {
    Component& f = d.addField(QString("V%1").arg(a), amounts[a], QRectF(157 + a * 30, 0, 28, 3), "#,0.00;-#,0.00");
    f.alignment = Qt::AlignRight;
    f.font.pointSize = 7;
  }
  // The summary repeats the four amount totals over the whole report.
  r.summary().height = 5;
  r.summary().addLabel("TOTAL", "TOTAL", QRectF(0, 1, 30, 4)).font.bold = true;
  for (int a = 0; a < 4; ++a)
    r.summary().addTotal(QString("S%1").arg(a), amounts[a], QRectF(157 + a * 30, 1, 28, 4), "#,0.00;-#,0.00");
  r.pageFooter().height = 5;
  r.pageFooter().addLine("RODAPE", QRectF(0, 0, 277, 1));
  r.pageFooter().addSystem("PAGINAS", SystemVariable::PageNofM, QRectF(200, 1, 77, 4)).alignment = Qt::AlignRight;
}

// Returns the fastest of `runs` timings, in seconds. Starting at 1e100 lets the first run always
// replace it; with zero runs, 1e100 itself comes back.
template <typename F>
double bestOf(int runs, F&& f) {
  double best = 1e100;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    f();
    best = std::min(best, t.nsecsElapsed() / 1e9);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const auto rows = makeRows();
  Report r;
  r.setDataPipeline(rows);
  buildReport(r);

  size_t sorted = 0;
  // The bare sort is timed on its own as the baseline. Its size is printed as the row count.
  const double sort = bestOf(3, [&] { sorted = sortRows(*rows, r.sortFields).size(); });
  Document document;
  // Only the last layout is kept in `document`, and the item, header and page counts below are
  // read from it.
  const double pass = bestOf(3, [&] { document = layout(r); });
  size_t items = 0, headers = 0;
  for (const Page& p : document.pages) {
    items += p.items.size();
    // A group header is counted each time one is printed, on every page, so repeats are included.
    for (const PrintedBand& b : p.bands) headers += b.kind == BandKind::GroupHeader;
  }
  // `bench_report FILE.pdf` keeps the PDF for a look at it.
  QTemporaryDir dir;
  const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : dir.filePath("bench.pdf");
  // The PDF is timed in a single run. Pages per second divides the page count by that time.
  const double pdf = bestOf(1, [&] { writePdf(document, path, {"Bench", "QUAX", "QUAX", true}); });
  const double pagesPerSecond = document.pageCount() / pdf;
  // The report pass is checked against at most 3 times the sort. The PDF is checked against more
  // than 200 pages per second.
  const double ratio = pass / sort;

  std::printf("rows %zu, group levels %d, group headers %zu, pages %d, items %zu\n", sorted, kLevels, headers,
              document.pageCount(), items);
  std::printf("sort of the rows           %8.3f s\n", sort);
  std::printf("report pass (incl. sort)   %8.3f s   ratio to the sort %.2f  (goal <= 3)  %s\n", pass, ratio,
              ratio <= 3 ? "ok" : "MISSED");
  std::printf("PDF of every page          %8.3f s   %.0f pages/s  (goal > 200)  %s\n", pdf, pagesPerSecond,
              pagesPerSecond > 200 ? "ok" : "MISSED");
  return 0;
}
