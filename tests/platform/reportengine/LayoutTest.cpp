/*
 * Exercises `layout()`, which turns a Report (bands, groups, components and a row set as its data
 * pipeline) into a Document of pages holding printed bands and items. Most tests build the revenue
 * fixture, change a few components by name and render through `fixtures::record`. They then
 * compare the RecordingBackend's lines, joined with " | ", or their positions in millimetres.
 * Between them they cover group breaks with totals computed ahead of their rows, running and reset
 * totals, sorting, pagination, the no-data modes, progress callbacks, lookups by name, band growth
 * from wrapped text and the bundled fonts.
 */
#include <gtest/gtest.h>

#include <QFontInfo>
#include <set>

#include "ReportFixtures.h"
#include "platform/core/Outcomes.h"

using namespace report;

namespace {

// Thin wrapper so tests read recorded line texts; the page argument is passed straight to
// `lineTexts`.
QStringList texts(const RecordingBackend& rec, int page = -1) { return rec.lineTexts(page); }

// Counts printed bands of one kind across every page; the bool comparison adds 0 or 1.
int countBands(const Document& d, BandKind kind) {
  int n = 0;
  for (const Page& p : d.pages)
    for (const PrintedBand& b : p.bands) n += b.kind == kind;
  return n;
}

}  // namespace

// The group header is laid out before its rows yet shows their sum: 0,50 + 1.000,00 + 234,56 =
// 1.235,06, and -50,25 - 10,00 = -60,25. The summary then shows 1.235,06 - 60,25 = 1.174,81.
TEST(Layout, GroupHeaderPrintsItsOwnTotalBeforeItsRowsAndRestartsAtEachBreak) {
  Report r;
  fixtures::buildRevenueReport(r);
  const RecordingBackend rec = fixtures::record(r);
  ASSERT_EQ(rec.pages, 1);
  const QStringList expected = {
      "RECEITA",
      "Codigo | Valor",
      "1 | RECEITAS CORRENTES | 1.235,06",
      "1111 | IRRF | 0,50",
      "1112 | IPTU | 1.000,00",
      "1113 | ITBI | 234,56",
      "Total | 1.235,06",
      "2 | DEDUÇÕES DA RECEITA CORRENTE | -60,25",
      "9110 | Dedução IPTU | -50,25",
      "9120 | Dedução ITBI | -10,00",
      "Total | -60,25",
      "TOTAL | 1.174,81",
      "Página 1 de 1",
  };
  EXPECT_EQ(texts(rec), expected);

  // Positions: bands stack from the top margin; components sit at margin + their own offsets.
  const auto lines = rec.lines();
  // Expected tops of the printed lines in millimetres, in print order. The last one, 195, is the
  // page footer line near the foot of the page.
  const double tops[] = {10, 17, 23, 28, 33, 38, 43, 49, 54, 59, 64, 70, 195};
  ASSERT_EQ(lines.size(), std::size(tops));
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_NEAR(lines[i].top, tops[i], 0.01) << lines[i].joined().toStdString();
  // The code starts at the left margin (10) and the name 12 mm further in. The right-aligned total
  // ends at 190, which is the margin plus its own offset and width.
  const auto& groupLine = lines[2].entries;
  EXPECT_NEAR(groupLine[0].rect.left(), 10, 0.01);
  EXPECT_NEAR(groupLine[1].rect.left(), 22, 0.01);
  EXPECT_NEAR(groupLine[2].rect.right(), 190, 0.01);
  EXPECT_TRUE(groupLine[2].alignment & Qt::AlignRight);
  // The recorded entry keeps the raw number beside its formatted text.
  EXPECT_TRUE(groupLine[2].numeric);
  EXPECT_DOUBLE_EQ(groupLine[2].number, 1235.06);
  EXPECT_TRUE(lines[0].entries[0].font.bold);
  EXPECT_EQ(lines[0].entries[0].font.pointSize, 16);
}

