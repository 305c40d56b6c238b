// labelplu designer: the problems list, which shows what the template
// check (label/TemplateCheck.h) finds, worded as `labelhost check` words it
// (host/CheckCommand.h), in the user's language.
//
// Each row: a severity icon, the item ("Shk #4 (dsSHK)"), the message and
// the template's line. Activating a row (double click, Enter, or a click)
// emits ItemActivated with the item's index in the label, so that the
// canvas selects it; ProblemItems gives every item with a problem, for
// marking on the canvas.
//
// Item numbers in a report count the template's "Item" elements from 1. The
// index is Number − 1, which is right when the report was made from the
// text the document's own label writes (every item written, in order); the
// main window checks that text.
//
// Threads: the GUI thread.
#ifndef LABELPLU_DESIGNER_PANELS_PROBLEMSPANEL_H
#define LABELPLU_DESIGNER_PANELS_PROBLEMSPANEL_H

#include <QWidget>

#include <cstdint>
#include <set>

#include "label/TemplateCheck.h"

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace labelplu::designer {

class ProblemsPanel : public QWidget {
  Q_OBJECT

 public:
  explicit ProblemsPanel(QWidget* parent = nullptr);

  // Shows the report's problems in its order, each kind's note on problems
  // not listed after the last one listed, and the count of errors and
  // warnings; dpi is the resolution the check ran at.
  void ShowReport(const CheckReport& report, int32_t dpi);
  // Shows nothing.
  void Clear();
  // The indices of the items that have a problem (from 0).
  std::set<int32_t> ProblemItems() const { return m_items; }
  // The list (one top-level row per line shown).
  QTreeWidget* List() const { return m_list; }
  // The summary line ("1 error(s), 1 warning(s)").
  QString Summary() const;

 signals:
  // A row about an item was activated; itemIndex counts from 0.
  void ItemActivated(int itemIndex);

 private:
  void Activate(QTreeWidgetItem* row);
  QTreeWidget* m_list = nullptr;
  QLabel* m_summary = nullptr;
  std::set<int32_t> m_items;
};

}  // namespace labelplu::designer

#endif  // LABELPLU_DESIGNER_PANELS_PROBLEMSPANEL_H
