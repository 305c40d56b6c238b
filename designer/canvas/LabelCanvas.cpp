#include "designer/canvas/LabelCanvas.h"

#include <QHash>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "designer/canvas/Ruler.h"
#include "label/ItemClasses.h"
#include "label/Label.h"
#include "label/LabelItem.h"

namespace labelplu::designer {

namespace {

// Room round the label inside the viewport.
constexpr int kPadPx = 16;
// The most pixels a rendered label may have (128 MiB at 32 bits a pixel).
constexpr double kMaxImagePixels = double(1 << 25);
constexpr double kMinZoom = 0.05;
constexpr double kMaxZoom = 16.0;
constexpr double kZoomSteps[] = {0.1, 0.25, 0.5, 0.75, 1.0, 1.5, 2.0, 3.0, 4.0, 6.0, 8.0, 16.0};

double DefaultScreenDpi(const QWidget& widget) {
  const QScreen* screen = widget.screen();
  if (screen == nullptr) return 96.0;
  const double ratio = screen->devicePixelRatio() > 0 ? screen->devicePixelRatio() : 1.0;
  const double physical = screen->physicalDotsPerInch() / ratio;
  // Screens without a size (some projectors, virtual displays) report
  // nonsense; their logical resolution is the better guess.
  if (physical >= 50 && physical <= 600) return physical;
  const double logical = screen->logicalDotsPerInch();
  return logical > 0 ? logical : 96.0;
}

}  // namespace

LabelCanvas::LabelCanvas(QWidget* parent)
    : QAbstractScrollArea(parent),
      m_topRuler(new Ruler(Qt::Horizontal, this)),
      m_leftRuler(new Ruler(Qt::Vertical, this)) {
  setViewportMargins(Ruler::kThicknessPx, Ruler::kThicknessPx, 0, 0);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setMouseTracking(true);
  viewport()->setBackgroundRole(QPalette::Dark);
  m_screenDpi = DefaultScreenDpi(*this);
  PlaceRulers();
}

LabelCanvas::~LabelCanvas() = default;

// ---- the label ---------------------------------------------------------------

void LabelCanvas::SetLabel(Label* label) {
  CancelGesture();
  m_renderer.Attach(label);
  m_marked.clear();
  LabelChanged();
}

QString LabelCanvas::RenderError() const {
  return QString::fromStdString(m_renderer.LastError());
}

void LabelCanvas::LabelChanged() {
  const Label* label = ShownLabel();
  const int32_t count = label != nullptr ? label->ItemCount() : 0;
  const auto gone = [count](int32_t i) { return i >= count; };
  const bool pruned = std::erase_if(m_selection, gone) > 0;
  std::erase_if(m_marked, gone);
  if (m_gesture == Gesture::Resizing && gone(m_resizeItem)) CancelGesture();
  // The size may have changed: a fitted label fits again.
  ApplyZoom(m_fitting ? FitZoom() : m_zoom, m_fitting);
  if (pruned) emit SelectionChanged();
}

void LabelCanvas::Render() {
  m_image = m_renderer.Render(m_screenDpi, m_zoom);
  UpdateScrollBars();
  UpdateRulers();
  viewport()->update();
}

// ---- zoom -----------------------------------------------------------------------

double LabelCanvas::PixelsPerMm() const {
  return m_screenDpi / 25.4 * m_zoom;
}

double LabelCanvas::LimitZoom(double zoom) const {
  zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
  if (const Label* label = ShownLabel()) {
    const double base = m_screenDpi / 25.4;
    const double pixelsAtOne = label->Width() * base * label->Height() * base;
    if (pixelsAtOne > 0 && pixelsAtOne * zoom * zoom > kMaxImagePixels)
      zoom = std::max(kMinZoom, std::sqrt(kMaxImagePixels / pixelsAtOne));
  }
  return zoom;
}

double LabelCanvas::FitZoom() const {
  const Label* label = ShownLabel();
  if (label == nullptr) return 1.0;
  const double base = m_screenDpi / 25.4;
  const QSize room = viewport()->size() - QSize(2 * kPadPx, 2 * kPadPx);
  const double zx = room.width() / (label->Width() * base);
  const double zy = room.height() / (label->Height() * base);
  return std::min(zx, zy);
}

void LabelCanvas::ApplyZoom(double zoom, bool fitting) {
  zoom = LimitZoom(zoom);
  const bool changed = std::abs(zoom - m_zoom) > 1e-12;
  m_zoom = zoom;
  m_fitting = fitting;
  Render();
  if (changed) emit ZoomChanged(ZoomPercent());
}

void LabelCanvas::ZoomToFit() {
  ApplyZoom(FitZoom(), true);
}

void LabelCanvas::SetZoomPercent(double percent) {
  ApplyZoom(percent / 100.0, false);
}

void LabelCanvas::ZoomIn() {
  for (double step : kZoomSteps)
    if (step > m_zoom * 1.001) return ApplyZoom(step, false);
}

void LabelCanvas::ZoomOut() {
  for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
    if (*it < m_zoom * 0.999) return ApplyZoom(*it, false);
}

void LabelCanvas::SetScreenDpi(double dpi) {
  if (!(dpi > 0)) throw std::invalid_argument("The screen's resolution must be positive");
  m_screenDpi = dpi;
  ApplyZoom(m_fitting ? FitZoom() : m_zoom, m_fitting);
}

CanvasMapping LabelCanvas::Mapping() const {
  // A label smaller than the viewport sits in its middle; a larger one
  // scrolls, with some room round it.
  const auto origin = [](int viewportPx, int imagePx, const QScrollBar* bar) {
    if (imagePx + 2 * kPadPx <= viewportPx) return std::floor((viewportPx - imagePx) / 2.0);
    return double(kPadPx - bar->value());
  };
  return {QPointF(origin(viewport()->width(), m_image.width(), horizontalScrollBar()),
                  origin(viewport()->height(), m_image.height(), verticalScrollBar())),
          PixelsPerMm()};
}

void LabelCanvas::UpdateScrollBars() {
  const QSize content = m_image.size() + QSize(2 * kPadPx, 2 * kPadPx);
  const QSize view = viewport()->size();
  horizontalScrollBar()->setRange(0, std::max(0, content.width() - view.width()));
  verticalScrollBar()->setRange(0, std::max(0, content.height() - view.height()));
  horizontalScrollBar()->setPageStep(view.width());
  verticalScrollBar()->setPageStep(view.height());
  horizontalScrollBar()->setSingleStep(std::max(1, int(PixelsPerMm())));
  verticalScrollBar()->setSingleStep(std::max(1, int(PixelsPerMm())));
}

void LabelCanvas::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  PlaceRulers();
  if (m_fitting && ShownLabel() != nullptr) {
    ApplyZoom(FitZoom(), true);
  } else {
    UpdateScrollBars();
    UpdateRulers();
  }
}