// The rows arrive unsorted and `sortFields` orders them by the three levels. Function 04 sums 10 +
// 20 = 30 and 1 + 2 = 3; function 12 sums 100 + 200 + 300 = 600 and 40 + 50 + 60 = 150. The
// summary shows 630 and 153.
TEST(Layout, NestedHeadersOnlyReportTotalsEveryLevelAhead) {
  // The comparative-report shape: no detail line, every printed line is a group header with its totals.
  Report r;
  r.setDataPipeline(makeRowSet("Despesa", {"FUNCAO", "SUBFUNCAO", "FICHA", "DOTAC", "EMPATUAL"},
                               {
                                   {"12", "361", 3, 100.0, 40.0},
                                   {"04", "122", 1, 10.0, 1.0},
                                   {"12", "365", 4, 200.0, 50.0},
                                   {"12", "361", 2, 300.0, 60.0},
                                   {"04", "122", 5, 20.0, 2.0},
                               }));
  r.sortFields = {"FUNCAO", "SUBFUNCAO", "FICHA"};
  r.detail().visible = false;
  const char* fields[] = {"FUNCAO", "SUBFUNCAO", "FICHA"};
  for (int i = 0; i < 3; ++i) {
    Group& g = r.addGroup(QString("ppGroup%1").arg(21 + i), fields[i]);
    g.header().height = 4;
    // Each level's code field sits 5 mm further right than the level above it.
    g.header().addField(QString("COD%1").arg(i), fields[i], QRectF(i * 5, 0, 20, 4));
    g.header().addTotal(QString("DOT%1").arg(i), "DOTAC", QRectF(100, 0, 30, 4), "#,0.00;-#,0.00");
    g.header().addTotal(QString("EMP%1").arg(i), "EMPATUAL", QRectF(140, 0, 30, 4), "#,0.00;-#,0.00");
  }
  r.summary().height = 4;
  r.summary().addLabel("TOTAL", "TOTAL", QRectF(0, 0, 20, 4));
  r.summary().addTotal("TDOT", "DOTAC", QRectF(100, 0, 30, 4), "#,0.00;-#,0.00");
  r.summary().addTotal("TEMP", "EMPATUAL", QRectF(140, 0, 30, 4), "#,0.00;-#,0.00");

  const QStringList expected = {
      "04 | 30,00 | 3,00",       "122 | 30,00 | 3,00",      "1 | 10,00 | 1,00",   "5 | 20,00 | 2,00",
      "12 | 600,00 | 150,00",    "361 | 400,00 | 100,00",   "2 | 300,00 | 60,00", "3 | 100,00 | 40,00",
      "365 | 200,00 | 50,00",    "4 | 200,00 | 50,00",      "TOTAL | 630,00 | 153,00",
  };
  EXPECT_EQ(texts(fixtures::record(r)), expected);

  // A hidden level still breaks (its inner levels restart), but prints nothing.
  r.group("ppGroup22").header().visible = false;
  const QStringList withoutSubfunction = {
      "04 | 30,00 | 3,00", "1 | 10,00 | 1,00", "5 | 20,00 | 2,00", "12 | 600,00 | 150,00", "2 | 300,00 | 60,00",
      "3 | 100,00 | 40,00", "4 | 200,00 | 50,00", "TOTAL | 630,00 | 153,00",
  };
  EXPECT_EQ(texts(fixtures::record(r)), withoutSubfunction);

  // A group without a break field never breaks: its header prints once, with the whole report's totals.
  r.group("ppGroup21").breakField.clear();
  r.dataField("COD0").field = "FICHA";
  const QStringList unbroken = fixtures::record(r).lineTexts();
  EXPECT_EQ(unbroken.first(), "1 | 630,00 | 153,00");
  EXPECT_EQ(unbroken.count("TOTAL | 630,00 | 153,00"), 1);
}

