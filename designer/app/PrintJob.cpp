#include "designer/app/PrintJob.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <vector>

#include "designer/DesignerText.h"
#include "designer/app/SampleData.h"
#include "label/DataSources.h"
#include "label/Label.h"
#include "label/LabelItem.h"
#include "label/PropText.h"
#include "label/TemplateCheck.h"

namespace labelplu::designer {

namespace {

void AppendRow(QByteArray& csv, const std::vector<std::string>& cells) {
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) csv += ',';
    csv += '"';
    csv += QByteArray::fromStdString(cells[i]).replace('"', "\"\"");
    csv += '"';
  }
  csv += "\r\n";
}

}  // namespace

PrintJob::PrintJob(QString labelhostPath, QObject* parent)
    : QObject(parent), m_labelhost(std::move(labelhostPath)) {}

PrintJob::~PrintJob() {
  if (m_process && m_process->state() != QProcess::NotRunning) {
    m_process->disconnect(this);
    m_process->kill();
    m_process->waitForFinished(3000);
  }
}

QString PrintJob::DefaultLabelhostPath() {
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("labelhost"));
}

bool PrintJob::IsRunning() const {
  return m_process && m_process->state() != QProcess::NotRunning;
}

QByteArray PrintJob::RecordsCsv(const Label& label, const SampleData* data,
                                PrintRequest::Extent what) {
  const std::string copies(kCopiesField);
  QByteArray csv;
  if (data == nullptr || data->RecordCount() == 0) {
    std::vector<std::string> header = {copies};
    std::vector<std::string> record = {"1"};
    for (int32_t i = 0; i < label.ItemCount(); ++i) {
      const LabelItem& item = label.Item(i);
      if (item.DataSource() == dsNone) continue;
      const std::string key = GetPropText(&item, "DS");
      if (std::find(header.begin(), header.end(), key) != header.end()) continue;
      header.push_back(key);
      record.push_back(GetPropText(&item, "Value"));
    }
    AppendRow(csv, header);
    AppendRow(csv, record);
    return csv;
  }
  const host::PrintTables& tables = data->Tables();
  AppendRow(csv, tables.FieldNames);
  if (what == PrintRequest::Extent::AllRecords) {
    for (const auto& record : tables.Records) AppendRow(csv, record);
    return csv;
  }
  const std::vector<std::string>& current = tables.Records[static_cast<size_t>(data->Current())];
  std::vector<std::string> record;
  for (size_t i = 0; i < tables.FieldNames.size(); ++i) {
    if (tables.FieldNames[i] == copies)
      record.emplace_back(1, '1');
    else
      record.push_back(i < current.size() ? current[i] : std::string());
  }
  AppendRow(csv, record);
  return csv;
}

bool PrintJob::Start(const Label& label, const SampleData* data, const PrintRequest& request) {
  m_error.clear();
  if (IsRunning()) {
    m_error = Tr("A print job is still running.", "Печать ещё идёт.");
    return false;
  }
  m_folder = std::make_unique<QTemporaryDir>();
  if (!m_folder->isValid()) {
    m_error = Tr("No temporary folder: %1", "Нет временной папки: %1").arg(m_folder->errorString());
    return false;
  }
  const QString templatePath = m_folder->filePath(QStringLiteral("label.lb3"));
  const QString dataPath = m_folder->filePath(QStringLiteral("records.csv"));
  try {
    label.SaveToFile(templatePath.toStdString());
  } catch (const std::exception& e) {
    m_error = QString::fromStdString(e.what());
    return false;
  }
  QFile csv(dataPath);
  if (!csv.open(QIODevice::WriteOnly) || csv.write(RecordsCsv(label, data, request.What)) < 0 ||
      !csv.flush()) {
    m_error = Tr("%1 cannot be written: %2", "Не удалось записать %1: %2")
                  .arg(dataPath, csv.errorString());
    return false;
  }
  csv.close();

  m_arguments = {QStringLiteral("print"),
                 QStringLiteral("--template"),
                 templatePath,
                 QStringLiteral("--data"),
                 dataPath,
                 QStringLiteral("--encoding"),
                 QStringLiteral("utf-8")};
  if (!request.Device.isEmpty()) m_arguments << QStringLiteral("--device") << request.Device;
  if (!request.OutputPdf.isEmpty()) {
    m_arguments << QStringLiteral("--output") << request.OutputPdf;
    if (request.What == PrintRequest::Extent::TestLabel)
      m_arguments << QStringLiteral("--paper") << QStringLiteral("label");
  } else if (!request.Printer.isEmpty()) {
    m_arguments << QStringLiteral("--printer") << request.Printer;
  }

  m_process = std::make_unique<QProcess>();
  m_process->setProcessChannelMode(QProcess::MergedChannels);
  connect(m_process.get(), &QProcess::finished, this, &PrintJob::OnFinished);
  connect(m_process.get(), &QProcess::errorOccurred, this, &PrintJob::OnError);
  m_process->start(m_labelhost, m_arguments);
  return true;
}

void PrintJob::OnFinished(int exitCode, QProcess::ExitStatus status) {
  const QString output = QString::fromUtf8(m_process->readAll());
  const bool printed = status == QProcess::NormalExit && exitCode == 0;
  emit Finished(printed, status == QProcess::NormalExit ? exitCode : -1, output);
}

void PrintJob::OnError(QProcess::ProcessError error) {
  // A crash also ends in finished(); only a program that never ran ends here alone.
  if (error != QProcess::FailedToStart) return;
  emit Finished(false, -1,
                Tr("%1 could not be started: %2", "Не удалось запустить %1: %2")
                    .arg(m_labelhost, m_process->errorString()));
}

}  // namespace labelplu::designer
