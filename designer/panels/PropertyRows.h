// labelplu designer: the rows of the property panel, read from the label
// model's published property tables (label/Published.h).
//
// A row is one published property of the selection, with the editor that
// suits it and the value the selected objects share. The rows come from the
// classes' own tables, so a property a class starts to publish appears in
// the panel without a change here. For items of several classes the rows
// are the properties all of them publish under the same path with the same
// kind, in the first item's order. An object property (the font) becomes a
// heading row followed by one row per property of the object ("Font.Size").
//
//   const std::vector<PropertyRow> rows = ItemRows(label, {0, 3});
//
// Threads: the label's thread.
#ifndef LABELPLU_DESIGNER_PANELS_PROPERTYROWS_H
#define LABELPLU_DESIGNER_PANELS_PROPERTYROWS_H

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "label/Published.h"

namespace labelplu {
class Label;
}

namespace labelplu::designer {

// The editor a row gets. Most follow the published kind; the others refine
// it by what the table says of the property:
//   Boolean     an enumeration of the type "Boolean"            check box
//   DataSource  an enumeration of the data-source type ("DS")   list of sources
//   Colour      an integer named "Color" or "...Color"          colour button
//   Picture     the string "ValueFileName" (the picture's name) name + file chooser
//   Text        "Value" of a text item                           several lines
//   Font        an object property whose object is a font        font button
//   Heading     any other object property                        no editor
enum class EditorKind : uint8_t {
  Integer,
  Real,
  Enumeration,
  Boolean,
  DataSource,
  Set,
  String,
  Text,
  Colour,
  Picture,
  Font,
  Heading
};

struct PropertyRow {
  std::string Path;  // as a template writes it: "Left", "Font.Size"
  std::string Name;  // the last part of the path: "Size"
  PropertyKind Kind = PropertyKind::String;
  EditorKind Editor = EditorKind::String;
  // Enumeration and Boolean: the type's names; Set: the member names.
  const EnumInfo* Type = nullptr;
  // Integer and Real: the values a text may set.
  double Min = 0;
  double Max = 0;
  // The unit the format reference gives the property ("mm", "points",
  // "mils"); empty for none.
  std::string Unit;
  // 0 for a property of the object itself, 1 for one of its font.
  int Depth = 0;
  // Each selected object's text form (PropText.h), in selection order;
  // empty for a heading.
  std::vector<std::string> Texts;

  // The text every selected object shares; nullopt when they differ.
  std::optional<std::string> CommonText() const;
};

// The rows for the items of label at indices (indices outside the label are
// left out; none left: no rows).
std::vector<PropertyRow> ItemRows(const Label& label, std::span<const int32_t> indices);

// The rows of the label itself that a template stores: its Width and Height
// (in millimetres).
std::vector<PropertyRow> LabelRows(const Label& label);

}  // namespace labelplu::designer

#endif  // LABELPLU_DESIGNER_PANELS_PROPERTYROWS_H
