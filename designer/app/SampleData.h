// labelplu designer: sample data for the label being designed: the records
// of a CSV file, read as `labelhost print` reads them, and one of them
// chosen to show the label as it will print.
//
//   SampleData data;
//   data.Open("goods.csv");                 // HostError when it does not read
//   data.SetCurrent(2);
//   std::unique_ptr<Label> shown = data.FilledCopy(document.DesignedLabel());
//
// The document's own label is never filled: its values are what is saved.
//
// Threads: the GUI thread.
#ifndef LABELPLU_DESIGNER_APP_SAMPLEDATA_H
#define LABELPLU_DESIGNER_APP_SAMPLEDATA_H

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

#include "host/CsvReader.h"

namespace labelplu {
class Label;
}

namespace labelplu::designer {

class SampleData : public QObject {
  Q_OBJECT

 public:
  explicit SampleData(QObject* parent = nullptr);
  ~SampleData() override;

  // Reads the CSV file with the print job's reader and encoding detection
  // (host::TablesFromCsv): the header names the fields, every other row is
  // a record; the first record becomes current. Throws host::HostError
  // naming the file when it cannot be read or is malformed; the data held
  // before stays then.
  void Open(const QString& fileName);
  // No data any more.
  void Close();

  bool IsOpen() const { return !m_fileName.isEmpty(); }
  const QString& FileName() const { return m_fileName; }
  const host::PrintTables& Tables() const { return m_tables; }
  QStringList FieldNames() const;
  int RecordCount() const;
  // The current record's index (from 0); -1 without records.
  int Current() const { return m_current; }
  // Chooses a record; an index out of range is clamped.
  void SetCurrent(int index);

  // A copy of label (written and loaded again as a job loads its template)
  // filled with the current record as a job fills it; the plain copy when
  // there is no record. Throws what loading throws (TemplateError).
  std::unique_ptr<Label> FilledCopy(const Label& label) const;
  // The same into an existing label (the one a canvas shows), which loads
  // label's template again.
  void FillInto(const Label& label, Label& target) const;

 signals:
  // After Open, Close and a change of the current record.
  void Changed();

 private:
  QString m_fileName;
  host::PrintTables m_tables;
  int m_current = -1;
};

}  // namespace labelplu::designer

#endif  // LABELPLU_DESIGNER_APP_SAMPLEDATA_H