// The running detail total accumulates 0,50, then 1.000,50, then 1.235,06, and restarts at -50,25
// when GrupoReceita breaks. The footer counts show 3 and 2 rows, and Max gives 1.000,00 in the
// summary.
TEST(Layout, RunningTotalsAndResetGroupsAndOtherFunctions) {
  Report r;
  fixtures::buildRevenueReport(r);
  Band& detail = r.detail();
  Component& running = detail.addTotal("D_ACUM", "VALOR1", QRectF(190, 0, 30, 4), "#,0.00;-#,0.00");
  running.running = true;
  running.resetGroup = "GrupoReceita";
  Component& count = r.group("GrupoReceita").footer().addTotal("F_QTD", "CODIGO", QRectF(100, 0, 10, 4));
  count.function = TotalFunction::Count;
  Component& biggest = r.summary().addTotal("S_MAX", "VALOR1", QRectF(190, 1, 30, 4), "#,0.00");
  biggest.function = TotalFunction::Max;
  const QStringList lines = fixtures::record(r).lineTexts();
  EXPECT_TRUE(lines.contains("1111 | IRRF | 0,50 | 0,50"));
  EXPECT_TRUE(lines.contains("1112 | IPTU | 1.000,00 | 1.000,50"));
  EXPECT_TRUE(lines.contains("1113 | ITBI | 234,56 | 1.235,06"));
  EXPECT_TRUE(lines.contains("9110 | Dedução IPTU | -50,25 | -50,25"));  // restarted at the break
  EXPECT_TRUE(lines.contains("Total | 3 | 1.235,06"));
  EXPECT_TRUE(lines.contains("Total | 2 | -60,25"));
  EXPECT_TRUE(lines.contains("TOTAL | 1.174,81 | 1.000,00"));
}

// Sorting by K puts the null key first (row 4), then the "a" rows 1, 3, 5 in their original order
// because the sort is stable, then "b" rows 0, 2.
TEST(Layout, SortIsStableAndNumbersSortAsNumbers) {
  auto p = makeRowSet("P", {"K", "N", "ORDEM"},
                      {{"b", 10, 0}, {"a", 9, 1}, {"b", 2, 2}, {"a", 9, 3}, {QVariant(), 1, 4}, {"a", 100, 5}});
  std::vector<int> order = sortRows(*p, {"K"});
  EXPECT_EQ(order, (std::vector<int>{4, 1, 3, 5, 0, 2}));
  // N compares as a number, so 100 comes after 9 and 2 before 10. An unknown field name throws
  // AppError.
  order = sortRows(*p, {"k", "N"});  // names without regard to case
  EXPECT_EQ(order, (std::vector<int>{4, 1, 3, 5, 2, 0}));
  EXPECT_THROW(sortRows(*p, {"NAO_EXISTE"}), AppError);
}

TEST(Layout, PageBreaksRepeatPageBandsAndKeepGroupHeadersWithTheirRows) {
  Report r;
  fixtures::buildRevenueReport(r);
  auto rows = makeRowSet("Receitas", {"GRUPO", "NOME_GRUPO", "CODIGO", "DESCRICAO", "VALOR1"});
  // 130 rows with a group change every 9 rows (i / 9) gives groups 00 to 14, hence the 15 group
  // headers checked below. Zero padding keeps these codes in row order whether compared as text or
  // as numbers.
  for (int i = 0; i < 130; ++i)
    rows->appendRow({QString("%1").arg(i / 9, 2, 10, QChar('0')), QString("GRUPO %1").arg(i / 9), QString("C%1").arg(i, 4, 10, QChar('0')),
                     QString("Conta %1").arg(i), 1.0});
  r.setDataPipeline(rows);
  Document d;
  const RecordingBackend rec = fixtures::record(r, &d);
  ASSERT_GE(d.pageCount(), 4);
  EXPECT_EQ(rec.pages, d.pageCount());

  // The body must end above the page footer: page height, less the bottom margin, less the footer
  // band's height.
  const double bodyBottom = r.page.height() - r.page.marginBottom - r.pageFooter().height;
  std::vector<int> detailRows;
  for (int p = 0; p < d.pageCount(); ++p) {
    const auto lines = rec.lines(p);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().joined(), "RECEITA");
    EXPECT_EQ(lines.back().joined(), QString("Página %1 de %2").arg(p + 1).arg(d.pageCount()));
    const Page& page = d.pages[p];
    const PrintedBand* lastBody = nullptr;
    for (const PrintedBand& b : page.bands) {
      if (b.kind == BandKind::PageFooter || b.kind == BandKind::PageHeader) continue;
      // A 1e-3 tolerance absorbs floating-point sums of band heights.
      EXPECT_LE(b.top + b.height, bodyBottom + 1e-3) << "band " << b.name.toStdString() << " on page " << p;
      lastBody = &b;
      if (b.kind == BandKind::Detail) detailRows.push_back(b.row);
    }
    ASSERT_TRUE(lastBody);
    // A group header must never be the last body band on a page; it has to move to the next page
    // with its rows.
    EXPECT_NE(lastBody->kind, BandKind::GroupHeader) << "a group header left alone at the foot of page " << p + 1;
  }
  ASSERT_EQ(detailRows.size(), 130u);
  // Every detail row prints exactly once, in order, across all pages.
  for (int i = 0; i < 130; ++i) EXPECT_EQ(detailRows[i], i);
  EXPECT_EQ(countBands(d, BandKind::GroupHeader), 15);
  EXPECT_EQ(countBands(d, BandKind::Summary), 1);
}

