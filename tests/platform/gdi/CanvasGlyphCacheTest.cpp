// Text placed from the per-font glyph cache against text laid out by Qt
// for every call: the same pixels and the same extents, on a cache miss and
// on a hit, for the texts the cache takes and those it must leave to Qt.
#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <thread>
#include <vector>

#include "platform/gdi/CanvasInternal.h"
#include "tests/platform/gdi/GdiTestSupport.h"

using namespace labelplu::gdi;
using gditest::EnsureGuiApp;

namespace {

constexpr QRgb kBackground = qRgb(0, 128, 255);

// Texts the cache takes (digits, barcode data, Cyrillic) and texts it must
// hand to Qt: ligature candidates, a combining mark, right-to-left letters,
// characters no installed font has, a tab, the empty text.
const std::vector<std::string> kTexts = {
    "4607001234562",
    "0 12345 67890 5",
    "SHELF-42/ROW-7 lot19",
    "*CODE-39 $/+%*",
    "Цена 123,45 руб.",
    "office fi fl ffi",
    "Cafe\xCC\x81 e\xCC\x81",
    "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D 12",
    "\xE6\xBC\xA2\xE5\xAD\x97 7",
    "A\tB",
    "",
    "W",
};

struct FontCase {
  const char* face;
  int32_t points;
  bool cellHeight;  // lfHeight positive (a cell) instead of negative
  int32_t weight;
  bool italic;
  uint8_t quality;
};

const std::vector<FontCase> kFonts = {
    {"Arial", 8, false, FW_NORMAL, false, NONANTIALIASED_QUALITY},
    {"Arial", 8, false, FW_NORMAL, false, ANTIALIASED_QUALITY},
    {"Arial", 11, true, FW_BOLD, false, NONANTIALIASED_QUALITY},
    {"Arial", 6, false, FW_NORMAL, true, ANTIALIASED_QUALITY},
    {"DejaVu Sans", 9, false, FW_NORMAL, false, NONANTIALIASED_QUALITY},
    {"DejaVu Serif", 10, false, FW_NORMAL, true, NONANTIALIASED_QUALITY},
    {"Liberation Mono", 10, false, FW_NORMAL, false, DEFAULT_QUALITY},
};

LOGFONT MakeFont(const FontCase& f, int32_t dpi) {
  LOGFONT font;
  font.lfFaceName = f.face;
  const int32_t pixels = MulDiv(f.points, dpi, 72);
  font.lfHeight = f.cellHeight ? pixels : -pixels;
  font.lfWeight = f.weight;
  font.lfItalic = f.italic;
  font.lfQuality = f.quality;
  font.lfCharSet = RUSSIAN_CHARSET;
  return font;
}

// How a text is written: where, in which colours, on what kind of image,
// with which of the canvas's settings that change the path it takes.
struct Scene {
  QImage::Format format = QImage::Format_BGR888;
  int32_t x = 17;
  int32_t y = 9;
  COLORREF color = RGB(0, 0, 0);
  int32_t bkMode = TRANSPARENT;
  POINT origin{0, 0};
  bool clip = false;
  int32_t escapement = 0;
  bool underline = false;
};

const std::vector<Scene> kScenes = [] {
  std::vector<Scene> scenes(10);
  scenes[1].format = QImage::Format_RGB32;
  scenes[2].format = QImage::Format_RGB888;
  scenes[3].format = QImage::Format_ARGB32_Premultiplied;
  scenes[4].format = QImage::Format_Grayscale8;  // left to Qt
  scenes[5].color = RGB(200, 30, 60);
  scenes[5].bkMode = OPAQUE;
  scenes[6].origin = POINT{5, 3};
  scenes[6].x = -40;  // partly left of the image
  scenes[7].clip = true;
  scenes[8].escapement = 900;
  scenes[9].underline = true;
  scenes[9].y = 300;  // below the image's bottom edge
  return scenes;
}();

// Writes the text with the font in the scene and returns the image and the
// extent the canvas measured.
QImage Write(const LOGFONT& base, int32_t dpi, const Scene& scene, const std::string& text,
             SIZE* extent = nullptr) {
  QImage image = CreateRasterImage(700, 320, dpi, scene.format);
  image.fill(kBackground);
  Canvas canvas(image);
  LOGFONT font = base;
  font.lfEscapement = scene.escapement;
  font.lfUnderline = scene.underline;
  canvas.SelectFont(font);
  canvas.SetTextColor(scene.color);
  canvas.SetBkColor(RGB(250, 250, 0));
  canvas.SetBkMode(scene.bkMode);
  canvas.SetViewportOrgEx(scene.origin.x, scene.origin.y);
  if (scene.clip) {
    const Region clip = Region::CreateRectRgn(30, 0, 90, 320);
    canvas.SelectClipRgn(&clip);
  }
  canvas.TextOut(scene.x, scene.escapement != 0 ? 250 : scene.y, text);
  if (extent != nullptr) *extent = canvas.GetTextExtentPoint32(text);
  canvas.End();
  return image;
}

std::string Describe(const FontCase& f, int32_t dpi, size_t scene, const std::string& text) {
  return std::string(f.face) + " " + std::to_string(f.points) + " pt quality " +
         std::to_string(f.quality) + " at " + std::to_string(dpi) + " dpi, scene " +
         std::to_string(scene) + ", text \"" + text + "\"";
}

class CanvasGlyphCache : public ::testing::TestWithParam<int32_t> {
 protected:
  void SetUp() override { EnsureGuiApp(); }
  void TearDown() override { EnableGlyphCache(true); }
};

TEST_P(CanvasGlyphCache, PaintsAndMeasuresAsQtLaysOutEveryText) {
  const int32_t dpi = GetParam();
  for (const FontCase& f : kFonts) {
    const LOGFONT font = MakeFont(f, dpi);
    for (size_t s = 0; s < kScenes.size(); ++s) {
      for (const std::string& text : kTexts) {
        SCOPED_TRACE(Describe(f, dpi, s, text));
        // A second painting by Qt: its first painting of a glyph may lie
        // a pixel apart from the ones after it.
        EnableGlyphCache(false);
        Write(font, dpi, kScenes[s], text);
        SIZE expectedExtent{};
        const QImage expected = Write(font, dpi, kScenes[s], text, &expectedExtent);
        EnableGlyphCache(true);
        // The first writing may fill the cache, the second reads from it.
        for (int pass = 0; pass < 2; ++pass) {
          SIZE extent{};
          const QImage actual = Write(font, dpi, kScenes[s], text, &extent);
          EXPECT_EQ(extent.cx, expectedExtent.cx) << "pass " << pass;
          EXPECT_EQ(extent.cy, expectedExtent.cy) << "pass " << pass;
          ASSERT_TRUE(actual == expected) << "pass " << pass;
        }
      }
    }
  }
}

// Every digit at every position of a long run of digits: each lands on a
// different fraction of a pixel, so each is a glyph mask of its own.
TEST_P(CanvasGlyphCache, DigitsAtEveryPositionOfALine) {
  const int32_t dpi = GetParam();
  std::string digits;
  for (int i = 0; i < 40; ++i) digits += static_cast<char>('0' + (i * 7) % 10);
  for (const FontCase& f : kFonts) {
    SCOPED_TRACE(Describe(f, dpi, 0, digits));
    const LOGFONT font = MakeFont(f, dpi);
    Scene scene;
    scene.x = 3;
    EnableGlyphCache(false);
    Write(font, dpi, scene, digits);
    const QImage expected = Write(font, dpi, scene, digits);
    EnableGlyphCache(true);
    ASSERT_TRUE(Write(font, dpi, scene, digits) == expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Dpi, CanvasGlyphCache, ::testing::Values(203, 300, 600));

TEST(CanvasGlyphCacheBounds, KeepsTheMostRecentFontsOnly) {
  EnsureGuiApp();
  QImage image = CreateRasterImage(100, 100, 300);
  Canvas canvas(image);
  LOGFONT font;
  for (int32_t height = 5; height < 105; ++height) {
    font.lfHeight = -height;
    canvas.SelectFont(font);
    canvas.GetTextExtentPoint32("123");
    EXPECT_LE(CachedFontCount(), 16U);
  }
  // The font used last is still there: selecting it again adds nothing.
  const size_t count = CachedFontCount();
  canvas.End();
  Canvas other(image);
  other.SelectFont(font);
  other.GetTextExtentPoint32("123");
  EXPECT_EQ(CachedFontCount(), count);
}

// A font built on one thread and written with on another is laid out by Qt
// there (the cache belongs to the thread that made it); a thread of its own
// keeps its own cache. Both paint what Qt paints.
TEST(CanvasGlyphCacheThreads, OtherThreadsPaintTheSame) {
  EnsureGuiApp();
  LOGFONT font;
  font.lfHeight = -MulDiv(8, 300, 72);
  font.lfQuality = NONANTIALIASED_QUALITY;
  const std::string text = "4607001234562";
  EnableGlyphCache(false);
  Write(font, 300, Scene{}, text);
  const QImage expected = Write(font, 300, Scene{}, text);
  EnableGlyphCache(true);

  QImage handedOver = CreateRasterImage(700, 320, 300, QImage::Format_BGR888);
  handedOver.fill(kBackground);
  {
    Canvas canvas(handedOver);
    canvas.SelectFont(font);
    canvas.SetBkMode(TRANSPARENT);
    canvas.GetTextExtentPoint32(text);  // builds the font and its cache here
    std::thread([&] { canvas.TextOut(17, 9, text); }).join();
    canvas.End();
  }
  EXPECT_TRUE(handedOver == expected);

  std::vector<QImage> own(2);
  std::vector<std::thread> threads;
  threads.reserve(own.size());
  for (QImage& image : own) {
    threads.emplace_back([&image, &font, &text] {
      for (int i = 0; i < 3; ++i) image = Write(font, 300, Scene{}, text);
    });
  }
  for (std::thread& t : threads) t.join();
  for (const QImage& image : own) EXPECT_TRUE(image == expected);
}

}  // namespace
