/*
 * Turns a laid-out Document into PDF bytes by writing the objects and page content streams
 * directly. pdfBytes reserves the catalog, page tree, info and resource objects first. render then
 * drives PdfBackend through beginPage, drawItem and endPage, and each finished page adds its
 * content stream and page object to a PdfFile. Fonts are gathered per face in PdfFont while text
 * is drawn and are written as subsets only when resources() runs after the last page; each image
 * is written once, on first use. The page tree, info, optional PDF/A metadata and the
 * cross-reference table follow, and finish hands back the whole buffer.
 */
#include "platform/reportengine/PdfExport.h"

#include <QColorSpace>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>
#include <QPageSize>
#include <QTimeZone>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <unordered_map>

#include "platform/core/Outcomes.h"
#include "platform/os/OutputGuard.h"
#include "platform/reportengine/PdfFont.h"
#include "platform/reportengine/Render.h"

// The PDF is written here directly rather than through a painter: a painter's PDF engine lays every
// text item out anew and writes one positioning operator per glyph, which made long reports slow to
// export. Page content is in millimetres from the top-left corner, as the document is; text keeps the
// font's own advances and kerning, the way the painter placed it.
namespace report {

namespace {

// Converts millimetres to PDF points of 1/72 inch, so 1 mm is about 2.8346 pt.
constexpr double kPointsPerMm = 72.0 / 25.4;
// Also the floor for every stroke width and text decoration thickness; 0.5/1200 inch is about
// 0.0106 mm.
constexpr double kHairlineMm = 0.5 * 25.4 / 1200;  // the thinnest pen the painter outputs drew

// Writes value with at most three decimals and trailing zeros dropped. Rounding happens first, so
// 2.8346 becomes 2835 thousandths and prints "2.835", 1.5 prints "1.5", and -0.0004 rounds to 0
// and prints "0" with no sign.
void appendNumber(QByteArray& out, double value) {
  long long thousandths = std::llround(value * 1000);
  if (thousandths < 0) {
    out += '-';
    thousandths = -thousandths;
  }
  char buffer[32];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, thousandths / 1000).ptr;
  // The sign was already written and removed, so the remainder is 0 to 999.
  int fraction = int(thousandths % 1000);
  if (fraction) {
    *end++ = '.';
    const char digits[3] = {char('0' + fraction / 100), char('0' + fraction / 10 % 10), char('0' + fraction % 10)};
    int count = 3;
    while (digits[count - 1] == '0') --count;
    for (int i = 0; i < count; ++i) *end++ = digits[i];
  }
  out.append(buffer, end - buffer);
}

// Streams numbers and operators into a content buffer. Every number gets a trailing space;
// operator strings are appended as given, so each carries its own trailing space or newline.
struct Numbers {
  QByteArray& out;
  Numbers& operator<<(double v) {
    appendNumber(out, v);
    out += ' ';
    return *this;
  }
  Numbers& operator<<(int v) { return *this << double(v); }
  Numbers& operator<<(const char* op) {
    out += op;
    return *this;
  }
};

// Encodes text as a UTF-16BE hex string with the FEFF byte-order mark, so no character needs
// escaping; "Ab" becomes <FEFF00410062>.
QByteArray pdfTextString(const QString& text) {
  QByteArray hex = "<FEFF";
  for (const QChar c : text) hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
  return hex + ">";
}

QByteArray xmlEscaped(const QString& text) { return text.toHtmlEscaped().toUtf8(); }

// The fastest level: page content is small and repetitive, and most of the export went into compressing.
QByteArray deflated(const QByteArray& data) { return qCompress(data, 1).mid(4); }  // qCompress prefixes the size

// Objects numbered from 1, their offsets kept for the cross-reference table.
class PdfFile {
 public:
  // The second line is a comment of bytes above 127, which marks the file as binary to transfer
  // tools.
  PdfFile() { out_ = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"; }
  // Hands out the next object number and marks its offset -1 until it is written. Reserving comes
  // first so other objects can refer forward to a number before its body exists.
  int reserve() {
    offsets_.push_back(-1);
    return int(offsets_.size());
  }
  // Records the byte offset where the object starts; number must have come from reserve.
  void object(int number, const QByteArray& body) {
    offsets_[number - 1] = out_.size();
    out_ += QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n";
  }
  // The dictionary is passed without its << >> and with a leading space, so /Filter and /Length
  // can be appended. /Length counts the bytes actually stored, after compression.
  void stream(int number, QByteArray dictionary, const QByteArray& data, bool compress = true) {
    const QByteArray bytes = compress ? deflated(data) : data;
    if (compress) dictionary += " /Filter /FlateDecode";
    offsets_[number - 1] = out_.size();
    out_ += QByteArray::number(number) + " 0 obj\n<<" + dictionary + " /Length " + QByteArray::number(bytes.size()) +
            " >>\nstream\n";
    out_ += bytes;
    out_ += "\nendstream\nendobj\n";
  }
  // Each cross-reference entry is exactly 20 bytes: a ten-digit offset, the generation, the type
  // and a two-character line end. Entry 0 heads the free list, so /Size is one more than the
  // number of reserved objects. The buffer is moved out, so nothing may be written after this
  // call.
  QByteArray finish(int root, int info, const QByteArray& id) {
    const qsizetype xref = out_.size();
    out_ += "xref\n0 " + QByteArray::number(offsets_.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets_)
      out_ += QByteArray::number(std::max<qsizetype>(offset, 0)).rightJustified(10, '0') + " 00000 n \n";
    out_ += "trailer\n<< /Size " + QByteArray::number(offsets_.size() + 1) + " /Root " + ref(root) + " /Info " +
            ref(info) + " /ID [<" + id + "> <" + id + ">] >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return std::move(out_);
  }
  static QByteArray ref(int number) { return QByteArray::number(number) + " 0 R"; }

 private:
  QByteArray out_;
  std::vector<qsizetype> offsets_;
};

// A document font index resolved to its shared face, with the size and decorations that stay per
// index.
struct UsedFont {
  PdfFont* face = nullptr;
  int resource = 0;   // /F<n>
  double size = 0;    // em in millimetres
  bool underline = false, strikeOut = false;
};

// Receives the painter's items page by page and turns them into content operators. It remembers
// the current fill and stroke colour, line width and font so that unchanged state is not written
// again. beginPage resets these because each page's content stream starts from the default
// graphics state.
class PdfBackend : public PaintBackend {
 public:
  PdfBackend(PdfFile& file, const Document& document, int pages, int resources)
      : file_(file), document_(document), pages_(pages), resources_(resources) {
    // Whole points, a size close to a standard paper taken as that paper, as printers and readers expect.
    const QSizeF paper = document.landscape ? QSizeF(document.pageHeight, document.pageWidth)
                                            : QSizeF(document.pageWidth, document.pageHeight);
    // For landscape the sides are swapped before the look-up and the result is transposed back, so
    // the box keeps the page's orientation.
    const QSize points = QPageSize(paper, QPageSize::Millimeter).sizePoints();
    mediaBox_ = document.landscape ? points.transposed() : points;
  }

