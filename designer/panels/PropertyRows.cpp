#include "designer/panels/PropertyRows.h"

#include <algorithm>
#include <string_view>

#include "base/TextUtils.h"
#include "label/EnumTypes.h"
#include "label/ItemFont.h"
#include "label/Label.h"
#include "label/LabelItem.h"
#include "label/PropText.h"
#include "label/TemplateReferenceTables.h"
#include "label/TextItemBase.h"

namespace labelplu::designer {

namespace {

// A path's entry on one object: the property itself, and for a dotted path
// the object it belongs to.
struct Found {
  const PropertyInfo* Prop = nullptr;
  const PublishedObject* Owner = nullptr;
};

Found FindPath(const PublishedObject& object, std::string_view path) {
  const size_t dot = path.find('.');
  if (dot == std::string_view::npos) return {FindProperty(object, path), &object};
  const PropertyInfo* head = FindProperty(object, path.substr(0, dot));
  if (head == nullptr || head->Kind != PropertyKind::Object) return {};
  const PublishedObject& sub = head->GetObject(object);
  return {FindProperty(sub, path.substr(dot + 1)), &sub};
}

bool SameEntry(const PropertyInfo& a, const PropertyInfo& b) {
  return a.Kind == b.Kind && a.Type == b.Type;
}

bool IsColourName(std::string_view name) {
  constexpr std::string_view kColour = "Color";
  return name.size() >= kColour.size() &&
         SameTextAscii(name.substr(name.size() - kColour.size()), kColour);
}

EditorKind EditorOf(const PropertyInfo& prop, const PublishedObject& owner,
                    std::span<const LabelItem* const> items) {
  switch (prop.Kind) {
    case PropertyKind::Integer:
      return IsColourName(prop.Name) ? EditorKind::Colour : EditorKind::Integer;
    case PropertyKind::Real:
      return EditorKind::Real;
    case PropertyKind::Enumeration:
      if (prop.Type == &BooleanType()) return EditorKind::Boolean;
      if (prop.Type == &DataSourceType()) return EditorKind::DataSource;
      return EditorKind::Enumeration;
    case PropertyKind::Set:
      return EditorKind::Set;
    case PropertyKind::String: {
      if (SameTextAscii(prop.Name, "ValueFileName")) return EditorKind::Picture;
      const bool allText = std::ranges::all_of(items, [](const LabelItem* item) {
        return dynamic_cast<const TextItemBase*>(item) != nullptr;
      });
      return SameTextAscii(prop.Name, "Value") && allText ? EditorKind::Text : EditorKind::String;
    }
    case PropertyKind::Object:
      return dynamic_cast<const ItemFont*>(&prop.GetObject(owner)) != nullptr ? EditorKind::Font
                                                                              : EditorKind::Heading;
  }
  return EditorKind::String;
}

PropertyRow MakeRow(std::string path, const PropertyInfo& prop, int depth) {
  PropertyRow row;
  row.Path = std::move(path);
  row.Name = std::string(prop.Name);
  row.Kind = prop.Kind;
  row.Type = prop.Type;
  row.Min = prop.Min;
  row.Max = prop.Max;
  row.Depth = depth;
  return row;
}

// The first item's rows (object properties followed by their own).
std::vector<PropertyRow> RowsOf(const LabelItem& item, std::span<const LabelItem* const> items) {
  std::vector<PropertyRow> rows;
  for (const PropertyInfo& prop : item.Properties()) {
    PropertyRow row = MakeRow(std::string(prop.Name), prop, 0);
    row.Editor = EditorOf(prop, item, items);
    rows.push_back(row);
    if (prop.Kind != PropertyKind::Object) continue;
    const PublishedObject& sub = prop.GetObject(item);
    for (const PropertyInfo& subProp : sub.Properties()) {
      if (subProp.Kind == PropertyKind::Object) continue;  // no deeper paths in a template
      PropertyRow subRow = MakeRow(row.Path + "." + std::string(subProp.Name), subProp, 1);
      subRow.Editor = EditorOf(subProp, sub, items);
      rows.push_back(subRow);
    }
  }
  return rows;
}

}  // namespace

std::optional<std::string> PropertyRow::CommonText() const {
  if (Texts.empty()) return std::string();
  for (const std::string& text : Texts)
    if (text != Texts.front()) return std::nullopt;
  return Texts.front();
}

std::vector<PropertyRow> ItemRows(const Label& label, std::span<const int32_t> indices) {
  std::vector<const LabelItem*> items;
  for (const int32_t index : indices) {
    if (index < 0 || index >= label.ItemCount()) continue;
    const LabelItem* item = &label.Item(index);
    if (std::ranges::find(items, item) == items.end()) items.push_back(item);
  }
  if (items.empty()) return {};
  std::vector<PropertyRow> rows = RowsOf(*items.front(), items);
  // Keep what every item publishes alike (a font's rows go with its heading:
  // the same object class publishes the same rows).
  std::erase_if(rows, [&](const PropertyRow& row) {
    const Found first = FindPath(*items.front(), row.Path);
    return !std::ranges::all_of(items, [&](const LabelItem* item) {
      const Found found = FindPath(*item, row.Path);
      return found.Prop != nullptr && SameEntry(*found.Prop, *first.Prop);
    });
  });
  for (PropertyRow& row : rows) {
    row.Unit = std::string(reference::PropertyUnit(items.front()->ClassName(), row.Path));
    if (row.Kind == PropertyKind::Object) continue;
    for (const LabelItem* item : items) row.Texts.push_back(GetPropText(item, row.Path));
  }
  return rows;
}

std::vector<PropertyRow> LabelRows(const Label& label) {
  std::vector<PropertyRow> rows;
  for (const std::string_view name : {"Width", "Height"}) {
    const PropertyInfo* prop = FindProperty(label, name);
    if (prop == nullptr) continue;
    PropertyRow row = MakeRow(std::string(prop->Name), *prop, 0);
    row.Editor = EditorKind::Real;
    row.Unit = "mm";
    row.Texts.push_back(PropertyText(label, *prop));
    rows.push_back(row);
  }
  return rows;
}

}  // namespace labelplu::designer
