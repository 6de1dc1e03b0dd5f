/*
 * Turns a report Document into PDF bytes with QPdfWriter at a fixed 1200 dpi, then writes them to
 * a file. pdfBytes sets the page size from the document, along with the title and creator, and
 * drives render() through a PdfBackend. When an author is given, addAuthor splices it into the
 * finished bytes. Every check in addAuthor runs before the buffer is replaced, so any failure
 * leaves the writer's output untouched. writePdf goes through QSaveFile and raises AppError if
 * opening, writing or committing fails.
 */
#include "platform/report/PdfExport.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <algorithm>

#include "platform/core/Outcomes.h"
#include "platform/report/Render.h"

namespace report {

namespace {

// The writer and the backend share this resolution, so painter units match device units.
constexpr int kPdfDpi = 1200;

class PdfBackend : public PainterBackend {
 public:
  PdfBackend(QPainter& painter, QPdfWriter& writer) : PainterBackend(painter, kPdfDpi), writer_(writer) {}
  // QPdfWriter already has a page open when painting begins, so newPage is called only for the
  // second and later pages; calling it on the first would leave a blank leading page.
  void beginPage(int page) override {
    if (started_) writer_.newPage();
    started_ = true;
    PainterBackend::beginPage(page);
  }

 private:
  QPdfWriter& writer_;
  bool started_ = false;
};

// Builds a UTF-16BE hex string after the FEFF mark, four uppercase hex digits per code unit; "É"
// (U+00C9) becomes <FEFF00C9>.
QByteArray pdfTextString(const QString& text) {
  QByteArray hex = "<FEFF";
  for (const QChar c : text) hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
  return hex + ">";
}

QByteArray xmlEscaped(const QString& text) { return text.toHtmlEscaped().toUtf8(); }

// Replaces `removed` bytes at `pos` in the original buffer with `inserted`; positions always refer
// to the unedited bytes.
struct Edit {
  qsizetype pos;
  qsizetype removed;
  QByteArray inserted;
};

// The writer knows no author: it goes into the information dictionary and the XMP packet (where PDF/A
// wants the same value), and the cross-reference offsets move by what was inserted. Any surprise in the
// file's shape leaves it as the writer made it.
bool addAuthor(QByteArray& pdf, const QString& author) {
  const qsizetype infoRef = pdf.lastIndexOf("/Info ");
  if (infoRef < 0) return false;
  const qsizetype infoEnd = pdf.indexOf(" 0 R", infoRef);
  if (infoEnd < 0) return false;
  bool ok = false;
  // Takes the object number between "/Info " and " 0 R", so "/Info 5 0 R" gives 5.
  const int infoObject = pdf.mid(infoRef + 6, infoEnd - infoRef - 6).trimmed().toInt(&ok);
  if (!ok) return false;
  // Matches the writer's exact object header, and the /Author key is inserted straight after "<<".
  const QByteArray infoStart = "\n" + QByteArray::number(infoObject) + " 0 obj\n<<\n";
  const qsizetype info = pdf.indexOf(infoStart);
  if (info < 0) return false;

  std::vector<Edit> edits;
  edits.push_back({info + infoStart.size(), 0, "/Author " + pdfTextString(author) + "\n"});

  const qsizetype titleEnd = pdf.indexOf("</dc:title>");
  if (titleEnd >= 0) {
    const QByteArray creator =
        "\n      <dc:creator>\n        <rdf:Seq>\n          <rdf:li>" + xmlEscaped(author) +
        "</rdf:li>\n        </rdf:Seq>\n      </dc:creator>";
    const qsizetype at = titleEnd + qsizetype(strlen("</dc:title>"));
    // The metadata stream's length sits in its dictionary before "stream".
    const qsizetype streamStart = pdf.lastIndexOf("stream", at);
    const qsizetype lengthKey = pdf.lastIndexOf("/Length ", streamStart);
    if (streamStart < 0 || lengthKey < 0) return false;
    // The stream length grows by the creator's size, so 1200 plus a 150-byte creator becomes 1350;
    // the number's width may change, which is why it is an edit too.
    qsizetype digits = lengthKey + 8;
    qsizetype digitsEnd = digits;
    while (digitsEnd < pdf.size() && pdf[digitsEnd] >= '0' && pdf[digitsEnd] <= '9') ++digitsEnd;
    const qsizetype length = pdf.mid(digits, digitsEnd - digits).toLongLong(&ok);
    if (!ok) return false;
    edits.push_back({digits, digitsEnd - digits, QByteArray::number(length + creator.size())});
    edits.push_back({at, 0, creator});
  }

  const qsizetype xref = pdf.lastIndexOf("\nxref\n");
  const qsizetype startxref = pdf.lastIndexOf("startxref");
  if (xref < 0 || startxref < xref) return false;
  // Sorting lets the splice walk forward once, and every edit must lie before the table, which is
  // rebuilt separately.
  std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.pos < b.pos; });
  if (edits.back().pos >= xref) return false;
  // Shifts an offset by the net size change of the edits strictly before it; edits of +40 and +2
  // move an object at 9000 to 9042.
  auto moved = [&](qsizetype offset) {
    qsizetype delta = 0;
    for (const Edit& e : edits)
      if (e.pos < offset) delta += e.inserted.size() - e.removed;
    return offset + delta;
  };

