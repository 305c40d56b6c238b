// Filling a label with one record of a job: the order of the values, the
// names that reach an item, and what stays as the template has it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "label/ItemClasses.h"
#include "label/Label.h"
#include "label/LabelItem.h"
#include "label/PropText.h"
#include "label/RecordFill.h"

namespace labelplu {
namespace {

// A label of three text items bound to dsName, dsPrice and dsArticle, each
// showing "template" until filled.
struct BoundLabel {
  BoundLabel() {
    for (const char* source : {"dsName", "dsPrice", "dsArticle"}) {
      LabelItem& item = label.AddItem(*FindItemClass("TextGraphic"));
      SetPropText(&item, "DS", source);
      SetPropText(&item, "Value", "template");
    }
  }
  std::string Shown(int32_t index) const { return GetPropText(&label.Item(index), "Value"); }
  std::vector<std::string> AllShown() const { return {Shown(0), Shown(1), Shown(2)}; }

  Label label;
};

struct FillCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> common;
  std::vector<std::string> fields;
  std::vector<std::vector<std::string>> records;
  size_t record;
  std::vector<std::string> shown;  // dsName, dsPrice, dsArticle
};

class RecordFillCases : public ::testing::TestWithParam<FillCase> {};

TEST_P(RecordFillCases, FillsAsThePrintJob) {
  const FillCase& c = GetParam();
  BoundLabel bound;
  JobValues values;
  values.Common = c.common;
  values.FieldNames = c.fields;
  values.Records = &c.records;
  int repaints = 0;
  bound.label.OnChanged = [&](Label&) { ++repaints; };
  FillRecord(bound.label, values, c.record);
  EXPECT_EQ(bound.AllShown(), c.shown);
  EXPECT_EQ(bound.label.UpdateCount(), 0);
  EXPECT_EQ(repaints, 0) << "filling paints nothing: the caller paints";
}

INSTANTIATE_TEST_SUITE_P(RecordFill, RecordFillCases,
                         ::testing::Values(FillCase{"CaptionOrKeyInAnyCase",
                                                    {},
                                                    {"НАИМЕНОВАНИЕ", "dsprice", "Артикул"},
                                                    {{"Молоко", "89,90", "SKU-1"}},
                                                    0,
                                                    {"Молоко", "89,90", "SKU-1"}},
                                           FillCase{"TheRecordAsked",
                                                    {},
                                                    {"Цена"},
                                                    {{"1,00"}, {"2,00"}, {"3,00"}},
                                                    1,
                                                    {"template", "2,00", "template"}},
                                           FillCase{"FieldWinsOverCommonValue",
                                                    {{"Цена", "0,00"}, {"Наименование", "Общее"}},
                                                    {"Цена"},
                                                    {{"5,00"}},
                                                    0,
                                                    {"Общее", "5,00", "template"}},
                                           FillCase{"LaterFieldOfTheSameSourceWins",
                                                    {},
                                                    {"Цена", "dsPrice"},
                                                    {{"1,00", "2,00"}},
                                                    0,
                                                    {"template", "2,00", "template"}},
                                           FillCase{"ShortRecordLeavesMissingFieldsAlone",
                                                    {},
                                                    {"Цена", "Артикул"},
                                                    {{"7,00"}},
                                                    0,
                                                    {"template", "7,00", "template"}},
                                           FillCase{"WithoutRecordsOnlyCommonValues",
                                                    {{"Артикул", "SKU-9"}},
                                                    {"Цена"},
                                                    {},
                                                    0,
                                                    {"template", "template", "SKU-9"}},
                                           FillCase{"UnknownNamesFillNothing",
                                                    {{"Шаблон", "/tmp/a.lb3"}},
                                                    {"Склад", "ЧислоКопий"},
                                                    {{"3", "2"}},
                                                    0,
                                                    {"template", "template", "template"}}),
                         [](const ::testing::TestParamInfo<FillCase>& caseInfo) {
                           return std::string(caseInfo.param.name);
                         });

TEST(RecordFill, OrderIsCommonValuesThenFieldsWithoutTheCopyCount) {
  const std::vector<std::vector<std::string>> records = {{"1", "2", "3"}};
  JobValues values;
  values.Common = {{"Шаблон", "/t.lb3"}, {"Цена", "0"}};
  values.FieldNames = {"Наименование", "числокопий", "dsPrice"};
  values.Records = &records;
  std::vector<std::pair<std::string, std::string>> order;
  for (const FillName& name : FillOrder(values)) {
    const std::string* value = FillValueOf(values, name, 0);
    order.emplace_back(name.Key, value == nullptr ? "<none>" : *value);
  }
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Шаблон", "/t.lb3"}, {"dsPrice", "0"}, {"dsName", "1"}, {"dsPrice", "3"}};
  EXPECT_EQ(order, expected);
  EXPECT_TRUE(IsCopiesField("ЧИСЛОКОПИЙ"));
  EXPECT_EQ(FillValueOf(values, FillOrder(values).back(), 1), nullptr) << "no second record";
}

}  // namespace
}  // namespace labelplu
