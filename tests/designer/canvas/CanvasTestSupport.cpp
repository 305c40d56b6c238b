#include "tests/designer/canvas/CanvasTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include <memory>

#include "label/ItemClasses.h"
#include "label/LabelItem.h"

namespace labelplu::test {

namespace {

// The widgets need an application object for the whole run.
class WidgetsEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "designer_canvas_test";
    static char* argv[] = {name, nullptr};
    m_app = std::make_unique<QApplication>(argc, argv);
  }
  void TearDown() override { m_app.reset(); }

 private:
  std::unique_ptr<QApplication> m_app;
};

[[maybe_unused]] const ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new WidgetsEnvironment);

void Send(QWidget& widget, QEvent::Type type, QPointF pointPx, Qt::MouseButton button,
          Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  QMouseEvent event(type, pointPx, widget.mapToGlobal(pointPx), button, buttons, modifiers);
  QApplication::sendEvent(&widget, &event);
}

}  // namespace

LabelItem& AddBox(Label& label, std::string_view className, double left, double top, double width,
                  double height, Rotation rotation) {
  LabelItem& item = label.AddItem(*FindItemClass(className));
  item.SetLeft(left);
  item.SetTop(top);
  item.SetWidth(width);
  item.SetHeight(height);
  item.SetRotationFixed(rotation);
  return item;
}

void FillSampleLabel(Label& label) {
  label.SetWidth(60);
  label.SetHeight(40);
  AddBox(label, "Rectangle", 2, 2, 20, 10);
  AddBox(label, "Rectangle", 10, 5, 20, 10);
  AddBox(label, "Rectangle", 30, 20, 10, 4, r90);
}

void Press(QWidget& widget, QPointF pointPx, Qt::KeyboardModifiers modifiers) {
  Send(widget, QEvent::MouseButtonPress, pointPx, Qt::LeftButton, Qt::LeftButton, modifiers);
}

void MoveTo(QWidget& widget, QPointF pointPx, bool pressed) {
  Send(widget, QEvent::MouseMove, pointPx, Qt::NoButton, pressed ? Qt::LeftButton : Qt::NoButton,
       {});
}

void Release(QWidget& widget, QPointF pointPx, Qt::KeyboardModifiers modifiers) {
  Send(widget, QEvent::MouseButtonRelease, pointPx, Qt::LeftButton, Qt::NoButton, modifiers);
}

void Drag(QWidget& widget, QPointF fromPx, QPointF toPx, Qt::KeyboardModifiers modifiers) {
  Press(widget, fromPx, modifiers);
  MoveTo(widget, (fromPx + toPx) / 2);
  MoveTo(widget, toPx);
  Release(widget, toPx, modifiers);
}

}  // namespace labelplu::test
