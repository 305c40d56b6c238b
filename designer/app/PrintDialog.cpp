#include "designer/app/PrintDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "designer/DesignerText.h"
#include "designer/app/SampleData.h"

namespace labelplu::designer {

namespace {
// The destination list's first row: the built-in PDF printer.
constexpr int kPdfRow = 0;
}  // namespace

PrintDialog::PrintDialog(std::function<const Label&()> label, const SampleData* sampleData,
                         QString labelhostPath, QWidget* parent)
    : QDialog(parent),
      m_label(std::move(label)),
      m_data(sampleData),
      m_labelhost(labelhostPath),
      m_job(std::move(labelhostPath)) {
  setWindowTitle(Tr("Print", "Печать"));
  setModal(false);
  m_testLabel = new QRadioButton(Tr("A &test label (the current record, one copy)",
                                    "&Пробная этикетка (текущая запись, одна копия)"),
                                 this);
  m_allRecords =
      new QRadioButton(Tr("&Every record of the sample data", "&Все записи образца данных"), this);
  m_testLabel->setChecked(true);
  m_device = new QComboBox(this);
  m_device->setObjectName(QStringLiteral("device"));
  m_printer = new QComboBox(this);
  m_printer->setObjectName(QStringLiteral("printer"));
  m_printer->addItem(Tr("PDF file", "Файл PDF"));
  for (const QString& name : QPrinterInfo::availablePrinterNames()) m_printer->addItem(name, name);
  m_pdf = new QLineEdit(QDir::home().filePath(QStringLiteral("label-test.pdf")), this);
  m_pdf->setObjectName(QStringLiteral("pdf"));
  m_browse = new QPushButton(Tr("…", "…"), this);
  m_print = new QPushButton(Tr("&Print", "&Печать"), this);
  m_print->setDefault(true);
  m_output = new QPlainTextEdit(this);
  m_output->setReadOnly(true);
  m_outcome = new QLabel(this);
  m_outcome->setObjectName(QStringLiteral("outcome"));
  m_outcome->setWordWrap(true);

  auto* pdfRow = new QHBoxLayout;
  pdfRow->addWidget(m_pdf, 1);
  pdfRow->addWidget(m_browse);
  auto* form = new QFormLayout;
  form->addRow(m_testLabel);
  form->addRow(m_allRecords);
  form->addRow(Tr("&Device:", "&Устройство:"), m_device);
  form->addRow(Tr("P&rinter:", "П&ринтер:"), m_printer);
  form->addRow(Tr("PDF &file:", "&Файл PDF:"), pdfRow);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->addButton(m_print, QDialogButtonBox::ActionRole);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(new QLabel(Tr("labelhost's output:", "Вывод labelhost:"), this));
  layout->addWidget(m_output, 1);
  layout->addWidget(m_outcome);
  layout->addWidget(buttons);

  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(m_print, &QPushButton::clicked, this, &PrintDialog::Print);
  connect(m_printer, &QComboBox::currentIndexChanged, this, &PrintDialog::UpdateFields);
  connect(m_browse, &QPushButton::clicked, this, [this] {
    const QString file = QFileDialog::getSaveFileName(this, Tr("PDF file", "Файл PDF"),
                                                      m_pdf->text(), QStringLiteral("PDF (*.pdf)"));
    if (!file.isEmpty()) m_pdf->setText(file);
  });
  connect(&m_job, &PrintJob::Finished, this, &PrintDialog::OnFinished);
  if (m_data != nullptr) connect(m_data, &SampleData::Changed, this, &PrintDialog::UpdateFields);
  ReloadDevices();
  UpdateFields();
  resize(520, 420);
}

QList<QPair<QString, QString>> PrintDialog::ParseDevices(const QString& devicesOutput) {
  // A device's line: its number, its name and its code in braces, then on/off;
  // the lines of its parameters below it are indented.
  static const QRegularExpression kDeviceLine(QStringLiteral(R"(^(\d+)\s{2,}(.*?)\s{2,}\{)"));
  QList<QPair<QString, QString>> devices;
  for (const QString& line : devicesOutput.split(QLatin1Char('\n'))) {
    const QRegularExpressionMatch match = kDeviceLine.match(line);
    if (match.hasMatch())
      devices.append(
          {match.captured(1), match.captured(1) + QStringLiteral("  ") + match.captured(2)});
  }
  return devices;
}

void PrintDialog::ReloadDevices() {
  m_device->clear();
  m_device->addItem(Tr("The first device", "Первое устройство"), QString());
  QProcess process;
  process.start(m_labelhost, {QStringLiteral("devices")});
  // A list of a few lines: should labelhost hang, the dialog still opens.
  if (!process.waitForFinished(10000)) {
    process.kill();
    process.waitForFinished(1000);
    return;
  }
  for (const auto& [number, text] :
       ParseDevices(QString::fromUtf8(process.readAllStandardOutput())))
    m_device->addItem(text, number);
}

PrintRequest PrintDialog::Request() const {
  PrintRequest request;
  request.What = m_allRecords->isChecked() ? PrintRequest::Extent::AllRecords
                                           : PrintRequest::Extent::TestLabel;
  request.Device = m_device->currentData().toString();
  if (m_printer->currentIndex() == kPdfRow)
    request.OutputPdf = m_pdf->text();
  else
    request.Printer = m_printer->currentData().toString();
  return request;
}

void PrintDialog::SetRequest(const PrintRequest& request) {
  (request.What == PrintRequest::Extent::AllRecords ? m_allRecords : m_testLabel)->setChecked(true);
  // A device the list lacks (gone since it was chosen) is kept as asked for:
  // labelhost then says it is not there, rather than printing elsewhere.
  int device = m_device->findData(request.Device);
  if (device < 0) {
    m_device->addItem(request.Device, request.Device);
    device = m_device->count() - 1;
  }
  m_device->setCurrentIndex(device);
  if (!request.OutputPdf.isEmpty() || request.Printer.isEmpty()) {
    m_printer->setCurrentIndex(kPdfRow);
    if (!request.OutputPdf.isEmpty()) m_pdf->setText(request.OutputPdf);
  } else {
    const int printer = m_printer->findData(request.Printer);
    if (printer < 0) m_printer->addItem(request.Printer, request.Printer);
    m_printer->setCurrentIndex(printer < 0 ? m_printer->count() - 1 : printer);
  }
  UpdateFields();
}

QString PrintDialog::Outcome() const {
  return m_outcome->text();
}

QString PrintDialog::Output() const {
  return m_output->toPlainText();
}

void PrintDialog::Print() {
  const PrintRequest request = Request();
  if (request.Printer.isEmpty() && request.OutputPdf.isEmpty()) {
    m_outcome->setText(Tr("Not printed: no PDF file named.", "Не напечатано: не указан файл PDF."));
    return;
  }
  m_output->clear();
  m_outcome->setText(Tr("Printing…", "Печать…"));
  m_started = request;
  if (!m_job.Start(m_label(), m_data, request)) {
    m_outcome->setText(Tr("Not printed: %1", "Не напечатано: %1").arg(m_job.ErrorText()));
    return;
  }
  m_output->appendPlainText(QStringLiteral("labelhost ") +
                            m_job.Arguments().join(QLatin1Char(' ')));
  UpdateFields();
}

void PrintDialog::OnFinished(bool printed, int exitCode, const QString& output) {
  m_output->appendPlainText(output);
  if (printed) {
    m_outcome->setText(m_started.OutputPdf.isEmpty()
                           ? Tr("Printed.", "Напечатано.")
                           : Tr("Printed into %1.", "Напечатано в %1.").arg(m_started.OutputPdf));
  } else if (exitCode < 0) {
    m_outcome->setText(Tr("Not printed: labelhost did not finish.",
                          "Не напечатано: labelhost не завершился нормально."));
  } else {
    m_outcome->setText(Tr("Not printed: labelhost ended with exit status %1 (see its output).",
                          "Не напечатано: labelhost завершился с кодом %1 (см. вывод).")
                           .arg(exitCode));
  }
  UpdateFields();
}

void PrintDialog::UpdateFields() {
  const bool pdf = m_printer->currentIndex() == kPdfRow;
  m_pdf->setEnabled(pdf);
  m_browse->setEnabled(pdf);
  m_print->setEnabled(!m_job.IsRunning());
  m_allRecords->setEnabled(m_data != nullptr && m_data->RecordCount() > 0);
  if (!m_allRecords->isEnabled()) m_testLabel->setChecked(true);
}

}  // namespace labelplu::designer
