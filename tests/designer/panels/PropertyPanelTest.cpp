// The property panel: its rows come from the classes' published tables, it
// shows what the selection shares, speaks the user's language, shows the
// model's refusals, and keeps its editors across a refresh.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <string>
#include <vector>

#include "designer/panels/PropertyEditors.h"
#include "designer/panels/PropertyPanel.h"
#include "label/ItemClasses.h"
#include "label/PropText.h"
#include "tests/designer/panels/PanelTestSupport.h"

namespace labelplu::designer {
namespace {

using test::AddItemOf;

class PropertyPanelTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::EnsureWidgetsApplication(); }
  test::ScopedLanguage m_english{"en_GB.UTF-8"};
};

// Every path an item's table publishes, object properties followed by their
// own properties, in published order.
std::vector<std::string> PublishedPaths(const LabelItem& item) {
  std::vector<std::string> paths;
  for (const PropertyInfo& prop : item.Properties()) {
    paths.emplace_back(prop.Name);
    if (prop.Kind != PropertyKind::Object) continue;
    for (const PropertyInfo& sub : prop.GetObject(item).Properties())
      paths.push_back(std::string(prop.Name) + "." + std::string(sub.Name));
  }
  return paths;
}

TEST_F(PropertyPanelTest, ListsEveryPublishedPropertyOfEveryClassWithAnEditor) {
  for (const ItemClass& itemClass : RegisteredItemClasses()) {
    SCOPED_TRACE(itemClass.ClassName);
    Label label;
    LabelItem& item = label.AddItem(itemClass);
    PropertyPanel panel;
    panel.SetLabel(&label);
    panel.SetSelection({0});
    std::vector<std::string> shown;
    for (const PropertyRow& row : panel.Rows()) {
      shown.push_back(row.Path);
      const QString path = QString::fromStdString(row.Path);
      if (row.Kind == PropertyKind::Object) {
        EXPECT_NE(panel.FontButton(path), nullptr) << row.Path;
      } else {
        EXPECT_NE(panel.EditorFor(path), nullptr) << row.Path;
        EXPECT_EQ(row.CommonText(), GetPropText(&item, row.Path)) << row.Path;
      }
    }
    EXPECT_EQ(shown, PublishedPaths(item));
  }
}

TEST_F(PropertyPanelTest, NothingSelectedShowsTheLabelSizeAndEditsIt) {
  Label label;
  label.SetWidth(43);
  label.SetHeight(25);
  PropertyPanel panel;
  panel.SetLabel(&label);
  ASSERT_EQ(panel.Rows().size(), 2u);
  EXPECT_EQ(panel.Rows()[0].Path, "Width");
  EXPECT_EQ(panel.Rows()[1].Path, "Height");
  QSignalSpy size(&panel, &PropertyPanel::LabelSizeEdited);
  QSignalSpy edited(&panel, &PropertyPanel::PropertyEdited);
  auto* height = static_cast<NumberEditor*>(panel.EditorFor("Height"));
  EXPECT_EQ(height->Line()->text(), "25");
  height->Line()->selectAll();
  QTest::keyClicks(height->Line(), "30.5");
  QTest::keyClick(height->Line(), Qt::Key_Return);
  ASSERT_EQ(size.size(), 1);
  EXPECT_DOUBLE_EQ(size[0][0].toDouble(), 43.0);
  EXPECT_DOUBLE_EQ(size[0][1].toDouble(), 30.5);
  EXPECT_EQ(edited.size(), 0);
}

