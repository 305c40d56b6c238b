#include "designer/panels/PropertyEditors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <string>

#include "base/TextUtils.h"
#include "designer/DesignerText.h"
#include "designer/panels/PropertyCaptions.h"
#include "label/DataSources.h"
#include "label/ItemFont.h"
#include "label/PropText.h"

namespace labelplu::designer {

namespace {

QString FromStd(const std::string& text) {
  return QString::fromStdString(text);
}

QString FromView(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QHBoxLayout* RowLayout(QWidget* owner) {
  auto* layout = new QHBoxLayout(owner);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  return layout;
}

// A list that a wheel turned over it while scrolling the panel leaves
// alone: only the list a person is in takes the wheel.
class PanelComboBox : public QComboBox {
 public:
  explicit PanelComboBox(QWidget* parent) : QComboBox(parent) { setFocusPolicy(Qt::StrongFocus); }

 protected:
  void wheelEvent(QWheelEvent* event) override {
    if (hasFocus())
      QComboBox::wheelEvent(event);
    else
      event->ignore();
  }
};

// The placeholder of a blank editor: the selected objects differ.
QString DiffersText() {
  return Tr("(differs)", "(разные)");
}

}  // namespace

// ---- PropertyEditor ----------------------------------------------------------

PropertyEditor::PropertyEditor(QWidget* parent) : QWidget(parent) {}

void PropertyEditor::MarkError(const QString& message) {
  if (message.isEmpty() && !m_hasError) return;
  if (!m_hasError) m_toolTip = toolTip();
  m_hasError = !message.isEmpty();
  setProperty("propertyError", m_hasError);
  setStyleSheet(m_hasError ? QStringLiteral("QLineEdit, QPlainTextEdit, QComboBox, "
                                            "QAbstractSpinBox { border: 1px solid #d00000; }")
                           : QString());
  setToolTip(m_hasError ? message : m_toolTip);
}

void PropertyEditor::Refuse(const QString& message) {
  MarkError(message);
  emit Refused(message);
}

void PropertyEditor::Commit(const QString& text) {
  if (m_hasError) MarkError({});
  emit Committed(text);
}

// ---- EnumEditor --------------------------------------------------------------

EnumEditor::EnumEditor(const PropertyRow& row, QWidget* parent)
    : PropertyEditor(parent), m_list(new PanelComboBox(this)) {
  RowLayout(this)->addWidget(m_list);
  // Long captions (a data source with its columns) must not widen the panel.
  m_list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  m_list->setMinimumContentsLength(10);
  if (row.Type != nullptr)
    for (const std::string_view name : row.Type->Names)
      m_list->addItem(NameCaption(name), FromView(name));
  connect(m_list, &QComboBox::activated, this,
          [this](int index) { Commit(m_list->itemData(index).toString()); });
}

void EnumEditor::ShowValue(const PropertyRow& row) {
  const QSignalBlocker block(m_list);
  const std::optional<std::string> text = row.CommonText();
  int index = -1;
  if (text)
    for (int i = 0; i < m_list->count(); ++i)
      if (SameTextAscii(m_list->itemData(i).toString().toStdString(), *text)) index = i;
  m_list->setCurrentIndex(index);
  m_list->setPlaceholderText(text ? QString() : DiffersText());
}

// ---- DataSourceEditor ----------------------------------------------------------

DataSourceEditor::DataSourceEditor(const PropertyRow& row, QWidget* parent)
    : EnumEditor(row, parent) {
  m_list->setToolTip(
      Tr("A data column fills the item when its header is the source's Russian "
         "caption or its key, in any letter case.",
         "Столбец данных заполняет элемент, когда его заголовок совпадает с "
         "названием источника или его ключом (регистр не важен)."));
  SetColumns({});
}

void DataSourceEditor::SetColumns(const QStringList& columns) {
  for (int i = 0; i < m_list->count(); ++i) {
    const std::string key = m_list->itemData(i).toString().toStdString();
    QString text = NameCaption(key);
    if (i > 0) text += QStringLiteral(" (%1)").arg(FromStd(key));
    // The binding rule of a print job (Label::FillValue).
    QStringList bound;
    for (const QString& column : columns) {
      const std::string name = column.toStdString();
      const std::string_view columnKey = FindKeyByCaption(name).value_or(std::string_view(name));
      if (i > 0 && SameText(columnKey, key)) bound.push_back(column);
    }
    if (!bound.isEmpty()) text += QStringLiteral(" ← ") + bound.join(QStringLiteral(", "));
    m_list->setItemText(i, text);
  }
}

// ---- BooleanEditor -------------------------------------------------------------

BooleanEditor::BooleanEditor(QWidget* parent) : PropertyEditor(parent), m_box(new QCheckBox(this)) {
  RowLayout(this)->addWidget(m_box);
  connect(m_box, &QCheckBox::clicked, this, [this](bool checked) {
    m_box->setTristate(false);
    Commit(checked ? QStringLiteral("True") : QStringLiteral("False"));
  });
}

void BooleanEditor::ShowValue(const PropertyRow& row) {
  const QSignalBlocker block(m_box);
  const std::optional<std::string> text = row.CommonText();
  m_box->setTristate(!text);
  m_box->setCheckState(!text                          ? Qt::PartiallyChecked
                       : SameTextAscii(*text, "True") ? Qt::Checked
                                                      : Qt::Unchecked);
}

// ---- SetEditor -----------------------------------------------------------------

SetEditor::SetEditor(const PropertyRow& row, QWidget* parent)
    : PropertyEditor(parent), m_type(row.Type) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (m_type == nullptr) return;
  for (const std::string_view name : m_type->Names) {
    auto* box = new QCheckBox(NameCaption(name), this);
    layout->addWidget(box);
    m_members.push_back(box);
    connect(box, &QCheckBox::clicked, this, [this, box] {
      // A partly checked member becomes checked, and stays two-state.
      if (box->checkState() == Qt::PartiallyChecked) box->setCheckState(Qt::Checked);
      box->setTristate(false);
      CommitChecked();
    });
  }
}

void SetEditor::ShowValue(const PropertyRow& row) {
  for (int i = 0; i < m_members.size(); ++i) {
    int having = 0;
    for (const std::string& text : row.Texts) {
      const std::string name = FormatSetText(*m_type, int64_t{1} << i);
      // The text form lists member names separated by commas.
      for (size_t start = 0; start <= text.size();) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        if (SameTextAscii(std::string_view(text).substr(start, end - start), name)) {
          ++having;
          break;
        }
        start = end + 1;
      }
    }
    QCheckBox* box = m_members[i];
    const QSignalBlocker block(box);
    const bool partly = having > 0 && having < static_cast<int>(row.Texts.size());
    box->setTristate(partly);
    box->setCheckState(partly ? Qt::PartiallyChecked : having > 0 ? Qt::Checked : Qt::Unchecked);
  }
}

