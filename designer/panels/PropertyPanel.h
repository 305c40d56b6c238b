// labelplu designer: the property panel, which shows the published
// properties of the selected items (PropertyRows.h) and asks for changes.
//
// The panel never changes the label. It reads it, and when a person commits
// an edit it emits a signal that the main window turns into an undoable
// command of the document:
//
//   PropertyEdited(path, text)   one property of every selected item
//                                (LabelDocument::SetProperty), at once for
//                                lists, check boxes, colours and the arrows
//                                of a number; on Enter or leaving the field
//                                for typed text. Every commit is one signal:
//                                merging successive steps is the model's.
//   PropertiesEdited(settings)   several properties of every selected item
//                                as one step (a font chosen in the dialog)
//   LabelSizeEdited(w, h)        the label's size in mm, nothing selected
//   PictureChosen(path)          a bitmap file for the selected picture
//                                (LabelDocument::EmbedPicture)
//
// When the model refuses a value (PropertyError) the window calls
// ShowEditError, which marks the editor and shows the message. A number
// that is not one, or is outside its property's range, is refused the same
// way by its editor and never emitted. After undo
// and redo it calls Refresh, which reads the values again and keeps the
// editors (and so the one a person is in) when the rows stay the same.
//
//   PropertyPanel panel;
//   panel.SetLabel(&document.DesignedLabel());
//   panel.SetSelection({2, 5});
//   connect(&panel, &PropertyPanel::PropertyEdited, ...);
//
// Threads: the GUI thread.
#ifndef LABELPLU_DESIGNER_PANELS_PROPERTYPANEL_H
#define LABELPLU_DESIGNER_PANELS_PROPERTYPANEL_H

#include <QFont>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "designer/panels/PropertyEditors.h"
#include "designer/panels/PropertyRows.h"

class QGridLayout;
class QLabel;
class QPushButton;

namespace labelplu {
class Label;
}

namespace labelplu::designer {

// Asks a person for a font, starting from initial; nullopt when they
// cancel. The panel's default opens QFontDialog; tests inject an answer.
using FontChooser = std::function<std::optional<QFont>(const QFont& initial, QWidget* parent)>;

// Settings as (path, text) pairs, as PropertySetting of the document holds
// them.
using PropertySettings = QList<QPair<QString, QString>>;

class PropertyPanel : public QWidget {
  Q_OBJECT

 public:
  explicit PropertyPanel(QWidget* parent = nullptr);
  ~PropertyPanel() override;

  // The label the panel shows (not owned: it must outlive the panel or be
  // replaced before it goes; null shows nothing). Clears the selection.
  void SetLabel(const Label* label);
  // The selected items by index in the label (empty: the label itself).
  // Indices the label does not have are ignored. Editors stay when the new
  // selection has the same rows (as Refresh); error marks go when the
  // selection changes.
  void SetSelection(std::vector<int32_t> indices);
  const std::vector<int32_t>& Selection() const { return m_selection; }
  // Reads the values again (after undo, redo or a change made elsewhere).
  // Keeps every editor when the rows are the same as before; rebuilds them
  // when they are not (items deleted, their classes changed).
  void Refresh();
  // The header names of the loaded data (empty: none): the data-source
  // list shows which column binds to each source.
  void SetDataColumns(const QStringList& headers);

  // Replace the dialogs the panel opens (tests answer without a person).
  void SetFontChooser(FontChooser chooser);
  void SetColourChooser(ColourChooser chooser);
  void SetPictureChooser(PictureChooser chooser);

  // The rows shown, in order.
  const std::vector<PropertyRow>& Rows() const { return m_rows; }
  // The editor of the row at path (null for none, and for the font, whose
  // editor is FontButton).
  PropertyEditor* EditorFor(const QString& path) const;
  // The button of the font heading at path ("Font"); null for none.
  QPushButton* FontButton(const QString& path) const;
  // The caption shown for the row at path; empty for none.
  QString CaptionFor(const QString& path) const;
  // The message of the last refused edit (empty: none).
  QString ErrorText() const;

 public slots:
  // Marks the editor of path as holding a refused value and shows message.
  void ShowEditError(const QString& path, const QString& message);

 signals:
  void PropertyEdited(const QString& path, const QString& text);
  void PropertiesEdited(const PropertySettings& settings);
  void LabelSizeEdited(double widthMm, double heightMm);
  void PictureChosen(const QString& path);

 private:
  struct Shown;
  std::vector<PropertyRow> ReadRows() const;
  // True when no selected index names an item: the label's rows show.
  bool ShowsLabelItself() const;
  QString TitleText() const;
  void Rebuild();
  void ShowValues();
  void AddRow(const PropertyRow& row, int line);
  void OnCommitted(const QString& path, const QString& text);
  void ChooseFont(const QString& path);
  QFont FontOf(const QString& path) const;
  QString FontText(const QString& path) const;

  const Label* m_label = nullptr;
  std::vector<int32_t> m_selection;
  std::vector<PropertyRow> m_rows;
  std::vector<Shown> m_shown;
  QStringList m_columns;
  FontChooser m_fontChooser;
  ColourChooser m_colourChooser;
  PictureChooser m_pictureChooser;
  QLabel* m_title = nullptr;
  QWidget* m_body = nullptr;
  QGridLayout* m_grid = nullptr;
  QLabel* m_error = nullptr;
  bool m_rebuilding = false;
};

}  // namespace labelplu::designer

#endif  // LABELPLU_DESIGNER_PANELS_PROPERTYPANEL_H
