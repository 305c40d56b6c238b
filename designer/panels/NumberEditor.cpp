#include <QAbstractSpinBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <string>

#include "base/Errors.h"
#include "designer/DesignerText.h"
#include "designer/panels/PropertyEditors.h"
#include "label/PropText.h"

namespace labelplu::designer {

namespace {

// The template's text form ("12,5") as the user's language writes numbers.
QString Displayed(const std::string& text) {
  QString shown = QString::fromStdString(text);
  if (!UserLanguageIsRussian()) shown.replace(QLatin1Char(','), QLatin1Char('.'));
  return shown;
}

QString RangeText(double value, PropertyKind kind) {
  return kind == PropertyKind::Integer ? QString::number(static_cast<int64_t>(value))
                                       : Displayed(FormatRealText(value));
}

}  // namespace

// A spin box whose line holds any text: blank where the objects differ,
// and typed text that the editor checks itself when it is committed.
class NumberEditor::Spin : public QAbstractSpinBox {
 public:
  explicit Spin(NumberEditor* owner) : QAbstractSpinBox(owner), m_owner(owner) {
    setKeyboardTracking(false);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    // The wheel scrolls the panel unless the person is in this editor.
    setFocusPolicy(Qt::StrongFocus);
  }
  QLineEdit* Line() const { return lineEdit(); }
  void stepBy(int steps) override { m_owner->Step(steps); }
  QValidator::State validate(QString&, int&) const override { return QValidator::Acceptable; }

 protected:
  StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
  void wheelEvent(QWheelEvent* event) override {
    if (hasFocus())
      QAbstractSpinBox::wheelEvent(event);
    else
      event->ignore();
  }

 private:
  NumberEditor* m_owner;
};

NumberEditor::NumberEditor(const PropertyRow& row, QWidget* parent)
    : PropertyEditor(parent),
      m_spin(new Spin(this)),
      m_kind(row.Kind),
      m_min(row.Min),
      m_max(row.Max) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_spin, 1);
  setToolTip(
      Tr("From %1 to %2", "От %1 до %2").arg(RangeText(m_min, m_kind), RangeText(m_max, m_kind)));
  connect(m_spin, &QAbstractSpinBox::editingFinished, this, &NumberEditor::CommitTyped);
}

QLineEdit* NumberEditor::Line() const {
  return m_spin->Line();
}

void NumberEditor::ShowValue(const PropertyRow& row) {
  const std::optional<std::string> text = row.CommonText();
  m_shown = text ? Displayed(*text) : QString();
  Line()->setText(m_shown);
  Line()->setPlaceholderText(text ? QString() : Tr("(differs)", "(разные)"));
}

// The typed text in the template's form, or nullopt (and the editor marked)
// when it is not a number of the property's kind and range.
std::optional<QString> NumberEditor::Checked(const QString& typed) {
  const std::string text = typed.trimmed().toStdString();
  bool fits = false;
  QString normal;
  if (m_kind == PropertyKind::Integer) {
    int64_t value = 0;
    fits = ParseIntegerText(text, value) && static_cast<double>(value) >= m_min &&
           static_cast<double>(value) <= m_max;
    normal = QString::number(value);
  } else {
    double value = 0;
    fits = ParseRealText(text, value) && value >= m_min && value <= m_max;
    normal = QString::fromStdString(FormatRealText(value));
  }
  if (fits) return normal;
  Refuse(m_kind == PropertyKind::Integer
             ? Tr("\"%1\" is not a whole number from %2 to %3", "«%1» — не целое число от %2 до %3")
                   .arg(typed, RangeText(m_min, m_kind), RangeText(m_max, m_kind))
             : Tr("\"%1\" is not a number from %2 to %3", "«%1» — не число от %2 до %3")
                   .arg(typed, RangeText(m_min, m_kind), RangeText(m_max, m_kind)));
  return std::nullopt;
}

void NumberEditor::CommitTyped() {
  const QString typed = Line()->text();
  // Blank keeps the values as they are (and the differing ones differ).
  if (typed.trimmed().isEmpty() || typed == m_shown) return;
  if (const std::optional<QString> text = Checked(typed)) {
    m_shown = Displayed(text->toStdString());
    Line()->setText(m_shown);
    Commit(*text);
  }
}

void NumberEditor::Step(int steps) {
  double value = 0;
  const std::string shown = Line()->text().trimmed().toStdString();
  if (!ParseRealText(shown, value)) value = 0;
  value = std::clamp(value + steps, m_min, m_max);
  if (m_kind == PropertyKind::Integer) value = std::round(value);
  const QString text = m_kind == PropertyKind::Integer
                           ? QString::number(static_cast<int64_t>(value))
                           : QString::fromStdString(FormatRealText(value));
  m_shown = Displayed(text.toStdString());
  Line()->setText(m_shown);
  Commit(text);
}

}  // namespace labelplu::designer