void LabelCanvas::scrollContentsBy(int, int) {
  UpdateRulers();
  viewport()->update();
}

// ---- rulers ---------------------------------------------------------------------

void LabelCanvas::PlaceRulers() {
  const QRect v = viewport()->geometry();
  m_topRuler->setGeometry(v.left(), v.top() - Ruler::kThicknessPx, v.width(), Ruler::kThicknessPx);
  m_leftRuler->setGeometry(v.left() - Ruler::kThicknessPx, v.top(), Ruler::kThicknessPx,
                           v.height());
}

void LabelCanvas::UpdateRulers() {
  const Label* label = ShownLabel();
  const CanvasMapping map = Mapping();
  m_topRuler->SetScale(map.OriginPx.x(), map.PixelsPerMm, label ? label->Width() : 0);
  m_leftRuler->SetScale(map.OriginPx.y(), map.PixelsPerMm, label ? label->Height() : 0);
  QRectF span;
  if (label != nullptr)
    for (int32_t i : m_selection) span |= ItemBoundsMm(label->Item(i));
  if (span.isNull()) {
    m_topRuler->SetSpan(1, 0);
    m_leftRuler->SetSpan(1, 0);
  } else {
    m_topRuler->SetSpan(span.left(), span.right());
    m_leftRuler->SetSpan(span.top(), span.bottom());
  }
}

// ---- display and selection ------------------------------------------------------

void LabelCanvas::SetGridVisible(bool visible) {
  m_gridVisible = visible;
  viewport()->update();
}

void LabelCanvas::SetMarkedItems(std::vector<int32_t> items) {
  const int32_t count = ShownLabel() != nullptr ? ShownLabel()->ItemCount() : 0;
  std::erase_if(items, [count](int32_t i) { return i < 0 || i >= count; });
  m_marked = std::move(items);
  viewport()->update();
}

void LabelCanvas::SetSelection(std::vector<int32_t> items) {
  const int32_t count = ShownLabel() != nullptr ? ShownLabel()->ItemCount() : 0;
  std::erase_if(items, [count](int32_t i) { return i < 0 || i >= count; });
  std::sort(items.begin(), items.end());
  items.erase(std::unique(items.begin(), items.end()), items.end());
  if (items == m_selection) return;
  m_selection = std::move(items);
  UpdateRulers();
  viewport()->update();
  emit SelectionChanged();
}

void LabelCanvas::SelectAll() {
  std::vector<int32_t> all(ShownLabel() != nullptr ? size_t(ShownLabel()->ItemCount()) : 0);
  for (size_t i = 0; i < all.size(); ++i) all[i] = int32_t(i);
  SetSelection(std::move(all));
}

bool LabelCanvas::IsSelected(int32_t item) const {
  return std::binary_search(m_selection.begin(), m_selection.end(), item);
}

// ---- adding ---------------------------------------------------------------------

QSizeF LabelCanvas::DefaultItemSizeMm(const QString& className) {
  static QHash<QString, QSizeF> sizes;
  const auto found = sizes.constFind(className);
  if (found != sizes.constEnd()) return *found;
  const std::optional<ItemClass> itemClass = FindItemClass(className.toStdString());
  if (!itemClass) throw std::invalid_argument("No item class \"" + className.toStdString() + "\"");
  // The class's defaults as the label applies them: a scratch label asks.
  Label scratch;
  const LabelItem& item = scratch.AddItem(*itemClass);
  const QSizeF size(item.Width(), item.Height());
  sizes.insert(className, size);
  return size;
}

void LabelCanvas::BeginAdd(const QString& className) {
  DefaultItemSizeMm(className);  // throws for an unknown class
  CancelGesture();
  m_addClass = className;
  viewport()->setCursor(Qt::CrossCursor);
  emit AddModeChanged(m_addClass);
}

void LabelCanvas::CancelAdd() {
  if (m_gesture == Gesture::Adding) m_gesture = Gesture::None;
  EndAdd();
}

void LabelCanvas::EndAdd() {
  if (m_addClass.isEmpty()) return;
  m_addClass.clear();
  viewport()->unsetCursor();
  viewport()->update();
  emit AddModeChanged(QString());
}

}  // namespace labelplu::designer
