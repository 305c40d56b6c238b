// labelplu: filling a label with one record of a job.
#include "label/RecordFill.h"

#include "base/TextUtils.h"
#include "label/DataSources.h"
#include "label/Label.h"

namespace labelplu {

bool IsCopiesField(std::string_view name) {
  return SameText(name, kCopiesField);
}

std::string FillKey(std::string_view valueName) {
  if (const auto key = FindKeyByCaption(valueName)) return std::string(*key);
  return std::string(valueName);
}

std::vector<FillName> FillOrder(const JobValues& values) {
  std::vector<FillName> names;
  names.reserve(values.Common.size() + values.FieldNames.size());
  for (size_t i = 0; i < values.Common.size(); ++i)
    names.push_back({values.Common[i].first, FillKey(values.Common[i].first), true, i});
  for (size_t j = 0; j < values.FieldNames.size(); ++j) {
    if (IsCopiesField(values.FieldNames[j])) continue;
    names.push_back({values.FieldNames[j], FillKey(values.FieldNames[j]), false, j});
  }
  return names;
}

const std::string* FillValueOf(const JobValues& values, const FillName& name, size_t record) {
  if (name.Common) return &values.Common[name.Index].second;
  if (record >= values.RecordCount()) return nullptr;
  const std::vector<std::string>& cells = (*values.Records)[record];
  return name.Index < cells.size() ? &cells[name.Index] : nullptr;
}

void FillRecord(Label& label, const JobValues& values, size_t record) {
  const std::vector<FillName> names = FillOrder(values);
  label.BeginUpdate();
  try {
    for (const FillName& name : names)
      if (const std::string* value = FillValueOf(values, name, record))
        label.FillValue(name.Name, *value);
  } catch (...) {
    label.EndUpdate(false);
    throw;
  }
  label.EndUpdate(false);
}

}  // namespace labelplu