void SetEditor::CommitChecked() {
  int64_t mask = 0;
  for (int i = 0; i < m_members.size(); ++i)
    if (m_members[i]->checkState() == Qt::Checked) mask |= int64_t{1} << i;
  Commit(FromStd(FormatSetText(*m_type, mask)));
}

// ---- LineEditor ----------------------------------------------------------------

LineEditor::LineEditor(QWidget* parent) : PropertyEditor(parent), m_line(new QLineEdit(this)) {
  RowLayout(this)->addWidget(m_line);
  connect(m_line, &QLineEdit::editingFinished, this, [this] {
    if (!m_line->isModified()) return;
    m_line->setModified(false);
    Commit(m_line->text());
  });
}

void LineEditor::ShowValue(const PropertyRow& row) {
  const std::optional<std::string> text = row.CommonText();
  m_line->setText(text ? FromStd(*text) : QString());
  m_line->setPlaceholderText(text ? QString() : DiffersText());
  m_line->setModified(false);
}

// ---- TextEditor ----------------------------------------------------------------

TextEditor::TextEditor(QWidget* parent) : PropertyEditor(parent), m_text(new QPlainTextEdit(this)) {
  RowLayout(this)->addWidget(m_text);
  m_text->setTabChangesFocus(true);
  m_text->setFixedHeight(m_text->fontMetrics().lineSpacing() * 4 + 12);
  m_text->installEventFilter(this);
  m_text->setToolTip(Tr("Ctrl+Enter or leaving the field applies the text.",
                        "Текст применяется по Ctrl+Enter или при выходе из поля."));
}