TEST_F(PropertyPanelTest, SeveralItemsShowWhatTheyShareAndBlanksWhereTheyDiffer) {
  Label label;
  LabelItem& text = AddItemOf(label, "TextGraphic");
  LabelItem& barcode = AddItemOf(label, "Shk");
  LabelItem& second = AddItemOf(label, "Shk");
  SetPropText(&text, "Left", "3");
  SetPropText(&barcode, "Left", "7");
  SetPropText(&text, "Top", "4");
  SetPropText(&barcode, "Top", "4");
  SetPropText(&barcode, "Font.Style", "fsBold");
  SetPropText(&text, "Font.Style", "fsBold,fsItalic");
  PropertyPanel panel;
  panel.SetLabel(&label);

  panel.SetSelection({0, 1});
  std::vector<std::string> paths;
  for (const PropertyRow& row : panel.Rows()) paths.push_back(row.Path);
  // Shared by name: DS, Value, the box, the rotation, the font; neither the
  // text's alignment nor the barcode's type.
  EXPECT_NE(std::ranges::find(paths, "Font.Size"), paths.end());
  EXPECT_NE(std::ranges::find(paths, "RotationFixed"), paths.end());
  EXPECT_EQ(std::ranges::find(paths, "HAlign"), paths.end());
  EXPECT_EQ(std::ranges::find(paths, "BarCodeType"), paths.end());
  EXPECT_EQ(static_cast<NumberEditor*>(panel.EditorFor("Left"))->Line()->text(), "");
  EXPECT_EQ(static_cast<NumberEditor*>(panel.EditorFor("Top"))->Line()->text(), "4");
  auto* style = static_cast<SetEditor*>(panel.EditorFor("Font.Style"));
  EXPECT_EQ(style->Member(0)->checkState(), Qt::Checked);           // bold: both
  EXPECT_EQ(style->Member(1)->checkState(), Qt::PartiallyChecked);  // italic: one
  EXPECT_EQ(style->Member(2)->checkState(), Qt::Unchecked);

  SetPropText(&second, "BarCodeType", "bcCode128");
  panel.SetSelection({1, 2});
  auto* type = static_cast<EnumEditor*>(panel.EditorFor("BarCodeType"));
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->List()->currentIndex(), -1);
  auto* visible = static_cast<BooleanEditor*>(panel.EditorFor("TextVisible"));
  EXPECT_EQ(visible->Box()->checkState(), Qt::Checked);

  // An edit names the path once; the window applies it to every item.
  QSignalSpy edited(&panel, &PropertyPanel::PropertyEdited);
  type->List()->setCurrentIndex(type->List()->findData("bcCode128") - 1);
  QTest::keyClick(type->List(), Qt::Key_Down);
  ASSERT_EQ(edited.size(), 1);
  EXPECT_EQ(edited[0][1].toString(), "bcCode128");
}

struct CaptionCase {
  const char* Language;
  const char* Path;
  const char* Caption;
  const char* Entry;         // a value of the row's list
  const char* EntryCaption;  // how the list shows it
};

class PropertyPanelCaptions : public ::testing::TestWithParam<CaptionCase> {
 protected:
  static void SetUpTestSuite() { test::EnsureWidgetsApplication(); }
};

TEST_P(PropertyPanelCaptions, FollowTheUserLanguage) {
  const CaptionCase& c = GetParam();
  const test::ScopedLanguage language(c.Language);
  Label label;
  AddItemOf(label, "TextGraphic");
  PropertyPanel panel;
  panel.SetLabel(&label);
  panel.SetSelection({0});
  EXPECT_EQ(panel.CaptionFor(c.Path).toStdString(), c.Caption);
  auto* list = static_cast<EnumEditor*>(panel.EditorFor(c.Path));
  ASSERT_NE(list, nullptr);
  const int index = list->List()->findData(c.Entry);
  ASSERT_GE(index, 0);
  EXPECT_TRUE(list->List()->itemText(index).startsWith(QString::fromUtf8(c.EntryCaption)))
      << list->List()->itemText(index).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Languages, PropertyPanelCaptions,
    ::testing::Values(CaptionCase{"ru_RU.UTF-8", "HAlign", "Выравнивание по горизонтали",
                                  "haCenter", "По центру"},
                      CaptionCase{"en_GB.UTF-8", "HAlign", "Horizontal alignment", "haCenter",
                                  "Centre"},
                      CaptionCase{"ru_RU.UTF-8", "RotationFixed", "Поворот", "r90", "90 градусов"},
                      CaptionCase{"en_US.UTF-8", "RotationFixed", "Rotation", "r90", "90°"},
                      CaptionCase{"ru_RU.UTF-8", "DS", "Источник данных", "dsPrice", "Цена"},
                      CaptionCase{"de_DE.UTF-8", "DS", "Data source", "dsPrice", "Price"}));

TEST_F(PropertyPanelTest, DataSourcesShowTheColumnsThatBindToThem) {
  Label label;
  AddItemOf(label, "Shk");
  PropertyPanel panel;
  panel.SetLabel(&label);
  panel.SetSelection({0});
  // A header binds by the source's caption or key, in any letter case.
  panel.SetDataColumns({"ЦЕНА", "dsshk", "Склад"});
  QComboBox* list = static_cast<DataSourceEditor*>(panel.EditorFor("DS"))->List();
  EXPECT_TRUE(list->itemText(list->findData("dsPrice")).endsWith("← ЦЕНА"));
  EXPECT_TRUE(list->itemText(list->findData("dsSHK")).endsWith("← dsshk"));
  EXPECT_FALSE(list->itemText(list->findData("dsArticle")).contains("←"));
  panel.SetDataColumns({});
  EXPECT_FALSE(list->itemText(list->findData("dsPrice")).contains("←"));
}

