// labelplu: a label rendered as a print job prints it.
#include "print/LabelRendering.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>

#include <cmath>

#include "base/TextUtils.h"
#include "label/Label.h"
#include "label/LabelView.h"
#include "label/PropText.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/RasterTarget.h"

namespace labelplu {

namespace {

void RequireDpi(int32_t dpi) {
  if (dpi < kMinRenderDpi || dpi > kMaxRenderDpi)
    throw RenderError(RenderError::Reason::BadDpi, {}, std::to_string(dpi),
                      "a label is rendered at " + std::to_string(kMinRenderDpi) + " to " +
                          std::to_string(kMaxRenderDpi) + " dpi, not " + std::to_string(dpi));
}

// The label on a view of its own in printer mode at the paper's corner, as
// the print job has it while it paints; everything is put back when this
// goes, and the items are prepared again for the label's own view.
class LentLabel {
 public:
  LentLabel(Label& label, LabelView& view)
      : m_label(label),
        m_view(label.View()),
        m_mode(label.Mode()),
        m_left(label.Left()),
        m_top(label.Top()) {
    if (label.InUpdate())
      throw std::logic_error("a label inside an update block cannot be rendered");
    m_label.BeginUpdate();
    m_label.SetView(&view);
    m_label.SetMode(kModePrinter);
    m_label.SetLeft(0);
    m_label.SetTop(0);
    m_label.EndUpdate(false);
  }
  ~LentLabel() {
    m_label.BeginUpdate();
    m_label.SetMode(m_mode);
    m_label.SetView(m_view);
    m_label.SetLeft(m_left);
    m_label.SetTop(m_top);
    try {
      if (m_view != nullptr) m_label.PrepareAll(true);
    } catch (...) {
      // The label's own view prepares its items again when it repaints.
    }
    m_label.EndUpdate(false);
  }
  LentLabel(const LentLabel&) = delete;
  LentLabel& operator=(const LentLabel&) = delete;

  // Prepares every item at the view's scale and paints the label, as a
  // print job does after it set the printer's scale.
  void Paint() {
    m_label.PrepareAll(true);
    m_label.Paint();
  }

 private:
  Label& m_label;
  LabelView* m_view;
  uint8_t m_mode;
  double m_left;
  double m_top;
};

void PaintOn(Label& label, gdi::Canvas& canvas, int32_t dpi) {
  CanvasView view(&canvas, dpi, dpi);
  LentLabel lent(label, view);
  lent.Paint();
}

[[noreturn]] void CannotWrite(const std::string& path, const QString& why) {
  throw RenderError(RenderError::Reason::CannotWrite, path, why.toStdString(),
                    "cannot write the file \"" + path + "\": " + why.toStdString());
}

}  // namespace

std::optional<LabelFileKind> LabelFileKindOf(std::string_view path) {
  const size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos)
    return std::nullopt;
  const std::string_view extension = path.substr(dot);
  if (SameTextAscii(extension, ".png")) return LabelFileKind::Png;
  if (SameTextAscii(extension, ".pdf")) return LabelFileKind::Pdf;
  return std::nullopt;
}

QSize LabelPixelSize(const Label& label, int32_t dpi) {
  // The raster printer's page of a paper of the label's size.
  const auto side = [dpi](double mm) { return static_cast<int>(std::nearbyint(mm * dpi / 25.4)); };
  return {side(label.Width()), side(label.Height())};
}

QImage RenderLabelImage(Label& label, int32_t dpi) {
  RequireDpi(dpi);
  const QSize size = LabelPixelSize(label, dpi);
  QImage image;
  try {
    image = gdi::CreateRasterImage(size.width(), size.height(), dpi);
  } catch (const gdi::GdiError& e) {
    throw RenderError(RenderError::Reason::TooLarge, {}, e.what(),
                      "a label of " + FormatRealText(label.Width()) + " x " +
                          FormatRealText(label.Height()) + " mm cannot be rendered at " +
                          std::to_string(dpi) + " dpi: " + e.what());
  }
  gdi::Canvas canvas(image);
  PaintOn(label, canvas, dpi);
  canvas.End();
  return image;
}

void WriteLabelPng(Label& label, int32_t dpi, const std::string& path) {
  const QImage image = RenderLabelImage(label, dpi);
  QSaveFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly)) CannotWrite(path, file.errorString());
  if (!image.save(&file, "PNG")) CannotWrite(path, file.errorString());
  if (!file.commit()) CannotWrite(path, file.errorString());
}

void WriteLabelPdf(Label& label, int32_t dpi, const std::string& path) {
  RequireDpi(dpi);
  QSaveFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly)) CannotWrite(path, file.errorString());
  {
    QPdfWriter writer(&file);
    writer.setCreator(QStringLiteral("labelplu"));
    writer.setResolution(dpi);
    const QPageSize page(QSizeF(label.Width(), label.Height()), QPageSize::Millimeter, QString(),
                         QPageSize::ExactMatch);
    QPageLayout layout(page, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
    layout.setMode(QPageLayout::FullPageMode);
    writer.setPageLayout(layout);
    gdi::Canvas canvas(writer);
    canvas.SetPageMetrics(gdi::PageMetrics{writer.width(), writer.height(), 0, 0});
    PaintOn(label, canvas, dpi);
    canvas.End();
  }
  if (!file.commit()) CannotWrite(path, file.errorString());
}

void WriteLabelFile(Label& label, int32_t dpi, const std::string& path) {
  const std::optional<LabelFileKind> kind = LabelFileKindOf(path);
  if (!kind)
    throw RenderError(RenderError::Reason::UnknownKind, path, {},
                      "\"" + path + "\" names neither a .png nor a .pdf file");
  if (*kind == LabelFileKind::Png)
    WriteLabelPng(label, dpi, path);
  else
    WriteLabelPdf(label, dpi, path);
}

}  // namespace labelplu
