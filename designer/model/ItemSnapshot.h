// labelplu designer: an item as its template text, and putting an item or
// the label's images back from such a snapshot.
//
// A snapshot is what the template writer writes of an item: its class
// name and every published property as (path, text), in the writer's
// order. Building an item from it is what the template reader does, so an
// item put back from its snapshot saves to the same text.
//
// Threads: the label's thread.
#ifndef LABELPLU_DESIGNER_MODEL_ITEMSNAPSHOT_H
#define LABELPLU_DESIGNER_MODEL_ITEMSNAPSHOT_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "designer/model/LabelDocument.h"
#include "label/EmbeddedImages.h"
#include "label/Published.h"

namespace labelplu::designer {

struct ItemSnapshot {
  std::string ClassName;
  std::vector<PropertySetting> Settings;
  friend bool operator==(const ItemSnapshot&, const ItemSnapshot&) = default;
};

// Every published property of object as the template writer writes it.
std::vector<PropertySetting> PublishedSettings(const PublishedObject& object);
ItemSnapshot TakeSnapshot(const LabelItem& item);

// Applies one setting as a template does (SetPropText), except that the
// empty text clears a set. PropertyError when the text does not convert or
// the object publishes no such property (an object property included).
void ApplySetting(PublishedObject& object, std::string_view path, const std::string& text);

// Builds an item from the snapshot as the reader does (a new item of the
// class, marked changed, every setting applied in order, settings that do
// not apply skipped) and puts it at index (0..ItemCount()).
// std::invalid_argument when the class is not registered.
LabelItem& InsertItem(Label& label, const ItemSnapshot& snapshot, int32_t index);

// The snapshot of the item the reader builds from snapshot (what a saved
// file gives when it is opened again).
ItemSnapshot ReadBack(const ItemSnapshot& snapshot);

// Brings the item at index to the snapshot: its settings applied again, or,
// when that does not reproduce them, the item built anew in its place.
void RestoreItem(Label& label, int32_t index, const ItemSnapshot& snapshot);

// The item's box, side by side through its setters (Left, Top, Width,
// Height).
void SetItemBox(LabelItem& item, const ItemBox& box);
// std::invalid_argument when a side is not finite or beyond
// ±kLengthLimitMm (a template could not hold it).
void CheckItemBox(const ItemBox& box);

// The label's embedded images, and putting them back.
using ImageList = std::vector<EmbeddedImage>;
ImageList TakeImages(const Label& label);
void RestoreImages(Label& label, const ImageList& images);
// The pixels of all the images, as the reader adds them up.
int64_t PixelCount(const ImageList& images);

}  // namespace labelplu::designer

#endif  // LABELPLU_DESIGNER_MODEL_ITEMSNAPSHOT_H