TEST(Layout, NewPagePerGroupAndReprintedHeaders) {
  Report r;
  fixtures::buildRevenueReport(r);
  r.group("GrupoReceita").newPage = true;
  Document d;
  RecordingBackend rec = fixtures::record(r, &d);
  ASSERT_EQ(d.pageCount(), 2);
  EXPECT_EQ(rec.lineTexts(1).at(2), "2 | DEDUÇÕES DA RECEITA CORRENTE | -60,25");
  EXPECT_EQ(rec.lineTexts(1).last(), "Página 2 de 2");

  // A group that runs over a page prints its header again at the top of the next one.
  Report tall;
  fixtures::buildRevenueReport(tall);
  tall.group("GrupoReceita").reprintHeader = true;
  // A 60 mm detail band forces the first group over a page, so its header reprints below the page
  // header.
  tall.detail().height = 60;
  rec = fixtures::record(tall, &d);
  ASSERT_GE(d.pageCount(), 2);
  EXPECT_EQ(rec.lineTexts(1).at(2), "1 | RECEITAS CORRENTES | 1.235,06");
}

TEST(Layout, ReportsWithoutRows) {
  Report r;
  fixtures::buildRevenueReport(r);
  r.setDataPipeline(makeRowSet("Receitas", {"GRUPO", "NOME_GRUPO", "CODIGO", "DESCRICAO", "VALOR1"}));

  // BlankPage yields one page with no items at all, not even the page bands.
  r.noData = NoDataBehavior::BlankPage;  // what the system's print routine asks for
  Document d = layout(r);
  ASSERT_EQ(d.pageCount(), 1);
  EXPECT_TRUE(d.pages[0].items.empty());

  // BlankReport still prints the page bands and the summary, with a zero total.
  r.noData = NoDataBehavior::BlankReport;
  const RecordingBackend rec = fixtures::record(r, &d);
  EXPECT_EQ(rec.lineTexts(), (QStringList{"RECEITA", "Codigo | Valor", "TOTAL | 0,00", "Página 1 de 1"}));

  r.noData = NoDataBehavior::NoPages;
  EXPECT_EQ(layout(r).pageCount(), 0);

  // A named pipeline that was not handed over counts as no rows.
  Report missing;
  missing.dataPipelineName = "NaoInformado";
  missing.detail().addLabel("L", "linha", QRectF(0, 0, 20, 4));
  missing.noData = NoDataBehavior::BlankPage;
  Document blank = layout(missing);
  ASSERT_EQ(blank.pageCount(), 1);
  EXPECT_TRUE(blank.pages[0].items.empty());
}

// The callback runs once per finished page, receiving 0 up to pageCount - 1, and returning false
// stops the layout.
TEST(Layout, ProgressIsToldEveryPageAndMayCancel) {
  Report r;
  fixtures::buildRevenueReport(r);
  r.detail().height = 60;
  std::vector<int> told;
  const Document d = layout(r, [&](int done) {
    told.push_back(done);
    return true;
  });
  ASSERT_EQ(int(told.size()), d.pageCount());
  EXPECT_EQ(told.front(), 0);
  EXPECT_EQ(told.back(), d.pageCount() - 1);
  // `done < 1` allows page 0 and refuses page 1, so this throws OperationAborted. That relies on
  // the 60 mm detail band making at least two pages.
  EXPECT_THROW(layout(r, [](int done) { return done < 1; }), OperationAborted);
}

