// A small label of known items for the canvas tests, and mouse events sent
// to a widget with explicit buttons and modifiers.
#ifndef LABELPLU_TESTS_DESIGNER_CANVAS_CANVASTESTSUPPORT_H
#define LABELPLU_TESTS_DESIGNER_CANVAS_CANVASTESTSUPPORT_H

#include <QPointF>
#include <QWidget>

#include <string_view>

#include "label/EnumTypes.h"
#include "label/Label.h"

namespace labelplu::test {

// A 60 × 40 mm label holding, in painting order:
//   0  a rectangle at (2, 2), 20 × 10 mm
//   1  a rectangle at (10, 5), 20 × 10 mm, over item 0 where they meet
//   2  a rectangle at (30, 20), 10 × 4 mm, turned by 90° about its centre
//      (35, 22): painted over (33, 17)–(37, 27)
void FillSampleLabel(Label& label);
LabelItem& AddBox(Label& label, std::string_view className, double left, double top, double width,
                  double height, Rotation rotation = r0);

// A press, a move or a release of the left button at pointPx of widget.
void Press(QWidget& widget, QPointF pointPx, Qt::KeyboardModifiers modifiers = {});
void MoveTo(QWidget& widget, QPointF pointPx, bool pressed = true);
void Release(QWidget& widget, QPointF pointPx, Qt::KeyboardModifiers modifiers = {});
// Press at from, move half way and to to, release at to.
void Drag(QWidget& widget, QPointF fromPx, QPointF toPx, Qt::KeyboardModifiers modifiers = {});

}  // namespace labelplu::test

#endif  // LABELPLU_TESTS_DESIGNER_CANVAS_CANVASTESTSUPPORT_H
