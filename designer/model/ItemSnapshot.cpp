// labelplu designer: item snapshots.
#include "designer/model/ItemSnapshot.h"

#include <cmath>
#include <memory>
#include <stdexcept>

#include "base/TextUtils.h"
#include "label/Label.h"
#include "label/LabelItem.h"
#include "label/PropText.h"

namespace labelplu::designer {

namespace {

void CollectSettings(const PublishedObject& object, const std::string& prefix,
                     std::vector<PropertySetting>& out) {
  for (const PropertyInfo& prop : object.Properties()) {
    const std::string name = prefix + std::string(prop.Name);
    if (prop.Kind == PropertyKind::Object)
      CollectSettings(prop.GetObject(object), name + ".", out);
    else
      out.push_back({name, PropertyText(object, prop)});
  }
}

// The property path reaches, as SetPropText resolves it; null when none.
const PropertyInfo* Resolve(PublishedObject& object, std::string_view path,
                            PublishedObject*& owner) {
  const size_t dot = path.find('.');
  if (dot != std::string_view::npos) {
    const PropertyInfo* head = FindProperty(object, path.substr(0, dot));
    if (head == nullptr || head->Kind != PropertyKind::Object) return nullptr;
    return Resolve(head->GetObject(object), path.substr(dot + 1), owner);
  }
  owner = &object;
  const PropertyInfo* prop = FindProperty(object, path);
  if (prop == nullptr && SameTextAscii(path, "Value")) prop = FindProperty(object, "ValueFileName");
  return prop;
}

}  // namespace

std::vector<PropertySetting> PublishedSettings(const PublishedObject& object) {
  std::vector<PropertySetting> settings;
  CollectSettings(object, std::string(), settings);
  return settings;
}

ItemSnapshot TakeSnapshot(const LabelItem& item) {
  return {std::string(item.ClassName()), PublishedSettings(item)};
}

void ApplySetting(PublishedObject& object, std::string_view path, const std::string& text) {
  PublishedObject* owner = nullptr;
  const PropertyInfo* prop = Resolve(object, path, owner);
  if (prop == nullptr || prop->Kind == PropertyKind::Object)
    throw PropertyError("there is no property \"" + std::string(path) + "\" to set");
  // A template cannot clear a set with an empty text (it keeps the value);
  // an editor must be able to.
  if (text.empty() && prop->Kind == PropertyKind::Set) {
    prop->SetOrd(*owner, 0);
    return;
  }
  SetPropText(&object, path, text);
}

LabelItem& InsertItem(Label& label, const ItemSnapshot& snapshot, int32_t index) {
  const std::optional<ItemClass> cls = FindItemClass(snapshot.ClassName);
  if (!cls) throw std::invalid_argument("no item class \"" + snapshot.ClassName + "\"");
  label.BeginUpdate();
  try {
    LabelItem& item = label.AddItem(*cls);
    item.MarkChanged(true);
    for (const PropertySetting& s : snapshot.Settings) {
      try {
        SetPropText(&item, s.Path, s.Text);
      } catch (const PropertyError&) {
        // Skipped as the reader skips it.
      }
    }
    label.MoveItem(label.ItemCount() - 1, index);
    label.EndUpdate(true);
    return item;
  } catch (...) {
    label.EndUpdate(true);
    throw;
  }
}

ItemSnapshot ReadBack(const ItemSnapshot& snapshot) {
  Label scratch;
  return TakeSnapshot(InsertItem(scratch, snapshot, 0));
}

void RestoreItem(Label& label, int32_t index, const ItemSnapshot& snapshot) {
  LabelItem& item = label.Item(index);
  if (item.ClassName() == snapshot.ClassName) {
    for (const PropertySetting& s : snapshot.Settings) {
      try {
        ApplySetting(item, s.Path, s.Text);
      } catch (const PropertyError&) {
        break;  // rebuilt below
      }
    }
    if (PublishedSettings(item) == snapshot.Settings) return;
  }
  // A setter with side effects on a property written before it: build the
  // item anew as the reader would.
  label.BeginUpdate();
  try {
    label.DeleteItem(&item);
    InsertItem(label, snapshot, index);
  } catch (...) {
    label.EndUpdate(true);
    throw;
  }
  label.EndUpdate(true);
}

void SetItemBox(LabelItem& item, const ItemBox& box) {
  item.SetLeft(box.Left);
  item.SetTop(box.Top);
  item.SetWidth(box.Width);
  item.SetHeight(box.Height);
}

void CheckItemBox(const ItemBox& box) {
  for (const double side : {box.Left, box.Top, box.Width, box.Height})
    if (!(std::abs(side) <= kLengthLimitMm))
      throw std::invalid_argument("an item's box side of " + FormatRealText(side) +
                                  " mm is beyond " + FormatRealText(kLengthLimitMm) + " mm");
}

ImageList TakeImages(const Label& label) {
  ImageList images;
  for (int32_t i = 0; i < label.Images().Count(); ++i) images.push_back(label.Images().Item(i));
  return images;
}

void RestoreImages(Label& label, const ImageList& images) {
  EmbeddedImages& list = label.Images();
  list.Clear();
  for (const EmbeddedImage& image : images) list.Add(std::make_unique<EmbeddedImage>(image));
  // Pictures look their image up when they are prepared.
  for (int32_t i = 0; i < label.ItemCount(); ++i) label.Item(i).MarkChanged(true);
}

int64_t PixelCount(const ImageList& images) {
  int64_t pixels = 0;
  for (const EmbeddedImage& image : images)
    pixels += int64_t{image.Bitmap().width()} * image.Bitmap().height();
  return pixels;
}

}  // namespace labelplu::designer