TEST(Layout, CallersAdjustComponentsByName) {
  Report r;
  fixtures::buildRevenueReport(r);
  // Components are looked up by name and changed before layout. Hiding CAP_VALOR1 leaves "Codigo"
  // alone on the caption line, and hiding the group footer drops its "Total" line.
  r.label("TIT").text = "RECEITA 2018";
  r.dataField("D_DESCRICAO").field = "NOME_GRUPO";
  r.band("GrupoReceitaFooter").visible = false;
  r.component("CAP_VALOR1").visible = false;
  const QStringList lines = fixtures::record(r).lineTexts();
  EXPECT_EQ(lines.at(0), "RECEITA 2018");
  EXPECT_EQ(lines.at(1), "Codigo");
  EXPECT_EQ(lines.at(3), "1111 | RECEITAS CORRENTES | 0,50");
  EXPECT_FALSE(lines.contains("Total | 1.235,06"));

  // Switching every total from one field to another, as the comparative report does.
  auto rows = makeRowSet("Receitas", {"GRUPO", "NOME_GRUPO", "CODIGO", "DESCRICAO", "VALOR1", "PROCESSADO"},
                         {{"1", "A", "1", "x", 5.0, 7.0}, {"1", "A", "2", "y", 5.0, 8.0}});
  r.setDataPipeline(rows);
  r.forEachComponent([](Component& c) {
    if (c.kind() == ComponentKind::Total && c.field == "VALOR1") c.field = "PROCESSADO";
  });
  // The PROCESSADO values 7 + 8 give the summary's 15,00.
  EXPECT_TRUE(fixtures::record(r).lineTexts().contains("TOTAL | 15,00"));

  // Lookups throw AppError for an unknown name, for a name of the wrong component kind and for an
  // unknown group. Adding a name that differs only in case from an existing one also throws.
  EXPECT_THROW(r.label("COD11"), AppError);
  EXPECT_THROW(r.total("TIT"), AppError);  // a label is not a total
  EXPECT_THROW(r.group("ppGroup33"), AppError);
  EXPECT_THROW(r.pageHeader().addLabel("tit", "dup", QRectF()), AppError);  // names are unique, any case
}

TEST(Layout, SeventeenNestedGroupsBreakIndependently) {
  QStringList fields;
  for (int i = 0; i < 17; ++i) fields << QString("N%1").arg(i + 1);
  fields << "V";
  auto rows = makeRowSet("R", fields);
  // 4 rows: the level where consecutive rows first differ is 16, 5 and 0.
  QVariantList a, b, c, d;
  for (int i = 0; i < 17; ++i) {
    a << "x";
    b << (i >= 16 ? "y" : "x");
    c << (i >= 5 ? "z" : "x");
    d << "w";
  }
  a << 1.0;
  b << 2.0;
  c << 4.0;
  d << 8.0;
  rows->setRows({d, a, c, b});
  Report r;
  r.setDataPipeline(rows);
  r.sortFields = fields.mid(0, 17);
  r.detail().visible = false;
  for (int i = 0; i < 17; ++i) {
    Group& g = r.addGroup(QString("G%1").arg(i), fields[i]);
    g.header().height = 3;
    g.header().addLabel(QString("L%1").arg(i), QString("L%1").arg(i), QRectF(0, 0, 10, 3));
    g.header().addTotal(QString("T%1").arg(i), "V", QRectF(20, 0, 20, 3), "0");
  }
  Document doc;
  const RecordingBackend rec = fixtures::record(r, &doc);
  const QStringList lines = rec.lineTexts();
  // Sorted: the "w" row, then a, b (differs from a at level 16) and c (differs from b at level 5).
  EXPECT_EQ(countBands(doc, BandKind::GroupHeader), 17 + 17 + 1 + 12);
  EXPECT_EQ(lines.at(0), "L0 | 8");
  EXPECT_EQ(lines.at(17), "L0 | 7");
  EXPECT_EQ(lines.at(17 + 16), "L16 | 1");
  EXPECT_EQ(lines.at(17 + 17), "L16 | 2");
  EXPECT_EQ(lines.at(17 + 18), "L5 | 4");
}

