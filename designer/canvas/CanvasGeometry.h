// labelplu designer: the geometry the label canvas works with, apart from
// the widget so that it can be tested without one.
//
// Two spaces meet here: millimetres on the label (relative to the label's
// top-left corner, y down, as items store their boxes) and pixels of the
// canvas's viewport. A CanvasMapping joins them: where the label's corner
// lies in the viewport and how many pixels a millimetre takes at the
// current zoom. Boxes in millimetres are QRectF(left, top, width, height).
//
// Threads: the GUI thread (items belong to their label's thread).
#ifndef LABELPLU_DESIGNER_CANVAS_CANVASGEOMETRY_H
#define LABELPLU_DESIGNER_CANVAS_CANVASGEOMETRY_H

#include <QPointF>
#include <QPolygonF>
#include <QRectF>

#include <array>
#include <cstdint>
#include <vector>

namespace labelplu {
class Label;
class LabelItem;
}  // namespace labelplu

namespace labelplu::designer {

// Millimetres on the label ↔ viewport pixels.
struct CanvasMapping {
  QPointF OriginPx;          // the label's top-left corner in the viewport
  double PixelsPerMm = 1.0;  // zoom included

  QPointF ToPixels(QPointF mm) const { return OriginPx + mm * PixelsPerMm; }
  QRectF ToPixels(const QRectF& mm) const {
    return {ToPixels(mm.topLeft()), mm.size() * PixelsPerMm};
  }
  QPointF ToMm(QPointF px) const { return (px - OriginPx) / PixelsPerMm; }
};

// The item's stored box (before its rotation).
QRectF ItemBoxMm(const LabelItem& item);
// The four corners of the item as it is painted: its box turned about the
// box's centre by its angle (top-left, top-right, bottom-right,
// bottom-left of the unturned box).
QPolygonF ItemOutlineMm(const LabelItem& item);
// The smallest upright rectangle round ItemOutlineMm: where the selection
// marks go and what a rubber band must hold.
QRectF ItemBoundsMm(const LabelItem& item);

// The topmost item (the last in painting order) whose painted outline,
// widened by toleranceMm on every side, holds pointMm; -1 when none does.
// The tolerance lets thin lines be hit at small zooms.
int32_t ItemAt(const Label& label, QPointF pointMm, double toleranceMm);
// Indices, ascending, of the items whose bounds lie wholly inside bandMm
// (a normalised rectangle).
std::vector<int32_t> ItemsInside(const Label& label, const QRectF& bandMm);

// v snapped to the label's grid as the item setters snap (halves to
// even); v itself when the label does not snap.
double SnapToLabelGrid(const Label& label, double v);
// The grid step moves and sizes go by: the label's grid when it snaps and
// the grid is positive, else 1 mm.
double GridStepMm(const Label& label);

// The eight resize handles of a box, clockwise from the top-left corner.
enum class Handle : int8_t {
  None = -1,
  TopLeft,
  Top,
  TopRight,
  Right,
  BottomRight,
  Bottom,
  BottomLeft,
  Left
};
inline constexpr int kHandleCount = 8;
// Where the handle sits on rect (any unit).
QPointF HandlePoint(const QRectF& rect, Handle handle);
// The handle of boundsMm whose square of halfSizeMm round its point holds
// pointMm; Handle::None otherwise. Corners win over edge middles.
Handle HandleAt(const QRectF& boundsMm, QPointF pointMm, double halfSizeMm);

// The item's box after dragging the handle of its painted bounds to
// pointMm: the handle's edges follow the point snapped to the grid, the
// opposite edges stay, and no side gets shorter than minSideMm (an edge is
// stopped rather than passing its opposite). For an item turned by 90° or
// 270° the new bounds are turned back about their centre, so the stored
// box keeps its rotation.
QRectF ResizedBox(const Label& label, const LabelItem& item, Handle handle, QPointF pointMm,
                  double minSideMm);

}  // namespace labelplu::designer

#endif  // LABELPLU_DESIGNER_CANVAS_CANVASGEOMETRY_H
