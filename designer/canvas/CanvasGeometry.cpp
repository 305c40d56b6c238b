#include "designer/canvas/CanvasGeometry.h"

#include <algorithm>
#include <cmath>

#include "label/Label.h"
#include "label/LabelItem.h"
#include "label/Outline.h"
#include "label/PixelRound.h"

namespace labelplu::designer {

QRectF ItemBoxMm(const LabelItem& item) {
  return {item.Left(), item.Top(), item.Width(), item.Height()};
}

QPolygonF ItemOutlineMm(const LabelItem& item) {
  const QRectF box = ItemBoxMm(item);
  const QPointF c = box.center();
  QPolygonF polygon;
  for (QPointF p : {box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()}) {
    double x = p.x();
    double y = p.y();
    // The turn the outline of a painted item takes (Outline::MapToDevice).
    RotatePoint(c.x(), c.y(), item.Angle(), x, y);
    polygon << QPointF(x, y);
  }
  return polygon;
}

QRectF ItemBoundsMm(const LabelItem& item) {
  return ItemOutlineMm(item).boundingRect();
}

namespace {

// The polygon pushed out by d on every side, about its centre: enough for
// the rectangles items are.
QPolygonF Widened(const QPolygonF& polygon, double d) {
  if (d <= 0) return polygon;
  const QRectF bounds = polygon.boundingRect();
  const QPointF c = bounds.center();
  QPolygonF out;
  for (const QPointF& p : polygon) {
    const QPointF v = p - c;
    const double sx = v.x() == 0 ? 0 : (v.x() > 0 ? d : -d);
    const double sy = v.y() == 0 ? 0 : (v.y() > 0 ? d : -d);
    out << p + QPointF(sx, sy);
  }
  return out;
}

}  // namespace

int32_t ItemAt(const Label& label, QPointF pointMm, double toleranceMm) {
  for (int32_t i = label.ItemCount() - 1; i >= 0; --i) {
    const LabelItem& item = label.Item(i);
    // A turned rectangle widened corner-wise is still a good enough target;
    // upright ones get the exact widened box.
    if (item.Angle() % 90 == 0) {
      const QRectF b =
          ItemBoundsMm(item).adjusted(-toleranceMm, -toleranceMm, toleranceMm, toleranceMm);
      if (b.contains(pointMm)) return i;
    } else if (Widened(ItemOutlineMm(item), toleranceMm).containsPoint(pointMm, Qt::OddEvenFill)) {
      return i;
    }
  }
  return -1;
}

std::vector<int32_t> ItemsInside(const Label& label, const QRectF& bandMm) {
  std::vector<int32_t> inside;
  for (int32_t i = 0; i < label.ItemCount(); ++i)
    if (bandMm.contains(ItemBoundsMm(label.Item(i)))) inside.push_back(i);
  return inside;
}

double SnapToLabelGrid(const Label& label, double v) {
  if (!label.SnapToGrid() || !(label.GridSize() > 0)) return v;
  return RoundHalfEven(v / label.GridSize()) * label.GridSize();
}

double GridStepMm(const Label& label) {
  return label.SnapToGrid() && label.GridSize() > 0 ? label.GridSize() : 1.0;
}

QPointF HandlePoint(const QRectF& rect, Handle handle) {
  const QPointF c = rect.center();
  switch (handle) {
    case Handle::TopLeft:
      return rect.topLeft();
    case Handle::Top:
      return {c.x(), rect.top()};
    case Handle::TopRight:
      return rect.topRight();
    case Handle::Right:
      return {rect.right(), c.y()};
    case Handle::BottomRight:
      return rect.bottomRight();
    case Handle::Bottom:
      return {c.x(), rect.bottom()};
    case Handle::BottomLeft:
      return rect.bottomLeft();
    case Handle::Left:
      return {rect.left(), c.y()};
    case Handle::None:
      break;
  }
  return c;
}

Handle HandleAt(const QRectF& boundsMm, QPointF pointMm, double halfSizeMm) {
  // Corners first: on a small box the middles overlap them.
  static constexpr Handle kOrder[] = {Handle::TopLeft,    Handle::TopRight, Handle::BottomRight,
                                      Handle::BottomLeft, Handle::Top,      Handle::Right,
                                      Handle::Bottom,     Handle::Left};
  for (Handle h : kOrder) {
    const QPointF p = HandlePoint(boundsMm, h);
    if (std::abs(pointMm.x() - p.x()) <= halfSizeMm && std::abs(pointMm.y() - p.y()) <= halfSizeMm)
      return h;
  }
  return Handle::None;
}

QRectF ResizedBox(const Label& label, const LabelItem& item, Handle handle, QPointF pointMm,
                  double minSideMm) {
  const QRectF bounds = ItemBoundsMm(item);
  double left = bounds.left();
  double top = bounds.top();
  double right = bounds.right();
  double bottom = bounds.bottom();
  const double x = SnapToLabelGrid(label, pointMm.x());
  const double y = SnapToLabelGrid(label, pointMm.y());
  const bool moveLeft =
      handle == Handle::TopLeft || handle == Handle::Left || handle == Handle::BottomLeft;
  const bool moveRight =
      handle == Handle::TopRight || handle == Handle::Right || handle == Handle::BottomRight;
  const bool moveTop =
      handle == Handle::TopLeft || handle == Handle::Top || handle == Handle::TopRight;
  const bool moveBottom =
      handle == Handle::BottomLeft || handle == Handle::Bottom || handle == Handle::BottomRight;
  if (moveLeft) left = std::min(x, right - minSideMm);
  if (moveRight) right = std::max(x, left + minSideMm);
  if (moveTop) top = std::min(y, bottom - minSideMm);
  if (moveBottom) bottom = std::max(y, top + minSideMm);
  QRectF box(QPointF(left, top), QPointF(right, bottom));
  if (item.Angle() % 180 == 90) {
    // The stored box is the painted one turned back by a quarter.
    const QPointF c = box.center();
    box = QRectF(0, 0, box.height(), box.width());
    box.moveCenter(c);
    box.moveTopLeft({SnapToLabelGrid(label, box.left()), SnapToLabelGrid(label, box.top())});
  }
  return box;
}

}  // namespace labelplu::designer
