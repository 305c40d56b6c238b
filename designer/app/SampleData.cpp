#include "designer/app/SampleData.h"

#include <QFile>

#include <algorithm>

#include "host/HostError.h"
#include "label/Label.h"
#include "label/RecordFill.h"

namespace labelplu::designer {

SampleData::SampleData(QObject* parent) : QObject(parent) {}

SampleData::~SampleData() = default;

void SampleData::Open(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw host::HostError(fileName.toStdString() + ": " + file.errorString().toStdString());
  const QByteArray bytes = file.readAll();
  host::PrintTables tables =
      host::TablesFromCsv(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())),
                          fileName.toStdString());
  m_tables = std::move(tables);
  m_fileName = fileName;
  m_current = m_tables.Records.empty() ? -1 : 0;
  emit Changed();
}

void SampleData::Close() {
  m_fileName.clear();
  m_tables = {};
  m_current = -1;
  emit Changed();
}

QStringList SampleData::FieldNames() const {
  QStringList names;
  for (const std::string& name : m_tables.FieldNames) names << QString::fromStdString(name);
  return names;
}

int SampleData::RecordCount() const {
  return static_cast<int>(m_tables.Records.size());
}

void SampleData::SetCurrent(int index) {
  const int count = RecordCount();
  const int chosen = count == 0 ? -1 : std::clamp(index, 0, count - 1);
  if (chosen == m_current) return;
  m_current = chosen;
  emit Changed();
}

std::unique_ptr<Label> SampleData::FilledCopy(const Label& label) const {
  auto copy = std::make_unique<Label>();
  FillInto(label, *copy);
  return copy;
}

void SampleData::FillInto(const Label& label, Label& target) const {
  target.LoadFromXml(label.SaveToXml(), m_fileName.toStdString());
  if (m_current < 0) return;
  JobValues values;
  values.FieldNames = m_tables.FieldNames;
  values.Records = &m_tables.Records;
  FillRecord(target, values, static_cast<size_t>(m_current));
}

}  // namespace labelplu::designer