TEST_F(PropertyPanelTest, ARefusedValueIsShownUntilTheNextEditOrSelection) {
  Label label;
  AddItemOf(label, "Shk");
  AddItemOf(label, "Shk");
  PropertyPanel panel;
  panel.SetLabel(&label);
  panel.SetSelection({0});
  PropertyEditor* value = panel.EditorFor("Value");
  panel.ShowEditError("Value", "the barcode cannot print \"12A\"");
  EXPECT_TRUE(value->HasError());
  EXPECT_EQ(value->toolTip(), "the barcode cannot print \"12A\"");
  EXPECT_TRUE(panel.ErrorText().contains("the barcode cannot print"));
  EXPECT_TRUE(panel.ErrorText().startsWith("Value"));
  // A refresh (the model unchanged) keeps the mark; the next edit clears it.
  panel.Refresh();
  EXPECT_TRUE(value->HasError());
  auto* line = static_cast<LineEditor*>(value)->Line();
  line->selectAll();
  QTest::keyClicks(line, "4600000000003");
  QTest::keyClick(line, Qt::Key_Return);
  EXPECT_FALSE(value->HasError());
  EXPECT_TRUE(panel.ErrorText().isEmpty());
  // A refusal belongs to the items it was made for.
  panel.ShowEditError("Value", "refused");
  panel.SetSelection({1});
  EXPECT_FALSE(panel.EditorFor("Value")->HasError());
  EXPECT_TRUE(panel.ErrorText().isEmpty());
}

TEST_F(PropertyPanelTest, RefreshKeepsTheEditorsAndShowsNewValues) {
  Label label;
  LabelItem& item = AddItemOf(label, "TextGraphic");
  AddItemOf(label, "Line");
  PropertyPanel panel;
  panel.SetLabel(&label);
  panel.SetSelection({0});
  auto* left = static_cast<NumberEditor*>(panel.EditorFor("Left"));
  left->Line()->setFocus();
  SetPropText(&item, "Left", "9");  // what an undo does
  panel.Refresh();
  EXPECT_EQ(panel.EditorFor("Left"), left);
  EXPECT_EQ(left->Line()->text(), "9");
  // Another item of the same class: the same editors, its values.
  SetPropText(&AddItemOf(label, "TextGraphic"), "Left", "20");
  panel.SetSelection({2});
  EXPECT_EQ(panel.EditorFor("Left"), left);
  EXPECT_EQ(left->Line()->text(), "20");
  // An item of another class: its own rows.
  panel.SetSelection({1});
  EXPECT_EQ(panel.EditorFor("Left"), nullptr);
  EXPECT_NE(panel.EditorFor("LineLength"), nullptr);
  // The selected item deleted: the label's own rows.
  while (label.ItemCount() > 0) label.DeleteItem(&label.Item(0));
  panel.Refresh();
  ASSERT_EQ(panel.Rows().size(), 2u);
  EXPECT_EQ(panel.Rows()[0].Path, "Width");
}

TEST_F(PropertyPanelTest, TheFontButtonAsksForAFontAndSendsItAsOneStep) {
  Label label;
  LabelItem& item = AddItemOf(label, "TextGraphic");
  SetPropText(&item, "Font.Size", "10");
  PropertyPanel panel;
  QFont offered;
  panel.SetFontChooser([&](const QFont& initial, QWidget*) {
    offered = initial;
    QFont font("Liberation Serif");
    font.setPointSize(14);
    font.setBold(true);
    return std::optional<QFont>(font);
  });
  panel.SetLabel(&label);
  panel.SetSelection({0});
  QPushButton* button = panel.FontButton("Font");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text(), "Arial, 10 pt");
  QSignalSpy edited(&panel, &PropertyPanel::PropertiesEdited);
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(offered.family(), "Arial");
  EXPECT_EQ(offered.pointSize(), 10);
  ASSERT_EQ(edited.size(), 1);
  const auto settings = edited[0][0].value<PropertySettings>();
  const PropertySettings expected = {
      {"Font.Name", "Liberation Serif"}, {"Font.Size", "14"}, {"Font.Style", "fsBold"}};
  EXPECT_EQ(settings, expected);
}

TEST_F(PropertyPanelTest, ThePictureButtonHandsOverTheChosenFile) {
  Label label;
  AddItemOf(label, "Image");
  PropertyPanel panel;
  panel.SetPictureChooser([](QWidget*) { return QString("/tmp/logo.bmp"); });
  panel.SetLabel(&label);
  panel.SetSelection({0});
  QSignalSpy chosen(&panel, &PropertyPanel::PictureChosen);
  QTest::mouseClick(static_cast<PictureEditor*>(panel.EditorFor("ValueFileName"))->Button(),
                    Qt::LeftButton);
  ASSERT_EQ(chosen.size(), 1);
  EXPECT_EQ(chosen[0][0].toString(), "/tmp/logo.bmp");
}

}  // namespace
}  // namespace labelplu::designer
