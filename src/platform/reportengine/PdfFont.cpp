/*
 * Wraps one raw font face sized so that every metric comes back in font units. It caches what the
 * PDF writer asks for each character: the glyph, its advance and pair kerning. Each glyph() call
 * also records the glyph as used, together with the character it was drawn for. The used set then
 * feeds the subset program, widths array, ToUnicode CMap and CIDSet, so these must be read after
 * the last glyph() call. The subset keeps every glyph number but empties unused glyphs by
 * rebuilding loca and glyf, and copies the other tables a reader needs.
 */
#include "platform/reportengine/PdfFont.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace report {

namespace {

// Big-endian reads that return 0 past the end, so a short or missing table reads as zeros.
std::uint16_t u16(const QByteArray& b, qsizetype at) {
  return at + 2 <= b.size() ? qFromBigEndian<quint16>(b.constData() + at) : 0;
}
std::uint32_t u32(const QByteArray& b, qsizetype at) {
  return at + 4 <= b.size() ? qFromBigEndian<quint32>(b.constData() + at) : 0;
}
void put16(QByteArray& b, std::uint16_t v) {
  b.append(char(v >> 8));
  b.append(char(v & 0xff));
}
void put32(QByteArray& b, std::uint32_t v) {
  put16(b, std::uint16_t(v >> 16));
  put16(b, std::uint16_t(v & 0xffff));
}
void pad4(QByteArray& b) {
  while (b.size() % 4) b.append('\0');
}

// The table's big-endian 32-bit words summed with zero padding to a multiple of four; the sum
// wraps modulo 2^32.
std::uint32_t tableChecksum(const QByteArray& table) {
  QByteArray padded = table;
  pad4(padded);
  std::uint32_t sum = 0;
  for (qsizetype i = 0; i < padded.size(); i += 4) sum += u32(padded, i);
  return sum;
}

// Four upper-case hex digits: 0x3A gives "003A".
QByteArray hex4(std::uint16_t v) {
  static const char digits[] = "0123456789ABCDEF";
  QByteArray out(4, '0');
  for (int i = 3; i >= 0; --i, v >>= 4) out[i] = digits[v & 0xf];
  return out;
}

// Glyphs a composite glyph is built from.
void components(const QByteArray& glyph, std::vector<std::uint16_t>& out) {
  // A negative contour count marks a composite glyph, and simple glyphs add nothing. Component
  // records start after the 10-byte glyph header.
  if (glyph.size() < 10 || std::int16_t(u16(glyph, 0)) >= 0) return;
  qsizetype at = 10;
  for (;;) {
    const std::uint16_t flags = u16(glyph, at);
    out.push_back(u16(glyph, at + 2));
    // Skips the flags, the glyph index and two arguments, which are words when bit 0 is set and
    // bytes otherwise. Then comes the optional scale: one value, separate x and y values, or a 2×2
    // matrix.
    at += 4 + ((flags & 0x0001) ? 4 : 2);
    if (flags & 0x0008) at += 2;
    else if (flags & 0x0040) at += 4;
    else if (flags & 0x0080) at += 8;
    // Bit 5 means another component follows; running past the glyph's data also stops the walk.
    if (!(flags & 0x0020) || at >= glyph.size()) break;
  }
}

}  // namespace

PdfFont::PdfFont(const QRawFont& raw) : raw_(raw) {
  // A face that reports no units per em is treated as 1000.
  unitsPerEm_ = raw_.unitsPerEm() > 0 ? raw_.unitsPerEm() : 1000;
  raw_.setPixelSize(unitsPerEm_);  // every metric below in font units
  ascent_ = raw_.ascent();
  descent_ = raw_.descent();
  underline_ = raw_.underlinePosition();
  thickness_ = raw_.lineThickness();
  italic_ = raw_.style() != QFont::StyleNormal;
  byChar_.assign(0x10000, 0);
  // One advance slot per glyph, sized from maxp's glyph count with a minimum of one; every slot
  // starts as not looked up.
  advances_.assign(std::max<int>(1, u16(raw_.fontTable("maxp"), 4)), -1.f);
}

QString PdfFont::faceKey(const QRawFont& raw) {
  return raw.familyName() + QLatin1Char('|') + raw.styleName() + QLatin1Char('|') + QString::number(raw.weight()) +
         QLatin1Char('|') + QString::number(int(raw.style()));
}

