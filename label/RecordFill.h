// labelplu: filling a label with one record of a job, as the print job
// fills it before it prints that record's label.
//
// A job's values are common values (name, value), given once for every
// label, and records of fields named by the job's field names. For each
// record the common values are filled first, then the record's fields, so
// that a field wins over a common value of the same name. The copy-count
// field "ЧислоКопий" belongs to the job (how many labels of the record)
// and is never filled into the label.
//
// A value name fills every item whose data source is the key the name
// stands for: the key of the caption-table row whose caption is the name
// ("Цена" fills dsPrice), else the name itself ("dsPrice"), letter case
// ignored (Label::FillValue).
//
//   JobValues values;
//   values.Common = {{"Шаблон", "/abs/price.lb3"}, {"Магазин", "Угловой"}};
//   values.FieldNames = tables.FieldNames;
//   values.Records = &tables.Records;
//   FillRecord(label, values, 1);            // the second record
//
// Threads: the label's thread.
#ifndef LABELPLU_LABEL_RECORDFILL_H
#define LABELPLU_LABEL_RECORDFILL_H

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace labelplu {

class Label;

// The copy-count field of a job's records: read by the job, never filled
// into the label.
inline constexpr std::string_view kCopiesField = "ЧислоКопий";
// The common value naming the template.
inline constexpr std::string_view kTemplateValue = "Шаблон";

// The values of a job: the common values (name, value) applied before each
// record's fields, the field names, and the records (each a row of cells
// in field order; a row shorter than the field names leaves the missing
// fields unfilled). Records is not owned and may be null: no records.
struct JobValues {
  std::vector<std::string> FieldNames;
  const std::vector<std::vector<std::string>>* Records = nullptr;
  std::vector<std::pair<std::string, std::string>> Common;

  // The number of records (0 without any).
  size_t RecordCount() const { return Records == nullptr ? 0 : Records->size(); }
};

// True for the copy-count field (letter case ignored).
bool IsCopiesField(std::string_view name);

// The data-source key a value name fills: the key of the first caption-table
// row whose caption equals it (letter case ignored), else the name itself.
std::string FillKey(std::string_view valueName);

// One value name of a job, in the order the job fills them.
struct FillName {
  std::string Name;  // as the job names it
  std::string Key;   // FillKey(Name)
  bool Common = false;
  size_t Index = 0;  // into JobValues::Common, or into FieldNames and a record's cells
};

// Every value name the job fills, in filling order: the common values, then
// the field names without the copy-count field.
std::vector<FillName> FillOrder(const JobValues& values);

// The value a fill name gives for record (from 0): a common value, or the
// record's cell; null when the record has no such cell.
const std::string* FillValueOf(const JobValues& values, const FillName& name, size_t record);

// Fills the label with record (counted from 0) as the print job does: every
// name of FillOrder with Label::FillValue, inside an update block closed
// with EndUpdate(false) (also when a value raises), so that nothing is
// painted; the caller paints. Without records (or with record beyond them)
// only the common values are filled. Exceptions of the items' setters pass.
void FillRecord(Label& label, const JobValues& values, size_t record);

}  // namespace labelplu

#endif  // LABELPLU_LABEL_RECORDFILL_H
