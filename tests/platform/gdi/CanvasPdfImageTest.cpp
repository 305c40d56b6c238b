// Black-and-white bitmaps sent to a PDF writer arrive as one-bit images
// that PDF readers render with every bar in place; nothing is JPEG'd.
#include <gtest/gtest.h>

#include <QPageSize>
#include <QPdfWriter>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "tests/platform/gdi/GdiTestSupport.h"
#include "tests/support/TempDir.h"

using namespace labelplu::gdi;

namespace {

std::string RunCommand(const std::string& command) {
  std::string text;
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return text;
  char buffer[512];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
  pclose(pipe);
  return text;
}

// One line of pdfimages -list: an image of the PDF, as the page uses it.
struct PdfImage {
  std::string type;  // "image", or "stencil" for a mask in the fill colour
  int width, height, bpc;
  std::string encoding;
  int object;  // the same number where pages use one image twice
};

std::vector<PdfImage> ListImages(const std::string& pdf) {
  std::vector<PdfImage> images;
  std::istringstream list(RunCommand("pdfimages -list '" + pdf + "'"));
  std::string line;
  for (int n = 0; std::getline(list, line); ++n) {
    if (n < 2) continue;  // the header and its rule
    std::istringstream f(line);
    std::string page, num, color, comp, interp;
    PdfImage image{};
    f >> page >> num >> image.type >> image.width >> image.height >> color >> comp >> image.bpc >>
        image.encoding >> interp >> image.object;
    images.push_back(image);
  }
  return images;
}

// The PDF's first page as Ghostscript renders it at 203 dpi, without smoothing.
QImage RenderAt203(const labelplu::test::TempDir& dir, const std::string& pdf) {
  const std::string ppm = dir.File("page.ppm");
  std::string render =
      "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ppmraw -r203 -dGraphicsAlphaBits=1 "
      "-sOutputFile='";
  render += ppm;
  render += "' '";
  render += pdf;
  render += "'";
  RunCommand(render);
  return QImage(QString::fromStdString(ppm));
}

// Modules of a barcode-like pattern: '1' black, '0' white.
constexpr const char* kModules = "11010011100101100011101011001101";
constexpr int kModule = 3;  // device pixels per module
constexpr int kBarHeight = 60;

// The pattern as a 24-bit bitmap and as a one-bit bitmap whose colour
// table lists white first (index 0 white, 1 black).
Dib Bars24() {
  const int n = static_cast<int>(std::char_traits<char>::length(kModules));
  Dib dib(n, 1, 24);
  for (int x = 0; x < n; ++x) {
    const uint8_t v = kModules[x] == '1' ? 0 : 255;
    std::fill(dib.ScanLine(0) + 3 * x, dib.ScanLine(0) + 3 * x + 3, v);
  }
  return dib;
}

Dib Bars1() {
  const int n = static_cast<int>(std::char_traits<char>::length(kModules));
  Dib dib(n, 2, 1);
  dib.Colors()[0] = RGBQUAD{255, 255, 255, 0};
  dib.Colors()[1] = RGBQUAD{0, 0, 0, 0};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < n; ++x) {
      if (kModules[x] == '1') dib.ScanLine(y)[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
  }
  return dib;
}

TEST(CanvasPdfImage, BarcodeBitmapsBecomeOneBitImagesThatRenderEveryBar) {
  gditest::EnsureGuiApp();
  const labelplu::test::TempDir dir;
  const std::string pdf = dir.File("bars.pdf");
  {
    QPdfWriter writer(QString::fromStdString(pdf));
    writer.setResolution(203);
    writer.setPageSize(QPageSize(QSizeF(58, 40), QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    Canvas canvas(writer);
    // A coloured pen and brush must not colour the bars.
    canvas.SelectPen(Pen{PS_SOLID, 1, RGB(255, 0, 0)});
    canvas.SelectBrush(Brush{BS_SOLID, RGB(0, 0, 255)});
    const Dib bars24 = Bars24();
    const Dib bars1 = Bars1();
    const int width = bars24.Width() * kModule;
    canvas.StretchDIBits(20, 20, width, kBarHeight, 0, 0, bars24.Width(), 1, bars24.Ref());
    canvas.StretchDIBits(20, 120, width, kBarHeight, 0, 0, bars1.Width(), 2, bars1.Ref());
    canvas.StretchDrawImage(20, 220, width, kBarHeight, bars24.ToImage());
    canvas.End();
  }
  const std::vector<PdfImage> images = ListImages(pdf);
  for (const PdfImage& image : images) {
    EXPECT_EQ(image.bpc, 1);
    EXPECT_NE(image.encoding, "jpeg");
    EXPECT_EQ(image.type, "image");  // a real image, not a stencil in the pen's colour
  }
  EXPECT_EQ(images.size(), 3u);

  // Ghostscript at the writer's resolution: each module's centre pixel has
  // the module's colour, in every one of the three transfers.
  const QImage page = RenderAt203(dir, pdf);
  ASSERT_FALSE(page.isNull()) << "Ghostscript rendered nothing";
  for (const int top : {20, 120, 220}) {
    std::string seen;
    for (size_t m = 0; m < std::char_traits<char>::length(kModules); ++m) {
      const QRgb c = page.pixel(20 + static_cast<int>(m) * kModule + 1, top + kBarHeight / 2);
      seen += (c & 0xFFFFFF) == 0 ? '1' : (c & 0xFFFFFF) == 0xFFFFFF ? '0' : '?';
    }
    EXPECT_EQ(seen, kModules) << "bars at y " << top;
  }
}

// A picture as runs of lines: a run's length and its pattern ('1' black),
// or no pattern for lines that all differ (digits).
struct LineRun {
  int lines;
  const char* pattern;
  int inkFrom = 0, inkTo = 1 << 20;  // the columns the digits fill
};

Dib PictureOf(const std::vector<LineRun>& runs, int width) {
  int height = 0;
  for (const LineRun& run : runs) height += run.lines;
  Dib picture(width, height, 24);
  int y = 0;
  for (const LineRun& run : runs) {
    for (int i = 0; i < run.lines; ++i, ++y) {
      for (int x = 0; x < width; ++x) {
        bool black = false;
        if (run.pattern == nullptr) {
          // No two lines alike.
          black = x >= run.inkFrom && x < run.inkTo && (x * 7 + y * 3) % 5 < 2;
        } else if (x < static_cast<int>(std::char_traits<char>::length(run.pattern))) {
          black = run.pattern[x] == '1';
        }
        std::fill_n(picture.ScanLine(y) + 3 * x, 3, black ? 0 : 255);
      }
    }
  }
  return picture;
}

// Dots of the page that differ from the black-and-white picture at
// (left, top), with a white border of two dots round it.
int WrongDots(const QImage& page, const Dib& picture, int left, int top) {
  int wrong = 0;
  for (int py = top - 2; py < top + picture.Height() + 2; ++py) {
    for (int px = left - 2; px < left + picture.Width() + 2; ++px) {
      const bool inside =
          px >= left && px < left + picture.Width() && py >= top && py < top + picture.Height();
      const bool black = inside && picture.ScanLine(py - top)[3 * (px - left)] == 0;
      if ((page.pixel(px, py) & 0xFFFFFF) != (black ? 0u : 0xFFFFFFu)) ++wrong;
    }
  }
  return wrong;
}

// A picture drawn dot for dot on a printer goes as a few images: its longest
// run of equal lines as one line stretched over the run, and of each part
// only the box, in whole bytes across, that holds its black, over one white
// dot stretched under the picture. The page Ghostscript renders at the
// writer's resolution must still be the picture, dot for dot, wherever the
// parts meet, also over black drawn under it before.
TEST(CanvasPdfImage, PicturesGoAsTheirInkedPartsAndRenderDotForDot) {
  gditest::EnsureGuiApp();
  struct Case {
    const char* name;
    std::vector<LineRun> runs;
    std::vector<std::string> images;  // W x H as the PDF holds them, in order
    int width = 52;                   // the bars' width unless wider
  };
  const char* bars = "1101001110010110001110101100110111010011100101100011";
  const std::vector<Case> cases = {
      {"margin, bars, digits", {{12, ""}, {60, bars}, {20, nullptr}}, {"1x1", "52x1", "52x20"}},
      {"bars, then digits", {{60, bars}, {20, nullptr}}, {"52x1", "52x20"}},
      {"bars alone", {{45, bars}}, {"52x1"}},
      {"digits in the middle, a gap above and below",
       {{60, bars}, {6, ""}, {14, nullptr, 19, 37}, {5, ""}},
       {"1x1", "52x1", "24x14"}},
      {"digits at the right edge", {{40, bars}, {9, nullptr, 45}}, {"1x1", "52x1", "12x9"}},
      {"a 2D symbol's short runs stay whole, less its margin",
       {{8, "11001100110011001100"}, {8, "00110011001100110011"}, {8, "11110000111100001111"}},
       {"1x1", "24x24"}},
      {"a run below a third of the height stays whole", {{33, bars}, {70, nullptr}}, {"52x103"}},
      {"all white", {{30, ""}}, {"1x1"}},
      {"a wide picture: each part's own box",
       {{40, bars}, {12, nullptr, 70, 90}},
       {"1x1", "56x1", "32x12"},
       150},
  };
  for (const bool overBlack : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (overBlack ? ", over black" : ""));
      const int width = c.width;
      const Dib picture = PictureOf(c.runs, width);
      const labelplu::test::TempDir dir;
      const std::string pdf = dir.File("runs.pdf");
      constexpr int kLeft = 31;
      constexpr int kTop = 17;
      {
        QPdfWriter writer(QString::fromStdString(pdf));
        writer.setResolution(203);
        writer.setPageSize(QPageSize(QSizeF(30, 20), QPageSize::Millimeter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        Canvas canvas(writer);
        const Dib black(width, picture.Height(), 24);  // all zero: black
        if (overBlack)
          canvas.SetDIBitsToDevice(kLeft, kTop, width, black.Height(), 0, 0, black.Ref());
        canvas.SetDIBitsToDevice(kLeft, kTop, width, picture.Height(), 0, 0, picture.Ref());
        canvas.End();
      }
      std::vector<std::string> images;
      for (const PdfImage& image : ListImages(pdf)) {
        EXPECT_EQ(image.bpc, 1);
        images.push_back(std::to_string(image.width) + "x" + std::to_string(image.height));
      }
      if (overBlack) images.erase(images.begin());  // the black under it
      EXPECT_EQ(images, c.images);

      const QImage page = RenderAt203(dir, pdf);
      ASSERT_FALSE(page.isNull()) << "Ghostscript rendered nothing";
      const int wrong = WrongDots(page, picture, kLeft, kTop);
      EXPECT_EQ(wrong, 0) << "dots that differ from the picture";
    }
  }
}

// A picture goes to one bit only when every pixel is pure black or pure
// white; one other pixel anywhere (a red one has only 0 and 255 bytes, in
// the wrong places) keeps the whole picture in full colour.
TEST(CanvasPdfImage, OneOtherPixelKeepsThePictureInColour) {
  gditest::EnsureGuiApp();
  struct Case {
    const char* name;
    uint8_t b, g, r;  // the pixel at column 21 of the middle line
    int bpc;
  };
  const Case cases[] = {
      {"black and white only", 255, 255, 255, 1},
      {"one red pixel", 0, 0, 255, 8},
      {"one grey pixel", 128, 128, 128, 8},
      {"one nearly white pixel", 255, 255, 254, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dib picture = PictureOf({{3, "1101001110010110001110101100110111010011"}}, 40);
    uint8_t* pixel = picture.ScanLine(1) + 3 * 21;
    pixel[0] = c.b;
    pixel[1] = c.g;
    pixel[2] = c.r;
    const labelplu::test::TempDir dir;
    const std::string pdf = dir.File("colour.pdf");
    {
      QPdfWriter writer(QString::fromStdString(pdf));
      writer.setResolution(203);
      writer.setPageSize(QPageSize(QSizeF(20, 20), QPageSize::Millimeter));
      writer.setPageMargins(QMarginsF(0, 0, 0, 0));
      Canvas canvas(writer);
      canvas.SetDIBitsToDevice(10, 10, 40, 3, 0, 0, picture.Ref());
      canvas.End();
    }
    const std::vector<PdfImage> images = ListImages(pdf);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].bpc, c.bpc);
    EXPECT_NE(images[0].encoding, "jpeg");
  }
}

// Parts that repeat from picture to picture (a white margin, the same
// barcode again) go into the document once and still render where each
// picture was drawn; the brush selected before is still the brush after.
TEST(CanvasPdfImage, RepeatedPartsGoIntoTheDocumentOnce) {
  gditest::EnsureGuiApp();
  const char* barsA = "1101001110010110001110101100110111010011100101100011";
  const char* barsB = "1100101110100110001101011100101101100111001011010011";
  const int width = static_cast<int>(std::char_traits<char>::length(barsA));
  const Dib first = PictureOf({{12, ""}, {60, barsA}, {20, nullptr}}, width);
  const Dib second = PictureOf({{12, ""}, {60, barsB}, {21, nullptr}}, width);
  const labelplu::test::TempDir dir;
  const std::string pdf = dir.File("repeats.pdf");
  const int tops[] = {10, 120, 230};
  {
    QPdfWriter writer(QString::fromStdString(pdf));
    writer.setResolution(203);
    writer.setPageSize(QPageSize(QSizeF(20, 50), QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    Canvas canvas(writer);
    canvas.SelectPen(Pen{PS_SOLID, 1, RGB(255, 0, 0)});
    canvas.SelectBrush(Brush{BS_SOLID, RGB(0, 0, 255)});
    canvas.SetDIBitsToDevice(20, tops[0], width, first.Height(), 0, 0, first.Ref());
    canvas.SetDIBitsToDevice(20, tops[1], width, second.Height(), 0, 0, second.Ref());
    canvas.SetDIBitsToDevice(20, tops[2], width, first.Height(), 0, 0, first.Ref());
    canvas.Rectangle(20, 340, 60, 370);
    canvas.End();
  }
  const std::vector<PdfImage> images = ListImages(pdf);
  ASSERT_EQ(images.size(), 9u);
  std::vector<int> objects;
  objects.reserve(images.size());
  for (const PdfImage& image : images) objects.push_back(image.object);
  EXPECT_EQ(objects[0], objects[3]) << "the white under both pictures";
  EXPECT_EQ(objects[0], objects[6]);
  EXPECT_EQ(objects[1], objects[7]) << "the first picture's bars, again";
  EXPECT_EQ(objects[2], objects[8]) << "the first picture's digits, again";
  EXPECT_NE(objects[1], objects[4]);
  std::sort(objects.begin(), objects.end());
  EXPECT_EQ(std::unique(objects.begin(), objects.end()) - objects.begin(), 5);

  const QImage page = RenderAt203(dir, pdf);
  ASSERT_FALSE(page.isNull()) << "Ghostscript rendered nothing";
  EXPECT_EQ(WrongDots(page, first, 20, tops[0]), 0);
  EXPECT_EQ(WrongDots(page, second, 20, tops[1]), 0);
  EXPECT_EQ(WrongDots(page, first, 20, tops[2]), 0);
  EXPECT_EQ(page.pixel(40, 355) & 0xFFFFFF, 0x0000FFu) << "the brush after the pictures";
}

}  // namespace
