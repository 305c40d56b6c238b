// Each kind of editor of the property panel, driven as a person drives it,
// emits the property's path and the text a template stores.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <functional>
#include <string>

#include "designer/panels/PropertyEditors.h"
#include "designer/panels/PropertyPanel.h"
#include "label/PropText.h"
#include "tests/designer/panels/PanelTestSupport.h"

namespace labelplu::designer {
namespace {

using test::AddItemOf;

// Chooses the list entry whose value is name with the keyboard, as a person
// stepping through a closed list does.
void ChooseEntry(QComboBox* list, const QString& name) {
  const int index = list->findData(name);
  ASSERT_GT(index, 0) << name.toStdString();
  list->setCurrentIndex(index - 1);
  QTest::keyClick(list, Qt::Key_Down);
}

// A check box answers clicks on its box and its text, at its left.
void ClickBox(QCheckBox* box) {
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

void TypeLine(QLineEdit* line, const QString& text) {
  line->selectAll();
  QTest::keyClicks(line, text);
  QTest::keyClick(line, Qt::Key_Return);
}

struct EditorCase {
  const char* Name;
  const char* ClassName;
  const char* Path;
  std::function<void(PropertyEditor*)> Edit;
  const char* Expected;
};

void PrintTo(const EditorCase& c, std::ostream* out) {
  *out << c.Name;
}

class PropertyEditorKinds : public ::testing::TestWithParam<EditorCase> {
 protected:
  static void SetUpTestSuite() { test::EnsureWidgetsApplication(); }
};

TEST_P(PropertyEditorKinds, EmitPathAndTemplateText) {
  const test::ScopedLanguage english("en_GB.UTF-8");
  const EditorCase& c = GetParam();
  Label label;
  AddItemOf(label, "Rectangle");
  AddItemOf(label, c.ClassName);
  PropertyPanel panel;
  panel.SetColourChooser([](const QColor&, QWidget*) { return QColor(255, 0, 0); });
  panel.SetLabel(&label);
  panel.SetSelection({1});
  panel.show();
  QSignalSpy edited(&panel, &PropertyPanel::PropertyEdited);

  PropertyEditor* editor = panel.EditorFor(QString::fromUtf8(c.Path));
  ASSERT_NE(editor, nullptr) << c.Path;
  c.Edit(editor);

  ASSERT_EQ(edited.size(), 1);
  EXPECT_EQ(edited[0][0].toString().toStdString(), c.Path);
  EXPECT_EQ(edited[0][1].toString().toStdString(), c.Expected);
  // The text applies to the item as the document would apply it.
  LabelItem& item = label.Item(1);
  EXPECT_NO_THROW(SetPropText(&item, c.Path, c.Expected));
}

INSTANTIATE_TEST_SUITE_P(
    Panel, PropertyEditorKinds,
    ::testing::Values(
        EditorCase{"IntegerTyped", "2DShk", "ErrorCorrection",
                   [](PropertyEditor* e) { TypeLine(static_cast<NumberEditor*>(e)->Line(), "3"); },
                   "3"},
        EditorCase{"IntegerArrow", "TextSimple", "FontSize",
                   [](PropertyEditor* e) {
                     QTest::keyClick(static_cast<NumberEditor*>(e)->Line(), Qt::Key_Up);
                   },
                   "4"},
        EditorCase{
            "RealWithPoint", "Rectangle", "PenWidth",
            [](PropertyEditor* e) { TypeLine(static_cast<NumberEditor*>(e)->Line(), "0.75"); },
            "0,75"},
        EditorCase{"RealMillimetres", "Shk", "Left",
                   [](PropertyEditor* e) { TypeLine(static_cast<NumberEditor*>(e)->Line(), "12"); },
                   "12"},
        EditorCase{
            "Enumeration", "TextGraphic", "HAlign",
            [](PropertyEditor* e) { ChooseEntry(static_cast<EnumEditor*>(e)->List(), "haCenter"); },
            "haCenter"},
        EditorCase{
            "Rotation", "Shk", "RotationFixed",
            [](PropertyEditor* e) { ChooseEntry(static_cast<EnumEditor*>(e)->List(), "r270"); },
            "r270"},
        EditorCase{"SetMember", "TextGraphic", "Font.Style",
                   [](PropertyEditor* e) { ClickBox(static_cast<SetEditor*>(e)->Member(1)); },
                   "fsItalic"},
        EditorCase{"String", "TextGraphic", "Font.Name",
                   [](PropertyEditor* e) {
                     TypeLine(static_cast<LineEditor*>(e)->Line(), "Liberation Serif");
                   },
                   "Liberation Serif"},
        EditorCase{"BarcodeValue", "Shk", "Value",
                   [](PropertyEditor* e) {
                     TypeLine(static_cast<LineEditor*>(e)->Line(), "4600000000003");
                   },
                   "4600000000003"},
        EditorCase{"TextLines", "TextGraphic", "Value",
                   [](PropertyEditor* e) {
                     QPlainTextEdit* text = static_cast<TextEditor*>(e)->Text();
                     text->selectAll();
                     QTest::keyClicks(text, "Milk");
                     QTest::keyClick(text, Qt::Key_Return);
                     QTest::keyClicks(text, "1 l");
                     QTest::keyClick(text, Qt::Key_Return, Qt::ControlModifier);
                   },
                   "Milk\n1 l"},
        EditorCase{"Boolean", "Shk", "TextVisible",
                   [](PropertyEditor* e) { ClickBox(static_cast<BooleanEditor*>(e)->Box()); },
                   "False"},
        EditorCase{"Colour", "TextGraphic", "Font.Color",
                   [](PropertyEditor* e) {
                     QTest::mouseClick(static_cast<ColourEditor*>(e)->Button(), Qt::LeftButton);
                   },
                   "255"},
        EditorCase{"DataSource", "Shk", "DS",
                   [](PropertyEditor* e) {
                     ChooseEntry(static_cast<DataSourceEditor*>(e)->List(), "dsPrice");
                   },
                   "dsPrice"},
        EditorCase{
            "PictureName", "Image", "ValueFileName",
            [](PropertyEditor* e) { TypeLine(static_cast<PictureEditor*>(e)->Line(), "logo.bmp"); },
            "logo.bmp"}),
    [](const ::testing::TestParamInfo<EditorCase>& caseInfo) {
      return std::string(caseInfo.param.Name);
    });

// A number typed out of its range, or not a number at all, is refused where
// it was typed: marked, and nothing is emitted.
TEST(PropertyEditorChecks, NumbersOutsideTheirRangeAreRefusedWhereTyped) {
  test::EnsureWidgetsApplication();
  const test::ScopedLanguage english("en_GB.UTF-8");
  Label label;
  AddItemOf(label, "TextGraphic");
  PropertyPanel panel;
  panel.SetLabel(&label);
  panel.SetSelection({0});
  QSignalSpy edited(&panel, &PropertyPanel::PropertyEdited);
  auto* charset = static_cast<NumberEditor*>(panel.EditorFor("Font.Charset"));
  for (const char* typed : {"256", "-1", "abc", "2,5"}) {
    TypeLine(charset->Line(), typed);
    EXPECT_TRUE(charset->HasError()) << typed;
    EXPECT_TRUE(charset->toolTip().contains("0 to 255")) << charset->toolTip().toStdString();
    EXPECT_TRUE(panel.ErrorText().startsWith("Character set: \"" + QString(typed)))
        << panel.ErrorText().toStdString();
  }
  EXPECT_EQ(edited.size(), 0);
  TypeLine(charset->Line(), "0");
  EXPECT_FALSE(charset->HasError());
  EXPECT_TRUE(panel.ErrorText().isEmpty());
  EXPECT_EQ(charset->toolTip(), "From 0 to 255");
  ASSERT_EQ(edited.size(), 1);
  EXPECT_EQ(edited[0][1].toString(), "0");
}

// Scrolling the panel with the wheel over a list or a number leaves the
// value alone unless the person is in that editor.
TEST(PropertyEditorChecks, TheWheelChangesOnlyTheEditorAPersonIsIn) {
  test::EnsureWidgetsApplication();
  Label label;
  AddItemOf(label, "TextGraphic");
  PropertyPanel panel;
  panel.SetLabel(&label);
  panel.SetSelection({0});
  panel.show();
  QSignalSpy edited(&panel, &PropertyPanel::PropertyEdited);
  QWidget* list = static_cast<EnumEditor*>(panel.EditorFor("HAlign"))->List();
  QWidget* number = static_cast<NumberEditor*>(panel.EditorFor("Left"))->Line()->parentWidget();
  const auto turn = [](QWidget* widget) {
    const QPointF centre = QRectF(widget->rect()).center();
    QWheelEvent wheel(centre, widget->mapToGlobal(centre), {}, {0, -120}, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
  };
  turn(list);
  turn(number);
  EXPECT_EQ(edited.size(), 0);
  EXPECT_EQ(static_cast<EnumEditor*>(panel.EditorFor("HAlign"))->List()->currentData().toString(),
            "haLeft");
}

}  // namespace
}  // namespace labelplu::designer
