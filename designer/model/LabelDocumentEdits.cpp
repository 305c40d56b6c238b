// labelplu designer: the document's commands.
#include "designer/model/LabelDocument.h"

#include <QFileInfo>

#include <algorithm>
#include <fstream>
#include <memory>
#include <set>
#include <stdexcept>

#include "designer/DesignerText.h"
#include "designer/model/DocumentCommands.h"
#include "designer/model/ItemSnapshot.h"
#include "label/Label.h"
#include "label/LabelItem.h"
#include "label/PropText.h"

namespace labelplu::designer {

namespace {

// The indices in ascending order without duplicates; std::out_of_range for
// one the label does not have.
std::vector<int32_t> ItemIndices(const Label& label, const std::vector<int32_t>& indices) {
  const std::set<int32_t> unique(indices.begin(), indices.end());
  for (const int32_t i : unique)
    if (i < 0 || i >= label.ItemCount())
      throw std::out_of_range("there is no item " + std::to_string(i) + " among " +
                              std::to_string(label.ItemCount()));
  return {unique.begin(), unique.end()};
}

// Runs change on each item, and pushes one command of what changed. When
// change throws, every item gets its settings back and the exception goes
// on; nothing is pushed.
template <class Change>
void EditItems(QUndoStack& undo, Label& label, const std::vector<int32_t>& indices,
               const QString& text, bool mergeable, Change change) {
  std::vector<ItemStatesCommand::Change> changes;
  changes.reserve(indices.size());
  for (const int32_t i : indices) changes.push_back({i, TakeSnapshot(label.Item(i)), {}});
  label.BeginUpdate();
  try {
    for (const int32_t i : indices) change(label.Item(i));
  } catch (...) {
    for (const auto& c : changes) RestoreItem(label, c.Index, c.Before);
    label.EndUpdate(true);
    throw;
  }
  for (auto& c : changes) {
    // What the item's settings give when read back: a setter may leave a
    // state no template can hold (a line's height moves it off the grid).
    const ItemSnapshot now = TakeSnapshot(label.Item(c.Index));
    c.After = ReadBack(now);
    if (c.After != now) RestoreItem(label, c.Index, c.After);
  }
  label.EndUpdate(true);
  std::erase_if(changes, [](const auto& c) { return c.Before == c.After; });
  if (changes.empty()) return;
  undo.push(new ItemStatesCommand(label, text, std::move(changes), mergeable));
}

std::vector<uint8_t> ReadBitmapFile(const std::string& fileName) {
  std::ifstream file(fileName, std::ios::binary);
  if (!file) throw std::runtime_error(fileName + ": the file cannot be read");
  std::vector<uint8_t> bytes;
  char buffer[65536];
  while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
    bytes.insert(bytes.end(), buffer, buffer + file.gcount());
    if (bytes.size() > kMaxTemplateBytes)
      throw std::runtime_error(fileName + ": not a bitmap file: too large");
  }
  if (file.bad()) throw std::runtime_error(fileName + ": the file cannot be read");
  return bytes;
}

}  // namespace

int32_t LabelDocument::AddItem(std::string_view className, const ItemBox& box) {
  const std::optional<ItemClass> cls = FindItemClass(className);
  if (!cls) throw std::invalid_argument("no item class \"" + std::string(className) + "\"");
  if (m_label->ItemCount() >= kMaxTemplateItems)
    throw std::length_error("a label holds at most " + std::to_string(kMaxTemplateItems) +
                            " items");
  CheckItemBox(box);
  // The new item's settings, made on a label of its own.
  Label scratch;
  LabelItem& item = scratch.AddItem(*cls);
  SetItemBox(item, box);
  const int32_t index = m_label->ItemCount();
  m_undo.push(
      new ItemListCommand(*m_label, Tr("Add", "Добавить"), true, {{index, TakeSnapshot(item)}}));
  return index;
}

