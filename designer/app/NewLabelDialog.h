// labelplu designer: the size of a new label, asked in a small dialog.
//
// The label's grid is not asked for: it is fixed at 1 mm, templates do not
// store one, and loading a template snaps every item to it, so items always
// snap to whole millimetres. The dialog says so.
//
// Threads: the GUI thread.
#ifndef LABELPLU_DESIGNER_APP_NEWLABELDIALOG_H
#define LABELPLU_DESIGNER_APP_NEWLABELDIALOG_H

#include <QDialog>

class QDoubleSpinBox;

namespace labelplu::designer {

class NewLabelDialog : public QDialog {
  Q_OBJECT

 public:
  // Starts from widthMm × heightMm (the last size chosen, say).
  NewLabelDialog(double widthMm, double heightMm, QWidget* parent = nullptr);

  double WidthMm() const;
  double HeightMm() const;
  void SetSize(double widthMm, double heightMm);

 private:
  QDoubleSpinBox* m_width = nullptr;
  QDoubleSpinBox* m_height = nullptr;
};

}  // namespace labelplu::designer

#endif  // LABELPLU_DESIGNER_APP_NEWLABELDIALOG_H
