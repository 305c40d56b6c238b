// The problems list: a template check's report as rows, worded as labelhost
// check words it, and rows that lead to their items.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <string>

#include "designer/panels/LabelCheck.h"
#include "designer/panels/ProblemsPanel.h"
#include "host/CheckCommand.h"
#include "label/PropText.h"
#include "label/TemplateCheck.h"
#include "tests/designer/panels/PanelTestSupport.h"

namespace labelplu::designer {
namespace {

// Item 1 is fine; item 2 misspells a barcode type (line 9); item 3 (line
// 11) lies partly off the label; item 4 names a property no class has
// (line 16).
constexpr std::string_view kTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<Label Width="40" Height="20">
  <Item ClassName="TextGraphic">
    <Property Name="Left" Value="2"/>
  </Item>
  <Item ClassName="Shk">
    <Property Name="DS" Value="dsSHK"/>
    <Property Name="Left" Value="2"/>
    <Property Name="BarCodeType" Value="bcCode129"/>
  </Item>
  <Item ClassName="Rectangle">
    <Property Name="Left" Value="30"/>
    <Property Name="Width" Value="20"/>
  </Item>
  <Item ClassName="Line">
    <Property Name="Thickness" Value="1"/>
  </Item>
</Label>
)";

class ProblemsPanelTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::EnsureWidgetsApplication(); }
  static CheckReport Check(size_t listLimit = 20) {
    CheckInput input;
    input.ListLimit = listLimit;
    return CheckTemplate(kTemplate, "t.lb3", input);
  }
};

TEST_F(ProblemsPanelTest, ListsTheProblemsWithTheirItemsAndLines) {
  const test::ScopedLanguage english("en_GB.UTF-8");
  const CheckReport report = Check();
  ASSERT_EQ(report.Problems.size(), 3u);
  ProblemsPanel panel;
  panel.ShowReport(report, 203);
  QTreeWidget* list = panel.List();
  ASSERT_EQ(list->topLevelItemCount(), 3);
  struct Row {
    const char* Item;
    const char* MessagePart;
    const char* Line;
  };
  const Row expected[] = {{"Shk #2 (dsSHK)", "BarCodeType=\"bcCode129\" is not applied", "9"},
                          {"Rectangle #3", "partly outside", "11"},
                          {"Line #4", "no property \"Thickness\"", "16"}};
  // The report's order is the check's; find each expected row in it.
  for (const Row& row : expected) {
    SCOPED_TRACE(row.Item);
    const auto found = list->findItems(row.Item, Qt::MatchExactly, 0);
    ASSERT_EQ(found.size(), 1);
    EXPECT_TRUE(found[0]->text(1).contains(row.MessagePart)) << found[0]->text(1).toStdString();
    EXPECT_EQ(found[0]->text(2), row.Line);
    EXPECT_FALSE(found[0]->icon(0).isNull());
  }
  EXPECT_EQ(panel.ProblemItems(), (std::set<int32_t>{1, 2, 3}));
  EXPECT_EQ(panel.Summary(), "2 error(s), 1 warning(s)");

  panel.Clear();
  EXPECT_EQ(list->topLevelItemCount(), 0);
  EXPECT_TRUE(panel.ProblemItems().empty());
}

TEST_F(ProblemsPanelTest, ActivatingARowNamesItsItemFromZero) {
  const CheckReport report = Check();
  ProblemsPanel panel;
  panel.ShowReport(report, 203);
  panel.show();
  QSignalSpy activated(&panel, &ProblemsPanel::ItemActivated);
  QTreeWidget* list = panel.List();
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    activated.clear();
    list->setCurrentItem(list->topLevelItem(i));
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_EQ(activated.size(), 1);
    EXPECT_EQ(activated[0][0].toInt(), report.Problems[static_cast<size_t>(i)].Item.Number - 1);
  }
  // A click on a row leads to its item too.
  activated.clear();
  const QRect row = list->visualItemRect(list->topLevelItem(1));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
  ASSERT_EQ(activated.size(), 1);
  EXPECT_EQ(activated[0][0].toInt(), report.Problems[1].Item.Number - 1);
}

TEST_F(ProblemsPanelTest, SpeaksRussianAndNotesProblemsNotListed) {
  const test::ScopedLanguage russian("ru_RU.UTF-8");
  // Two items off the label, one listed: a note follows it.
  CheckReport report;
  CheckProblem problem;
  problem.Kind = CheckKind::PartlyOutside;
  problem.Value = "40";
  problem.Detail = "20";
  problem.Item = {3, "Rectangle", ""};
  report.Problems.push_back(problem);
  report.Unlisted[static_cast<size_t>(CheckKind::PartlyOutside)] = 1;
  report.Warnings = 2;
  ProblemsPanel panel;
  panel.ShowReport(report, 203);
  QTreeWidget* list = panel.List();
  ASSERT_EQ(list->topLevelItemCount(), 2);
  EXPECT_EQ(list->topLevelItem(0)->text(1).toStdString(), host::CheckProblemText(problem, 203));
  EXPECT_TRUE(list->topLevelItem(0)->text(1).contains("этикетки"))
      << list->topLevelItem(0)->text(1).toStdString();
  EXPECT_EQ(list->topLevelItem(1)->text(1).toStdString(), "и ещё 1 таких же, как строка выше");
  EXPECT_EQ(panel.Summary().toStdString(), "ошибок: 0, предупреждений: 2");
}

// The label being designed, checked as its saved file: Cyrillic text reads
// right, and the rows lead to the items by their index.
TEST_F(ProblemsPanelTest, TheDesignedLabelIsCheckedAsItsSavedFile) {
  Label label;
  label.SetWidth(40);
  label.SetHeight(20);
  SetPropText(&test::AddItemOf(label, "Rectangle"), "Width", "30");
  LabelItem& barcode = test::AddItemOf(label, "2DShk");
  SetPropText(&barcode, "BRType2D", "br2RSS");
  SetPropText(&barcode, "Value", "ЦЕНА");
  SetPropText(&barcode, "Left", "2");
  const CheckReport report = CheckDesignedLabel(label, CheckInput{});
  ASSERT_EQ(report.Problems.size(), 1u);
  EXPECT_EQ(report.Problems[0].Kind, CheckKind::BarcodeFails);
  EXPECT_EQ(report.Problems[0].Value, "ЦЕНА");
  ProblemsPanel panel;
  panel.ShowReport(report, 203);
  EXPECT_EQ(panel.ProblemItems(), (std::set<int32_t>{1}));
}

}  // namespace
}  // namespace labelplu::designer