PdfFont::Glyph PdfFont::glyph(char16_t c) {
  // Slots store glyph + 1, so a character that maps to .notdef is stored as 1 and is not looked up
  // again.
  std::uint32_t& slot = byChar_[c];
  if (slot == 0) {
    const QChar ch(c);
    quint32 index = 0;
    int count = 1;
    // A failed look-up, a count other than one, or a glyph number above 16 bits all fall back to
    // .notdef.
    if (!raw_.glyphIndexesForChars(&ch, 1, &index, &count) || count != 1 || index > 0xffff) index = 0;
    slot = index + 1;
  }
  const std::uint16_t id = std::uint16_t(slot - 1);
  // The advance table grows when a glyph lies past maxp's count.
  if (id >= advances_.size()) advances_.resize(id + 1, -1.f);
  float& advance = advances_[id];
  if (advance < 0) {
    const quint32 index = id;
    QPointF a;
    raw_.advancesForGlyphIndexes(&index, &a, 1, QRawFont::UseDesignMetrics);
    advance = float(a.x());
  }
  // Keeps the first character seen for a glyph, so when several characters share one glyph,
  // ToUnicode maps it to the first.
  used_.try_emplace(id, c);
  return {id, advance};
}

float PdfFont::kerning(std::uint16_t left, std::uint16_t right) {
  // Pairs are cached under left << 16 | right, zero results included.
  const std::uint32_t key = (std::uint32_t(left) << 16) | right;
  auto it = kerning_.find(key);
  if (it != kerning_.end()) return it->second;
  const quint32 pair[2] = {left, right};
  QPointF advances[2];
  float value = 0;
  // The left glyph's kerned advance minus its plain advance. The plain advance must already be
  // cached, which holds when glyph() came first; otherwise the value stays 0.
  if (raw_.advancesForGlyphIndexes(pair, advances, 2, QRawFont::KernedAdvances | QRawFont::UseDesignMetrics) &&
      left < advances_.size() && advances_[left] >= 0)
    value = float(advances[0].x()) - advances_[left];
  // Less than a hundredth of a unit counts as no kerning, so no TJ adjustment is written for it.
  if (std::fabs(value) < 0.01f) value = 0;
  kerning_.emplace(key, value);
  return value;
}

QByteArray PdfFont::baseFont() const {
  QByteArray name;
  // Keeps printable ASCII other than space and PDF delimiters: family "My Font" and style "Bold"
  // give "MyFont-Bold".
  for (const QChar c : raw_.familyName() + QLatin1Char('-') + raw_.styleName())
    if (c.unicode() > 32 && c.unicode() < 127 && !QByteArray("()<>[]{}/%#").contains(char(c.unicode())))
      name += char(c.unicode());
  // The tag tells readers the program is a subset; it only has to differ between subsets of one file.
  QByteArray tag(6, 'A');
  std::uint32_t h = std::uint32_t(qHash(raw_.familyName() + raw_.styleName()));
  // Six base-26 digits of a hash of family and style, written as capital letters.
  for (int i = 0; i < 6; ++i, h /= 26) tag[i] = char('A' + h % 26);
  return tag + '+' + name;
}

