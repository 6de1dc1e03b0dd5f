/*
 * Checks that a report's layout survives saving and loading as a template and that bad templates
 * are refused whole. The round trip goes through a QBuffer, a file and copyLayoutFrom, and each
 * copy is compared with the original by its template bytes and by the recorded text. Invalid
 * templates are made by changing one value of a valid template's JSON. Each one must throw
 * TemplateError with the common message prefix and leave templateBytes exactly as before. Two more
 * tests cover a minimal template taking defaults and a byte-by-byte damage sample.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "ReportFixtures.h"
#include "platform/reportengine/Template.h"

using namespace report;

namespace {

// When the bytes are not a JSON object, QJsonDocument gives an empty object here, so later lookups
// yield undefined values rather than failing.
QJsonObject templateOf(const Report& r) { return QJsonDocument::fromJson(r.templateBytes()).object(); }
QByteArray bytesOf(const QJsonObject& o) { return QJsonDocument(o).toJson(); }

// Replaces the value at a path of keys and array indexes.
QJsonValue replaced(const QJsonValue& node, QStringList path, const QJsonValue& value) {
  // The recursion ends when the path is used up, and the node at that position is replaced whole
  // by `value`.
  if (path.isEmpty()) return value;
  const QString key = path.takeFirst();
  bool isIndex = false;
  // Any key that parses as an integer is read as an array index, so "0" selects the first element,
  // and a key made only of digits can never name an object member.
  const int index = key.toInt(&isIndex);
  if (isIndex) {
    // QJsonArray and QJsonObject are copies, so each level is changed and returned. The path
    // {"report","page","width"} rebuilds page, then report, then the root.
    QJsonArray a = node.toArray();
    a[index] = replaced(a[index], path, value);
    return a;
  }
  QJsonObject o = node.toObject();
  // A key the object lacks is created, so a path can add a member as well as change one.
  o[key] = replaced(o[key], path, value);
  return o;
}

}  // namespace

TEST(Template, RoundTripThroughStreamAndFileKeepsTheLayout) {
  Report original;
  fixtures::buildRevenueReport(original);
  // The image, shape, reprinted header, average total, centred title and hidden first-page footer
  // are not in the fixture, so the template must carry them beyond their defaults.
  Component& logo = original.pageHeader().addImage("LOGO", QRectF(200, 0, 20, 10));
  logo.image = QImage(8, 4, QImage::Format_RGB32);
  logo.image.fill(Qt::red);
  Component& box = original.group("GrupoReceita").header().addShape("RET01", QRectF(0, 0, 277, 6));
  box.background = QColor(171, 192, 214);
  box.penWidth = 0;
  original.group("GrupoReceita").reprintHeader = true;
  original.total("G_SOMA").running = true;
  original.total("G_SOMA").running = false;
  original.total("F_SOMA").function = TotalFunction::Average;
  original.label("TIT").alignment = Qt::AlignHCenter | Qt::AlignVCenter;
  original.pageFooter().printOnFirstPage = false;

  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  original.saveTemplate(buffer);

  // The test gives the copy the same rows and sort fields, so both reports can be laid out and
  // their recorded lines compared.
  Report copy;
  copy.setDataPipeline(fixtures::revenueRows());
  copy.sortFields = original.sortFields;
  // Closing and reopening the buffer read-only starts reading again from position 0, where the
  // save began.
  buffer.close();
  buffer.open(QIODevice::ReadOnly);
  copy.loadTemplate(buffer);
  EXPECT_EQ(copy.templateBytes(), original.templateBytes());
  EXPECT_EQ(fixtures::record(copy).lineTexts(), fixtures::record(original).lineTexts());
  EXPECT_EQ(copy.component("LOGO").image.pixelColor(0, 0), QColor(Qt::red));
  EXPECT_EQ(copy.component("RET01").background, QColor(171, 192, 214));
  EXPECT_EQ(copy.total("F_SOMA").function, TotalFunction::Average);
  EXPECT_EQ(copy.label("TIT").alignment, Qt::AlignHCenter | Qt::AlignVCenter);
  EXPECT_TRUE(copy.group("GrupoReceita").reprintHeader);
  EXPECT_FALSE(copy.pageFooter().printOnFirstPage);

  QTemporaryDir dir;
  const QString file = dir.filePath("Receita.RTM");
  original.saveTemplateToFile(file);
  // Saving to a file, and loading from one at 158, sets templateFileName to that path.
  EXPECT_EQ(original.templateFileName, file);
  Report fromFile;
  fromFile.loadTemplateFromFile(file);
  EXPECT_EQ(fromFile.templateBytes(), original.templateBytes());
  EXPECT_EQ(fromFile.templateFileName, file);

  // Copying a layout through memory, as the layout manager does.
  Report working;
  working.copyLayoutFrom(original);
  EXPECT_EQ(working.templateBytes(), original.templateBytes());
}

TEST(Template, InvalidTemplatesGiveAClearErrorAndLeaveTheReportAsItWas) {
  Report r;
  fixtures::buildRevenueReport(r);
  // Each refused case is compared with this snapshot, so a partial load shows up as changed bytes.
  const QByteArray before = r.templateBytes();
  const QJsonObject good = templateOf(r);
  const QJsonArray headerComponents = good["report"]["bands"]["pageHeader"]["components"].toArray();

  struct Case {
    const char* what;
    QByteArray bytes;
    const char* message;
  };
  // Gives the valid template's bytes with just the value at `path` replaced.
  auto with = [&](const QStringList& path, const QJsonValue& value) {
    return bytesOf(replaced(good, path, value).toObject());
  };
  // Appending a second copy of the first header component repeats its name, the title "TIT".
  QJsonArray duplicated = headerComponents;
  duplicated.append(headerComponents[0]);
  // Messages are matched with contains, so a case may give only the tail of the path, as the
  // colour and image cases do.
  const Case cases[] = {
      {"not JSON", "<xml/>", "não é um modelo de relatório"},
      {"another engine's file", "TPF0\x0bTppReport", "não é um modelo de relatório"},
      {"JSON of something else", "{\"a\": 1}", "format: não é um modelo de relatório"},
      {"newer version", with({"version"}, 99), "version: versão 99 é mais nova que a suportada (1)"},
      {"broken version", with({"version"}, "1"), "version: versão inválida"},
      {"negative width",
       with({"report", "bands", "pageHeader", "components", "0", "width"}, -5),
       "report.bands.pageHeader.components[0].width: valor fora do intervalo"},
      {"text for a number", with({"report", "groups", "0", "header", "height"}, "alto"),
       "report.groups[0].header.height: número esperado"},
      {"unknown kind", with({"report", "bands", "detail", "components", "1", "kind"}, "script"),
       "report.bands.detail.components[1].kind: valor desconhecido \"script\""},
      {"bad colour", with({"report", "bands", "detail", "components", "0", "color"}, "red; x"),
       "components[0].color: cor #rrggbb esperada"},
      {"bad image", with({"report", "bands", "detail", "components", "0", "image"}, "@@@"),
       "components[0].image: imagem em base64 inválida"},
      {"not an image", with({"report", "bands", "detail", "components", "0", "image"}, "aGVsbG8="),
       "components[0].image: imagem inválida"},
      {"duplicated names", with({"report", "bands", "pageHeader", "components"}, duplicated),
       "o nome TIT aparece mais de uma vez"},
      {"blank name", with({"report", "groups", "0", "name"}, "  "), "report.groups[0].name: nome em branco"},
      {"huge page", with({"report", "page", "width"}, 1e9), "report.page.width: valor fora do intervalo"},
      {"margins wider than the page", with({"report", "page", "margins", "left"}, 400),
       "report.page.margins.left: valor fora do intervalo"},
      {"too big", QByteArray(kTemplateMaxBytes + 10, ' '), "arquivo grande demais"},
  };
  // ADD_FAILURE does not stop the test, so one accepted case still lets the remaining cases run.
  for (const Case& c : cases) {
    try {
      r.loadTemplate(c.bytes);
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const TemplateError& e) {
      EXPECT_TRUE(e.message().startsWith("Modelo de relatório inválido: ")) << e.message().toStdString();
      EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << c.what << ": " << e.message().toStdString();
    }
    // This runs whether or not the load threw, so an accepted case is also checked for changing
    // the report.
    EXPECT_EQ(r.templateBytes(), before) << c.what << ": the report changed";
  }
  // A file that cannot be read is also reported as a TemplateError, and the report keeps its
  // layout.
  EXPECT_THROW(r.loadTemplateFromFile("/nao/existe.rtm"), TemplateError);
  EXPECT_EQ(r.templateBytes(), before);
  // Still prints as before.
  EXPECT_EQ(fixtures::record(r).lineTexts().first(), "RECEITA");
}

TEST(Template, MissingOptionalPartsTakeTheirDefaults) {
  Report r;
  // Only the format, version, page size and one detail component are given. Font family, no-data
  // behaviour, margins and groups must come from defaults.
  r.loadTemplate(QByteArray(R"({"format": "quax-report-template", "version": 1,
    "report": {"page": {"width": 210, "height": 297},
               "bands": {"detail": {"height": 4, "components": [
                  {"kind": "dataField", "name": "F", "field": "X", "width": 20, "height": 4}]}}}})"));
  EXPECT_EQ(r.dataField("F").field, "X");
  EXPECT_EQ(r.dataField("F").font.family, "Arial");
  EXPECT_EQ(r.noData, NoDataBehavior::BlankPage);
  EXPECT_EQ(r.page.marginLeft, 10);
  EXPECT_TRUE(r.groups().empty());
}

TEST(Template, DamagedTemplatesNeverHalfLoad) {
  // Every byte of a valid template changed in turn (a deterministic sample): each load either gives a
  // valid layout or a TemplateError with the report untouched.
  Report source;
  fixtures::buildRevenueReport(source);
  const QByteArray good = source.templateBytes();
  Report target;
  fixtures::buildRevenueReport(target);
  target.label("TIT").text = "ANTES";
  const QByteArray before = target.templateBytes();
  // These replacements break JSON structure (quotes, braces, commas) or change values (digits,
  // minus, letters, NUL).
  const char replacements[] = {'"', '{', ']', '-', '9', 'x', '\0', ','};
  int refused = 0, accepted = 0;
  // Every seventh byte is changed, and the replacement is chosen by i % 8. Byte 0 gets '"', byte 7
  // gets ',' and byte 14 gets '\0'.
  for (int i = 0; i < good.size(); i += 7) {
    QByteArray damaged = good;
    damaged[i] = replacements[i % sizeof replacements];
    try {
      target.loadTemplate(damaged);
      ++accepted;
      try {
        // An accepted template must still lay out. The only error allowed is a field name that is
        // no longer in the rows, since damage can change a field name.
        layout(target);  // prints, or says which field the data lacks
      } catch (const TemplateError&) {
        ADD_FAILURE() << "template error after loading";
      } catch (const AppError& e) {
        EXPECT_TRUE(e.message().contains("não existe nos dados")) << e.message().toStdString();
      }
      // Restoring the starting layout makes every later refusal compare against the same bytes.
      target.loadTemplate(before);
    } catch (const TemplateError&) {
      ++refused;
      // ASSERT stops at the first damaged byte that leaves the report changed.
      ASSERT_EQ(target.templateBytes(), before) << "changed after refusing a template damaged at byte " << i;
    }
  }
  // Both counts must be above zero, so the sample exercised both the refusing path and the
  // accepting path.
  EXPECT_GT(refused, 0);
  EXPECT_GT(accepted, 0);
}
