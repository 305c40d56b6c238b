// labelplu designer: the editors of the property panel, one per EditorKind
// (PropertyRows.h) but the font, which PropertyPanel shows as a button.
//
// An editor shows a row's value (blank where the selected objects differ)
// and, when a person commits an edit, emits Committed with the new value in
// the text form a template stores ("12,5", "haCenter", "fsBold,fsItalic"):
// lines of text and numbers when Enter is pressed or the focus leaves,
// lists, check boxes, colours and the arrows of a number at once. Showing a
// value never emits.
//
// Threads: the GUI thread.
#ifndef LABELPLU_DESIGNER_PANELS_PROPERTYEDITORS_H
#define LABELPLU_DESIGNER_PANELS_PROPERTYEDITORS_H

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

#include "designer/panels/PropertyRows.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace labelplu::designer {

// Asks a person for a colour, starting from initial; nullopt when they
// cancel. The panel's default opens QColorDialog; tests inject an answer.
using ColourChooser = std::function<std::optional<QColor>(const QColor& initial, QWidget* parent)>;
// Asks a person for a picture file; empty when they cancel.
using PictureChooser = std::function<QString(QWidget* parent)>;

class PropertyEditor : public QWidget {
  Q_OBJECT

 public:
  explicit PropertyEditor(QWidget* parent = nullptr);
  // Shows the row's value: its common text, or blank when the objects
  // differ.
  virtual void ShowValue(const PropertyRow& row) = 0;
  // Marks the editor as holding a value the model refused, with message as
  // its tool tip; an empty message removes the mark.
  void MarkError(const QString& message);
  bool HasError() const { return m_hasError; }

 signals:
  // A person committed text (the template's text form).
  void Committed(const QString& text);
  // The editor itself refused what a person typed (a number out of range).
  void Refused(const QString& message);

 protected:
  // Emits Committed and removes an error mark.
  void Commit(const QString& text);
  // Marks the editor and emits Refused.
  void Refuse(const QString& message);

 private:
  bool m_hasError = false;
  QString m_toolTip;
};

// Creates the editor of row (a child of parent); null for the font and for
// headings, which have none.
PropertyEditor* CreatePropertyEditor(const PropertyRow& row, QWidget* parent);

// ---- the editors -----------------------------------------------------------

// Integers and reals: a line with up and down arrows (the panel shows the
// unit after it).
// Typed text is checked against the kind and the range before it is
// committed (a refusal marks the editor); the arrows step by 1 from the
// shown value. Reals show a decimal comma in Russian, a point in English.
class NumberEditor : public PropertyEditor {
  Q_OBJECT

 public:
  NumberEditor(const PropertyRow& row, QWidget* parent);
  void ShowValue(const PropertyRow& row) override;
  QLineEdit* Line() const;
  // Steps the shown value (as the arrows do) and commits it.
  void Step(int steps);

 private:
  void CommitTyped();
  std::optional<QString> Checked(const QString& typed);
  class Spin;
  Spin* m_spin = nullptr;
  PropertyKind m_kind;
  double m_min;
  double m_max;
  QString m_shown;
};

// Enumerations: a list of the values' captions.
class EnumEditor : public PropertyEditor {
  Q_OBJECT

 public:
  EnumEditor(const PropertyRow& row, QWidget* parent);
  void ShowValue(const PropertyRow& row) override;
  QComboBox* List() const { return m_list; }

 protected:
  QComboBox* m_list = nullptr;
};

// The data source: every source with its caption and key, and the data
// columns that bind to it (SetColumns).
class DataSourceEditor : public EnumEditor {
  Q_OBJECT

 public:
  DataSourceEditor(const PropertyRow& row, QWidget* parent);
  // The header names of the loaded data (empty: none loaded).
  void SetColumns(const QStringList& columns);
};

// Booleans: a check box (partly checked where the objects differ).
class BooleanEditor : public PropertyEditor {
  Q_OBJECT

 public:
  explicit BooleanEditor(QWidget* parent);
  void ShowValue(const PropertyRow& row) override;
  QCheckBox* Box() const { return m_box; }

 private:
  QCheckBox* m_box = nullptr;
};

// Sets: a check box per member. A member some objects have and others lack
// is partly checked; committing sets the members that are checked.
class SetEditor : public PropertyEditor {
  Q_OBJECT

 public:
  SetEditor(const PropertyRow& row, QWidget* parent);
  void ShowValue(const PropertyRow& row) override;
  // The box of member index (in the set type's order).
  QCheckBox* Member(int index) const { return m_members.at(index); }

 private:
  void CommitChecked();
  const EnumInfo* m_type = nullptr;
  QList<QCheckBox*> m_members;
};

// Strings: one line.
class LineEditor : public PropertyEditor {
  Q_OBJECT

 public:
  explicit LineEditor(QWidget* parent);
  void ShowValue(const PropertyRow& row) override;
  QLineEdit* Line() const { return m_line; }

 protected:
  QLineEdit* m_line = nullptr;
};

// A text item's Value: several lines; committed when the focus leaves or
// on Ctrl+Enter.
class TextEditor : public PropertyEditor {
  Q_OBJECT

 public:
  explicit TextEditor(QWidget* parent);
  void ShowValue(const PropertyRow& row) override;
  QPlainTextEdit* Text() const { return m_text; }
  // Commits the text when it was changed since it was shown.
  void CommitIfChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPlainTextEdit* m_text = nullptr;
};

// Colours (0x00BBGGRR as a decimal integer): a button showing the colour
// that asks the chooser for another one.
class ColourEditor : public PropertyEditor {
  Q_OBJECT

 public:
  explicit ColourEditor(QWidget* parent);
  void ShowValue(const PropertyRow& row) override;
  void SetChooser(ColourChooser chooser) { m_chooser = std::move(chooser); }
  QPushButton* Button() const { return m_button; }

 private:
  void Choose();
  QPushButton* m_button = nullptr;
  ColourChooser m_chooser;
  QColor m_colour;
};

// The picture's name: a line for an embedded image's or a file's name and a
// button that asks the chooser for a bitmap file (PictureFileChosen).
class PictureEditor : public LineEditor {
  Q_OBJECT

 public:
  explicit PictureEditor(QWidget* parent);
  void SetChooser(PictureChooser chooser) { m_chooser = std::move(chooser); }
  QPushButton* Button() const { return m_button; }

 signals:
  void PictureFileChosen(const QString& path);

 private:
  QPushButton* m_button = nullptr;
  PictureChooser m_chooser;
};

}  // namespace labelplu::designer

#endif  // LABELPLU_DESIGNER_PANELS_PROPERTYEDITORS_H
