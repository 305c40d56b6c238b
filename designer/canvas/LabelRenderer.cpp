#include "designer/canvas/LabelRenderer.h"

#include <algorithm>
#include <exception>

#include "label/Label.h"
#include "label/PixelRound.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/RasterTarget.h"

namespace labelplu::designer {

LabelRenderer::~LabelRenderer() {
  Attach(nullptr);
}

void LabelRenderer::Attach(Label* label) {
  if (label == m_label) return;
  if (m_label != nullptr) {
    if (m_label->View() == &m_view) m_label->SetView(nullptr);
    m_label->SetMode(m_previousMode);
  }
  m_label = label;
  m_lastError.clear();
  if (m_label != nullptr) {
    m_previousMode = m_label->Mode();
    TakeLabel();
  }
}

void LabelRenderer::TakeLabel() {
  // Somebody may have printed or previewed the label meanwhile and left it
  // on another view or mode.
  if (m_label->View() != &m_view) m_label->SetView(&m_view);
  if (m_label->Mode() != kModeDesign) m_label->SetMode(kModeDesign);
}

QImage LabelRenderer::Render(double dpi, double zoom) {
  m_lastError.clear();
  if (m_label == nullptr) return {};
  TakeLabel();
  m_view.SetScale(m_printDpi, dpi / m_printDpi * zoom);
  const double ppm = m_view.PixelsPerMmX();
  const auto side = [ppm](double mm) {
    return std::clamp(RoundPx(mm * ppm), int32_t{1}, gdi::kMaxRasterSide);
  };
  QImage image = gdi::CreateRasterImage(side(m_label->Width()), side(m_label->Height()),
                                        std::clamp(RoundPx(dpi), int32_t{1}, int32_t{100000}));
  gdi::Canvas canvas(image);
  m_view.SetCanvas(&canvas);
  try {
    m_label->PrepareAll(true);
    m_label->Paint();
  } catch (const std::exception& e) {
    m_lastError = e.what();
  }
  m_view.SetCanvas(nullptr);
  canvas.End();
  return image;
}

}  // namespace labelplu::designer
