#include "designer/panels/PropertyPanel.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

#include "designer/DesignerText.h"
#include "designer/panels/PropertyCaptions.h"
#include "label/EnumTypes.h"
#include "label/Label.h"
#include "label/LabelItem.h"
#include "label/PropText.h"

namespace labelplu::designer {

struct PropertyPanel::Shown {
  QString Path;
  QLabel* Caption = nullptr;
  PropertyEditor* Editor = nullptr;
  QPushButton* Font = nullptr;
};

namespace {

QString FromStd(const std::string& text) {
  return QString::fromStdString(text);
}

bool SameRows(const std::vector<PropertyRow>& a, const std::vector<PropertyRow>& b) {
  return std::ranges::equal(a, b, [](const PropertyRow& x, const PropertyRow& y) {
    return x.Path == y.Path && x.Editor == y.Editor && x.Type == y.Type && x.Unit == y.Unit;
  });
}

const PropertyRow* FindRow(const std::vector<PropertyRow>& rows, const QString& path) {
  const std::string key = path.toStdString();
  for (const PropertyRow& row : rows)
    if (row.Path == key) return &row;
  return nullptr;
}

std::optional<QFont> AskFont(const QFont& initial, QWidget* parent) {
  bool ok = false;
  const QFont font = QFontDialog::getFont(&ok, initial, parent);
  return ok ? std::optional<QFont>(font) : std::nullopt;
}

std::optional<QColor> AskColour(const QColor& initial, QWidget* parent) {
  const QColor colour = QColorDialog::getColor(initial, parent);
  return colour.isValid() ? std::optional<QColor>(colour) : std::nullopt;
}

QString AskPicture(QWidget* parent) {
  return QFileDialog::getOpenFileName(
      parent, Tr("Picture", "Картинка"), QString(),
      Tr("BMP pictures (*.bmp);;All files (*)", "Картинки BMP (*.bmp);;Все файлы (*)"));
}

}  // namespace

PropertyPanel::PropertyPanel(QWidget* parent)
    : QWidget(parent),
      m_fontChooser(AskFont),
      m_colourChooser(AskColour),
      m_pictureChooser(AskPicture),
      m_title(new QLabel(this)),
      m_error(new QLabel(this)) {
  auto* layout = new QVBoxLayout(this);
  QFont bold = m_title->font();
  bold.setBold(true);
  m_title->setFont(bold);
  layout->addWidget(m_title);
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("propertyScroll"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  layout->addWidget(scroll, 1);
  m_error->setObjectName(QStringLiteral("propertyError"));
  m_error->setWordWrap(true);
  m_error->setStyleSheet(QStringLiteral("color: #d00000;"));
  m_error->hide();
  layout->addWidget(m_error);
  Rebuild();
}

PropertyPanel::~PropertyPanel() = default;

void PropertyPanel::SetLabel(const Label* label) {
  m_label = label;
  m_selection.clear();
  Rebuild();
}

void PropertyPanel::SetSelection(std::vector<int32_t> indices) {
  if (indices != m_selection) {
    // A refusal belongs to the items it was made for.
    for (const Shown& shown : m_shown)
      if (shown.Editor != nullptr) shown.Editor->MarkError({});
    m_error->hide();
  }
  m_selection = std::move(indices);
  Refresh();
}

void PropertyPanel::Refresh() {
  std::vector<PropertyRow> rows = ReadRows();
  if (!SameRows(rows, m_rows)) {
    Rebuild();
    return;
  }
  m_rows = std::move(rows);
  ShowValues();
}

void PropertyPanel::SetDataColumns(const QStringList& headers) {
  m_columns = headers;
  for (const Shown& shown : m_shown)
    if (auto* sources = qobject_cast<DataSourceEditor*>(shown.Editor)) sources->SetColumns(headers);
}

void PropertyPanel::SetFontChooser(FontChooser chooser) {
  m_fontChooser = std::move(chooser);
}

void PropertyPanel::SetColourChooser(ColourChooser chooser) {
  m_colourChooser = std::move(chooser);
}

void PropertyPanel::SetPictureChooser(PictureChooser chooser) {
  m_pictureChooser = std::move(chooser);
}

PropertyEditor* PropertyPanel::EditorFor(const QString& path) const {
  for (const Shown& shown : m_shown)
    if (shown.Path == path) return shown.Editor;
  return nullptr;
}

QPushButton* PropertyPanel::FontButton(const QString& path) const {
  for (const Shown& shown : m_shown)
    if (shown.Path == path) return shown.Font;
  return nullptr;
}

QString PropertyPanel::CaptionFor(const QString& path) const {
  for (const Shown& shown : m_shown)
    if (shown.Path == path) return shown.Caption->text();
  return {};
}

QString PropertyPanel::ErrorText() const {
  return m_error->isHidden() ? QString() : m_error->text();
}

void PropertyPanel::ShowEditError(const QString& path, const QString& message) {
  if (PropertyEditor* editor = EditorFor(path)) editor->MarkError(message);
  const QString caption = CaptionFor(path);
  m_error->setText(caption.isEmpty() ? message : caption + QStringLiteral(": ") + message);
  m_error->show();
}

std::vector<PropertyRow> PropertyPanel::ReadRows() const {
  if (m_label == nullptr) return {};
  return ShowsLabelItself() ? LabelRows(*m_label) : ItemRows(*m_label, m_selection);
}

void PropertyPanel::Rebuild() {
  // Editors that lose the focus while they go commit nothing.
  m_rebuilding = true;
  auto* scroll = findChild<QScrollArea*>(QStringLiteral("propertyScroll"));
  if (QWidget* old = scroll->takeWidget()) {
    old->hide();
    old->deleteLater();
  }
  m_shown.clear();
  m_body = new QWidget;
  m_grid = new QGridLayout(m_body);
  m_grid->setColumnStretch(1, 1);
  m_rows = ReadRows();
  for (size_t i = 0; i < m_rows.size(); ++i) AddRow(m_rows[i], static_cast<int>(i));
  m_grid->setRowStretch(static_cast<int>(m_rows.size()), 1);
  scroll->setWidget(m_body);
  m_error->hide();
  ShowValues();
  m_rebuilding = false;
}

void PropertyPanel::AddRow(const PropertyRow& row, int line) {
  Shown shown;
  shown.Path = FromStd(row.Path);
  shown.Caption = new QLabel(NameCaption(row.Name), m_body);
  shown.Caption->setToolTip(shown.Path);
  shown.Caption->setContentsMargins(16 * row.Depth, 0, 0, 0);
  const bool tall = row.Editor == EditorKind::Set || row.Editor == EditorKind::Text;
  m_grid->addWidget(shown.Caption, line, 0, tall ? Qt::AlignTop : Qt::AlignVCenter);
  if (const QString unit = UnitCaption(row.Unit); !unit.isEmpty()) {
    auto* unitLabel = new QLabel(unit, m_body);
    unitLabel->setToolTip(QString::fromStdString(row.Unit));
    m_grid->addWidget(unitLabel, line, 2);
  }
  const QString path = shown.Path;
  if (row.Editor == EditorKind::Font) {
    shown.Font = new QPushButton(m_body);
    connect(shown.Font, &QPushButton::clicked, this, [this, path] { ChooseFont(path); });
    m_grid->addWidget(shown.Font, line, 1);
  } else if (row.Editor == EditorKind::Heading) {
    QFont bold = shown.Caption->font();
    bold.setBold(true);
    shown.Caption->setFont(bold);
  } else if (PropertyEditor* editor = CreatePropertyEditor(row, m_body)) {
    shown.Editor = editor;
    connect(editor, &PropertyEditor::Committed, this,
            [this, path](const QString& text) { OnCommitted(path, text); });
    connect(editor, &PropertyEditor::Refused, this,
            [this, path](const QString& message) { ShowEditError(path, message); });
    if (auto* sources = qobject_cast<DataSourceEditor*>(editor)) sources->SetColumns(m_columns);
    if (auto* colour = qobject_cast<ColourEditor*>(editor))
      colour->SetChooser([this](const QColor& initial, QWidget* parent) {
        return m_colourChooser ? m_colourChooser(initial, parent) : std::nullopt;
      });
    if (auto* picture = qobject_cast<PictureEditor*>(editor)) {
      picture->SetChooser([this](QWidget* parent) {
        return m_pictureChooser ? m_pictureChooser(parent) : QString();
      });
      connect(picture, &PictureEditor::PictureFileChosen, this, [this](const QString& file) {
        if (!m_rebuilding) emit PictureChosen(file);
      });
    }
    m_grid->addWidget(editor, line, 1);
  }
  m_shown.push_back(shown);
}

bool PropertyPanel::ShowsLabelItself() const {
  return std::ranges::none_of(
      m_selection, [this](int32_t index) { return index >= 0 && index < m_label->ItemCount(); });
}

QString PropertyPanel::TitleText() const {
  if (m_label == nullptr) return {};
  if (ShowsLabelItself()) return Tr("Label", "Этикетка");
  if (m_selection.size() > 1)
    return Tr("%1 items", "Элементов: %1").arg(static_cast<qsizetype>(m_selection.size()));
  const int32_t index = m_selection.front();
  return QStringLiteral("%1 #%2")
      .arg(QString::fromUtf8(m_label->Item(index).ClassName()))
      .arg(index + 1);
}

void PropertyPanel::ShowValues() {
  m_title->setText(TitleText());
  for (const Shown& shown : m_shown) {
    const PropertyRow* row = FindRow(m_rows, shown.Path);
    if (row == nullptr) continue;
    if (shown.Editor != nullptr) shown.Editor->ShowValue(*row);
    if (shown.Font != nullptr) shown.Font->setText(FontText(shown.Path));
  }
}

void PropertyPanel::OnCommitted(const QString& path, const QString& text) {
  if (m_rebuilding || m_label == nullptr) return;
  m_error->hide();
  if (ShowsLabelItself()) {
    double widthMm = m_label->Width();
    double heightMm = m_label->Height();
    double value = 0;
    if (!ParseRealText(text.toStdString(), value)) return;
    (path == QStringLiteral("Width") ? widthMm : heightMm) = value;
    emit LabelSizeEdited(widthMm, heightMm);
    return;
  }
  emit PropertyEdited(path, text);
}

QFont PropertyPanel::FontOf(const QString& path) const {
  QFont font;
  const auto text = [&](const char* name) -> std::optional<std::string> {
    const PropertyRow* row = FindRow(m_rows, path + QLatin1Char('.') + QLatin1String(name));
    return row != nullptr ? row->CommonText() : std::nullopt;
  };
  if (const auto family = text("Name")) font.setFamily(FromStd(*family));
  int64_t size = 0;
  if (const auto points = text("Size"); points && ParseIntegerText(*points, size) && size != 0)
    font.setPointSize(static_cast<int>(std::abs(size)));
  if (const auto style = text("Style")) {
    const auto has = [&](std::string_view member) {
      return ("," + *style + ",").find("," + std::string(member) + ",") != std::string::npos;
    };
    font.setBold(has("fsBold"));
    font.setItalic(has("fsItalic"));
    font.setUnderline(has("fsUnderline"));
    font.setStrikeOut(has("fsStrikeOut"));
  }
  return font;
}

QString PropertyPanel::FontText(const QString& path) const {
  QStringList parts;
  const QString differs = Tr("(differs)", "(разные)");
  const auto text = [&](const char* name) -> std::optional<std::string> {
    const PropertyRow* row = FindRow(m_rows, path + QLatin1Char('.') + QLatin1String(name));
    return row != nullptr ? row->CommonText() : std::nullopt;
  };
  const auto family = text("Name");
  parts.push_back(family ? FromStd(*family) : differs);
  const auto size = text("Size");
  parts.push_back(size ? FromStd(*size) + QLatin1Char(' ') + UnitCaption("points") : differs);
  if (const auto style = text("Style"); style && !style->empty()) {
    QStringList names;
    for (const QString& member : FromStd(*style).split(QLatin1Char(',')))
      names.push_back(NameCaption(member.trimmed().toStdString()).toLower());
    parts.push_back(names.join(QLatin1Char(' ')));
  }
  return parts.join(QStringLiteral(", "));
}

void PropertyPanel::ChooseFont(const QString& path) {
  if (!m_fontChooser || m_rebuilding) return;
  const std::optional<QFont> chosen = m_fontChooser(FontOf(path), this);
  if (!chosen) return;
  int64_t mask = 0;
  if (chosen->bold()) mask |= StyleBit(fsBold);
  if (chosen->italic()) mask |= StyleBit(fsItalic);
  if (chosen->underline()) mask |= StyleBit(fsUnderline);
  if (chosen->strikeOut()) mask |= StyleBit(fsStrikeOut);
  const int points = chosen->pointSize() > 0 ? chosen->pointSize()
                                             : static_cast<int>(std::lround(chosen->pointSizeF()));
  const std::pair<const char*, std::string> wanted[] = {
      {"Name", chosen->family().toStdString()},
      {"Size", std::to_string(points)},
      {"Style", FormatSetText(FontStyleType(), mask)}};
  PropertySettings settings;
  for (const auto& [name, text] : wanted) {
    const QString sub = path + QLatin1Char('.') + QLatin1String(name);
    const PropertyRow* row = FindRow(m_rows, sub);
    if (row == nullptr || row->CommonText() == text) continue;
    settings.push_back({sub, FromStd(text)});
  }
  if (settings.isEmpty()) return;
  m_error->hide();
  emit PropertiesEdited(settings);
}

}  // namespace labelplu::designer
