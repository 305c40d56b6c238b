// labelplu: the per-font table of glyphs and advances that lets the canvas
// place a text without Qt's layout.
//
// Labels write the same few characters in the same few fonts over and over
// (the digits under every barcode of a job). The table keeps, per font, the
// glyph and advance of every character it met and whether two characters
// side by side come out of Qt's shaping unchanged; a text whose characters
// and neighbouring pairs all passed is placed glyph after glyph at the sum
// of the advances, which is what Qt's layout gives for it.
#ifndef LABELPLU_PLATFORM_GDI_GLYPHCACHE_H
#define LABELPLU_PLATFORM_GDI_GLYPHCACHE_H

#include <QFont>
#include <QRawFont>
#include <QString>

#include <cstdint>
#include <thread>
#include <unordered_map>
#include <vector>

namespace labelplu::gdi {

// A text placed from the cache.
struct GlyphLine {
  std::vector<quint32> glyphs;
  std::vector<int64_t> x64;  // pen positions from the text's origin, 1/64 px
  int64_t advance64 = 0;
};

// One font's characters as Qt lays them out: plain numbers only, so that
// the table may outlive the font and Qt itself (the Qt objects live in the
// canvas's font state). It belongs to the thread that made it: other
// threads neither read nor change it (OwnedByCallingThread).
class GlyphCache {
 public:
  GlyphCache() : m_owner(std::this_thread::get_id()) {}

  bool OwnedByCallingThread() const { return m_owner == std::this_thread::get_id(); }

  // Places the text as Qt's layout of the font would: false when a
  // character or a pair of neighbours is not known to come out of the
  // layout unchanged. primary is the font's own face (QRawFont::fromFont).
  bool Lay(const QFont& font, const QRawFont& primary, const QString& text, GlyphLine& line);

 private:
  struct CharEntry {
    bool plain = false;
    quint32 glyph = 0;
    int64_t advance64 = 0;
  };

  CharEntry Char(const QFont& font, const QRawFont& primary, QChar c);
  // Whether Qt lays the two characters side by side exactly as each alone:
  // no ligature, no contextual form, no kerning between them.
  bool PairIsPlain(const QFont& font, const QRawFont& primary, char16_t a, char16_t b,
                   const CharEntry& first, const CharEntry& second);
  // Glyphs of a fallback font (for a character the font lacks) are not
  // cached.
  static bool FromFace(const QRawFont& raw, const QRawFont& primary);

  std::thread::id m_owner;
  std::unordered_map<char16_t, CharEntry> m_chars;
  std::unordered_map<uint32_t, bool> m_pairs;
};

}  // namespace labelplu::gdi

#endif  // LABELPLU_PLATFORM_GDI_GLYPHCACHE_H