  // Rewrite the cross-reference table in place (entries keep their 20 bytes).
  QByteArray table = pdf.mid(xref + 1, startxref - xref - 1);
  QList<QByteArray> lines = table.split('\n');
  // Skips the "xref" line, and subsection headers fail the column test; free entries keep their
  // values.
  for (int i = 1; i < lines.size(); ++i) {
    QByteArray& line = lines[i];
    if (line.size() >= 18 && (line.contains(" n") || line.contains(" f")) && line[10] == ' ') {
      if (line.contains(" n")) {
        const qsizetype offset = line.left(10).toLongLong(&ok);
        if (!ok) return false;
        // Ten zero-padded digits keep each entry at 20 bytes.
        line.replace(0, 10, QByteArray::number(moved(offset)).rightJustified(10, '0'));
      }
    }
  }
  table = lines.join('\n');
  const qsizetype startValue = pdf.indexOf('\n', startxref) + 1;
  const qsizetype startValueEnd = pdf.indexOf('\n', startValue);
  const qsizetype oldStart = pdf.mid(startValue, startValueEnd - startValue).trimmed().toLongLong(&ok);
  // lastIndexOf matched the newline before "xref", so startxref must equal xref + 1.
  if (!ok || oldStart != xref + 1) return false;

  // Rebuilds the file from the original pieces between edits, the new table, the startxref line
  // with its shifted value, and the remainder.
  QByteArray out;
  out.reserve(pdf.size() + 512);
  qsizetype at = 0;
  for (const Edit& e : edits) {
    out += pdf.mid(at, e.pos - at);
    out += e.inserted;
    at = e.pos + e.removed;
  }
  out += pdf.mid(at, xref + 1 - at);
  out += table;
  out += pdf.mid(startxref, startValue - startxref);
  out += QByteArray::number(moved(oldStart)) + " ";
  out += pdf.mid(startValueEnd);
  pdf = out;
  return true;
}

}  // namespace

QByteArray pdfBytes(const Document& document, const PdfOptions& options) {
  if (document.pageCount() == 0) throw AppError(QStringLiteral("O relatório não tem páginas para gravar."));
  QByteArray bytes;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(kPdfDpi);
    if (options.pdfA) writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
    writer.setTitle(options.title);
    // With no creator, the author's name is used.
    writer.setCreator(options.creator.isEmpty() ? options.author : options.creator);
    const QSizeF paper = document.landscape ? QSizeF(document.pageHeight, document.pageWidth)
                                            : QSizeF(document.pageWidth, document.pageHeight);
    writer.setPageLayout(QPageLayout(QPageSize(paper, QPageSize::Millimeter),
                                     document.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&writer)) throw AppError(QStringLiteral("Não foi possível gerar o PDF."));
    PdfBackend backend(painter, writer);
    render(document, backend);
    painter.end();
  }
  // If addAuthor fails, it is ignored and the unedited bytes are returned.
  if (!options.author.isEmpty()) addAuthor(bytes, options.author);
  return bytes;
}

void writePdf(const Document& document, const QString& path, const PdfOptions& options) {
  const QByteArray bytes = pdfBytes(document, options);
  // QSaveFile replaces the target only on commit.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    throw AppError(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                       .arg(QFileInfo(path).absoluteFilePath(), file.errorString()));
}

}  // namespace report