  void beginPage(int) override {
    content_.clear();
    // Maps millimetres with y running down from the top-left to points with y running up from the
    // bottom-left. On an 842-point-high page the point (10, 20) lands at (28.346, 785.307). Every
    // later coordinate, width and font size is therefore in millimetres.
    Numbers(content_) << kPointsPerMm << 0 << 0 << -kPointsPerMm << 0 << mediaBox_.height() << "cm\n";
    // No font is selected in a fresh content stream, so the first text item must emit Tf. Fill
    // starts black as in PDF's default state, and the width at -1 so the first stroke sets it.
    currentFont_ = -1;
    fillColor_ = strokeColor_ = 0xff000000;
    lineWidth_ = -1;
  }

  // The content stream is numbered and written before the page object that refers to it. Both
  // point to the page tree and the shared resources object, which pdfBytes writes only after all
  // pages.
  void endPage(int) override {
    const int contents = file_.reserve();
    file_.stream(contents, QByteArray(), content_);
    const int page = file_.reserve();
    QByteArray body = "<< /Type /Page /Parent " + PdfFile::ref(pages_) + " /MediaBox [0 0 " +
                      QByteArray::number(mediaBox_.width()) + ' ' + QByteArray::number(mediaBox_.height()) +
                      "] /Resources " + PdfFile::ref(resources_) + " /Contents " + PdfFile::ref(contents) + " >>";
    file_.object(page, body);
    // Pages enter the page tree in the order they were drawn.
    kids_.push_back(page);
  }

