// labelplu designer: a ruler in millimetres along one side of the canvas.
//
// It shows ticks every millimetre when they are far enough apart (else
// every 5 or 10 mm), numbers spaced so they never crowd, the label's
// extent on a white band, the selection's extent and the pointer. The
// canvas tells it where millimetre 0 lies along the ruler and the scale.
//
// Threads: the GUI thread.
#ifndef LABELPLU_DESIGNER_CANVAS_RULER_H
#define LABELPLU_DESIGNER_CANVAS_RULER_H

#include <QWidget>

namespace labelplu::designer {

class Ruler : public QWidget {
  Q_OBJECT

 public:
  // The thickness of a ruler in pixels.
  static constexpr int kThicknessPx = 22;

  Ruler(Qt::Orientation orientation, QWidget* parent);

  // Millimetre 0 lies at originPx along the ruler; pixelsPerMm > 0;
  // the label spans 0..lengthMm.
  void SetScale(double originPx, double pixelsPerMm, double lengthMm);
  // The selection's extent (none when fromMm > toMm) and the pointer's
  // place (none for NaN), in mm.
  void SetSpan(double fromMm, double toMm);
  void SetPointer(double mm);

  // The distance in mm between numbered ticks at pixelsPerMm: 1, 2, 5, 10,
  // 20, 50, ... so that numbers are at least minGapPx apart.
  static double NumberStepMm(double pixelsPerMm, double minGapPx);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Qt::Orientation m_orientation;
  double m_originPx = 0;
  double m_pixelsPerMm = 1;
  double m_lengthMm = 0;
  double m_spanFrom = 1;
  double m_spanTo = 0;
  double m_pointer;
};

}  // namespace labelplu::designer

#endif  // LABELPLU_DESIGNER_CANVAS_RULER_H
