// labelplu designer: the undoable commands of a label document.
#include "designer/model/DocumentCommands.h"

#include <algorithm>
#include <numeric>

#include "label/Label.h"
#include "label/LabelItem.h"

namespace labelplu::designer {

namespace {

constexpr int kItemStatesId = 1;

// Brings the label's items into order (order[i]: the current index of the
// item that goes to index i).
void ApplyOrder(Label& label, const std::vector<int32_t>& order) {
  std::vector<int32_t> current(order.size());
  std::iota(current.begin(), current.end(), 0);
  for (size_t i = 0; i < order.size(); ++i) {
    if (current[i] == order[i]) continue;
    const auto at =
        std::find(current.begin() + static_cast<std::ptrdiff_t>(i), current.end(), order[i]);
    label.MoveItem(static_cast<int32_t>(at - current.begin()), static_cast<int32_t>(i));
    std::rotate(current.begin() + static_cast<std::ptrdiff_t>(i), at, at + 1);
  }
}

}  // namespace

// ---- ItemStatesCommand --------------------------------------------------------

ItemStatesCommand::ItemStatesCommand(Label& label, const QString& text, std::vector<Change> changes,
                                     bool mergeable, QUndoCommand* parent)
    : QUndoCommand(text, parent),
      m_label(label),
      m_changes(std::move(changes)),
      m_mergeable(mergeable) {}

void ItemStatesCommand::undo() {
  UpdateBlock block(m_label);
  for (size_t i = m_changes.size(); i-- > 0;) {
    const Change& c = m_changes[i];
    RestoreItem(m_label, c.Index, c.Before);
  }
}

void ItemStatesCommand::redo() {
  UpdateBlock block(m_label);
  for (const Change& c : m_changes) RestoreItem(m_label, c.Index, c.After);
}

int ItemStatesCommand::id() const {
  return m_mergeable ? kItemStatesId : -1;
}

bool ItemStatesCommand::mergeWith(const QUndoCommand* other) {
  const auto* next = dynamic_cast<const ItemStatesCommand*>(other);
  if (m_sealed || next == nullptr || !next->m_mergeable ||
      next->m_changes.size() != m_changes.size())
    return false;
  for (size_t i = 0; i < m_changes.size(); ++i)
    if (next->m_changes[i].Index != m_changes[i].Index) return false;
  bool back = true;
  for (size_t i = 0; i < m_changes.size(); ++i) {
    m_changes[i].After = next->m_changes[i].After;
    back = back && m_changes[i].After == m_changes[i].Before;
  }
  // A drag that ends where it started leaves no step behind.
  setObsolete(back);
  return true;
}

// ---- ItemListCommand ------------------------------------------------------------

ItemListCommand::ItemListCommand(Label& label, const QString& text, bool insert,
                                 std::vector<Entry> entries, QUndoCommand* parent)
    : QUndoCommand(text, parent), m_label(label), m_insert(insert), m_entries(std::move(entries)) {}

void ItemListCommand::undo() {
  m_insert ? Remove() : Insert();
}
void ItemListCommand::redo() {
  m_insert ? Insert() : Remove();
}

void ItemListCommand::Insert() {
  UpdateBlock block(m_label);
  for (const Entry& e : m_entries) InsertItem(m_label, e.Item, e.Index);
}

void ItemListCommand::Remove() {
  UpdateBlock block(m_label);
  for (size_t i = m_entries.size(); i-- > 0;) m_label.DeleteItem(&m_label.Item(m_entries[i].Index));
}

// ---- ReorderCommand -----------------------------------------------------------------

ReorderCommand::ReorderCommand(Label& label, const QString& text, std::vector<int32_t> order,
                               QUndoCommand* parent)
    : QUndoCommand(text, parent), m_label(label), m_order(std::move(order)) {
  m_inverse.resize(m_order.size());
  for (size_t i = 0; i < m_order.size(); ++i)
    m_inverse[static_cast<size_t>(m_order[i])] = static_cast<int32_t>(i);
}

void ReorderCommand::undo() {
  UpdateBlock block(m_label);
  ApplyOrder(m_label, m_inverse);
}

void ReorderCommand::redo() {
  UpdateBlock block(m_label);
  ApplyOrder(m_label, m_order);
}

std::vector<int32_t> ReorderedItems(int32_t count, const std::vector<int32_t>& selected,
                                    OrderStep step) {
  std::vector<bool> chosen(static_cast<size_t>(count), false);
  for (const int32_t i : selected) chosen.at(static_cast<size_t>(i)) = true;
  std::vector<int32_t> order(static_cast<size_t>(count));
  std::iota(order.begin(), order.end(), 0);
  const auto isChosen = [&](int32_t i) { return chosen[static_cast<size_t>(i)]; };
  switch (step) {
    case OrderStep::Raise:
      // From the top down, so that a block of chosen items moves as one.
      for (size_t i = order.size(); i-- > 1;)
        if (isChosen(order[i - 1]) && !isChosen(order[i])) std::swap(order[i - 1], order[i]);
      break;
    case OrderStep::Lower:
      for (size_t i = 1; i < order.size(); ++i)
        if (isChosen(order[i]) && !isChosen(order[i - 1])) std::swap(order[i - 1], order[i]);
      break;
    case OrderStep::ToFront:
      std::stable_partition(order.begin(), order.end(), [&](int32_t i) { return !isChosen(i); });
      break;
    case OrderStep::ToBack:
      std::stable_partition(order.begin(), order.end(), isChosen);
      break;
  }
  return order;
}

// ---- LabelSizeCommand -----------------------------------------------------------------

LabelSizeCommand::LabelSizeCommand(Label& label, const QString& text, double oldWidthMm,
                                   double oldHeightMm, double widthMm, double heightMm,
                                   QUndoCommand* parent)
    : QUndoCommand(text, parent),
      m_label(label),
      m_oldWidth(oldWidthMm),
      m_oldHeight(oldHeightMm),
      m_width(widthMm),
      m_height(heightMm) {}

void LabelSizeCommand::undo() {
  Apply(m_oldWidth, m_oldHeight);
}
void LabelSizeCommand::redo() {
  Apply(m_width, m_height);
}

void LabelSizeCommand::Apply(double widthMm, double heightMm) {
  UpdateBlock block(m_label);
  m_label.SetWidth(widthMm);
  m_label.SetHeight(heightMm);
}

// ---- ImagesCommand ----------------------------------------------------------------------

ImagesCommand::ImagesCommand(Label& label, const QString& text, ImageList before, ImageList after,
                             QUndoCommand* parent)
    : QUndoCommand(text, parent),
      m_label(label),
      m_before(std::move(before)),
      m_after(std::move(after)) {}

void ImagesCommand::undo() {
  Apply(m_before);
}
void ImagesCommand::redo() {
  Apply(m_after);
}

void ImagesCommand::Apply(const ImageList& images) {
  UpdateBlock block(m_label);
  RestoreImages(m_label, images);
}

}  // namespace labelplu::designer
