// labelplu designer: the template check of `labelhost check`, run again on
// the label being designed (and the sample data, when there is some) a
// moment after each change.
//
// The check reads the label as its saved file (CheckDesignedLabel), so item
// numbers in the report are the label's item indices plus one, and what it
// finds is what `labelhost check` would find in the saved file.
//
// Threads: the GUI thread (the check builds a label and measures fonts).
#ifndef LABELPLU_DESIGNER_APP_PROBLEMSCHECK_H
#define LABELPLU_DESIGNER_APP_PROBLEMSCHECK_H

#include <QObject>
#include <QTimer>

#include <functional>
#include <string>

#include "label/TemplateCheck.h"

namespace labelplu {
class Label;
}

namespace labelplu::designer {

class SampleData;

class ProblemsCheck : public QObject {
  Q_OBJECT

 public:
  // label gives the label to check each time (the document may replace its
  // label object when a file is opened); data may be null.
  ProblemsCheck(std::function<const Label&()> label, const SampleData* data,
                QObject* parent = nullptr);

  // How long Schedule waits for further changes before checking.
  static constexpr int kDelayMs = 400;

  // Checks kDelayMs after the last call (a burst of edits costs one check).
  void Schedule();
  // Checks now (and cancels a scheduled check).
  void RunNow();
  bool IsScheduled() const { return m_timer.isActive(); }

  const CheckReport& Report() const { return m_report; }

  // The picture folder and resolution the check assumes: the plug-in's
  // folder (beside the designer) and the common thermal printer's 203 dpi.
  void SetPictureFolder(std::string folder) { m_pictureFolder = std::move(folder); }
  void SetDpi(int32_t dpi) { m_dpi = dpi; }
  int32_t Dpi() const { return m_dpi; }

 signals:
  void Checked(const labelplu::CheckReport& report);

 private:
  std::function<const Label&()> m_label;
  const SampleData* m_data;
  QTimer m_timer;
  CheckReport m_report;
  std::string m_pictureFolder;
  int32_t m_dpi = 203;
};

}  // namespace labelplu::designer

#endif  // LABELPLU_DESIGNER_APP_PROBLEMSCHECK_H
