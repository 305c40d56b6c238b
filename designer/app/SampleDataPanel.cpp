#include "designer/app/SampleDataPanel.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "designer/DesignerText.h"
#include "designer/app/SampleData.h"

namespace labelplu::designer {

namespace {

QToolButton* StepButton(QWidget* parent, QStyle::StandardPixmap icon, const QString& tip,
                        const char* name) {
  auto* button = new QToolButton(parent);
  button->setIcon(parent->style()->standardIcon(icon));
  button->setToolTip(tip);
  button->setObjectName(QString::fromLatin1(name));
  return button;
}

}  // namespace

SampleDataPanel::SampleDataPanel(SampleData& sampleData, QWidget* parent)
    : QWidget(parent), m_data(sampleData) {
  m_file = new QLabel(this);
  m_record = new QLabel(this);
  m_record->setObjectName(QStringLiteral("record"));
  m_record->setAlignment(Qt::AlignCenter);
  m_record->setMinimumWidth(m_record->fontMetrics().horizontalAdvance(
      Tr("record 99999 of 99999", "запись 99999 из 99999")));
  m_open = new QPushButton(Tr("Open &CSV…", "Открыть &CSV…"), this);
  m_close = new QPushButton(Tr("No data", "Без данных"), this);
  m_first =
      StepButton(this, QStyle::SP_MediaSkipBackward, Tr("First record", "Первая запись"), "first");
  m_previous = StepButton(this, QStyle::SP_MediaSeekBackward,
                          Tr("Previous record", "Предыдущая запись"), "previous");
  m_next =
      StepButton(this, QStyle::SP_MediaSeekForward, Tr("Next record", "Следующая запись"), "next");
  m_last =
      StepButton(this, QStyle::SP_MediaSkipForward, Tr("Last record", "Последняя запись"), "last");

  connect(m_open, &QPushButton::clicked, this, &SampleDataPanel::OpenRequested);
  connect(m_close, &QPushButton::clicked, &m_data, &SampleData::Close);
  connect(m_first, &QToolButton::clicked, this, [this] { m_data.SetCurrent(0); });
  connect(m_previous, &QToolButton::clicked, this,
          [this] { m_data.SetCurrent(m_data.Current() - 1); });
  connect(m_next, &QToolButton::clicked, this, [this] { m_data.SetCurrent(m_data.Current() + 1); });
  connect(m_last, &QToolButton::clicked, this,
          [this] { m_data.SetCurrent(m_data.RecordCount() - 1); });
  connect(&m_data, &SampleData::Changed, this, &SampleDataPanel::Update);

  auto* files = new QHBoxLayout;
  files->addWidget(m_open);
  files->addWidget(m_close);
  auto* steps = new QHBoxLayout;
  steps->addWidget(m_first);
  steps->addWidget(m_previous);
  steps->addWidget(m_record, 1);
  steps->addWidget(m_next);
  steps->addWidget(m_last);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(files);
  layout->addWidget(m_file);
  layout->addLayout(steps);
  layout->addStretch(1);
  Update();
}

QString SampleDataPanel::RecordText() const {
  return m_record->text();
}

void SampleDataPanel::Update() {
  if (!m_data.IsOpen()) {
    m_file->setText(
        Tr("No data: the label's own values.", "Нет данных: собственные значения этикетки."));
    m_file->setToolTip({});
    m_record->clear();
  } else {
    const QFileInfo info(m_data.FileName());
    m_file->setText(Tr("%1: %2 columns", "%1: столбцов: %2")
                        .arg(info.fileName())
                        .arg(m_data.FieldNames().size()));
    m_file->setToolTip(info.absoluteFilePath() + QLatin1Char('\n') +
                       m_data.FieldNames().join(QStringLiteral(", ")));
    m_record->setText(m_data.RecordCount() == 0 ? Tr("no records", "нет записей")
                                                : Tr("record %1 of %2", "запись %1 из %2")
                                                      .arg(m_data.Current() + 1)
                                                      .arg(m_data.RecordCount()));
  }
  const int current = m_data.Current();
  const int last = m_data.RecordCount() - 1;
  m_close->setEnabled(m_data.IsOpen());
  m_first->setEnabled(current > 0);
  m_previous->setEnabled(current > 0);
  m_next->setEnabled(current >= 0 && current < last);
  m_last->setEnabled(current >= 0 && current < last);
}

}  // namespace labelplu::designer
