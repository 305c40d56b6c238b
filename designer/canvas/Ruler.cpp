#include "designer/canvas/Ruler.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>
#include <limits>

namespace labelplu::designer {

namespace {

// Tick lengths as parts of the ruler's thickness.
constexpr double kShortTick = 0.2;
constexpr double kMiddleTick = 0.35;
constexpr double kLongTick = 0.5;
// Minor ticks closer than this are left out.
constexpr double kMinTickGapPx = 4.0;

bool IsMultiple(double mm, double step) {
  return std::abs(std::remainder(mm, step)) < 1e-6;
}

}  // namespace

Ruler::Ruler(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent),
      m_orientation(orientation),
      m_pointer(std::numeric_limits<double>::quiet_NaN()) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  QFont small = font();
  small.setPixelSize(9);
  setFont(small);
}

void Ruler::SetScale(double originPx, double pixelsPerMm, double lengthMm) {
  m_originPx = originPx;
  m_pixelsPerMm = pixelsPerMm > 0 ? pixelsPerMm : 1.0;
  m_lengthMm = lengthMm;
  update();
}

void Ruler::SetSpan(double fromMm, double toMm) {
  if (fromMm == m_spanFrom && toMm == m_spanTo) return;
  m_spanFrom = fromMm;
  m_spanTo = toMm;
  update();
}

void Ruler::SetPointer(double mm) {
  if (mm == m_pointer || (std::isnan(mm) && std::isnan(m_pointer))) return;
  m_pointer = mm;
  update();
}

double Ruler::NumberStepMm(double pixelsPerMm, double minGapPx) {
  for (double decade = 1;; decade *= 10) {
    for (double f : {1.0, 2.0, 5.0})
      if (f * decade * pixelsPerMm >= minGapPx || decade > 1e6) return f * decade;
  }
}

void Ruler::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const bool horizontal = m_orientation == Qt::Horizontal;
  const double along = horizontal ? width() : height();
  const double across = horizontal ? height() : width();
  // A rectangle from a to b along the ruler, over its whole thickness.
  const auto band = [&](double a, double b) {
    return horizontal ? QRectF(a, 0, b - a, across) : QRectF(0, a, across, b - a);
  };
  const auto toPx = [this](double mm) { return m_originPx + mm * m_pixelsPerMm; };

  painter.fillRect(rect(), palette().color(QPalette::Window));
  painter.fillRect(band(toPx(0), toPx(m_lengthMm)), palette().color(QPalette::Base));
  if (m_spanFrom <= m_spanTo)
    painter.fillRect(band(toPx(m_spanFrom), toPx(m_spanTo)), QColor(0, 120, 215, 70));

  const double minor = m_pixelsPerMm >= kMinTickGapPx       ? 1.0
                       : 5 * m_pixelsPerMm >= kMinTickGapPx ? 5.0
                                                            : 10.0;
  const double numbers = NumberStepMm(m_pixelsPerMm, horizontal ? 28.0 : 22.0);
  const double firstMm = std::floor(-m_originPx / m_pixelsPerMm / minor) * minor;
  const double lastMm = (along - m_originPx) / m_pixelsPerMm;
  painter.setPen(palette().color(QPalette::WindowText));
  for (double mm = firstMm; mm <= lastMm; mm += minor) {
    const double part = IsMultiple(mm, 10)  ? kLongTick
                        : IsMultiple(mm, 5) ? kMiddleTick
                                            : kShortTick;
    const int p = static_cast<int>(std::lround(toPx(mm)));
    const int length = static_cast<int>(std::lround(across * part));
    const int edge = static_cast<int>(across) - 1;
    if (horizontal)
      painter.drawLine(p, edge, p, edge - length);
    else
      painter.drawLine(edge, p, edge - length, p);
    if (!IsMultiple(mm, numbers)) continue;
    const QString text = QString::number(std::lround(mm));
    if (horizontal) {
      painter.drawText(QPointF(p + 2, across * 0.45), text);
    } else {
      // Numbers read upwards along the left ruler, as drawing programs do.
      painter.save();
      painter.translate(across * 0.45, p - 2);
      painter.rotate(-90);
      painter.drawText(QPointF(0, 0), text);
      painter.restore();
    }
  }
  painter.drawLine(horizontal ? QLineF(0, across - 0.5, along, across - 0.5)
                              : QLineF(across - 0.5, 0, across - 0.5, along));
  if (!std::isnan(m_pointer)) {
    painter.setPen(QColor(200, 0, 0));
    const double p = std::round(toPx(m_pointer));
    painter.drawLine(horizontal ? QLineF(p, 0, p, across) : QLineF(0, p, across, p));
  }
}

}  // namespace labelplu::designer