  void drawItem(const PageItem& item) override {
    switch (item.kind) {
      case ItemKind::Text: text(item); break;
      case ItemKind::Line: {
        // A fully transparent pen draws nothing. The line runs from (x, y) to (x + w, y + h), so w
        // and h may be negative or zero.
        if (!stroke(item.color, item.penWidth)) break;
        Numbers(content_) << item.x << item.y << "m " << item.x + item.w << item.y + item.h << "l S\n";
        break;
      }
      case ItemKind::Rect:
      case ItemKind::RoundRect:
      case ItemKind::Ellipse: shape(item); break;
      case ItemKind::Image: image(item); break;
    }
  }

  const std::vector<int>& kids() const { return kids_; }

  // Fonts and images the pages named, as resources; the fonts' objects are written here, now that
  // every glyph they need is known.
  QByteArray resources() {
    // This must run after the last page, because writeFont writes each subset from the glyphs
    // marked so far. Faces that never drew a glyph get no entry. Entries follow the maps' key
    // order, not the resource numbers.
    QByteArray fonts, images;
    for (auto& [key, face] : faces_) {
      if (face.font->empty()) continue;
      fonts += "/F" + QByteArray::number(face.resource) + ' ' + PdfFile::ref(writeFont(*face.font)) + ' ';
    }
    for (const auto& [index, object] : images_)
      images += "/Im" + QByteArray::number(index) + ' ' + PdfFile::ref(object) + ' ';
    return "<< /ProcSet [/PDF /Text /ImageC] /Font << " + fonts + ">> /XObject << " + images + ">> >>";
  }

 private:
  // One embedded face per distinct faceKey, numbered from 1 in the order first met; several
  // document fonts can share it.
  struct Face {
    std::unique_ptr<PdfFont> font;
    int resource = 0;
  };

  // Resolves a document font index once and caches it; an index past the fonts list falls back to
  // a default FontSpec. A size of zero or less means 10 pt, which is 10 × 25.4 / 72 ≈ 3.528 mm.
  const UsedFont& font(int index) {
    auto it = fonts_.find(index);
    if (it != fonts_.end()) return it->second;
    const FontSpec fontSpec = index < int(document_.fonts.size()) ? document_.fonts[index] : FontSpec();
    QFont qfont = fontSpec.toQFont();
    qfont.setHintingPreference(QFont::PreferNoHinting);
    const QRawFont raw = QRawFont::fromFont(qfont);
    const QString key = PdfFont::faceKey(raw);
    Face& face = faces_[key];
    if (!face.font) {
      face.font = std::make_unique<PdfFont>(raw);
      // faces_ already holds the new entry here, so the first face gets 1, the next 2, and so on.
      face.resource = int(faces_.size());
    }
    UsedFont used{face.font.get(), face.resource, (fontSpec.pointSize > 0 ? fontSpec.pointSize : 10) * 25.4 / 72,
                  fontSpec.underline, fontSpec.strikeOut};
    // The returned reference stays valid after later inserts, because unordered_map does not move
    // its elements when it rehashes.
    return fonts_.emplace(index, used).first->second;
  }

  // Only the RGB parts are written and alpha is ignored; callers skip fully transparent colours. A
  // repeated colour emits nothing.
  void setFill(QRgb color) {
    if (color == fillColor_) return;
    fillColor_ = color;
    Numbers(content_) << qRed(color) / 255.0 << qGreen(color) / 255.0 << qBlue(color) / 255.0 << "rg\n";
  }

  // Returns false and emits nothing for a fully transparent colour, so callers skip the path.
  // Widths are in millimetres and floored at kHairlineMm. Any width change also sets butt caps and
  // miter joins.
  bool stroke(QRgb color, double width) {
    if (!qAlpha(color)) return false;
    if (color != strokeColor_) {
      strokeColor_ = color;
      Numbers(content_) << qRed(color) / 255.0 << qGreen(color) / 255.0 << qBlue(color) / 255.0 << "RG\n";
    }
    width = std::max(kHairlineMm, width);
    if (width != lineWidth_) {
      lineWidth_ = width;
      Numbers(content_) << width << "w 0 J 0 j\n";
    }
    return true;
  }