void LabelDocument::DeleteItems(const std::vector<int32_t>& indices) {
  std::vector<ItemListCommand::Entry> entries;
  for (const int32_t i : ItemIndices(*m_label, indices))
    entries.push_back({i, TakeSnapshot(m_label->Item(i))});
  if (entries.empty()) return;
  m_undo.push(new ItemListCommand(*m_label, Tr("Delete", "Удалить"), false, std::move(entries)));
}

void LabelDocument::MoveItems(const std::vector<int32_t>& indices, double dxMm, double dyMm,
                              bool mergeable) {
  const std::vector<int32_t> chosen = ItemIndices(*m_label, indices);
  for (const int32_t i : chosen) {
    const ItemBox box = BoxOf(i);
    CheckItemBox({box.Left + dxMm, box.Top + dyMm, box.Width, box.Height});
  }
  EditItems(m_undo, *m_label, chosen, Tr("Move", "Переместить"), mergeable, [&](LabelItem& item) {
    SetItemBox(item, {item.Left() + dxMm, item.Top() + dyMm, item.Width(), item.Height()});
  });
}

void LabelDocument::SetBox(int32_t index, const ItemBox& box, bool mergeable) {
  const std::vector<int32_t> chosen = ItemIndices(*m_label, {index});
  CheckItemBox(box);
  EditItems(m_undo, *m_label, chosen, Tr("Resize", "Изменить размер"), mergeable,
            [&](LabelItem& item) { SetItemBox(item, box); });
}

void LabelDocument::EndMergeSeries() {
  if (m_undo.index() == 0) return;
  const QUndoCommand* top = m_undo.command(m_undo.index() - 1);
  // The stack hands its commands out as const; sealing changes no state the
  // stack relies on.
  if (auto* states = dynamic_cast<ItemStatesCommand*>(const_cast<QUndoCommand*>(top)))
    states->Seal();
}

void LabelDocument::TurnItems(const std::vector<int32_t>& indices) {
  EditItems(m_undo, *m_label, ItemIndices(*m_label, indices), Tr("Turn", "Повернуть"), false,
            [](LabelItem& item) {
              const PropertyInfo* prop = FindProperty(item, "RotationFixed");
              if (prop == nullptr || prop->Type == nullptr || prop->Type->Names.empty()) return;
              const auto count = static_cast<int64_t>(prop->Type->Names.size());
              prop->SetOrd(item, (prop->GetOrd(item) + 1) % count);
            });
}

void LabelDocument::SetProperty(const std::vector<int32_t>& indices, const std::string& path,
                                const std::string& text) {
  EditItems(m_undo, *m_label, ItemIndices(*m_label, indices), Tr("Change", "Изменить"), false,
            [&](LabelItem& item) { ApplySetting(item, path, text); });
}

void LabelDocument::SetProperties(int32_t index, const std::vector<PropertySetting>& settings) {
  EditItems(m_undo, *m_label, ItemIndices(*m_label, {index}), Tr("Change", "Изменить"), false,
            [&](LabelItem& item) {
              for (const PropertySetting& s : settings) ApplySetting(item, s.Path, s.Text);
            });
}

namespace {

// The new indices of indices (in the order given) after the items moved
// into order (order[new] = old).
std::vector<int32_t> NewIndices(const std::vector<int32_t>& order,
                                const std::vector<int32_t>& indices) {
  std::vector<int32_t> where(order.size());
  for (size_t i = 0; i < order.size(); ++i)
    where[static_cast<size_t>(order[i])] = static_cast<int32_t>(i);
  std::vector<int32_t> result;
  result.reserve(indices.size());
  for (const int32_t i : indices) result.push_back(where[static_cast<size_t>(i)]);
  return result;
}

std::vector<int32_t> Reorder(QUndoStack& undo, Label& label, const std::vector<int32_t>& indices,
                             OrderStep step, const QString& text) {
  const std::vector<int32_t> order =
      ReorderedItems(label.ItemCount(), ItemIndices(label, indices), step);
  if (!std::is_sorted(order.begin(), order.end()))
    undo.push(new ReorderCommand(label, text, order));
  return NewIndices(order, indices);
}

}  // namespace

