// labelplu designer: a label painted by its own painting code onto an image,
// for the canvas to show.
//
// While a label is attached it is in the design mode (kModeDesign) and its
// view is the renderer's. The view offers a canvas only inside Render, so
// the changes the label hears of between renders (an item setter asks its
// label to repaint) paint nothing; the canvas renders once when told.
//
//   LabelRenderer renderer;
//   renderer.Attach(&label);
//   QImage image = renderer.Render(96.0, 2.0);  // 200 % of a 96 dpi screen
//
// Threads: the label's (GUI) thread.
#ifndef LABELPLU_DESIGNER_CANVAS_LABELRENDERER_H
#define LABELPLU_DESIGNER_CANVAS_LABELRENDERER_H

#include <QImage>

#include <cstdint>
#include <string>

#include "label/LabelView.h"

namespace labelplu {
class Label;
}

namespace labelplu::designer {

class LabelRenderer {
 public:
  LabelRenderer() = default;
  // Detaches the label.
  ~LabelRenderer();
  LabelRenderer(const LabelRenderer&) = delete;
  LabelRenderer& operator=(const LabelRenderer&) = delete;

  // Shows label (not owned; null shows none). The label previously
  // attached gets back the mode it had and loses the view. The label must
  // outlive its attachment (Attach(nullptr) before it is destroyed).
  void Attach(Label* label);
  Label* Attached() const { return m_label; }

  // The attached label painted as Label::Paint paints it on a white image
  // of its size at dpi × zoom (PixelsPerMm = dpi / 25.4 × zoom; the image
  // reports dpi rounded). Sides are at least 1 pixel; the caller keeps
  // the product of the sides reasonable. A null image without a label.
  // Every item is prepared again first (the scale may have changed). When
  // painting fails the image holds what was painted until then and
  // LastError() says why; it is empty after a clean render.
  //
  // The label is laid out for a printer of PrintDpi: the view's zoom is
  // dpi / PrintDpi × zoom, so barcodes are drawn in that printer's dots
  // and scaled, and a picture that takes its own size (AutoSize) takes the
  // size it prints at there, whatever the screen. Without this the box such
  // a picture gets, and the file saves, would follow the screen.
  QImage Render(double dpi, double zoom);
  const std::string& LastError() const { return m_lastError; }

  // The resolution the label is laid out for (default 203, a thermal label
  // printer's); values below 1 are taken as 1.
  void SetPrintDpi(double dpi) { m_printDpi = dpi < 1 ? 1 : dpi; }
  double PrintDpi() const { return m_printDpi; }

 private:
  // A view with a settable scale whose canvas exists only while rendering.
  class DesignView : public LabelView {
   public:
    double PixelsPerMmX() const override { return m_dpi / 25.4 * m_zoom; }
    double PixelsPerMmY() const override { return m_dpi / 25.4 * m_zoom; }
    double ZoomX() const override { return m_zoom; }
    double ZoomY() const override { return m_zoom; }
    void SetZoomX(double zoom) override { m_zoom = zoom; }
    void SetZoomY(double zoom) override { m_zoom = zoom; }
    gdi::Canvas* Canvas() override { return m_canvas; }
    void SetScale(double dpi, double zoom) {
      m_dpi = dpi;
      m_zoom = zoom;
    }
    void SetCanvas(gdi::Canvas* canvas) { m_canvas = canvas; }

   private:
    gdi::Canvas* m_canvas = nullptr;
    double m_dpi = 96.0;
    double m_zoom = 1.0;
  };

  void TakeLabel();

  Label* m_label = nullptr;
  uint8_t m_previousMode = 0;
  double m_printDpi = 203.0;
  DesignView m_view;
  std::string m_lastError;
};

}  // namespace labelplu::designer

#endif  // LABELPLU_DESIGNER_CANVAS_LABELRENDERER_H