  void text(const PageItem& item) {
    // Empty text or a transparent colour draws nothing and marks no glyph as used.
    if (item.text.isEmpty() || !qAlpha(item.color)) return;
    const UsedFont& used = font(item.font);
    PdfFont& face = *used.face;
    // Converts font units to millimetres: a 3.528 mm em in a 2048-unit font gives about 0.001723
    // mm per unit.
    const double scale = used.size / face.unitsPerEm();

    glyphs_.clear();
    double width = 0, widthToLastInk = 0;
    std::uint16_t previous = 0;
    // Sums kerning and advances in font units. Kerning is looked up from the second glyph on,
    // against the glyph before it.
    for (qsizetype i = 0; i < item.text.size(); ++i) {
      char16_t c = item.text.at(i).unicode();
      if (c == u'\n' || c == u'\r' || c == u'\t') c = u' ';  // one line, as the painter drew it
      const PdfFont::Glyph g = face.glyph(c);
      const float kern = i > 0 ? face.kerning(previous, g.id) : 0.f;
      glyphs_.push_back({g.id, kern});
      width += kern + g.advance;
      if (c != u' ') widthToLastInk = width;
      previous = g.id;
    }
    width = widthToLastInk * scale;  // trailing blanks do not move aligned text

    double x = item.x;
    const int horizontal = item.alignment & Qt::AlignHorizontal_Mask;
    // Right alignment puts the last inked glyph on the box's right edge: with w = 50 and width 20,
    // x moves 30 mm. Left alignment is the default.
    if (horizontal & Qt::AlignRight) x += item.w - width;
    else if (horizontal & Qt::AlignHCenter) x += (item.w - width) / 2;
    const double ascent = face.ascent() * scale, descent = face.descent() * scale;
    // By default the ascent sits just under the top of the box. Centring places the
    // ascent-plus-descent band in the middle: y 10, h 10, ascent 3 and descent 1 give a baseline
    // at 10 + 3 + 3 = 16.
    double baseline = item.y + ascent;
    const int vertical = item.alignment & Qt::AlignVertical_Mask;
    if (vertical & Qt::AlignBottom) baseline = item.y + item.h - descent;
    else if (vertical & Qt::AlignVCenter) baseline = item.y + (item.h - ascent - descent) / 2 + ascent;

    setFill(item.color);
    content_ += "BT ";
    // Fonts are compared by document index, so two indexes that share a face still each emit their
    // own Tf. The selection survives ET and is reset only per page.
    if (currentFont_ != item.font) {
      currentFont_ = item.font;
      content_ += "/F" + QByteArray::number(used.resource) + ' ';
      Numbers(content_) << used.size << "Tf ";
    }
    // Flips y back so glyphs stand upright under the page's flipped matrix; the Tf size is then in
    // millimetres.
    Numbers(content_) << 1 << 0 << 0 << -1 << x << baseline << "Tm [<";
    for (const auto& [id, kern] : glyphs_) {
      // TJ numbers are thousandths of an em subtracted from the position, hence the sign. A kern
      // of -50 units in a 2048-unit font writes 24.414 and pulls the next glyph left.
      if (kern != 0) {
        content_ += "> ";
        appendNumber(content_, -kern * 1000.0 / face.unitsPerEm());
        content_ += " <";
      }
      static const char digits[] = "0123456789ABCDEF";
      // Two bytes per glyph: with Identity-H and an identity CIDToGIDMap, the code is the glyph
      // number itself.
      const char hex[4] = {digits[id >> 12], digits[(id >> 8) & 0xf], digits[(id >> 4) & 0xf], digits[id & 0xf]};
      content_.append(hex, 4);
    }
    content_ += ">] TJ ET\n";

    if (used.underline || used.strikeOut) {
      const double thickness = std::max(kHairlineMm, face.lineThickness() * scale);
      // The colour already passed the alpha check above, so the pen is always set.
      stroke(item.color, thickness);
      if (used.underline) {
        // underlinePosition lies below the baseline and y grows downward here, so it is added. The
        // line spans only up to the last inked glyph.
        const double y = baseline + face.underlinePosition() * scale;
        Numbers(content_) << x << y << "m " << x + width << y << "l S\n";
      }
      if (used.strikeOut) {
        // A third of the ascent above the baseline.
        const double y = baseline - ascent / 3;
        Numbers(content_) << x << y << "m " << x + width << y << "l S\n";
      }
    }
  }

