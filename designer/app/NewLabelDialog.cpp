#include "designer/app/NewLabelDialog.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "designer/DesignerText.h"
#include "label/Label.h"

namespace labelplu::designer {

namespace {

QDoubleSpinBox* SideEditor(QWidget* parent) {
  auto* box = new QDoubleSpinBox(parent);
  // Whole millimetres: the label's sides pass its 1 mm grid like everything else.
  box->setDecimals(0);
  box->setRange(1, kMaxLabelSideMm);
  box->setSuffix(Tr(" mm", " мм"));
  return box;
}

}  // namespace

NewLabelDialog::NewLabelDialog(double widthMm, double heightMm, QWidget* parent) : QDialog(parent) {
  setWindowTitle(Tr("New label", "Новая этикетка"));
  m_width = SideEditor(this);
  m_width->setObjectName(QStringLiteral("width"));
  m_height = SideEditor(this);
  m_height->setObjectName(QStringLiteral("height"));
  SetSize(widthMm, heightMm);

  auto* form = new QFormLayout;
  form->addRow(Tr("&Width:", "&Ширина:"), m_width);
  form->addRow(Tr("&Height:", "&Высота:"), m_height);
  auto* note = new QLabel(Tr("Items snap to the label's 1 mm grid. Templates do not store a "
                             "grid: every template is laid out on 1 mm when it is opened.",
                             "Элементы привязываются к сетке этикетки с шагом 1 мм. Шаблоны "
                             "не хранят сетку: при открытии любой шаблон выравнивается по 1 мм."),
                          this);
  note->setWordWrap(true);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(note);
  layout->addWidget(buttons);
}

double NewLabelDialog::WidthMm() const {
  return m_width->value();
}

double NewLabelDialog::HeightMm() const {
  return m_height->value();
}

void NewLabelDialog::SetSize(double widthMm, double heightMm) {
  m_width->setValue(widthMm);
  m_height->setValue(heightMm);
}

}  // namespace labelplu::designer