void TextEditor::ShowValue(const PropertyRow& row) {
  const std::optional<std::string> text = row.CommonText();
  const QString shown = text ? FromStd(*text) : QString();
  if (m_text->toPlainText() != shown) m_text->setPlainText(shown);
  m_text->setPlaceholderText(text ? QString() : DiffersText());
  m_text->document()->setModified(false);
}

void TextEditor::CommitIfChanged() {
  if (!m_text->document()->isModified()) return;
  m_text->document()->setModified(false);
  Commit(m_text->toPlainText());
}

bool TextEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_text) {
    if (event->type() == QEvent::FocusOut) CommitIfChanged();
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
          (key->modifiers() & Qt::ControlModifier) != 0) {
        CommitIfChanged();
        return true;
      }
    }
  }
  return PropertyEditor::eventFilter(watched, event);
}

// ---- ColourEditor ----------------------------------------------------------------

ColourEditor::ColourEditor(QWidget* parent)
    : PropertyEditor(parent), m_button(new QPushButton(this)) {
  RowLayout(this)->addWidget(m_button);
  m_button->setToolTip(Tr("Choose a colour", "Выбрать цвет"));
  connect(m_button, &QPushButton::clicked, this, &ColourEditor::Choose);
}

void ColourEditor::ShowValue(const PropertyRow& row) {
  const std::optional<std::string> text = row.CommonText();
  int64_t value = 0;
  if (!text || !ParseIntegerText(*text, value)) {
    m_colour = QColor();
    m_button->setIcon({});
    m_button->setText(text ? FromStd(*text) : DiffersText());
    return;
  }
  const gdi::COLORREF rgb = ColorToRgb(static_cast<ColorValue>(value));
  m_colour = QColor(gdi::GetRValue(rgb), gdi::GetGValue(rgb), gdi::GetBValue(rgb));
  QPixmap swatch(16, 16);
  swatch.fill(m_colour);
  QPainter(&swatch).drawRect(0, 0, 15, 15);
  m_button->setIcon(swatch);
  m_button->setText(m_colour.name(QColor::HexRgb));
}

void ColourEditor::Choose() {
  if (!m_chooser) return;
  const std::optional<QColor> chosen = m_chooser(m_colour.isValid() ? m_colour : Qt::black, this);
  if (!chosen || !chosen->isValid()) return;
  Commit(QString::number(gdi::RGB(static_cast<uint8_t>(chosen->red()),
                                  static_cast<uint8_t>(chosen->green()),
                                  static_cast<uint8_t>(chosen->blue()))));
}

// ---- PictureEditor ---------------------------------------------------------------

PictureEditor::PictureEditor(QWidget* parent)
    : LineEditor(parent), m_button(new QPushButton(QStringLiteral("…"), this)) {
  layout()->addWidget(m_button);
  m_line->setToolTip(Tr("The name of a picture embedded in the label, or of a BMP file",
                        "Имя картинки, встроенной в этикетку, или файла BMP"));
  m_button->setToolTip(Tr("Embed a BMP file in the label", "Встроить в этикетку файл BMP"));
  connect(m_button, &QPushButton::clicked, this, [this] {
    if (!m_chooser) return;
    const QString path = m_chooser(this);
    if (!path.isEmpty()) emit PictureFileChosen(path);
  });
}

// ---- the factory -------------------------------------------------------------------

PropertyEditor* CreatePropertyEditor(const PropertyRow& row, QWidget* parent) {
  switch (row.Editor) {
    case EditorKind::Integer:
    case EditorKind::Real:
      return new NumberEditor(row, parent);
    case EditorKind::Enumeration:
      return new EnumEditor(row, parent);
    case EditorKind::DataSource:
      return new DataSourceEditor(row, parent);
    case EditorKind::Boolean:
      return new BooleanEditor(parent);
    case EditorKind::Set:
      return new SetEditor(row, parent);
    case EditorKind::String:
      return new LineEditor(parent);
    case EditorKind::Text:
      return new TextEditor(parent);
    case EditorKind::Colour:
      return new ColourEditor(parent);
    case EditorKind::Picture:
      return new PictureEditor(parent);
    case EditorKind::Font:
    case EditorKind::Heading:
      break;
  }
  return nullptr;
}

}  // namespace labelplu::designer