  void shape(const PageItem& item) {
    // A zero pen width means no outline; the pen is set before the fill.
    const bool stroked = item.penWidth > 0 && stroke(item.color, item.penWidth);
    const bool filled = qAlpha(item.fill) != 0;
    if (!stroked && !filled) return;
    if (filled) setFill(item.fill);
    const double x = item.x, y = item.y, w = item.w, h = item.h;
    Numbers n(content_);
    constexpr double k = 0.5522847498;  // control-point distance of a quarter circle
    if (item.kind == ItemKind::Rect) {
      // re takes a corner and a size; in the flipped space, (x, y) is the top-left corner.
      n << x << y << w << h << "re ";
    } else if (item.kind == ItemKind::Ellipse) {
      // Four cubic quarter-arcs, starting at the rightmost point and going round through the
      // bottom, left and top.
      const double rx = w / 2, ry = h / 2, cx = x + rx, cy = y + ry;
      n << cx + rx << cy << "m ";
      n << cx + rx << cy + k * ry << cx + k * rx << cy + ry << cx << cy + ry << "c ";
      n << cx - k * rx << cy + ry << cx - rx << cy + k * ry << cx - rx << cy << "c ";
      n << cx - rx << cy - k * ry << cx - k * rx << cy - ry << cx << cy - ry << "c ";
      n << cx + k * rx << cy - ry << cx + rx << cy - k * ry << cx + rx << cy << "c h ";
    } else {
      // The corner radius is at most 2 mm and at most half of each side, so a 3 mm square gets 1.5
      // mm. c is how far each control point sits from its corner.
      const double r = std::min({2.0, std::fabs(w) / 2, std::fabs(h) / 2}), c = r * (1 - k);
      n << x + r << y << "m " << x + w - r << y << "l ";
      n << x + w - c << y << x + w << y + c << x + w << y + r << "c " << x + w << y + h - r << "l ";
      n << x + w << y + h - c << x + w - c << y + h << x + w - r << y + h << "c " << x + r << y + h << "l ";
      n << x + c << y + h << x << y + h - c << x << y + h - r << "c " << x << y + r << "l ";
      n << x << y + c << x + c << y << x + r << y << "c h ";
    }
    // B fills with the nonzero winding rule and then strokes.
    content_ += stroked && filled ? "B\n" : filled ? "f\n" : "S\n";
  }

  void image(const PageItem& item) {
    // An out-of-range index draws nothing. Each document image is written once and its object is
    // reused on every page. A null image is never cached, so it is skipped again each time it
    // appears.
    if (item.image < 0 || item.image >= int(document_.images.size())) return;
    auto it = images_.find(item.image);
    if (it == images_.end()) {
      const int object = writeImage(document_.images[item.image]);
      if (!object) return;
      it = images_.emplace(item.image, object).first;
    }
    // Maps the unit square onto the item box, with the image's first row at the item's top. q and
    // Q keep this matrix from reaching later items.
    Numbers(content_) << "q " << item.w << 0 << 0 << -item.h << item.x << item.y + item.h << "cm ";
    content_ += "/Im" + QByteArray::number(item.image) + " Do Q\n";
  }

  // Transparency is not allowed in an archival PDF: images are laid on white, as on the page.
  int writeImage(const QImage& source) {
    if (source.isNull()) return 0;
    // Drawing onto opaque white flattens any alpha; RGB888 gives three bytes per pixel.
    QImage onWhite(source.size(), QImage::Format_RGB888);
    onWhite.fill(Qt::white);
    {
      QPainter p(&onWhite);
      p.drawImage(0, 0, source);
    }
    QByteArray pixels;
    pixels.reserve(qsizetype(onWhite.width()) * onWhite.height() * 3);
    // Scan lines can be padded, so each row is copied at exactly width × 3 bytes, the packed
    // layout the image dictionary describes.
    for (int y = 0; y < onWhite.height(); ++y)
      pixels.append(reinterpret_cast<const char*>(onWhite.constScanLine(y)), qsizetype(onWhite.width()) * 3);
    const int object = file_.reserve();
    file_.stream(object,
                 " /Type /XObject /Subtype /Image /Width " + QByteArray::number(onWhite.width()) + " /Height " +
                     QByteArray::number(onWhite.height()) + " /ColorSpace /DeviceRGB /BitsPerComponent 8",
                 pixels);
    return object;
  }

