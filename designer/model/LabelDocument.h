// labelplu designer: the label being designed, and every change to it as
// an undoable command.
//
// A document owns one Label, the very object the driver prints, so what
// the designer shows and saves is what prints. Every change goes through
// the methods below; each pushes one command on the document's undo stack
// (QUndoStack), and undoing it puts back the exact property texts the
// template writer writes, so that a template saved after undoing every
// edit equals the original byte for byte.
//
//   LabelDocument doc;
//   doc.Open("price.lb3");
//   const int32_t n = doc.AddItem("Shk", ItemBox{2, 10, 30, 12});
//   doc.SetProperty({n}, "BarCodeType", "bcCode128");
//   doc.MoveItems({n}, 1.0, 0.0);
//   doc.UndoStack().undo();
//   doc.Save();
//
// Items are named by their index in the label's item list (the painting
// order: later items paint over earlier ones). Commands keep indices, so
// an index is valid for the state the document is in when it is used.
// Undo and redo may build an item object anew (a deleted item comes back
// as a new object; an item whose settings cannot be put back one by one is
// rebuilt): keep indices, never LabelItem references or pointers, across a
// Changed signal.
//
// The document never sets the label's view, mode or hooks: whoever shows
// the label does (the canvas sets design mode and its view), and they stay
// through Open and New.
//
// Lengths are millimetres relative to the label's top-left corner. Item
// boxes snap to the label's 1 mm grid as loading a template does (the
// grid is not stored in a template, so any other step would move items
// when the file is opened again).
//
// Threads: the GUI thread (QUndoStack and the label belong to it).
#ifndef LABELPLU_DESIGNER_MODEL_LABELDOCUMENT_H
#define LABELPLU_DESIGNER_MODEL_LABELDOCUMENT_H

#include <QObject>
#include <QUndoStack>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "label/TemplateFile.h"

namespace labelplu {
class Label;
class LabelItem;
}  // namespace labelplu

namespace labelplu::designer {

// An item's box in millimetres.
struct ItemBox {
  double Left = 0;
  double Top = 0;
  double Width = 10;
  double Height = 10;
  friend bool operator==(const ItemBox&, const ItemBox&) = default;
};

// One property setting as a template writes it: a path ("Left",
// "Font.Size") and its text form ("12,5", "haCenter").
struct PropertySetting {
  std::string Path;
  std::string Text;
  friend bool operator==(const PropertySetting&, const PropertySetting&) = default;
};

// A part of the opened file that the label model did not take in, and that
// a save therefore leaves out of the file.
struct OpenLoss {
  int32_t Line = 0;        // the line in the file; 0 when unknown
  int32_t ItemNumber = 0;  // the "Item" element, counted from 1
  // True for an item of a class no registered class takes (Name is the
  // class name then); false for one setting of an item.
  bool WholeItem = false;
  SkippedSetting Why = SkippedSetting::Incomplete;  // for a setting
  std::string Name;                                 // the class or property name as written
  std::string Value;                                // the value as written (settings)
  std::string Detail;                               // why the value does not convert (BadValue)
  friend bool operator==(const OpenLoss&, const OpenLoss&) = default;
};

class LabelDocument : public QObject {
  Q_OBJECT

 public:
  // A new, empty 58 × 40 mm label with no file name.
  LabelDocument();
  ~LabelDocument() override;

  // ---- files (not undoable; each clears the undo stack) ------------------
  // An empty label of width × height mm, no file name, unmodified.
  // std::invalid_argument for sides outside (0, kMaxLabelSideMm].
  void New(double widthMm, double heightMm);
  // Loads the template file as a print job loads it (UTF-8 by byte-order
  // mark or declaration, Windows-1251 otherwise; settings that do not
  // apply are skipped and listed in LossesOnOpen). The label object stays
  // the same (its view, mode and hooks with it). TemplateError when the
  // file does not exist or does not load; the document is unchanged then.
  void Open(const std::string& fileName);
  // Writes the template with the label's writer (Windows-1251) to the
  // document's file / to fileName, which becomes the document's file. The
  // text goes to a file beside it first and replaces the old file only when
  // written whole. Marks the undo stack clean and empties LossesOnOpen.
  // TemplateError when writing fails: the document stays modified, its
  // file name and the old file unchanged. Save without a file name:
  // std::logic_error (use SaveAs).
  void Save();
  void SaveAs(const std::string& fileName);
  const std::string& FileName() const { return m_fileName; }
  // True when the label differs from what was opened or last saved: the
  // undo stack is not at its clean index (undoing back to the saved state
  // is unmodified again).
  bool IsModified() const;
  // What the last Open skipped: items of unknown classes and settings that
  // name no property or whose value does not apply, in file order. None of
  // it is in the label, so saving over the file drops it: ask before the
  // first save over such a file. Emptied by New, Open and a successful save.
  const std::vector<OpenLoss>& LossesOnOpen() const { return m_losses; }

  // ---- the label -----------------------------------------------------------
  // The label itself: read it, paint it, give it a view. Change it only
  // through the methods below (a change made directly cannot be undone).
  Label& DesignedLabel() { return *m_label; }
  const Label& DesignedLabel() const { return *m_label; }
  int32_t ItemCount() const;
  // 0 <= index < ItemCount(); std::out_of_range otherwise (BoxOf and
  // SettingsOf too).
  LabelItem& Item(int32_t index) const;
  // The item's index, -1 when the label holds no such item.
  int32_t IndexOf(const LabelItem* item) const;
  ItemBox BoxOf(int32_t index) const;
  // Every published property of the item as the template writes it, in
  // the writer's order.
  std::vector<PropertySetting> SettingsOf(int32_t index) const;

