// labelplu designer: printing the label being designed through the
// driver's own print path: `labelhost print` (beside the designer) run on a
// temporary copy of the template and a CSV file of the records to print.
//
//   PrintJob job(PrintJob::DefaultLabelhostPath());
//   connect(&job, &PrintJob::Finished, ...);
//   job.Start(label, &sampleData, request);
//
// Printed means labelhost exited normally with 0; anything else is a
// failure, with labelhost's own output to show why.
//
// Threads: the GUI thread (QProcess).
#ifndef LABELPLU_DESIGNER_APP_PRINTJOB_H
#define LABELPLU_DESIGNER_APP_PRINTJOB_H

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace labelplu {
class Label;
}

namespace labelplu::designer {

class SampleData;

struct PrintRequest {
  // A test label: one label, filled with the current sample record (or
  // with the label's own values), one copy. All records: every record of
  // the sample data, as a print job prints the file.
  enum class Extent { TestLabel, AllRecords };
  Extent What = Extent::TestLabel;
  // The device (number or name, as `labelhost print --device` takes it);
  // empty: labelhost's choice (the first).
  QString Device;
  // The printer (a spooler queue); empty: the device's own.
  QString Printer;
  // A PDF file written by the built-in PDF printer instead of a printer;
  // a test label goes on paper of the label's own size.
  QString OutputPdf;
};

class PrintJob : public QObject {
  Q_OBJECT

 public:
  explicit PrintJob(QString labelhostPath, QObject* parent = nullptr);
  ~PrintJob() override;

  // labelhost in the designer's own folder.
  static QString DefaultLabelhostPath();

  // Writes the label and the records into a temporary folder and starts
  // labelhost print on them. Returns false, with the reason in
  // ErrorText(), when a job still runs or the files cannot be written;
  // Finished follows every start that returned true.
  bool Start(const Label& label, const SampleData* data, const PrintRequest& request);
  bool IsRunning() const;
  // labelhost's arguments of the last start (for the output panel).
  const QStringList& Arguments() const { return m_arguments; }
  const QString& ErrorText() const { return m_error; }

  // The CSV text of the records a request prints (UTF-8, every field
  // quoted): the sample data's header and records; a test label takes the
  // current record and one copy. Without sample data, one record that feeds
  // every data source of label with the label's own value (the first item
  // of each source gives it), so that the job prints the label as it
  // stands instead of refusing sources nothing feeds.
  static QByteArray RecordsCsv(const Label& label, const SampleData* data,
                               PrintRequest::Extent what);

 signals:
  // printed: labelhost exited normally with 0. output: its standard output
  // and standard error, in the order written.
  void Finished(bool printed, int exitCode, const QString& output);

 private:
  void OnFinished(int exitCode, QProcess::ExitStatus status);
  void OnError(QProcess::ProcessError error);

  QString m_labelhost;
  std::unique_ptr<QTemporaryDir> m_folder;
  std::unique_ptr<QProcess> m_process;
  QStringList m_arguments;
  QString m_error;
};

}  // namespace labelplu::designer

#endif  // LABELPLU_DESIGNER_APP_PRINTJOB_H
