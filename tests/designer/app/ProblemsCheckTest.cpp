// The problems check: the label's template as it would be saved, checked
// with the sample data, item numbers matching the label's items.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <algorithm>

#include "designer/app/ProblemsCheck.h"
#include "designer/app/SampleData.h"
#include "tests/designer/app/AppTestSupport.h"
#include "tests/support/TempDir.h"

namespace labelplu::designer {
namespace {

bool Has(const CheckReport& report, CheckKind kind, int32_t itemNumber = 0,
         const std::string& name = {}) {
  return std::any_of(report.Problems.begin(), report.Problems.end(), [&](const CheckProblem& p) {
    return p.Kind == kind && (itemNumber == 0 || p.Item.Number == itemNumber) &&
           (name.empty() || p.Name == name);
  });
}

TEST(ProblemsCheckTest, ChecksTheLabelAsSavedAndWithTheSampleData) {
  test::EnsureWidgets();
  Label label;
  test::AddItemWith(
      label, "TextSimple",
      {{"Left", "1"}, {"Top", "1"}, {"Width", "20"}, {"Height", "5"}, {"DS", "dsName"}});
  // Wholly off the 58 × 40 mm label: the second item.
  test::AddItemWith(label, "Rectangle",
                    {{"Left", "70"}, {"Top", "50"}, {"Width", "5"}, {"Height", "5"}});
  test::TempDir dir;
  SampleData data;
  ProblemsCheck check([&]() -> const Label& { return label; }, &data);
  QSignalSpy checked(&check, &ProblemsCheck::Checked);

  check.RunNow();
  ASSERT_EQ(checked.count(), 1);
  EXPECT_TRUE(Has(check.Report(), CheckKind::OutsideLabel, 2));
  EXPECT_FALSE(Has(check.Report(), CheckKind::UnusedField));

  data.Open(QString::fromStdString(
      dir.Write("data.csv", "Наименование,Склад\nМолоко,3\nКефир,4\n").string()));
  check.Schedule();
  EXPECT_TRUE(check.IsScheduled());
  check.RunNow();
  EXPECT_FALSE(check.IsScheduled());
  EXPECT_TRUE(Has(check.Report(), CheckKind::UnusedField, 0, "Склад"));
  EXPECT_FALSE(Has(check.Report(), CheckKind::UnusedField, 0, "Наименование"));
}

}  // namespace
}  // namespace labelplu::designer