  // ---- commands (each one undoable step) -----------------------------------
  // Every command checks its arguments before it changes anything: an
  // index outside 0..ItemCount()-1 throws std::out_of_range, and nothing
  // changes then. A command that would change nothing (a move that snaps
  // back to where the items are, a property set to the text it has) pushes
  // nothing.
  //
  // Adds an item of the registered class (name as templates write it,
  // "TextGraphic", "Shk", ...) on top of the others, placed in box
  // (snapped), with the class's defaults otherwise; returns its index.
  // std::invalid_argument for an unknown class, std::length_error when the
  // label already holds kMaxTemplateItems items.
  int32_t AddItem(std::string_view className, const ItemBox& box);
  // Deletes the items (any order, duplicates ignored).
  void DeleteItems(const std::vector<int32_t>& indices);
  // Moves the items by (dx, dy) mm; each box snaps as the item's setters
  // snap, so a step below half a millimetre moves nothing: a mouse drag
  // passes the offset still to be applied since its start, not the mouse's
  // small steps. std::invalid_argument for a step that is not finite or
  // takes a box beyond ±kLengthLimitMm. Successive moves and box changes
  // of the same items merge into one undo step when mergeable is set
  // (keyboard nudges, one mouse drag), until EndMergeSeries.
  void MoveItems(const std::vector<int32_t>& indices, double dxMm, double dyMm,
                 bool mergeable = false);
  // Gives the item a new box (resizing with the mouse or the panel); the
  // sides are set in the order Left, Top, Width, Height through the item's
  // setters (a line keeps its 2 mm box, centred on the height given).
  // std::invalid_argument as MoveItems.
  void SetBox(int32_t index, const ItemBox& box, bool mergeable = false);
  // Ends a series of mergeable moves: the next one starts a new undo step
  // (call it when a drag ends, or a series of key presses).
  void EndMergeSeries();
  // Turns the items by 90° clockwise (RotationFixed r0 → r90 → r180 →
  // r270 → r0). Items of classes that do not turn (a rectangle publishes no
  // RotationFixed) stay as they are.
  void TurnItems(const std::vector<int32_t>& indices);
  // Sets a property of each item from its text form (PropText.h; the empty
  // text clears a set such as "Font.Style"). Throws PropertyError when the
  // text does not apply to one of them or one publishes no such property;
  // nothing changes then and nothing is pushed.
  void SetProperty(const std::vector<int32_t>& indices, const std::string& path,
                   const std::string& text);
  // Several settings of one item as one step (a font chosen in a dialog),
  // applied in the order given; PropertyError as SetProperty.
  void SetProperties(int32_t index, const std::vector<PropertySetting>& settings);
  // Paint order: one place up (towards the top) / down; to the top /
  // bottom; the items keep their order among themselves. Returns the new
  // indices of the items, in the order given.
  std::vector<int32_t> RaiseItems(const std::vector<int32_t>& indices);
  std::vector<int32_t> LowerItems(const std::vector<int32_t>& indices);
  std::vector<int32_t> BringToFront(const std::vector<int32_t>& indices);
  std::vector<int32_t> SendToBack(const std::vector<int32_t>& indices);
  // The label's size in mm. std::invalid_argument outside
  // (0, kMaxLabelSideMm].
  void SetLabelSize(double widthMm, double heightMm);
  // Embeds the bitmap file in the label's image list under its file name
  // (replacing, in its place, an embedded image of that name in any letter
  // case) and sets the picture item's value to that name, as one step.
  // std::invalid_argument when the item is not a picture (publishes no
  // "ValueFileName"); std::runtime_error when the file is not a readable
  // bitmap or the label's images would exceed kMaxBitmapPixels in all;
  // nothing changes then.
  void EmbedPicture(int32_t index, const std::string& bitmapFile);

  // ---- clipboard -----------------------------------------------------------
  // The items as template text, UTF-8 (a "Label" element of the label's
  // size holding their "Item" elements in painting order and the embedded
  // images they name).
  std::string CopyItems(const std::vector<int32_t>& indices) const;
  // Adds the items of such a text (or of any template text, a whole file a
  // user copied included) on top, moved by (dx, dy) mm, as one step;
  // returns their indices. Embedded images whose names the label lacks come
  // along; for a name it has, the label keeps its own image. Items of
  // unknown classes and settings that do not apply are skipped, as loading
  // skips them. TemplateError when the text is not a template, or the
  // items or images would exceed a template's limits; std::invalid_argument
  // when the offset takes a box beyond ±kLengthLimitMm; nothing changes
  // then. An empty result (a template without items) pushes nothing.
  std::vector<int32_t> Paste(std::string_view templateText, double dxMm, double dyMm);

  // ---- undo ----------------------------------------------------------------
  // The document's commands: undo, redo, clean state, texts for menus
  // (QUndoStack::createUndoAction). Push nothing onto it from outside.
  QUndoStack& UndoStack() { return m_undo; }
  const QUndoStack& UndoStack() const { return m_undo; }

 signals:
  // After every change of the label: a command done, undone, redone or
  // merged, a file opened, a new label. Indices held before it may name
  // other items after it.
  void Changed();
  // After Open, New, Save and SaveAs.
  void FileChanged();

 private:
  std::unique_ptr<Label> m_label;
  std::string m_fileName;
  std::vector<OpenLoss> m_losses;
  QUndoStack m_undo;
};

}  // namespace labelplu::designer

#endif  // LABELPLU_DESIGNER_MODEL_LABELDOCUMENT_H
