/*
 * Drives the preview and designer windows and the widget output devices through real widget
 * events. The preview tests zoom, wrapping text search, page navigation and PDF/XLSX export. The
 * designer tests mouse selection, moving, resizing, moving a component across bands, property
 * edits, adding a field from the rows, saving, refusing a bad file and deleting. The device test
 * opens the preview from ImprimeRelatorio and paints a page range through a QPrinter. Actions and
 * child widgets are found by object name, so these tests depend on those names.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QPrinter>
#include <QTest>
#include <QTimer>

#include "../ReportFixtures.h"
#include "platform/reportengine/widgets/DesignerWindow.h"
#include "platform/reportengine/widgets/PreviewWindow.h"
#include "platform/reportengine/widgets/WidgetDevices.h"
#include "platform/reportengine/Print.h"
#include "platform/ui/UserInterface.h"

using namespace report;

namespace {


// With QUAX_REPORT_SCREENSHOTS set (a folder), the windows are saved as PNG for a person to look at.
void screenshot(QWidget& w, const QString& name) {
  // When the variable is unset or empty, no screenshot is taken.
  const QString folder = qEnvironmentVariable("QUAX_REPORT_SCREENSHOTS");
  if (folder.isEmpty()) return;
  QDir().mkpath(folder);
  // The wait lets pending paint events run, so the grab shows the finished window.
  QTest::qWait(200);
  w.grab().save(QDir(folder).filePath(name + ".png"));
}

void trigger(QWidget& w, const char* action) {
  // An ASSERT in a void helper returns from the helper only, and the calling test goes on.
  QAction* a = w.findChild<QAction*>(action);
  ASSERT_TRUE(a) << action;
  a->trigger();
}

// Presses at `from`, moves through the way to `to` with the button held, releases there.
void drag(QWidget* target, QPoint from, QPoint to) {
  QTest::mousePress(target, Qt::LeftButton, {}, from);
  // Four moves at quarter steps, the last one landing on `to`. From (0,0) to (40,0) the moves go
  // to x = 10, 20, 30 and 40.
  for (int step = 1; step <= 4; ++step) QTest::mouseMove(target, from + (to - from) * step / 4);
  QTest::mouseRelease(target, Qt::LeftButton, {}, to);
}

}  // namespace

TEST(PreviewWindow, ZoomSearchAndExport) {
  Report r;
  fixtures::buildRevenueReport(r);
  // A 60 mm detail band puts the rows on at least three pages, as asserted below.
  r.detail().height = 60;
  // The report's print zoom becomes the starting value of both the zoom box and the view.
  r.print.zoomPercent = 120;
  PreviewWindow w(r, layout(r));
  w.resize(1000, 700);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  ASSERT_GE(w.document().pageCount(), 3);
  EXPECT_EQ(w.zoomBox()->value(), 120);
  EXPECT_EQ(w.view()->zoom(), 120);
  // Zooming in steps from 120 to 130, and the box follows the view.
  trigger(w, "aumentarZoom");
  EXPECT_EQ(w.view()->zoom(), 130);
  EXPECT_EQ(w.zoomBox()->value(), 130);
  w.zoomBox()->setValue(75);
  EXPECT_EQ(w.view()->zoom(), 75);

  // Text search: Enter finds the first hit, "Próximo" the next one, wrapping after the last.
  QTest::keyClicks(w.searchField(), "iptu");
  QTest::keyClick(w.searchField(), Qt::Key_Return);
  Document::Hit first = w.currentHit();
  ASSERT_GE(first.page, 0);
  const auto& item = w.document().pages[first.page].items[first.item];
  EXPECT_EQ(item.text, "IPTU");
  // The status text counts pages from 1, while the hit's page index counts from 0.
  EXPECT_EQ(w.statusText(), QString("Encontrado na página %1").arg(first.page + 1));
  EXPECT_EQ(w.view()->currentPage(), first.page);
  screenshot(w, "preview");
  trigger(w, "proximo");
  const Document::Hit second = w.currentHit();
  EXPECT_GT(second.page, first.page);
  EXPECT_EQ(w.document().pages[second.page].items[second.item].text, "Dedução IPTU");
  EXPECT_EQ(w.view()->currentPage(), second.page);
  trigger(w, "proximo");
  EXPECT_EQ(w.currentHit().page, first.page);  // two hits: back to the first
  EXPECT_EQ(w.currentHit().item, first.item);
  // A failed search returns false and reports the text in the status.
  EXPECT_FALSE(w.findNext("não existe no relatório"));
  EXPECT_EQ(w.statusText(), "Texto não encontrado: não existe no relatório");

  w.view()->showPage(w.document().pageCount() - 1);
  EXPECT_EQ(w.view()->currentPage(), w.document().pageCount() - 1);

  QTemporaryDir dir;
  // These calls write directly to the given path, with no save dialog.
  w.savePdf(dir.filePath("p.pdf"));
  w.saveXlsx(dir.filePath("p.xlsx"));
  EXPECT_GT(QFile(dir.filePath("p.pdf")).size(), 1000);
  EXPECT_GT(QFile(dir.filePath("p.xlsx")).size(), 1000);
}

TEST(DesignerWindow, SelectMoveResizeEditAddFieldAndSave) {
  ui::ScriptedUserInterface script;
  ui::ScopedPort port(&script);
  Report r;
  fixtures::buildRevenueReport(r);
  DesignerWindow w(r);
  w.resize(1280, 860);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  DesignCanvas* canvas = w.canvas();
  // Pixels per millimetre turn distances in millimetres into mouse offsets on the canvas.
  const double ppm = canvas->pixelsPerMm();

  // Click selects; dragging moves by whole half millimetres.
  Component& code = r.dataField("D_CODIGO");
  const QPoint at = canvas->componentArea(&code).center().toPoint();
  QTest::mouseClick(canvas, Qt::LeftButton, {}, at);
  EXPECT_EQ(canvas->selected(), &code);
  // The component starts at left 0. A 10 mm drag snaps to half millimetres, hence the 0.51
  // tolerance, and the top must stay at 0.
  drag(canvas, at, at + QPoint(int(std::lround(10 * ppm)), 0));
  EXPECT_NEAR(code.left, 10, 0.51);
  EXPECT_EQ(code.top, 0);
  EXPECT_TRUE(w.isModified());

  // The lower-right handle resizes.
  const double widthBefore = code.width;
  const QPoint corner = canvas->componentArea(&code).bottomRight().toPoint();
  // Dragging from the bottom-right corner changes the width, not the position.
  drag(canvas, corner, corner + QPoint(int(std::lround(6 * ppm)), 0));
  EXPECT_NEAR(code.width, widthBefore + 6, 0.51);

  // Dropped over the group header, the component moves into that band.
  const QRect header = canvas->bandArea(&r.group("GrupoReceita").header());
  const QPoint from = canvas->componentArea(&code).center().toPoint();
  // The drop point puts the dragged component's top about 2 pixels below the header band's top
  // edge, inside the header.
  drag(canvas, from, QPoint(from.x(), header.top() + 2 + int(canvas->componentArea(&code).height() / 2)));
  EXPECT_EQ(code.band(), &r.group("GrupoReceita").header());

  // The properties panel edits text, font, alignment, format and visibility.
  w.selectComponent("TIT");
  w.findChild<QPlainTextEdit*>("texto")->setPlainText("DESPESA");
  w.findChild<QDoubleSpinBox*>("tamanho")->setValue(12);
  w.findChild<QCheckBox*>("italico")->setChecked(true);
  w.findChild<QComboBox*>("alinhamento")->setCurrentIndex(1);
  const Component& title = r.label("TIT");
  EXPECT_EQ(title.text, "DESPESA");
  EXPECT_EQ(title.font.pointSize, 12);
  EXPECT_TRUE(title.font.italic);
  EXPECT_TRUE(title.font.bold);
  EXPECT_EQ(title.alignment & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  w.selectComponent("D_VALOR1");
  w.findChild<QComboBox*>("formato")->setCurrentText("##0.00;-##0.00");
  w.findChild<QCheckBox*>("visivel")->setChecked(false);
  EXPECT_EQ(r.dataField("D_VALOR1").displayFormat, "##0.00;-##0.00");
  EXPECT_FALSE(r.dataField("D_VALOR1").visible);

  // A field from the pipeline lands in the selected band.
  canvas->selectBand(&r.summary());
  QListWidget* fields = w.findChild<QListWidget*>("camposDados");
  ASSERT_TRUE(fields);
  const auto matches = fields->findItems("NOME_GRUPO", Qt::MatchExactly);
  ASSERT_EQ(matches.size(), 1);
  fields->setCurrentItem(matches[0]);
  QTest::mouseClick(w.findChild<QPushButton*>("adicionarCampo"), Qt::LeftButton);
  Component* added = canvas->selected();
  ASSERT_TRUE(added);
  EXPECT_EQ(added->kind(), ComponentKind::DataField);
  EXPECT_EQ(added->field, "NOME_GRUPO");
  EXPECT_EQ(added->band(), &r.summary());
  screenshot(w, "designer");

  // Save, then load into another report: the same layout.
  QTemporaryDir dir;
  // The template is saved straight to the given path, and loading it into a fresh report must give
  // the same bytes.
  ASSERT_TRUE(w.saveTemplate(dir.filePath("editado.RTM")));
  Report copy;
  copy.loadTemplateFromFile(dir.filePath("editado.RTM"));
  EXPECT_EQ(copy.templateBytes(), r.templateBytes());

  // A file that is not a template: an error message, and the layout stays.
  QFile bad(dir.filePath("ruim.RTM"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("TPF0 not a template");
  bad.close();
  const QByteArray before = r.templateBytes();
  // The refusal is reported once through the scripted interface, not a real dialog, and the
  // designer's report is left unchanged.
  EXPECT_FALSE(w.openTemplate(bad.fileName()));
  ASSERT_EQ(script.messages.size(), 1);
  EXPECT_TRUE(script.messages[0].text.startsWith("Modelo de relatório inválido"));
  EXPECT_EQ(r.templateBytes(), before);

  // Delete removes the selected component.
  w.selectComponent(added->name());
  QTest::keyClick(canvas, Qt::Key_Delete);
  EXPECT_EQ(r.find(added->name()), nullptr);
}

TEST(WidgetDevices, ScreenOpensThePreviewAndPrintingPaintsEveryPage) {
  // Installing the widget devices sends screen output to a modal preview. The devices are cleared
  // at the end so later tests see none.
  installWidgetDevices();
  Report r;
  fixtures::buildRevenueReport(r);
  r.detail().height = 60;
  int pages = 0, zoom = 0;
  // The single-shot timer fires inside the modal preview's event loop, while ImprimeRelatorio is
  // still blocked. An ASSERT here only leaves the lambda.
  QTimer::singleShot(0, [&] {
    auto* preview = qobject_cast<PreviewWindow*>(QApplication::activeModalWidget());
    ASSERT_TRUE(preview);
    pages = preview->document().pageCount();
    zoom = preview->view()->zoom();
    preview->accept();
  });
  // An empty file name with zoom 90 sends the report to the screen device, and it shows three
  // pages at 90%.
  ImprimeRelatorio(r, {}, 90);  // the preview is modal: the timer closes it
  EXPECT_EQ(pages, 3);
  EXPECT_EQ(zoom, 90);

  // The printer path paints the chosen pages through a QPrinter (here one writing a PDF file).
  QTemporaryDir dir;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("impressora.pdf"));
  // Painting pages 1 to 2 must write exactly two page objects. The trailing newline in the count
  // keeps "/Type /Pages" from matching.
  paintOnPrinter(layout(r), printer, 1, 2);
  QFile printed(dir.filePath("impressora.pdf"));
  ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
  EXPECT_EQ(printed.readAll().count("/Type /Page\n"), 2);
  setScreenDevice(nullptr);
  setPrinterDevice(nullptr);
  setFileOpener(nullptr);
}
