// labelplu: the canvas's fonts, text output and text measurement.
//
// Each font keeps, per thread, its table of glyphs and advances
// (GlyphCache.h): a text the table knows is placed from it, glyph after
// glyph, which is what Qt's layout gives for it; any other text goes through
// Qt's layout. Qt still paints the glyphs: its placement of aliased glyphs is
// not the same at every whole-pixel position, so a glyph's pixels cannot be
// kept and copied.
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QRawFont>
#include <QString>
#include <QThreadStorage>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/CanvasInternal.h"
#include "platform/gdi/GlyphCache.h"
#include "platform/gdi/RasterTarget.h"

namespace labelplu::gdi {

namespace {

// The largest character height a font may have; larger requests are
// refused instead of making the glyph cache grow without bound.
constexpr int32_t kMaxFontPixels = 16384;
// Design metrics are read at this size, where rounding plays no part.
constexpr int kReferencePixels = 1000;
// The fonts each thread keeps.
constexpr size_t kMaxCachedFonts = 16;

thread_local bool t_glyphCacheEnabled = true;

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

namespace {

// What the thread keeps of a font: its metrics and its characters, and no
// Qt object (one would have to go before Qt's own per-thread font data,
// which ends with the thread in an order nothing here controls).
struct FontParts {
  int32_t em = 0;
  TEXTMETRIC metrics;
  std::shared_ptr<GlyphCache> glyphs;
};

// The thread's most recently used fonts, newest first.
class FontStates {
 public:
  const FontParts* Find(const LOGFONT& font, int32_t dpiY) {
    Forget();
    for (size_t i = 0; i < m_entries.size(); ++i) {
      if (m_entries[i].dpiY == dpiY && m_entries[i].font == font) {
        std::rotate(m_entries.begin(), m_entries.begin() + static_cast<std::ptrdiff_t>(i),
                    m_entries.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        return &m_entries.front().parts;
      }
    }
    return nullptr;
  }

  size_t Count() const { return m_entries.size(); }

  void Add(const LOGFONT& font, int32_t dpiY, const FontParts& parts) {
    if (m_entries.size() >= kMaxCachedFonts) m_entries.pop_back();
    m_entries.insert(m_entries.begin(), Entry{font, dpiY, parts});
  }

 private:
  struct Entry {
    LOGFONT font;
    int32_t dpiY = 0;
    FontParts parts;
  };

  // The fonts of an application object that has since been replaced may
  // have gone with it.
  void Forget() {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == m_app) return;
    m_entries.clear();
    m_app = app;
  }

