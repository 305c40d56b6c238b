// labelplu: the per-font table of glyphs and advances (see GlyphCache.h).
#include "platform/gdi/GlyphCache.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QTextLayout>

#include <cmath>

namespace labelplu::gdi {
namespace {

// Per font, the characters and character pairs kept (a table that reaches
// its bound starts again empty).
constexpr size_t kMaxCachedChars = 4096;
constexpr size_t kMaxCachedPairs = 16384;

// A length in pixels as a whole number of 1/64 pixel, Qt's own unit for
// glyph positions; false when it is not one.
bool ToFixed64(double pixels, int64_t& fixed) {
  const double scaled = pixels * 64;
  if (!std::isfinite(scaled) || std::fabs(scaled) > 1e15) return false;
  fixed = std::llround(scaled);
  return static_cast<double>(fixed) == scaled;
}

// Characters that Qt lays out left to right on their own: no marks, no
// controls or format characters, no right-to-left or Arabic-number classes
// that would reorder a run, no surrogates.
bool IsPlainCharacter(QChar c) {
  if (c.isSurrogate()) return false;
  switch (c.category()) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
      return false;
    default:
      break;
  }
  switch (c.direction()) {
    case QChar::DirL:
    case QChar::DirEN:
    case QChar::DirES:
    case QChar::DirET:
    case QChar::DirCS:
    case QChar::DirON:
    case QChar::DirWS:
      return true;
    default:
      return false;
  }
}

// A text as Qt's layout shapes it: one run of glyphs in one font.
struct Shaped {
  QRawFont raw;
  std::vector<quint32> glyphs;
  std::vector<int64_t> x64;  // pen positions from the text's origin, 1/64 px
  int64_t advance64 = 0;
};

bool Shape(const QFont& font, const QString& text, Shaped& out) {
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  option.setTextDirection(Qt::LeftToRight);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  if (!line.isValid()) return false;
  const QList<QGlyphRun> runs = layout.glyphRuns();
  if (runs.size() != 1) return false;
  const QGlyphRun& run = runs.front();
  const QList<quint32> glyphs = run.glyphIndexes();
  const QList<QPointF> positions = run.positions();
  if (glyphs.size() != positions.size()) return false;
  out.raw = run.rawFont();
  out.glyphs.assign(glyphs.begin(), glyphs.end());
  out.x64.clear();
  for (const QPointF& p : positions) {
    int64_t x = 0;
    if (!ToFixed64(p.x(), x) || p.y() != positions.front().y()) return false;
    out.x64.push_back(x);
  }
  return ToFixed64(QFontMetricsF(font).horizontalAdvance(text), out.advance64);
}

}  // namespace

bool GlyphCache::Lay(const QFont& font, const QRawFont& primary, const QString& text,
                     GlyphLine& line) {
  line.glyphs.clear();
  line.x64.clear();
  line.advance64 = 0;
  CharEntry previous;
  char16_t previousCode = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    const CharEntry entry = Char(font, primary, c);  // a copy: the table may start again
    if (!entry.plain) return false;
    if (i > 0 && !PairIsPlain(font, primary, previousCode, c.unicode(), previous, entry))
      return false;
    line.glyphs.push_back(entry.glyph);
    line.x64.push_back(line.advance64);
    line.advance64 += entry.advance64;
    previous = entry;
    previousCode = c.unicode();
  }
  return true;
}

GlyphCache::CharEntry GlyphCache::Char(const QFont& font, const QRawFont& primary, QChar c) {
  const auto it = m_chars.find(c.unicode());
  if (it != m_chars.end()) return it->second;
  if (m_chars.size() >= kMaxCachedChars) {
    m_chars.clear();
    m_pairs.clear();
  }
  CharEntry entry;
  Shaped shaped;
  if (IsPlainCharacter(c) && primary.supportsCharacter(c) && Shape(font, QString(c), shaped) &&
      FromFace(shaped.raw, primary) && shaped.glyphs.size() == 1 && shaped.glyphs[0] != 0 &&
      shaped.x64[0] == 0) {
    entry.plain = true;
    entry.glyph = shaped.glyphs[0];
    entry.advance64 = shaped.advance64;
  }
  m_chars.emplace(c.unicode(), entry);
  return entry;
}

bool GlyphCache::PairIsPlain(const QFont& font, const QRawFont& primary, char16_t a, char16_t b,
                             const CharEntry& first, const CharEntry& second) {
  const uint32_t key = (uint32_t{a} << 16) | b;
  const auto it = m_pairs.find(key);
  if (it != m_pairs.end()) return it->second;
  if (m_pairs.size() >= kMaxCachedPairs) m_pairs.clear();
  Shaped shaped;
  const QChar pair[2] = {QChar(a), QChar(b)};
  const bool plain = Shape(font, QString(pair, 2), shaped) && FromFace(shaped.raw, primary) &&
                     shaped.glyphs.size() == 2 && shaped.glyphs[0] == first.glyph &&
                     shaped.glyphs[1] == second.glyph && shaped.x64[0] == 0 &&
                     shaped.x64[1] == first.advance64 &&
                     shaped.advance64 == first.advance64 + second.advance64;
  m_pairs.emplace(key, plain);
  return plain;
}

bool GlyphCache::FromFace(const QRawFont& raw, const QRawFont& primary) {
  return raw.isValid() && primary.isValid() && raw.familyName() == primary.familyName() &&
         raw.styleName() == primary.styleName();
}

}  // namespace labelplu::gdi