TEST(Layout, WrappingTextGrowsItsBandAndLongMemosContinueOnTheNextPage) {
  Report r;
  r.page = PageSetup::a4();
  auto rows = makeRowSet("R", {"NOME"},
                         {{"UM NOME MUITO LONGO QUE NÃO CABE NA LARGURA DA CÉLULA E PRECISA QUEBRAR EM VÁRIAS LINHAS"},
                          {"CURTO"}});
  r.setDataPipeline(rows);
  r.detail().height = 4;
  // The field is 4 mm tall in a 4 mm band. Wrapping the long name must grow the band past 8 mm and
  // push the next row's band down to start where it ends.
  Component& name = r.detail().addField("NOME", "NOME", QRectF(0, 0, 40, 4));
  name.wordWrap = true;
  Component& rule = r.detail().addLine("REGUA", QRectF(0, 4, 100, 0.1));
  rule.shiftWithBand = true;
  Document d;
  RecordingBackend rec = fixtures::record(r, &d);
  const auto& bands = d.pages[0].bands;
  ASSERT_EQ(bands.size(), 2u);
  EXPECT_GT(bands[0].height, 8);
  EXPECT_NEAR(bands[1].top, bands[0].top + bands[0].height, 1e-3);
  EXPECT_NEAR(bands[1].height, 4, 1e-3);
  const auto lines = rec.lines();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines.back().joined(), "CURTO");
  QStringList words;
  // Joining the wrapped lines with spaces must rebuild the original text, so wrapping neither
  // drops nor repeats words.
  for (size_t i = 0; i + 1 < lines.size(); ++i) words << lines[i].joined();
  EXPECT_EQ(words.join(' '), rows->rows()[0][0].toString());
  // the rule moved down with the grown band
  for (const auto& e : rec.entries)
    if (e.kind == ItemKind::Line && e.rect.top() < bands[1].top) EXPECT_NEAR(e.rect.top(), bands[0].top + bands[0].height, 1e-3);

  // A memo of 300 lines (the error list) runs over several pages without losing or repeating a line.
  Report memoReport;
  memoReport.page = PageSetup::a4();
  memoReport.pageHeader().height = 10;
  memoReport.pageHeader().addLabel("TIT", "RELATORIO DE ERROS EXPORTAÇÃO SAGRES", QRectF(0, 0, 150, 6));
  memoReport.detail().height = 5;  // no data pipeline: the detail band prints once
  QStringList text;
  for (int i = 0; i < 300; ++i) text << QString("Erro %1").arg(i);
  memoReport.detail().addMemo("MEMO", text.join('\n'), QRectF(0, 0, 180, 5));
  rec = fixtures::record(memoReport, &d);
  EXPECT_GE(d.pageCount(), 4);
  QStringList printed;
  for (const auto& line : rec.lines())
    if (line.joined() != "RELATORIO DE ERROS EXPORTAÇÃO SAGRES") printed << line.joined();
  EXPECT_EQ(printed, text);
  // The page header repeats on every page the memo runs over.
  for (int p = 0; p < d.pageCount(); ++p) EXPECT_EQ(rec.lineTexts(p).first(), "RELATORIO DE ERROS EXPORTAÇÃO SAGRES");
}

TEST(Layout, PageNumbersAndShapes) {
  Report r;
  fixtures::buildRevenueReport(r);
  r.detail().height = 40;
  // The "pag 00" picture pads the page number to two digits, giving "pag 01" and "pag 02".
  r.pageHeader().addSystem("PAG", SystemVariable::PageNumber, QRectF(250, 0, 27, 4), "pag 00");
  r.pageHeader().addSystem("PAGS", SystemVariable::PageCount, QRectF(200, 0, 27, 4));
  // The filled, penless box is in the group header, so two groups give two boxes.
  Component& box = r.group("GrupoReceita").header().addShape("MOLDURA", QRectF(0, 0, 277, 6));
  box.background = QColor(171, 192, 214);
  box.penWidth = 0;
  Document d;
  const RecordingBackend rec = fixtures::record(r, &d);
  ASSERT_GE(d.pageCount(), 2);
  const QString count = QString::number(d.pageCount());
  EXPECT_EQ(rec.lineTexts(0).first(), "RECEITA | " + count + " | pag 01");
  EXPECT_EQ(rec.lineTexts(1).first(), "RECEITA | " + count + " | pag 02");
  int boxes = 0;
  for (const auto& e : rec.entries)
    if (e.kind == ItemKind::Rect && e.fill == QColor(171, 192, 214)) ++boxes;
  EXPECT_EQ(boxes, 2);
}

