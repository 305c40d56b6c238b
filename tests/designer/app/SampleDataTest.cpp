// Sample data: the CSV read as print reads it, stepping through records,
// and the label filled with a record in a copy, never in itself.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "designer/app/SampleData.h"
#include "host/HostError.h"
#include "tests/designer/app/AppTestSupport.h"
#include "tests/support/TempDir.h"

namespace labelplu::designer {
namespace {

using test::AddItemWith;

class SampleDataTest : public ::testing::Test {
 protected:
  void SetUp() override { test::EnsureWidgets(); }
  QString Goods() const {
    return QString::fromStdString(test::SourceFile("samples/data/goods.csv"));
  }
};

TEST_F(SampleDataTest, ReadsTheHeaderAndStepsThroughRecordsWithinRange) {
  SampleData data;
  QSignalSpy changed(&data, &SampleData::Changed);
  data.Open(Goods());
  ASSERT_TRUE(data.IsOpen());
  EXPECT_EQ(data.FieldNames().value(0), QStringLiteral("Наименование"));
  ASSERT_GT(data.RecordCount(), 2);
  EXPECT_EQ(data.Current(), 0);

  struct Step {
    int asked;
    int current;
  };
  const int last = data.RecordCount() - 1;
  for (const Step& step : {Step{1, 1}, Step{-5, 0}, Step{last + 3, last}, Step{last, last}}) {
    data.SetCurrent(step.asked);
    EXPECT_EQ(data.Current(), step.current) << step.asked;
  }
  // Open, then three steps that changed the record (the fourth did not).
  EXPECT_EQ(changed.count(), 4);

  data.Close();
  EXPECT_FALSE(data.IsOpen());
  EXPECT_EQ(data.Current(), -1);
}

TEST_F(SampleDataTest, AFileThatDoesNotReadKeepsTheDataHeldBefore) {
  test::TempDir dir;
  const QString broken =
      QString::fromStdString(dir.Write("broken.csv", "Name,Price\n\"unclosed,1\n").string());
  SampleData data;
  data.Open(Goods());
  data.SetCurrent(1);
  EXPECT_THROW(data.Open(broken), host::HostError);
  EXPECT_THROW(data.Open(QString::fromStdString(dir.File("missing.csv"))), host::HostError);
  EXPECT_EQ(data.FileName(), Goods());
  EXPECT_EQ(data.Current(), 1);
}

TEST_F(SampleDataTest, FillsACopyWithTheCurrentRecordAndLeavesTheLabelAlone) {
  Label label;
  AddItemWith(label, "TextSimple",
              {{"Left", "1"},
               {"Top", "1"},
               {"Width", "40"},
               {"Height", "6"},
               {"DS", "dsName"},
               {"Value", "own name"}});
  AddItemWith(label, "TextSimple",
              {{"Left", "1"},
               {"Top", "8"},
               {"Width", "40"},
               {"Height", "6"},
               {"DS", "dsNone"},
               {"Value", "fixed"}});
  SampleData data;
  // Without data the copy shows the label's own values.
  EXPECT_EQ(GetPropText(&data.FilledCopy(label)->Item(0), "Value"), "own name");

  data.Open(Goods());
  data.SetCurrent(1);
  const std::unique_ptr<Label> copy = data.FilledCopy(label);
  EXPECT_EQ(GetPropText(&copy->Item(0), "Value"), data.Tables().Records[1][0]);
  EXPECT_EQ(GetPropText(&copy->Item(1), "Value"), "fixed");
  EXPECT_EQ(GetPropText(&label.Item(0), "Value"), "own name");

  // Filling into a label that showed another record reloads it first.
  data.SetCurrent(2);
  data.FillInto(label, *copy);
  EXPECT_EQ(copy->ItemCount(), 2);
  EXPECT_EQ(GetPropText(&copy->Item(0), "Value"), data.Tables().Records[2][0]);
}

}  // namespace
}  // namespace labelplu::designer
