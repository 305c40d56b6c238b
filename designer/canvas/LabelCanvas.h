// labelplu designer: the canvas, the widget that shows a label and lets a
// person select, move, resize and add its items.
//
// The canvas never changes the label. It shows a Label it is given (the
// document's, or a copy filled with a sample record) as the label's own
// painting code paints it, and asks for every change through a signal; the
// main window turns each request into an undoable command of the document
// and then calls LabelChanged(), which renders the label again. Nothing is
// rendered on a paint event: the rendered image is kept until the label,
// the zoom or the size of the window changes.
//
// Boxes travel in millimetres as QRectF(left, top, width, height) relative
// to the label's top-left corner, snapped to the label's grid (1 mm) as the
// item setters and template loading snap; items are named by their index in
// the label's item list (painting order: later items are on top).
//
// What a person does, and what the canvas asks for:
//   click on an item         selects the topmost item there (a turned item
//                            by its turned box); Shift+ or Ctrl+click adds
//                            or removes it
//   right click on an item   selects it unless it is selected (a context
//                            menu the main window adds acts on it)
//   drag on empty space      rubber band: selects the items wholly inside
//                            (added to the selection with Shift or Ctrl)
//   drag selected items      MoveRequested(items, dx, dy, false) once, on
//                            release, with the delta snapped to whole grid
//                            steps: one drag, one undo step
//   drag a selection handle  ResizeRequested(item, box, false) on release
//   arrow keys               MoveRequested(selection, ±1 mm, mergeable)
//   Shift+arrow              the same by 5 mm
//   Ctrl+arrow               ResizeRequested per selected item, mergeable:
//                            Right/Left widen/narrow by 1 mm (the right
//                            edge moves), Down/Up make it taller/lower
//                            (the bottom edge moves); Ctrl+Shift by 5 mm
//   Delete, Backspace        DeleteRequested(selection)
//   Esc                      cancels a drag under way, else the add mode,
//                            else clears the selection
//   Ctrl+wheel               zooms in / out by a step about the pointer
// Keyboard moves and resizes are mergeable (the document merges successive
// ones of the same items into one undo step); mouse gestures are not.
//
// Adding: BeginAdd("Shk") (the toolbar) puts the canvas in add mode (a
// cross cursor). A click then asks for an item of the class's own default
// size with its top-left corner at the snapped point, a drag for the
// box dragged; either way AddRequested(className, box) and the add mode
// ends (AddModeChanged("")). Esc cancels it.
//
// Zoom: ZoomToFit() fits the whole label in the window and keeps it fitted
// when the window is resized; SetZoomPercent(100) shows real millimetres
// on the screen (QScreen::physicalDotsPerInch, see SetScreenDpi). The
// label is painted at PixelsPerMm = ScreenDpi / 25.4 × ZoomPercent / 100.
// The rendered image is kept below 2^25 pixels; a zoom that would need
// more is lowered to what fits.
//
// Threads: the GUI thread.
#ifndef LABELPLU_DESIGNER_CANVAS_LABELCANVAS_H
#define LABELPLU_DESIGNER_CANVAS_LABELCANVAS_H

#include <QAbstractScrollArea>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <vector>

#include "designer/canvas/CanvasGeometry.h"
#include "designer/canvas/LabelRenderer.h"

namespace labelplu {
class Label;
}

namespace labelplu::designer {

class Ruler;

class LabelCanvas : public QAbstractScrollArea {
  Q_OBJECT

 public:
  // A canvas showing no label, fitting, with the grid shown.
  explicit LabelCanvas(QWidget* parent = nullptr);
  ~LabelCanvas() override;

  // ---- the label -------------------------------------------------------
  // Shows label (not owned; null shows none) and renders it. The label is
  // in the design mode and on the canvas's view while shown; the label
  // shown before gets its mode back. The label must outlive its showing:
  // SetLabel(nullptr) (or another label) before destroying it. Selected
  // indices the new label has stay selected, so that switching between a
  // label and its copy filled with a sample record keeps the selection;
  // clear the selection for an unrelated label.
  void SetLabel(Label* label);
  Label* ShownLabel() const { return m_renderer.Attached(); }
  // The label rendered as shown, without grid or marks (for tests and
  // a quick look); null without a label.
  const QImage& RenderedImage() const { return m_image; }
  // Why the last render failed (the item's message), empty when it did not.
  QString RenderError() const;