TEST(Layout, AGrowingTextPushesWhatStandsBelowItAndItsFrameGrowsWhateverTheBandsDesignHeight) {
  // The band's design height leaves room below its texts: the growth must still move and frame them.
  Report r;
  r.page = PageSetup::a4();
  auto rows = makeRowSet("R", {"NOME"}, {{QString("ENTIDADE DE NOME MUITO COMPRIDO ").repeated(6).trimmed()}});
  r.setDataPipeline(rows);
  Band& b = r.detail();
  b.height = 30;
  // The band's design height of 30 leaves room below its texts, but growth still has to move them.
  // A `stretchWithBand` box must grow to frame the wrapped name.
  Component& box = b.addShape("CAIXA", QRectF(0, 1, 190, 6));
  box.stretchWithBand = true;
  Component& nome = b.addField("NOME", "NOME", QRectF(2, 2, 120, 4));
  nome.wordWrap = true;
  b.addLabel("ENDERECO", "RUA DA MATRIZ, 1", QRectF(2, 6, 120, 4));             // right below the name
  b.addLabel("PAGINA", "Página 1", QRectF(150, 6, 40, 4));                        // beside it: stays
  b.addLabel("TITULO", "RELATORIO", QRectF(0, 17, 190, 5));                        // further below: moves too
  Document d;
  const RecordingBackend rec = fixtures::record(r, &d);

  double fimDoNome = 0, linhas = 0;
  QRectF endereco, pagina, titulo, caixa;
  for (const auto& e : rec.entries) {
    if (e.kind == ItemKind::Text && rows->rows()[0][0].toString().contains(e.text)) {
      fimDoNome = std::max(fimDoNome, e.rect.bottom());
      ++linhas;
    }
    if (e.text == "RUA DA MATRIZ, 1") endereco = e.rect;
    if (e.text == "Página 1") pagina = e.rect;
    if (e.text == "RELATORIO") titulo = e.rect;
    if (e.kind == ItemKind::Rect) caixa = e.rect;
  }
  ASSERT_GE(linhas, 2);
  // Growth is the bottom of the name's last line minus the bottom of its design box (band top + 2
  // + 4).
  const double crescimento = fimDoNome - (d.pages[0].bands[0].top + 6);  // below the name's design box
  ASSERT_GT(crescimento, 0.5);
  EXPECT_GE(endereco.top(), fimDoNome - 1e-3);
  // The page label sits beside the name rather than below it, so it keeps its design offset of 6.
  EXPECT_NEAR(pagina.top() - d.pages[0].bands[0].top, 6, 1e-3);
  // The title lies below the name, so it moves down by exactly the growth, and the band grows by
  // the same amount.
  EXPECT_NEAR(titulo.top() - d.pages[0].bands[0].top, 17 + crescimento, 1e-3);
  EXPECT_NEAR(d.pages[0].bands[0].height, 30 + crescimento, 1e-3);
  EXPECT_GE(caixa.bottom(), fimDoNome - 1e-3);  // the frame holds the last line
}

TEST(Layout, TheFontsOfTheLayoutsTravelWithTheProgram) {
  // Measured and drawn with the bundled fonts, a layout breaks its lines the same way on every machine.
  const std::pair<const char*, const char*> casos[] = {{"Arial", "Liberation Sans"}, {"Courier New", "Liberation Mono"}};
  for (const auto& [pedida, desenhada] : casos)
    for (bool negrito : {false, true}) {
      FontSpec f;
      f.family = pedida;
      f.bold = negrito;
      // QFontInfo reports the family actually resolved. Arial must resolve to Liberation Sans and
      // Courier New to Liberation Mono, in both regular and bold.
      EXPECT_EQ(QFontInfo(f.toQFont()).family(), QString(desenhada)) << pedida;
    }
}
