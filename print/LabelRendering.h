// labelplu: one label rendered as a print job prints it, into an image, a
// PNG file or a one-page PDF file the size of the label. `labelhost
// render` and the designer's export use it.
//
//   Label label;
//   label.LoadFromFile("price.lb3");
//   FillRecord(label, values, 0);                 // label/RecordFill.h
//   const QImage image = RenderLabelImage(label, 203);
//   WriteLabelFile(label, 300, "price.pdf");
//
// "As it prints": the label is painted in printer mode, by the label's own
// painting code, at the printer's resolution, on a white page of the
// label's size, just as a print job paints it on the built-in raster
// printer (an RGB32 page of nearest(mm × dpi / 25.4) pixels each side)
// when the page layout puts the label at the paper's corner (paper of the
// label's size, margins 0). Where a device's layout places the label on
// its paper (margins, several labels across) is not part of the label.
// The PDF is painted through the same canvas on a PDF page of the label's
// size at dpi, as the built-in PDF printer paints: text and shapes as
// vectors, barcodes and pictures at dpi.
//
// The label is lent, not changed: its view, mode and position are set for
// the painting and put back afterwards; the items are then prepared again
// for the label's own view (when it has one), and the caller repaints.
// The label must not be inside an update block (std::logic_error: nothing
// would be painted).
//
// Fonts: a QGuiApplication (or QApplication) must exist in the process.
// Threads: the label's thread.
#ifndef LABELPLU_PRINT_LABELRENDERING_H
#define LABELPLU_PRINT_LABELRENDERING_H

#include <QImage>
#include <QSize>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace labelplu {

class Label;

// The resolutions a label may be rendered at, dots per inch.
inline constexpr int32_t kMinRenderDpi = 50;
inline constexpr int32_t kMaxRenderDpi = 4800;

// A label that cannot be rendered or written. what() says it in English
// (naming the file and the reason); Why, Path and Detail let a program say
// it in its own words.
class RenderError : public std::runtime_error {
 public:
  enum class Reason {
    BadDpi,       // the dpi is outside kMinRenderDpi..kMaxRenderDpi
    TooLarge,     // the image of the label at that dpi cannot be made
    UnknownKind,  // the file name asks for neither PNG nor PDF
    CannotWrite,  // Path cannot be written; Detail: the system's reason
  };
  RenderError(Reason reason, std::string path, std::string detail, const std::string& message)
      : std::runtime_error(message),
        m_reason(reason),
        m_path(std::move(path)),
        m_detail(std::move(detail)) {}
  Reason Why() const { return m_reason; }
  const std::string& Path() const { return m_path; }
  const std::string& Detail() const { return m_detail; }

 private:
  Reason m_reason;
  std::string m_path;
  std::string m_detail;
};

// The kinds of file a label is written as.
enum class LabelFileKind { Png, Pdf };

// The kind a file name asks for by its extension (".png", ".pdf", any
// letter case); nullopt for any other name.
std::optional<LabelFileKind> LabelFileKindOf(std::string_view path);

// The label's size in pixels at dpi: each side nearest(mm × dpi / 25.4),
// the page the raster printer makes for a paper of that size.
QSize LabelPixelSize(const Label& label, int32_t dpi);

// The label painted as it prints at dpi on a white RGB32 image of
// LabelPixelSize, its dots per metre set to dpi. RenderError for a dpi
// outside kMinRenderDpi..kMaxRenderDpi or an image too large to make; the
// items' own exceptions pass.
QImage RenderLabelImage(Label& label, int32_t dpi);

// RenderLabelImage written as a PNG file at path. RenderError naming the
// file when it cannot be written (nothing is left at path then).
void WriteLabelPng(Label& label, int32_t dpi, const std::string& path);

// A one-page PDF file the size of the label, painted at dpi. RenderError
// as WriteLabelPng.
void WriteLabelPdf(Label& label, int32_t dpi, const std::string& path);

// WriteLabelPng or WriteLabelPdf by the file's extension; RenderError for
// another extension.
void WriteLabelFile(Label& label, int32_t dpi, const std::string& path);

}  // namespace labelplu

#endif  // LABELPLU_PRINT_LABELRENDERING_H
