// labelplu designer: the undoable commands of a label document.
//
// Each command holds what it needs to go both ways as template text
// (ItemSnapshot.h) or plain numbers, never pointers to items, so that it
// stays valid however the items are rebuilt in between. A command is
// pushed after the document has checked and computed the change; its first
// redo() brings the label to the state it holds (usually the state the
// label is in already).
//
// Threads: the label's thread.
#ifndef LABELPLU_DESIGNER_MODEL_DOCUMENTCOMMANDS_H
#define LABELPLU_DESIGNER_MODEL_DOCUMENTCOMMANDS_H

#include <QUndoCommand>

#include <cstdint>
#include <vector>

#include "designer/model/ItemSnapshot.h"

namespace labelplu::designer {

// Items that change their settings in place (move, resize, turn, property).
class ItemStatesCommand : public QUndoCommand {
 public:
  struct Change {
    int32_t Index = 0;
    ItemSnapshot Before;
    ItemSnapshot After;
  };
  // Merges with the next such command of the same items when mergeable
  // (one undo step for a drag or a series of nudges) until Seal.
  ItemStatesCommand(Label& label, const QString& text, std::vector<Change> changes, bool mergeable,
                    QUndoCommand* parent = nullptr);
  void undo() override;
  void redo() override;
  int id() const override;
  bool mergeWith(const QUndoCommand* other) override;
  void Seal() { m_sealed = true; }

 private:
  Label& m_label;
  std::vector<Change> m_changes;
  bool m_mergeable;
  bool m_sealed = false;
};

// Items put into the label at their indices (adding, pasting) or taken out
// (deleting). Entries are in ascending order of index: the index each item
// has while it is in the label.
class ItemListCommand : public QUndoCommand {
 public:
  struct Entry {
    int32_t Index = 0;
    ItemSnapshot Item;
  };
  ItemListCommand(Label& label, const QString& text, bool insert, std::vector<Entry> entries,
                  QUndoCommand* parent = nullptr);
  void undo() override;
  void redo() override;

 private:
  void Insert();
  void Remove();

  Label& m_label;
  bool m_insert;
  std::vector<Entry> m_entries;
};

// A new painting order: order[i] is the index before the command of the
// item at index i after it.
class ReorderCommand : public QUndoCommand {
 public:
  ReorderCommand(Label& label, const QString& text, std::vector<int32_t> order,
                 QUndoCommand* parent = nullptr);
  void undo() override;
  void redo() override;

 private:
  Label& m_label;
  std::vector<int32_t> m_order;
  std::vector<int32_t> m_inverse;
};

// The label's size.
class LabelSizeCommand : public QUndoCommand {
 public:
  LabelSizeCommand(Label& label, const QString& text, double oldWidthMm, double oldHeightMm,
                   double widthMm, double heightMm, QUndoCommand* parent = nullptr);
  void undo() override;
  void redo() override;

 private:
  void Apply(double widthMm, double heightMm);

  Label& m_label;
  double m_oldWidth;
  double m_oldHeight;
  double m_width;
  double m_height;
};

// The label's embedded images.
class ImagesCommand : public QUndoCommand {
 public:
  ImagesCommand(Label& label, const QString& text, ImageList before, ImageList after,
                QUndoCommand* parent = nullptr);
  void undo() override;
  void redo() override;

 private:
  void Apply(const ImageList& images);

  Label& m_label;
  ImageList m_before;
  ImageList m_after;
};

// The new order of n items when the selected ones move (order[i] is the old
// index of the item at new index i).
enum class OrderStep : uint8_t { Raise, Lower, ToFront, ToBack };
std::vector<int32_t> ReorderedItems(int32_t count, const std::vector<int32_t>& selected,
                                    OrderStep step);

}  // namespace labelplu::designer

#endif  // LABELPLU_DESIGNER_MODEL_DOCUMENTCOMMANDS_H
