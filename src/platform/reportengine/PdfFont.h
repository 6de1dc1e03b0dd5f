#pragma once
#include <QByteArray>
#include <QFont>
#include <QRawFont>
#include <QString>
#include <cstdint>
#include <unordered_map>
#include <vector>

// One TrueType face as the PDF writer embeds it: glyph look-up and advances straight from the font's
// tables (no text layout per item), the glyphs a document used, and the embedded program cut down to
// those glyphs. Glyph numbers are kept as they are in the font, so a glyph's number is its CID.
namespace report {

class PdfFont {
 public:
  explicit PdfFont(const QRawFont& raw);

  static QString faceKey(const QRawFont& raw);

  struct Glyph {
    std::uint16_t id = 0;
    float advance = 0;  // font units
  };
  // The glyph of one UTF-16 unit (0 = .notdef for what the font lacks); marks it used.
  Glyph glyph(char16_t c);
  // Pair adjustment in font units between two glyphs (kerning); 0 for most pairs.
  float kerning(std::uint16_t left, std::uint16_t right);

  double unitsPerEm() const { return unitsPerEm_; }
  double ascent() const { return ascent_; }     // font units, positive
  double descent() const { return descent_; }   // font units, positive
  double underlinePosition() const { return underline_; }  // font units below the baseline
  double lineThickness() const { return thickness_; }
  bool italic() const { return italic_; }

  bool empty() const { return used_.empty(); }
  // The PDF name of the face (a subset tag and the PostScript name).
  QByteArray baseFont() const;
  // A TrueType program holding only the used glyphs (and the glyphs they are built from), every other
  // glyph empty; the tables a PDF reader needs to draw them.
  QByteArray subsetProgram() const;
  // "[gid [width] ...]" in thousandths of an em, for the used glyphs.
  QByteArray widths() const;
  // The ToUnicode CMap of the used glyphs.
  QByteArray toUnicode() const;
  // One bit per CID, highest bit first: the glyphs present in the subset.
  QByteArray cidSet() const;
  // [xMin yMin xMax yMax] in thousandths of an em.
  QByteArray boundingBox() const;

 private:
  QRawFont raw_;
  double unitsPerEm_ = 1000, ascent_ = 0, descent_ = 0, underline_ = 0, thickness_ = 0;
  bool italic_ = false;
  std::vector<std::uint32_t> byChar_;  // UTF-16 unit -> glyph + 1 (0 = not looked up)
  std::vector<float> advances_;        // per glyph, font units; < 0 = not looked up
  std::unordered_map<std::uint32_t, float> kerning_;
  std::unordered_map<std::uint16_t, char16_t> used_;  // glyph -> the character it was drawn for
};

}  // namespace report