  std::vector<Entry> m_entries;
  QCoreApplication* m_app = nullptr;
};

// The calling thread's fonts. Qt's thread storage, not a thread_local
// object: one with a destructor would keep the module loaded past the host's
// dlclose, and its end would then run when Qt is half gone. Qt deletes a
// thread's fonts when the thread ends.
FontStates& ThreadFontStates() {
  static QThreadStorage<FontStates*> storage;
  if (!storage.hasLocalData()) storage.setLocalData(new FontStates);
  return *storage.localData();
}

QFont MakeFont(const LOGFONT& lf) {
  QFont font;
  font.setFamily(QString::fromStdString(lf.lfFaceName));
  QFont::StyleStrategy strategy = QFont::NoSubpixelAntialias;
  strategy = QFont::StyleStrategy(
      strategy |
      (lf.lfQuality == NONANTIALIASED_QUALITY ? QFont::NoAntialias : QFont::PreferAntialias));
  font.setStyleStrategy(strategy);
  // Unhinted outlines and no kerning: widths are the sum of the design
  // advances, the same on every device and every machine.
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setKerning(false);
  font.setWeight(static_cast<QFont::Weight>(lf.lfWeight == FW_DONTCARE ? FW_NORMAL : lf.lfWeight));
  font.setItalic(lf.lfItalic);
  font.setUnderline(lf.lfUnderline);
  font.setStrikeOut(lf.lfStrikeOut);
  if ((lf.lfPitchAndFamily & 0x3) == FIXED_PITCH) {
    font.setFixedPitch(true);
    font.setStyleHint(QFont::Monospace);
  }
  return font;
}

// The character height and the metrics of the font (at the size the
// description asks for), read from Qt.
FontParts MeasureFont(const LOGFONT& lf, int32_t dpiY, QFont font) {
  FontParts parts;
  font.setPixelSize(kReferencePixels);
  const QFontMetricsF reference(font);
  const double ascent = reference.ascent() / kReferencePixels;
  const double descent = reference.descent() / kReferencePixels;
  TEXTMETRIC& tm = parts.metrics;
  if (lf.lfHeight > 0) {
    // A cell height: the character height follows from the face's proportions.
    parts.em = std::max(1, static_cast<int32_t>(std::lround(lf.lfHeight / (ascent + descent))));
    tm.tmHeight = lf.lfHeight;
    tm.tmAscent = static_cast<int32_t>(std::lround(lf.lfHeight * ascent / (ascent + descent)));
    tm.tmDescent = tm.tmHeight - tm.tmAscent;
  } else {
    parts.em = lf.lfHeight < 0 ? -lf.lfHeight : std::max(1, MulDiv(8, dpiY, 72));
    tm.tmAscent = static_cast<int32_t>(std::lround(parts.em * ascent));
    tm.tmDescent = static_cast<int32_t>(std::lround(parts.em * descent));
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
  }
  tm.tmInternalLeading = tm.tmHeight - parts.em;
  tm.tmExternalLeading = static_cast<int32_t>(
      std::lround(std::max(0.0, reference.leading()) * parts.em / kReferencePixels));
  tm.tmWeight = lf.lfWeight == FW_DONTCARE ? FW_NORMAL : lf.lfWeight;
  font.setPixelSize(parts.em);
  const QFontMetricsF actual(font);
  tm.tmAveCharWidth = static_cast<int32_t>(std::lround(actual.horizontalAdvance(QLatin1Char('x'))));
  tm.tmMaxCharWidth = static_cast<int32_t>(std::lround(actual.maxWidth()));
  return parts;
}

// The cache of the font when this thread may use it.
GlyphCache* UsableCache(const std::shared_ptr<GlyphCache>& glyphs) {
  if (!t_glyphCacheEnabled || !glyphs || !glyphs->OwnedByCallingThread()) return nullptr;
  return glyphs.get();
}

}  // namespace

bool EnableGlyphCache(bool enabled) {
  return std::exchange(t_glyphCacheEnabled, enabled);
}

size_t CachedFontCount() {
  return ThreadFontStates().Count();
}

Canvas::FontState BuildFontState(const LOGFONT& lf, int32_t dpiY) {
  if (!HasGuiApplication()) {
    throw GdiError("fonts need a QGuiApplication or QApplication, and this process has none");
  }
  if (lf.lfWeight < 0 || lf.lfWeight > 1000) {
    throw GdiError("font weight " + std::to_string(lf.lfWeight) + " is outside 0..1000");
  }
  const int64_t height = lf.lfHeight;
  if (height > kMaxFontPixels || height < -kMaxFontPixels) {
    throw GdiError("font height " + std::to_string(lf.lfHeight) + " pixels is beyond " +
                   std::to_string(kMaxFontPixels));
  }
  Canvas::FontState state;
  state.font = MakeFont(lf);
  FontParts parts;
  if (!t_glyphCacheEnabled) {
    parts = MeasureFont(lf, dpiY, state.font);
  } else {
    // The escapement only turns what is painted: one entry serves every angle.
    LOGFONT key = lf;
    key.lfEscapement = 0;
    if (const FontParts* cached = ThreadFontStates().Find(key, dpiY)) {
      parts = *cached;
    } else {
      parts = MeasureFont(lf, dpiY, state.font);
      parts.glyphs = std::make_shared<GlyphCache>();
      ThreadFontStates().Add(key, dpiY, parts);
    }
  }
  state.font.setPixelSize(parts.em);
  state.em = parts.em;
  state.metrics = parts.metrics;
  state.glyphs = parts.glyphs;
  if (state.glyphs) {
    state.primary = QRawFont::fromFont(state.font);
    // A painter paints with the font made for its device's resolution, and
    // Qt keeps rendered glyphs per font engine: glyphs are painted from
    // that very engine, so that they come out as the painter's own.
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(DotsPerMetre(dpiY));
    device.setDotsPerMeterY(DotsPerMetre(dpiY));
    state.paint = QRawFont::fromFont(QFont(state.font, &device));
  }
  return state;
}

SIZE Canvas::GetTextExtentPoint32(std::string_view text) const {
  const FontState& fs = Font();
  const QString s = FromUtf8(text);
  if (GlyphCache* cache = UsableCache(fs.glyphs)) {
    GlyphLine line;
    if (cache->Lay(fs.font, fs.primary, s, line)) {
      return SIZE{static_cast<int32_t>(std::lround(static_cast<double>(line.advance64) / 64)),
                  fs.metrics.tmHeight};
    }
  }
  const double width = QFontMetricsF(fs.font).horizontalAdvance(s);
  return SIZE{static_cast<int32_t>(std::lround(width)), fs.metrics.tmHeight};
}

TEXTMETRIC Canvas::GetTextMetrics() const {
  return Font().metrics;
}

void Canvas::TextOut(int32_t x, int32_t y, std::string_view text) {
  RequireDrawing();
  const FontState& fs = Font();
  const QString s = FromUtf8(text);
  const int32_t escapement = m_logFont.lfEscapement % 3600;
  GlyphCache* cache = UsableCache(fs.glyphs);
  GlyphLine line;
  // A glyph run paints as the text would only upright and without lines
  // through or under it, and only a raster device is sure to take it as
  // text (a PDF could turn it into outlines).
  const bool laid = cache != nullptr && escapement == 0 && !m_logFont.lfUnderline &&
                    !m_logFont.lfStrikeOut && IsRaster(*m_device) &&
                    cache->Lay(fs.font, fs.primary, s, line);
  const SIZE cell =
      laid ? SIZE{static_cast<int32_t>(std::lround(static_cast<double>(line.advance64) / 64)),
                  fs.metrics.tmHeight}
           : GetTextExtentPoint32(text);
  if (escapement == 0 && !IsRaster(*m_device)) {
    // On a printer's page every change of the painter's transform is
    // written out as a new graphics state: upright text is placed where it
    // stands instead of moving the painter there and back. The pen, brush
    // and font are the canvas's to set on each call (see Painter()).
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (m_bkMode == OPAQUE && cell.cx > 0)
      m_painter->fillRect(QRect(x, y, cell.cx, cell.cy), ToQColor(m_bkColor));
    m_painter->setRenderHint(QPainter::TextAntialiasing,
                             m_logFont.lfQuality != NONANTIALIASED_QUALITY);
    m_painter->setPen(ToQColor(m_textColor));
    m_painter->setBrush(Qt::NoBrush);
    m_painter->setFont(fs.font);
    m_painter->drawText(QPointF(x, y + fs.metrics.tmAscent), s);
    return;
  }
  m_painter->save();
  m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  m_painter->translate(x, y);
  if (escapement != 0)
    m_painter->rotate(-escapement / 10.0);  // Qt turns clockwise, the platform counter-clockwise
  if (m_bkMode == OPAQUE && cell.cx > 0)
    m_painter->fillRect(QRect(0, 0, cell.cx, cell.cy), ToQColor(m_bkColor));
  m_painter->setRenderHint(QPainter::TextAntialiasing,
                           m_logFont.lfQuality != NONANTIALIASED_QUALITY);
  m_painter->setPen(ToQColor(m_textColor));
  m_painter->setBrush(Qt::NoBrush);
  if (laid) {
    QGlyphRun run;
    run.setRawFont(fs.paint);
    run.setGlyphIndexes(QList<quint32>(line.glyphs.begin(), line.glyphs.end()));
    QList<QPointF> positions;
    positions.reserve(static_cast<qsizetype>(line.x64.size()));
    for (const int64_t x64 : line.x64) positions.append(QPointF(static_cast<double>(x64) / 64, 0));
    run.setPositions(positions);
    m_painter->drawGlyphRun(QPointF(0, fs.metrics.tmAscent), run);
  } else {
    m_painter->setFont(fs.font);
    m_painter->drawText(QPointF(0, fs.metrics.tmAscent), s);
  }
  m_painter->restore();
}

}  // namespace labelplu::gdi
