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
  // Loads the template file as a print job loads it. TemplateError when it
  // does not load; the document is unchanged then.
  void Open(const std::string& fileName);
  // Writes the template with the label's writer (Windows-1251) to the
  // document's file / to fileName, which becomes the document's file.
  // Marks the undo stack clean. TemplateError when writing fails.
  void Save();
  void SaveAs(const std::string& fileName);
  const std::string& FileName() const { return m_fileName; }
  // True when the label differs from what was opened or last saved.
  bool IsModified() const;

  // ---- the label -----------------------------------------------------------
  // The label itself: read it, paint it, give it a view. Change it only
  // through the methods below (a change made directly cannot be undone).
  Label& DesignedLabel() { return *m_label; }
  const Label& DesignedLabel() const { return *m_label; }
  int32_t ItemCount() const;
  LabelItem& Item(int32_t index) const;
  ItemBox BoxOf(int32_t index) const;
  // Every published property of the item as the template writes it, in
  // the writer's order.
  std::vector<PropertySetting> SettingsOf(int32_t index) const;

  // ---- commands (each one undoable step) -----------------------------------
  // Adds an item of the registered class (name as templates write it,
  // "TextGraphic", "Shk", ...) on top of the others, placed in box
  // (snapped); returns its index. std::invalid_argument for an unknown
  // class.
  int32_t AddItem(std::string_view className, const ItemBox& box);
  // Deletes the items (any order, duplicates ignored).
  void DeleteItems(std::vector<int32_t> indices);
  // Moves the items by (dx, dy) mm; each box snaps as the item's setters
  // snap. Successive moves of the same items merge into one undo step
  // when mergeable is set (keyboard nudges, one mouse drag).
  void MoveItems(const std::vector<int32_t>& indices, double dxMm, double dyMm,
                 bool mergeable = false);
  // Gives the item a new box (resizing with the mouse or the panel).
  void SetBox(int32_t index, const ItemBox& box, bool mergeable = false);
  // Turns the items by 90° clockwise (RotationFixed r0 → r90 → r180 →
  // r270 → r0).
  void TurnItems(const std::vector<int32_t>& indices);
  // Sets a property of each item from its text form (PropText.h). Throws
  // PropertyError when the text does not apply to one of them; nothing
  // changes then and nothing is pushed.
  void SetProperty(const std::vector<int32_t>& indices, const std::string& path,
                   const std::string& text);
  // Several settings of one item as one step (a font chosen in a dialog).
  void SetProperties(int32_t index, const std::vector<PropertySetting>& settings);
  // Paint order: one place up (towards the top) / down; to the top /
  // bottom. Returns the new indices of the items, in the order given.
  std::vector<int32_t> RaiseItems(const std::vector<int32_t>& indices);
  std::vector<int32_t> LowerItems(const std::vector<int32_t>& indices);
  std::vector<int32_t> BringToFront(const std::vector<int32_t>& indices);
  std::vector<int32_t> SendToBack(const std::vector<int32_t>& indices);
  // The label's size in mm. std::invalid_argument outside
  // (0, kMaxLabelSideMm].
  void SetLabelSize(double widthMm, double heightMm);
  // Embeds the bitmap file in the label's image list under its file name
  // (replacing an embedded image of that name) and sets the picture item's
  // value to that name. std::runtime_error when it is not a readable
  // bitmap; nothing changes then.
  void EmbedPicture(int32_t index, const std::string& bitmapFile);

  // ---- clipboard -----------------------------------------------------------
  // The items as template text (a "Label" element holding their "Item"
  // elements and the embedded images they name).
  std::string CopyItems(const std::vector<int32_t>& indices) const;
  // Adds the items of such a text on top, moved by (dx, dy) mm, as one
  // step; returns their indices. TemplateError when the text is not one.
  std::vector<int32_t> Paste(std::string_view templateText, double dxMm, double dyMm);

  // ---- undo ----------------------------------------------------------------
  QUndoStack& UndoStack() { return m_undo; }

 signals:
  // After every change of the label: a command done, undone or redone, a
  // file opened, a new label.
  void Changed();
  // After Open, New, Save and SaveAs.
  void FileChanged();

 private:
  std::unique_ptr<Label> m_label;
  std::string m_fileName;
  QUndoStack m_undo;
};

}  // namespace labelplu::designer

#endif  // LABELPLU_DESIGNER_MODEL_LABELDOCUMENT_H