QByteArray PdfFont::subsetProgram() const {
  const QByteArray head = raw_.fontTable("head");
  const QByteArray loca = raw_.fontTable("loca");
  const QByteArray glyf = raw_.fontTable("glyf");
  const int numGlyphs = u16(raw_.fontTable("maxp"), 4);
  // head's indexToLocFormat at byte 50: 1 means 32-bit loca offsets, and 0 means 16-bit offsets
  // stored halved.
  const bool longOffsets = std::int16_t(u16(head, 50)) == 1;
  auto glyphRange = [&](int g) -> std::pair<qsizetype, qsizetype> {
    if (g < 0 || g >= numGlyphs) return {0, 0};
    const qsizetype from = longOffsets ? u32(loca, 4 * g) : 2 * qsizetype(u16(loca, 2 * g));
    const qsizetype to = longOffsets ? u32(loca, 4 * (g + 1)) : 2 * qsizetype(u16(loca, 2 * (g + 1)));
    // A range that runs backwards or past the end of glyf gives an empty glyph.
    if (to < from || to > glyf.size()) return {0, 0};
    return {from, to - from};
  };

  // Keeps .notdef and walks composite glyphs, so every component they are built from is kept too.
  std::set<std::uint16_t> keep{0};
  std::vector<std::uint16_t> pending;
  for (const auto& [g, c] : used_) pending.push_back(g);
  while (!pending.empty()) {
    const std::uint16_t g = pending.back();
    pending.pop_back();
    // Glyph 0 starts in keep; this exception lets it be scanned for components when it is in the
    // used set.
    if (!keep.insert(g).second && g != 0) continue;
    const auto [from, size] = glyphRange(g);
    std::vector<std::uint16_t> parts;
    components(glyf.mid(from, size), parts);
    for (std::uint16_t p : parts)
      if (!keep.count(p)) pending.push_back(p);
  }

  QByteArray newGlyf, newLoca;
  // Every glyph keeps its loca slot so glyph numbers stay the same; dropped glyphs get a
  // zero-length range.
  for (int g = 0; g < numGlyphs; ++g) {
    put32(newLoca, std::uint32_t(newGlyf.size()));
    if (keep.count(std::uint16_t(g))) {
      const auto [from, size] = glyphRange(g);
      newGlyf += glyf.mid(from, size);
      // Each glyph starts on a four-byte boundary, which the long offsets set in head below can
      // describe.
      pad4(newGlyf);
    }
  }
  put32(newLoca, std::uint32_t(newGlyf.size()));
  QByteArray newHead = head;
  if (newHead.size() >= 54) {
    newHead.replace(8, 4, QByteArray(4, '\0'));  // checkSumAdjustment: not needed inside a PDF
    newHead[50] = 0;
    newHead[51] = 1;  // long loca offsets
  }

  // std::map keeps the tables in ascending tag order, the order the table directory must list them
  // in.
  std::map<QByteArray, QByteArray> tables{{"head", newHead}, {"loca", newLoca}, {"glyf", newGlyf}};
  // Only tables present in the face are copied.
  for (const char* tag : {"hhea", "hmtx", "maxp", "cvt ", "fpgm", "prep"}) {
    const QByteArray t = raw_.fontTable(tag);
    if (!t.isEmpty()) tables.emplace(tag, t);
  }
  const std::uint16_t count = std::uint16_t(tables.size());
  // Binary-search fields of the header: with 9 tables the selector is 3, the range 16 × 8 = 128
  // and the shift 9 × 16 − 128 = 16.
  std::uint16_t selector = 0;
  while ((2u << selector) <= count) ++selector;
  const std::uint16_t range = std::uint16_t(16u << selector);
  QByteArray out;
  put32(out, 0x00010000);
  put16(out, count);
  put16(out, range);
  put16(out, selector);
  put16(out, std::uint16_t(count * 16 - range));
  // The first table follows the 12-byte header and 16 bytes per directory entry. Each later offset
  // adds the previous table's length rounded up to four, matching pad4 below.
  std::uint32_t offset = 12 + 16 * count;
  for (const auto& [tag, data] : tables) {
    out += tag;
    put32(out, tableChecksum(data));
    put32(out, offset);
    put32(out, std::uint32_t(data.size()));
    offset += std::uint32_t((data.size() + 3) / 4 * 4);
  }
  for (const auto& [tag, data] : tables) {
    out += data;
    pad4(out);
  }
  return out;
}

QByteArray PdfFont::widths() const {
  std::map<std::uint16_t, float> sorted;
  // Sorted by glyph number; a glyph past the advance table gets width 0.
  for (const auto& [g, c] : used_) sorted.emplace(g, g < advances_.size() ? advances_[g] : 0.f);
  QByteArray out = "[";
  for (const auto& [g, advance] : sorted)
    out += QByteArray::number(g) + " [" + QByteArray::number(std::lround(advance * 1000.0 / unitsPerEm_)) + "] ";
  return out + "]";
}

QByteArray PdfFont::toUnicode() const {
  std::map<std::uint16_t, char16_t> sorted(used_.begin(), used_.end());
  QByteArray out =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  auto it = sorted.begin();
  while (it != sorted.end()) {
    // bfchar blocks hold at most 100 entries, so 250 glyphs give blocks of 100, 100 and 50.
    const qsizetype chunk = std::min<qsizetype>(100, std::distance(it, sorted.end()));
    out += QByteArray::number(chunk) + " beginbfchar\n";
    for (qsizetype i = 0; i < chunk; ++i, ++it)
      out += '<' + hex4(it->first) + "> <" + hex4(it->second) + ">\n";
    out += "endbfchar\n";
  }
  return out + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

QByteArray PdfFont::cidSet() const {
  std::uint16_t highest = 0;
  for (const auto& [g, c] : used_) highest = std::max(highest, g);
  // One bit per CID up to the highest used one; glyph 10 sets 0x20 in byte 1.
  QByteArray bits(highest / 8 + 1, '\0');
  bits[0] = char(bits[0] | 0x80);  // .notdef is always there
  for (const auto& [g, c] : used_) bits[g / 8] = char(bits[g / 8] | (0x80 >> (g % 8)));
  return bits;
}

QByteArray PdfFont::boundingBox() const {
  const QByteArray head = raw_.fontTable("head");
  auto scaled = [&](qsizetype at) {
    // head holds xMin, yMin, xMax and yMax as signed 16-bit values at bytes 36, 38, 40 and 42.
    return QByteArray::number(std::lround(std::int16_t(u16(head, at)) * 1000.0 / unitsPerEm_));
  };
  return '[' + scaled(36) + ' ' + scaled(38) + ' ' + scaled(40) + ' ' + scaled(42) + ']';
}

}  // namespace report