  // ---- zoom ------------------------------------------------------------
  void ZoomToFit();
  bool IsFitting() const { return m_fitting; }
  // 100 is real size on the screen. Clamped to 5..1600 and to the pixel
  // budget above; stops fitting.
  void SetZoomPercent(double percent);
  double ZoomPercent() const { return m_zoom * 100.0; }
  // One step of 10, 25, 50, 75, 100, 150, 200, 300, 400, 600, 800, 1600 %
  // up or down from the current zoom.
  void ZoomIn();
  void ZoomOut();
  // The screen's dots per real inch for 100 % (default: the screen's
  // physical resolution over its device pixel ratio, or its logical one
  // when the physical one is not believable). dpi > 0.
  void SetScreenDpi(double dpi);
  double ScreenDpi() const { return m_screenDpi; }
  double PixelsPerMm() const;
  // Millimetres on the label ↔ viewport pixels, as shown now.
  CanvasMapping Mapping() const;

  // ---- what is drawn over the label ------------------------------------
  // The 1 mm grid (finer lines left out when they would be closer than a
  // few pixels), the margins and a faint frame round every item (an empty
  // text or picture paints nothing and could not be found otherwise).
  void SetGridVisible(bool visible);
  bool IsGridVisible() const { return m_gridVisible; }
  // Items outlined as having problems (the template check); indices out
  // of range are ignored.
  void SetMarkedItems(std::vector<int32_t> items);

  // ---- selection -------------------------------------------------------
  // The selected items, ascending.
  const std::vector<int32_t>& Selection() const { return m_selection; }
  // Selects items (any order; duplicates and indices out of range are
  // dropped). SelectionChanged when it differs.
  void SetSelection(std::vector<int32_t> items);
  void SelectAll();
  void ClearSelection() { SetSelection({}); }

  // ---- adding ----------------------------------------------------------
  // Enters add mode for the registered class (template name, "Shk").
  // std::invalid_argument for a class the label does not know.
  void BeginAdd(const QString& className);
  void CancelAdd();
  // The class being added, empty outside add mode.
  const QString& AddingClass() const { return m_addClass; }
  // The size an item of the class has when added without a box (its own
  // defaults on this label's grid), in mm.
  static QSizeF DefaultItemSizeMm(const QString& className);

 public slots:
  // The label changed (a command done, undone, a record filled in):
  // render it again, drop selected indices that no longer exist.
  void LabelChanged();

 signals:
  void SelectionChanged();
  void MoveRequested(const std::vector<int32_t>& items, double dxMm, double dyMm, bool mergeable);
  void ResizeRequested(int32_t item, QRectF boxMm, bool mergeable);
  void AddRequested(QString className, QRectF boxMm);
  void DeleteRequested(const std::vector<int32_t>& items);
  void ZoomChanged(double percent);
  // className is empty when the add mode ended.
  void AddModeChanged(QString className);
  // The pointer over the viewport, in label millimetres (a status bar).
  void PointerMoved(QPointF pointMm);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  enum class Gesture { None, Pending, Moving, Resizing, Band, Adding };
  // Half the side of a selection handle.
  static constexpr double kHandleHalfPx = 4.0;

  void Render();
  void ApplyZoom(double zoom, bool fitting);
  double FitZoom() const;
  double LimitZoom(double zoom) const;
  void UpdateScrollBars();
  void PlaceRulers();
  void UpdateRulers();
  void UpdateCursor(QPointF pointMm);
  void EndAdd();
  void CancelGesture();
  bool IsSelected(int32_t item) const;
  void NudgeSelection(int key, bool resize, double stepMm);
  QRectF BandMm() const;
  // Where an item's handles sit: round its painted bounds, half a handle
  // outside them, so that they never cover a small item's body.
  QRectF HandleFrameMm(int32_t item) const;
  // Pixel sizes as millimetres at the current zoom.
  double PxToMm(double px) const { return px / PixelsPerMm(); }

  void PaintGrid(QPainter& painter, const CanvasMapping& map) const;
  void PaintMarks(QPainter& painter, const CanvasMapping& map) const;
  void PaintGesture(QPainter& painter, const CanvasMapping& map) const;

  LabelRenderer m_renderer;
  QImage m_image;
  double m_screenDpi = 96.0;
  double m_zoom = 1.0;
  bool m_fitting = true;
  bool m_gridVisible = true;
  std::vector<int32_t> m_selection;
  std::vector<int32_t> m_marked;
  QString m_addClass;
  Ruler* m_topRuler;
  Ruler* m_leftRuler;

  Gesture m_gesture = Gesture::None;
  QPointF m_pressPx;
  QPointF m_pressMm;
  QPointF m_pointerMm;
  int32_t m_clickItem = -1;
  int32_t m_resizeItem = -1;
  QPointF m_grabOffsetMm;  // from the handle's edge point to the press
  Handle m_handle = Handle::None;
  QRectF m_resizeBox;
  QPointF m_moveDeltaMm;
  std::vector<int32_t> m_bandBase;         // what the band adds to
  std::vector<int32_t> m_selectionBefore;  // what Esc puts back
};

}  // namespace labelplu::designer

#endif  // LABELPLU_DESIGNER_CANVAS_LABELCANVAS_H
