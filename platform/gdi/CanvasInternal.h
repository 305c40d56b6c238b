// labelplu: pieces shared by the canvas's source files (not for callers).
#ifndef LABELPLU_PLATFORM_GDI_CANVASINTERNAL_H
#define LABELPLU_PLATFORM_GDI_CANVASINTERNAL_H

#include <QColor>
#include <QFont>
#include <QPaintDevice>
#include <QRawFont>

#include <memory>

#include "platform/gdi/Canvas.h"

namespace labelplu::gdi {

// The glyphs and advances of one font's characters, kept per thread
// (CanvasText.cpp).
class GlyphCache;

// The selected font as Qt paints it, with the metrics the canvas reports.
struct Canvas::FontState {
  QFont font;
  int32_t em = 0;  // character height, pixels
  TEXTMETRIC metrics;
  // The font's characters, shared with the thread's other canvases, and
  // the faces they are looked up in and painted from; null and invalid
  // while the cache is off.
  std::shared_ptr<GlyphCache> glyphs;
  QRawFont primary;
  QRawFont paint;  // made for the device's resolution
};

// Builds the Qt font for a description on a device of dpiY dots per inch,
// taking its metrics and characters from the thread's most recently used
// fonts when they are there. Throws GdiError without a GUI application or
// for a weight outside 0..1000.
Canvas::FontState BuildFontState(const LOGFONT& font, int32_t dpiY);

// Whether text output and measurement on the calling thread take glyphs
// from the per-font cache (the default) or have Qt lay out every text anew,
// so that tests and benchmarks can compare the two. Returns the previous
// setting.
bool EnableGlyphCache(bool enabled);
// How many fonts the calling thread keeps (at most 16).
size_t CachedFontCount();

// Whether the device is an image (pixels the canvas can read back).
inline bool IsRaster(const QPaintDevice& device) {
  return device.devType() == QInternal::Image;
}

inline QColor ToQColor(COLORREF c) {
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}
inline COLORREF FromQRgb(QRgb c) {
  return RGB(static_cast<uint8_t>(qRed(c)), static_cast<uint8_t>(qGreen(c)),
             static_cast<uint8_t>(qBlue(c)));
}

}  // namespace labelplu::gdi

#endif  // LABELPLU_PLATFORM_GDI_CANVASINTERNAL_H
