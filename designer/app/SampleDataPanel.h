// labelplu designer: the sample-data dock: which CSV file feeds the canvas,
// and stepping through its records (first, previous, next, last; "record N
// of M").
//
// The panel shows and steps a SampleData it does not own; opening a file is
// asked for with OpenRequested (the main window chooses the file, so that
// tests open one without a dialog).
//
// Threads: the GUI thread.
#ifndef LABELPLU_DESIGNER_APP_SAMPLEDATAPANEL_H
#define LABELPLU_DESIGNER_APP_SAMPLEDATAPANEL_H

#include <QWidget>

class QLabel;
class QToolButton;
class QPushButton;

namespace labelplu::designer {

class SampleData;

class SampleDataPanel : public QWidget {
  Q_OBJECT

 public:
  explicit SampleDataPanel(SampleData& sampleData, QWidget* parent = nullptr);

  // The text "record N of M" as shown (for tests and the status bar).
  QString RecordText() const;

 signals:
  void OpenRequested();

 private:
  void Update();

  SampleData& m_data;
  QLabel* m_file = nullptr;
  QLabel* m_record = nullptr;
  QPushButton* m_open = nullptr;
  QPushButton* m_close = nullptr;
  QToolButton* m_first = nullptr;
  QToolButton* m_previous = nullptr;
  QToolButton* m_next = nullptr;
  QToolButton* m_last = nullptr;
};

}  // namespace labelplu::designer

#endif  // LABELPLU_DESIGNER_APP_SAMPLEDATAPANEL_H