  // Writes the composite font tree. The Type0 font refers to the CID font and the ToUnicode CMap,
  // the CID font to the descriptor, and the descriptor to the subset program and CIDSet. All six
  // numbers are reserved first so the objects can refer forward. Returns the Type0 object, which
  // /F<n> names.
  int writeFont(const PdfFont& face) {
    const int type0 = file_.reserve(), cid = file_.reserve(), descriptor = file_.reserve(),
              program = file_.reserve(), unicode = file_.reserve(), cidSet = file_.reserve();
    const QByteArray name = '/' + face.baseFont();
    const QByteArray fontProgram = face.subsetProgram();
    file_.object(type0, "<< /Type /Font /Subtype /Type0 /BaseFont " + name + " /Encoding /Identity-H /DescendantFonts [" +
                            PdfFile::ref(cid) + "] /ToUnicode " + PdfFile::ref(unicode) + " >>");
    file_.object(cid, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont " + name +
                          " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor " +
                          PdfFile::ref(descriptor) + " /CIDToGIDMap /Identity /DW 0 /W " + face.widths() + " >>");
    // Font units to thousandths of an em: 1638 units in a 2048-unit font give 800.
    auto units = [&](double v) { return QByteArray::number(std::lround(v * 1000 / face.unitsPerEm())); };
    // Flags 4 marks a symbolic font and 68 adds the italic bit. The descent is kept positive, so
    // it is written after a minus sign.
    file_.object(descriptor, "<< /Type /FontDescriptor /FontName " + name + " /Flags " + (face.italic() ? "68" : "4") +
                                 " /FontBBox " + face.boundingBox() + " /ItalicAngle " + (face.italic() ? "-12" : "0") +
                                 " /Ascent " + units(face.ascent()) + " /Descent -" + units(face.descent()) +
                                 " /CapHeight " + units(face.ascent()) + " /StemV 80 /FontFile2 " +
                                 PdfFile::ref(program) + " /CIDSet " + PdfFile::ref(cidSet) + " >>");
    // Length1 is the program's length before the compression that stream applies.
    file_.stream(program, " /Length1 " + QByteArray::number(fontProgram.size()), fontProgram);
    file_.stream(unicode, QByteArray(), face.toUnicode());
    file_.stream(cidSet, QByteArray(), face.cidSet());
    return type0;
  }

