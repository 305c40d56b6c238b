// labelplu designer: the print dialog: a test label or every sample record,
// on a chosen device and printer (or into a PDF file), printed by labelhost
// through the driver (PrintJob), with labelhost's output and the outcome
// shown in the dialog. It is not modal: the designer stays usable while a
// job runs.
//
// Threads: the GUI thread.
#ifndef LABELPLU_DESIGNER_APP_PRINTDIALOG_H
#define LABELPLU_DESIGNER_APP_PRINTDIALOG_H

#include <QDialog>
#include <QList>
#include <QPair>

#include <functional>

#include "designer/app/PrintJob.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace labelplu::designer {

class PrintDialog : public QDialog {
  Q_OBJECT

 public:
  // label gives the label to print at the moment Print is pressed; data
  // may be null.
  PrintDialog(std::function<const Label&()> label, const SampleData* sampleData,
              QString labelhostPath, QWidget* parent = nullptr);

  // The devices `labelhost devices` lists: (number, "number  name").
  static QList<QPair<QString, QString>> ParseDevices(const QString& devicesOutput);
  // Asks labelhost for its devices again and fills the list.
  void ReloadDevices();

  // What the dialog's fields ask for.
  PrintRequest Request() const;
  // Fills the fields (for tests and for the last choice).
  void SetRequest(const PrintRequest& request);

  PrintJob& Job() { return m_job; }
  // The outcome line shown ("Printed.", "Not printed: …").
  QString Outcome() const;
  // labelhost's command line and output as shown.
  QString Output() const;

 public slots:
  // Starts the job the fields describe.
  void Print();

 private:
  void OnFinished(bool printed, int exitCode, const QString& output);
  void UpdateFields();

  std::function<const Label&()> m_label;
  const SampleData* m_data;
  QString m_labelhost;
  PrintJob m_job;
  PrintRequest m_started;  // the request of the job running or last run
  QRadioButton* m_testLabel = nullptr;
  QRadioButton* m_allRecords = nullptr;
  QComboBox* m_device = nullptr;
  QComboBox* m_printer = nullptr;
  QLineEdit* m_pdf = nullptr;
  QPushButton* m_browse = nullptr;
  QPushButton* m_print = nullptr;
  QPlainTextEdit* m_output = nullptr;
  QLabel* m_outcome = nullptr;
};

}  // namespace labelplu::designer

#endif  // LABELPLU_DESIGNER_APP_PRINTDIALOG_H
