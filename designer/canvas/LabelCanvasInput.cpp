// The canvas's mouse and keyboard: selecting, moving, resizing, adding.
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>
#include <limits>

#include "designer/canvas/LabelCanvas.h"
#include "designer/canvas/Ruler.h"
#include "label/Label.h"
#include "label/LabelItem.h"

namespace labelplu::designer {

namespace {

// A press becomes a drag after the pointer went this far.
constexpr double kDragStartPx = 3.0;
// How near a thin item counts as hit.
constexpr double kHitTolerancePx = 2.0;

Qt::CursorShape HandleCursor(Handle handle) {
  switch (handle) {
    case Handle::TopLeft:
    case Handle::BottomRight:
      return Qt::SizeFDiagCursor;
    case Handle::TopRight:
    case Handle::BottomLeft:
      return Qt::SizeBDiagCursor;
    case Handle::Top:
    case Handle::Bottom:
      return Qt::SizeVerCursor;
    case Handle::Left:
    case Handle::Right:
      return Qt::SizeHorCursor;
    case Handle::None:
      break;
  }
  return Qt::ArrowCursor;
}

bool Toggles(Qt::KeyboardModifiers modifiers) {
  return (modifiers & (Qt::ShiftModifier | Qt::ControlModifier)) != 0;
}

}  // namespace

QRectF LabelCanvas::HandleFrameMm(int32_t item) const {
  const double d = PxToMm(kHandleHalfPx);
  return ItemBoundsMm(ShownLabel()->Item(item)).adjusted(-d, -d, d, d);
}

QRectF LabelCanvas::BandMm() const {
  return QRectF(m_pressMm, m_pointerMm).normalized();
}

void LabelCanvas::mousePressEvent(QMouseEvent* event) {
  const Label* label = ShownLabel();
  if (event->button() == Qt::RightButton && label != nullptr && m_gesture == Gesture::None) {
    // A context menu acts on the item under the pointer.
    const int32_t hit = ItemAt(*label, Mapping().ToMm(event->position()), PxToMm(kHitTolerancePx));
    if (hit >= 0 && !IsSelected(hit)) SetSelection({hit});
  }
  if (event->button() != Qt::LeftButton || label == nullptr) {
    QAbstractScrollArea::mousePressEvent(event);
    return;
  }
  setFocus(Qt::MouseFocusReason);
  m_pressPx = event->position();
  m_pressMm = Mapping().ToMm(m_pressPx);
  m_pointerMm = m_pressMm;
  m_clickItem = -1;
  if (!m_addClass.isEmpty()) {
    m_gesture = Gesture::Adding;
    return;
  }
  if (!Toggles(event->modifiers())) {
    // Handles of the selected items, the topmost item's first.
    for (size_t i = m_selection.size(); i-- > 0;) {
      const int32_t item = m_selection[i];
      const Handle h = HandleAt(HandleFrameMm(item), m_pressMm, PxToMm(kHandleHalfPx));
      if (h == Handle::None) continue;
      m_gesture = Gesture::Resizing;
      m_resizeItem = item;
      m_handle = h;
      // The edge follows the pointer as grabbed, without a jump.
      m_grabOffsetMm = m_pressMm - HandlePoint(ItemBoundsMm(label->Item(item)), h);
      m_resizeBox = ItemBoxMm(label->Item(item));
      return;
    }
  }
  const int32_t hit = ItemAt(*label, m_pressMm, PxToMm(kHitTolerancePx));
  if (hit >= 0) {
    if (Toggles(event->modifiers())) {
      std::vector<int32_t> next = m_selection;
      if (IsSelected(hit))
        std::erase(next, hit);
      else
        next.push_back(hit);
      SetSelection(std::move(next));
      m_gesture = Gesture::None;
      return;
    }
    if (IsSelected(hit))
      m_clickItem = hit;  // a click without a drag selects it alone
    else
      SetSelection({hit});
    m_gesture = Gesture::Pending;
    m_moveDeltaMm = {};
    return;
  }
  m_gesture = Gesture::Band;
  m_selectionBefore = m_selection;
  if (!Toggles(event->modifiers())) ClearSelection();
  m_bandBase = m_selection;
}

void LabelCanvas::mouseMoveEvent(QMouseEvent* event) {
  const Label* label = ShownLabel();
  if (label == nullptr) return;
  m_pointerMm = Mapping().ToMm(event->position());
  m_topRuler->SetPointer(m_pointerMm.x());
  m_leftRuler->SetPointer(m_pointerMm.y());
  emit PointerMoved(m_pointerMm);
  const double step = GridStepMm(*label);
  switch (m_gesture) {
    case Gesture::None:
      UpdateCursor(m_pointerMm);
      return;
    case Gesture::Pending: {
      const QPointF d = event->position() - m_pressPx;
      if (std::hypot(d.x(), d.y()) < kDragStartPx) return;
      m_gesture = Gesture::Moving;
      m_clickItem = -1;
      [[fallthrough]];
    }
    case Gesture::Moving: {
      const QPointF d = m_pointerMm - m_pressMm;
      m_moveDeltaMm = {std::round(d.x() / step) * step, std::round(d.y() / step) * step};
      break;
    }
    case Gesture::Resizing:
      m_resizeBox = ResizedBox(*label, label->Item(m_resizeItem), m_handle,
                               m_pointerMm - m_grabOffsetMm, step);
      break;
    case Gesture::Band: {
      std::vector<int32_t> next = m_bandBase;
      const std::vector<int32_t> inside = ItemsInside(*label, BandMm());
      next.insert(next.end(), inside.begin(), inside.end());
      SetSelection(std::move(next));
      break;
    }
    case Gesture::Adding:
      break;
  }
  viewport()->update();
}

void LabelCanvas::mouseReleaseEvent(QMouseEvent* event) {
  const Label* label = ShownLabel();
  if (event->button() != Qt::LeftButton || label == nullptr || m_gesture == Gesture::None) {
    QAbstractScrollArea::mouseReleaseEvent(event);
    return;
  }
  m_pointerMm = Mapping().ToMm(event->position());
  const Gesture gesture = m_gesture;
  m_gesture = Gesture::None;
  viewport()->update();
  switch (gesture) {
    case Gesture::Pending:
      if (m_clickItem >= 0) SetSelection({m_clickItem});
      break;
    case Gesture::Moving:
      if (!m_moveDeltaMm.isNull())
        emit MoveRequested(m_selection, m_moveDeltaMm.x(), m_moveDeltaMm.y(), false);
      break;
    case Gesture::Resizing:
      if (m_resizeBox != ItemBoxMm(label->Item(m_resizeItem)))
        emit ResizeRequested(m_resizeItem, m_resizeBox, false);
      break;
    case Gesture::Adding: {
      const double step = GridStepMm(*label);
      const QPointF d = event->position() - m_pressPx;
      QRectF box;
      if (std::hypot(d.x(), d.y()) < kDragStartPx) {
        const QPointF at(SnapToLabelGrid(*label, m_pressMm.x()),
                         SnapToLabelGrid(*label, m_pressMm.y()));
        box = QRectF(at, DefaultItemSizeMm(m_addClass));
      } else {
        const QRectF band = BandMm();
        const QPointF a(SnapToLabelGrid(*label, band.left()), SnapToLabelGrid(*label, band.top()));
        const QPointF b(SnapToLabelGrid(*label, band.right()),
                        SnapToLabelGrid(*label, band.bottom()));
        box = QRectF(a, QSizeF(std::max(step, b.x() - a.x()), std::max(step, b.y() - a.y())));
      }
      const QString className = m_addClass;
      EndAdd();
      emit AddRequested(className, box);
      break;
    }
    case Gesture::Band:
    case Gesture::None:
      break;
  }
  UpdateCursor(m_pointerMm);
}

void LabelCanvas::leaveEvent(QEvent* event) {
  m_topRuler->SetPointer(std::numeric_limits<double>::quiet_NaN());
  m_leftRuler->SetPointer(std::numeric_limits<double>::quiet_NaN());
  QAbstractScrollArea::leaveEvent(event);
}

void LabelCanvas::UpdateCursor(QPointF pointMm) {
  const Label* label = ShownLabel();
  if (!m_addClass.isEmpty()) return viewport()->setCursor(Qt::CrossCursor);
  if (label == nullptr) return viewport()->unsetCursor();
  for (size_t i = m_selection.size(); i-- > 0;) {
    const Handle h = HandleAt(HandleFrameMm(m_selection[i]), pointMm, PxToMm(kHandleHalfPx));
    if (h != Handle::None) return viewport()->setCursor(HandleCursor(h));
  }
  if (ItemAt(*label, pointMm, PxToMm(kHitTolerancePx)) >= 0)
    viewport()->setCursor(Qt::SizeAllCursor);
  else
    viewport()->unsetCursor();
}

void LabelCanvas::CancelGesture() {
  if (m_gesture == Gesture::Band) SetSelection(m_selectionBefore);
  m_gesture = Gesture::None;
  viewport()->update();
}

void LabelCanvas::NudgeSelection(int key, bool resize, double stepMm) {
  const Label* label = ShownLabel();
  if (label == nullptr || m_selection.empty()) return;
  const double dx = key == Qt::Key_Left ? -stepMm : key == Qt::Key_Right ? stepMm : 0;
  const double dy = key == Qt::Key_Up ? -stepMm : key == Qt::Key_Down ? stepMm : 0;
  if (!resize) {
    emit MoveRequested(m_selection, dx, dy, true);
    return;
  }
  // The right or bottom edge of each item as painted follows the key.
  const std::vector<int32_t> items = m_selection;
  for (int32_t i : items) {
    const LabelItem& item = label->Item(i);
    const QRectF bounds = ItemBoundsMm(item);
    const Handle h = dx != 0 ? Handle::Right : Handle::Bottom;
    const QPointF to = HandlePoint(bounds, h) + QPointF(dx, dy);
    const QRectF box = ResizedBox(*label, item, h, to, GridStepMm(*label));
    if (box != ItemBoxMm(item)) emit ResizeRequested(i, box, true);
  }
}

void LabelCanvas::keyPressEvent(QKeyEvent* event) {
  const Label* label = ShownLabel();
  const int key = event->key();
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
      if (label == nullptr || m_selection.empty() || (mods & Qt::AltModifier)) break;
      NudgeSelection(key, (mods & Qt::ControlModifier) != 0,
                     GridStepMm(*label) * ((mods & Qt::ShiftModifier) ? 5 : 1));
      return;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
      if (m_selection.empty() || mods != Qt::NoModifier) break;
      emit DeleteRequested(m_selection);
      return;
    case Qt::Key_Escape:
      if (m_gesture != Gesture::None)
        CancelGesture();
      else if (!m_addClass.isEmpty())
        CancelAdd();
      else
        ClearSelection();
      return;
    default:
      break;
  }
  QAbstractScrollArea::keyPressEvent(event);
}

void LabelCanvas::wheelEvent(QWheelEvent* event) {
  if (!(event->modifiers() & Qt::ControlModifier) || ShownLabel() == nullptr) {
    QAbstractScrollArea::wheelEvent(event);
    return;
  }
  const int delta = event->angleDelta().y();
  if (delta == 0) return;
  // Keep the millimetre under the pointer where it is.
  const QPointF at = event->position();
  const QPointF mm = Mapping().ToMm(at);
  if (delta > 0)
    ZoomIn();
  else
    ZoomOut();
  const QPointF now = Mapping().ToPixels(mm);
  horizontalScrollBar()->setValue(horizontalScrollBar()->value() +
                                  int(std::lround(now.x() - at.x())));
  verticalScrollBar()->setValue(verticalScrollBar()->value() + int(std::lround(now.y() - at.y())));
  event->accept();
}

}  // namespace labelplu::designer
