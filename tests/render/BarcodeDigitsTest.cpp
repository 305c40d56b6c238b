// The human-readable line of the linear symbols: written from the canvas's
// glyph cache it is the same, pixel for pixel, as laid out by Qt for every
// symbol, on the first label of a font (the cache fills) and on the labels
// after it (the cache answers), at the label printers' resolutions.
#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

#include "platform/gdi/CanvasInternal.h"
#include "render/Bgr24Bitmap.h"
#include "render/LinearBarcodeRenderer.h"
#include "tests/render/BarcodeTestSupport.h"

using namespace labelplu;

namespace {

struct Symbol {
  BarcodeSymbology type;
  std::vector<std::string> data;  // painted one after the other
};

const std::vector<Symbol> kSymbols = {
    {bcEAN_13, {"4607001234562", "5901234123457", "0000000000000"}},
    {bcUPC_A, {"03600029145", "12345678901"}},
    {bcUPC_E, {"01234565"}},
    {bcEAN_8, {"9638507", "40123455"}},
    {bcInterleaved2of5, {"1234567890"}},
    {bcCodabar, {"a40156b"}},
    {bcCode11, {"123-45"}},
    {bcCode39, {"CODE-39 $/+%"}},
    {bcCode93, {"SHELF 42"}},
    {bcCode128, {"SHELF-42/ROW-7 lot19", "office fi 7"}},
};

// The font as the barcode item selects it: points at the resolution, never
// antialiased; and antialiased as a canvas's default quality paints it.
gdi::LOGFONT DigitsFont(int32_t points, int32_t dpi, bool antialiased, bool bold) {
  gdi::LOGFONT font;
  font.lfFaceName = "Arial";
  font.lfHeight = -gdi::MulDiv(points, dpi, 72);
  font.lfQuality = antialiased ? gdi::DEFAULT_QUALITY : gdi::NONANTIALIASED_QUALITY;
  font.lfWeight = bold ? gdi::FW_BOLD : gdi::FW_NORMAL;
  return font;
}

// Paints the symbol as the barcode item does: a 24-bit bitmap whose canvas
// is made anew for every label.
QImage Label(LinearBarcodeRenderer& bc, int32_t dpi) {
  const auto width = static_cast<int32_t>(
      BarElementsWidth(bc.Elements(), ComputeBarModules(bc.BarWidth(), dpi)) + dpi / 2);
  Bgr24Bitmap bitmap(width, dpi / 2);
  bitmap.SetResolution(dpi, dpi);
  bc.RenderTo(bitmap.Canvas(), gdi::RECT{dpi / 5, 0, width, bitmap.Height()});
  bitmap.SetResolution(dpi, dpi);  // ends the canvas
  QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_BGR888);
  for (int32_t row = 0; row < bitmap.Height(); ++row) {
    std::copy_n(bitmap.Row(row), 3 * bitmap.Width(), image.scanLine(row));
  }
  return image;
}

class BarcodeDigits : public ::testing::TestWithParam<int32_t> {
 protected:
  void SetUp() override { test::EnsureGuiApplication(); }
  void TearDown() override { gdi::EnableGlyphCache(true); }
};

TEST_P(BarcodeDigits, CachedGlyphsPaintWhatQtLaysOut) {
  const int32_t dpi = GetParam();
  for (const Symbol& symbol : kSymbols) {
    for (const int32_t points : {6, 8, 11}) {
      for (const bool antialiased : {false, true}) {
        const gdi::LOGFONT font = DigitsFont(points, dpi, antialiased, points == 11);
        for (const std::string& data : symbol.data) {
          SCOPED_TRACE("type " + std::to_string(symbol.type) + " \"" + data + "\" " +
                       std::to_string(points) + " pt, antialiased " + std::to_string(antialiased) +
                       ", " + std::to_string(dpi) + " dpi");
          LinearBarcodeRenderer bc;
          bc.SetBarCodeType(symbol.type);
          bc.SetCode(data);
          bc.SetFont(font);
          bc.SetResolution(dpi);
          ASSERT_FALSE(bc.ErrorFlag()) << bc.ErrorMessage();
          // Qt may paint a glyph it renders for the first time a pixel
          // apart from its later paintings of it (seen at 67 pixels,
          // aliased): the reference is a second painting.
          gdi::EnableGlyphCache(false);
          Label(bc, dpi);
          const QImage expected = Label(bc, dpi);
          gdi::EnableGlyphCache(true);
          for (int label = 0; label < 2; ++label) {
            ASSERT_TRUE(Label(bc, dpi) == expected) << "label " << label;
          }
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Dpi, BarcodeDigits, ::testing::Values(203, 300, 600));

}  // namespace