std::vector<int32_t> LabelDocument::RaiseItems(const std::vector<int32_t>& indices) {
  return Reorder(m_undo, *m_label, indices, OrderStep::Raise, Tr("Raise", "Поднять"));
}

std::vector<int32_t> LabelDocument::LowerItems(const std::vector<int32_t>& indices) {
  return Reorder(m_undo, *m_label, indices, OrderStep::Lower, Tr("Lower", "Опустить"));
}

std::vector<int32_t> LabelDocument::BringToFront(const std::vector<int32_t>& indices) {
  return Reorder(m_undo, *m_label, indices, OrderStep::ToFront,
                 Tr("Bring to front", "На передний план"));
}

std::vector<int32_t> LabelDocument::SendToBack(const std::vector<int32_t>& indices) {
  return Reorder(m_undo, *m_label, indices, OrderStep::ToBack,
                 Tr("Send to back", "На задний план"));
}

void LabelDocument::SetLabelSize(double widthMm, double heightMm) {
  for (const double side : {widthMm, heightMm})
    if (!(side > 0 && side <= kMaxLabelSideMm))
      throw std::invalid_argument("the label's side " + FormatRealText(side) +
                                  " mm is outside 0.." + FormatRealText(kMaxLabelSideMm) + " mm");
  if (widthMm == m_label->Width() && heightMm == m_label->Height()) return;
  m_undo.push(new LabelSizeCommand(*m_label, Tr("Label size", "Размер этикетки"), m_label->Width(),
                                   m_label->Height(), widthMm, heightMm));
}

void LabelDocument::EmbedPicture(int32_t index, const std::string& bitmapFile) {
  ItemIndices(*m_label, {index});
  if (FindProperty(Item(index), "ValueFileName") == nullptr)
    throw std::invalid_argument("item " + std::to_string(index) + " is not a picture");
  const QFileInfo info(QString::fromStdString(bitmapFile));
  const std::string name = info.fileName().toStdString();
  std::vector<uint8_t> bytes = ReadBitmapFile(bitmapFile);
  std::unique_ptr<EmbeddedImage> image;
  try {
    image = std::make_unique<EmbeddedImage>(name, info.absolutePath().toStdString() + "/",
                                            std::move(bytes));
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(bitmapFile + ": " + e.what());
  }
  // In the place of the image the name finds, else after the others.
  ImageList before = TakeImages(*m_label);
  ImageList after = before;
  const EmbeddedImage* same = m_label->Images().Find(name);
  size_t place = after.size();
  for (int32_t i = 0; i < m_label->Images().Count(); ++i)
    if (&m_label->Images().Item(i) == same) place = static_cast<size_t>(i);
  if (place < after.size())
    after[place] = *image;
  else
    after.push_back(*image);
  if (PixelCount(after) > kMaxBitmapPixels)
    throw std::runtime_error(bitmapFile + ": the label's pictures would be too large in all");

  const QString text = Tr("Embed picture", "Встроить картинку");
  auto* command = new QUndoCommand(text);
  new ImagesCommand(*m_label, text, before, after, command);
  ItemStatesCommand::Change change{index, TakeSnapshot(Item(index)), {}};
  {
    // The item's settings after the change, from a copy of it.
    Label scratch;
    LabelItem& copy = InsertItem(scratch, change.Before, 0);
    SetPropText(&copy, "ValueFileName", name);
    change.After = TakeSnapshot(copy);
  }
  if (change.After != change.Before)
    new ItemStatesCommand(*m_label, text, {std::move(change)}, false, command);
  m_undo.push(command);
}

}  // namespace labelplu::designer