  PdfFile& file_;
  const Document& document_;
  const int pages_, resources_;
  QSize mediaBox_;
  QByteArray content_;
  std::vector<int> kids_;
  std::map<QString, Face> faces_;
  std::unordered_map<int, UsedFont> fonts_;
  std::map<int, int> images_;  // document image -> object
  std::vector<std::pair<std::uint16_t, float>> glyphs_;
  int currentFont_ = -1;
  QRgb fillColor_ = 0xff000000, strokeColor_ = 0xff000000;
  double lineWidth_ = -1;
};

// Formats a PDF date with the local UTC offset: an offset of -180 minutes gives "-03'00'" and 330
// gives "+05'30'".
QByteArray pdfDate(const QDateTime& at) {
  const int offset = at.offsetFromUtc() / 60;
  return at.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + (offset < 0 ? '-' : '+') +
         QByteArray::number(std::abs(offset) / 60).rightJustified(2, '0') + '\'' +
         QByteArray::number(std::abs(offset) % 60).rightJustified(2, '0') + '\'';
}

// Builds the XMP packet: the title always, dc:creator only when there is an author, the creating
// tool and date, and the PDF/A-1b identification.
QByteArray xmpPacket(const PdfOptions& options, const QString& creator, const QDateTime& at) {
  QByteArray xmp =
      "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
      "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
      "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
      "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" +
      xmlEscaped(options.title) + "</rdf:li></rdf:Alt></dc:title>\n";
  if (!options.author.isEmpty())
    xmp += "<dc:creator><rdf:Seq><rdf:li>" + xmlEscaped(options.author) + "</rdf:li></rdf:Seq></dc:creator>\n";
  xmp += "</rdf:Description>\n<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" "
         "xmp:CreatorTool=\"" + xmlEscaped(creator) + "\" xmp:CreateDate=\"" +
         at.toString(Qt::ISODate).toUtf8() + "\"/>\n"
         "<rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\" pdfaid:part=\"1\" "
         "pdfaid:conformance=\"B\"/>\n</rdf:RDF>\n</x:xmpmeta>\n";
  // The padding before the closing processing instruction leaves room to edit the packet in place,
  // as its "w" end attribute allows.
  xmp += QByteArray(20, ' ') + "\n<?xpacket end=\"w\"?>";
  return xmp;
}

}  // namespace

// Objects 1 to 4 are reserved before rendering so every page can point at the page tree and the
// shared resources. Those objects can only be written once all pages are done.
QByteArray pdfBytes(const Document& document, const PdfOptions& options) {
  if (document.pageCount() == 0) throw AppError(QStringLiteral("O relatório não tem páginas para gravar."));
  PdfFile file;
  const int catalog = file.reserve(), pages = file.reserve(), info = file.reserve(), resources = file.reserve();
  PdfBackend backend(file, document, pages, resources);
  render(document, backend);
  // This must follow render, because resources() writes the font subsets from the glyphs the pages
  // used.
  file.object(resources, backend.resources());

  QByteArray kids;
  for (int kid : backend.kids()) kids += PdfFile::ref(kid) + ' ';
  file.object(pages, "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(backend.kids().size()) + " >>");

  // Pins the time to a fixed UTC offset, so the ISO date string carries that offset along with the
  // local time.
  const QDateTime now = QDateTime::currentDateTime().toOffsetFromUtc(QDateTime::currentDateTime().offsetFromUtc());
  // Milliseconds are dropped, so the info date, the XMP date and the file ID all use the same
  // whole-second time.
  const QDateTime at = now.addMSecs(-now.time().msec());
  // Without a creator, the author is named as creator.
  const QString creator = options.creator.isEmpty() ? options.author : options.creator;
  QByteArray infoBody = "<< /Title " + pdfTextString(options.title) + " /Creator " + pdfTextString(creator) +
                        " /CreationDate (D:" + pdfDate(at) + ")";
  if (!options.author.isEmpty()) infoBody += " /Author " + pdfTextString(options.author);
  file.object(info, infoBody + " >>");

  QByteArray catalogBody = "<< /Type /Catalog /Pages " + PdfFile::ref(pages);
  if (options.pdfA) {
    const int metadata = file.reserve(), intent = file.reserve(), profile = file.reserve();
    // Left uncompressed through the last argument, so the XMP can be read straight from the file
    // bytes.
    file.stream(metadata, " /Type /Metadata /Subtype /XML", xmpPacket(options, creator, at), false);
    // The sRGB profile is built once and kept for later exports.
    static const QByteArray srgb = QColorSpace(QColorSpace::SRgb).iccProfile();
    // /N 3 gives three colour components, matching the RGB colours and images.
    file.stream(profile, " /N 3", srgb);
    file.object(intent, "<< /Type /OutputIntent /S /GTS_PDFA1 /OutputConditionIdentifier (sRGB) /Info (sRGB) "
                        "/DestOutputProfile " + PdfFile::ref(profile) + " >>");
    catalogBody += " /Metadata " + PdfFile::ref(metadata) + " /OutputIntents [" + PdfFile::ref(intent) + "]";
  }
  file.object(catalog, catalogBody + " >>");

  // The file ID is the upper-case hex MD5 of title, date and page count, used for both halves of
  // /ID.
  const QByteArray id = QCryptographicHash::hash(options.title.toUtf8() + pdfDate(at) + QByteArray::number(document.pageCount()),
                                                 QCryptographicHash::Md5).toHex().toUpper();
  return file.finish(catalog, info, id);
}

void writePdf(const Document& document, const QString& path, const PdfOptions& options) {
  os::requireOutput(path);  // before the work of making the pages
  os::writeOutputFile(path, pdfBytes(document, options));
}

}  // namespace report
