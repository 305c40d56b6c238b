// The canvas's paint event: the rendered label, the grid and margins, the
// selection marks, and what a gesture under way will do.
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

#include "designer/DesignerText.h"
#include "designer/canvas/LabelCanvas.h"
#include "label/Label.h"
#include "label/LabelItem.h"
#include "label/PixelRound.h"

namespace labelplu::designer {

namespace {

// Grid lines closer than this are left out.
constexpr double kMinGridGapPx = 6.0;

const QColor kSelection(0, 120, 215);
const QColor kProblem(220, 30, 30);

void PaintHandles(QPainter& painter, const QRectF& framePx, double halfPx) {
  painter.setPen(QPen(kSelection, 1));
  painter.setBrush(Qt::white);
  // A pixel short of the hit square, so that neighbouring handles of a
  // small item stay apart.
  const double side = 2 * halfPx - 1;
  for (int h = 0; h < kHandleCount; ++h) {
    const QPointF p = HandlePoint(framePx, static_cast<Handle>(h));
    painter.drawRect(
        QRectF(std::round(p.x() - side / 2), std::round(p.y() - side / 2), side, side));
  }
}

QPolygonF ToPixels(const CanvasMapping& map, const QPolygonF& mm) {
  QPolygonF px;
  for (const QPointF& p : mm) px << map.ToPixels(p);
  return px;
}

}  // namespace

void LabelCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), palette().color(QPalette::Dark));
  if (m_image.isNull()) return;
  const CanvasMapping map = Mapping();
  const QPoint origin(int(map.OriginPx.x()), int(map.OriginPx.y()));
  const QRect labelPx(origin, m_image.size());
  painter.fillRect(labelPx.translated(3, 3), QColor(0, 0, 0, 60));
  painter.drawImage(origin, m_image);
  painter.setPen(QColor(60, 60, 60));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(labelPx.adjusted(-1, -1, 0, 0));
  if (m_gridVisible) {
    painter.save();
    painter.setClipRect(labelPx);
    PaintGrid(painter, map);
    painter.restore();
  }
  PaintMarks(painter, map);
  PaintGesture(painter, map);
  const QString error = RenderError();
  if (!error.isEmpty()) {
    // An item that cannot paint (a picture file that is not a bitmap, say)
    // leaves the rest of the label unpainted: say why over it.
    const QString text =
        Tr("The label cannot be painted: %1", "Этикетку нельзя нарисовать: %1").arg(error);
    const QRect box =
        painter.fontMetrics()
            .boundingRect(viewport()->rect().adjusted(8, 8, -8, -8), Qt::TextWordWrap, text)
            .adjusted(-4, -4, 4, 4);
    painter.fillRect(box, QColor(255, 240, 240));
    painter.setPen(kProblem);
    painter.drawText(box.adjusted(4, 4, -4, -4), Qt::TextWordWrap, text);
  }
}

void LabelCanvas::PaintGrid(QPainter& painter, const CanvasMapping& map) const {
  const Label& label = *ShownLabel();
  const double ppm = map.PixelsPerMm;
  const double grid = GridStepMm(label);
  // Every grid line, every fifth and every tenth, each only when it stays
  // apart from its neighbours; the coarser ones darker.
  struct Level {
    double stepMm;
    int alpha;
  };
  const Level levels[] = {{grid, 30}, {grid * 5, 60}, {grid * 10, 100}};
  const QPoint o(int(map.OriginPx.x()), int(map.OriginPx.y()));
  const QSize size = m_image.size();
  for (const Level& level : levels) {
    if (level.stepMm * ppm < kMinGridGapPx) continue;
    painter.setPen(QColor(0, 90, 200, level.alpha));
    const int nx = int(label.Width() / level.stepMm);
    for (int i = 1; i <= nx; ++i) {
      const int x = o.x() + RoundPx(i * level.stepMm * ppm);
      painter.drawLine(x, o.y(), x, o.y() + size.height());
    }
    const int ny = int(label.Height() / level.stepMm);
    for (int i = 1; i <= ny; ++i) {
      const int y = o.y() + RoundPx(i * level.stepMm * ppm);
      painter.drawLine(o.x(), y, o.x() + size.width(), y);
    }
  }
  // The margins, where the label's painting is clipped.
  QPen margin(QColor(230, 110, 0, 200), 1, Qt::DashLine);
  painter.setPen(margin);
  const QRect inner(
      QPoint(o.x() + RoundPx(label.MarginX() * ppm), o.y() + RoundPx(label.MarginY() * ppm)),
      QPoint(o.x() + RoundPx((label.Width() - label.MarginX()) * ppm) - 1,
             o.y() + RoundPx((label.Height() - label.MarginY()) * ppm) - 1));
  painter.drawRect(inner);
}

void LabelCanvas::PaintMarks(QPainter& painter, const CanvasMapping& map) const {
  const Label& label = *ShownLabel();
  painter.setBrush(Qt::NoBrush);
  if (m_gridVisible) {
    // A faint frame round every item: an empty text or picture paints
    // nothing and could not be found otherwise.
    painter.setPen(QPen(QColor(0, 0, 0, 80), 1, Qt::DotLine));
    for (int32_t i = 0; i < label.ItemCount(); ++i)
      painter.drawPolygon(ToPixels(map, ItemOutlineMm(label.Item(i))));
  }
  for (int32_t i : m_marked) {
    painter.setPen(QPen(kProblem, 2));
    painter.drawPolygon(ToPixels(map, ItemOutlineMm(label.Item(i))));
  }
  for (int32_t i : m_selection) {
    const LabelItem& item = label.Item(i);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kSelection, 1, Qt::DashLine));
    painter.drawPolygon(ToPixels(map, ItemOutlineMm(item)));
    PaintHandles(painter, map.ToPixels(HandleFrameMm(i)), kHandleHalfPx);
  }
}

void LabelCanvas::PaintGesture(QPainter& painter, const CanvasMapping& map) const {
  const Label& label = *ShownLabel();
  painter.setBrush(Qt::NoBrush);
  switch (m_gesture) {
    case Gesture::Moving: {
      // The selected items' pixels where they will go, over the label.
      const QPointF shift = m_moveDeltaMm * map.PixelsPerMm;
      painter.setOpacity(0.6);
      for (int32_t i : m_selection) {
        const QRectF source = map.ToPixels(ItemBoundsMm(label.Item(i))).translated(-map.OriginPx);
        painter.drawImage(source.translated(map.OriginPx + shift), m_image, source);
      }
      painter.setOpacity(1.0);
      painter.setPen(QPen(kSelection, 1, Qt::DashLine));
      for (int32_t i : m_selection)
        painter.drawPolygon(ToPixels(map, ItemOutlineMm(label.Item(i))).translated(shift));
      break;
    }
    case Gesture::Resizing: {
      painter.setPen(QPen(kSelection, 1, Qt::DashLine));
      QRectF shown = m_resizeBox;
      if (label.Item(m_resizeItem).Angle() % 180 == 90) {
        const QPointF c = shown.center();
        shown = QRectF(0, 0, shown.height(), shown.width());
        shown.moveCenter(c);
      }
      painter.drawRect(map.ToPixels(shown));
      break;
    }
    case Gesture::Band:
    case Gesture::Adding: {
      painter.setPen(QPen(kSelection, 1, Qt::DashLine));
      painter.setBrush(QColor(0, 120, 215, 40));
      painter.drawRect(map.ToPixels(BandMm()));
      break;
    }
    case Gesture::Pending:
    case Gesture::None:
      break;
  }
}

}  // namespace labelplu::designer
