#include "designer/app/DesignerQuestions.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include "designer/DesignerText.h"
#include "designer/app/NewLabelDialog.h"
#include "print/LabelRendering.h"

namespace labelplu::designer {

UnsavedAnswer DialogQuestions::AskUnsaved(QWidget* parent, const QString& documentName) {
  QMessageBox box(QMessageBox::Warning, Tr("Unsaved changes", "Несохранённые изменения"),
                  Tr("%1 has changes that are not saved. Save them?",
                     "В %1 есть несохранённые изменения. Сохранить их?")
                      .arg(documentName),
                  QMessageBox::NoButton, parent);
  QPushButton* save = box.addButton(Tr("&Save", "&Сохранить"), QMessageBox::AcceptRole);
  QPushButton* discard =
      box.addButton(Tr("&Discard", "&Не сохранять"), QMessageBox::DestructiveRole);
  box.addButton(Tr("Cancel", "Отмена"), QMessageBox::RejectRole);
  box.setDefaultButton(save);
  box.exec();
  if (box.clickedButton() == save) return UnsavedAnswer::Save;
  if (box.clickedButton() == discard) return UnsavedAnswer::Discard;
  return UnsavedAnswer::Cancel;
}

QString DialogQuestions::ChooseFile(QWidget* parent, FileRole role, const QString& suggested) {
  const QString templates =
      Tr("Label templates (*.lb3);;All files (*)", "Шаблоны этикеток (*.lb3);;Все файлы (*)");
  switch (role) {
    case FileRole::OpenTemplate:
      return QFileDialog::getOpenFileName(parent, Tr("Open template", "Открыть шаблон"), suggested,
                                          templates);
    case FileRole::SaveTemplate:
      return QFileDialog::getSaveFileName(parent, Tr("Save template", "Сохранить шаблон"),
                                          suggested, templates);
    case FileRole::OpenData:
      return QFileDialog::getOpenFileName(
          parent, Tr("Open sample data", "Открыть образец данных"), suggested,
          Tr("CSV files (*.csv *.txt);;All files (*)", "Файлы CSV (*.csv *.txt);;Все файлы (*)"));
    case FileRole::Export:
      return QFileDialog::getSaveFileName(parent, Tr("Export label", "Экспорт этикетки"), suggested,
                                          Tr("PNG image (*.png);;PDF document (*.pdf)",
                                             "Изображение PNG (*.png);;Документ PDF (*.pdf)"));
  }
  return {};
}

std::optional<QSizeF> DialogQuestions::AskLabelSize(QWidget* parent, QSizeF lastMm) {
  NewLabelDialog dialog(lastMm.width(), lastMm.height(), parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return QSizeF(dialog.WidthMm(), dialog.HeightMm());
}

std::optional<int> DialogQuestions::AskDpi(QWidget* parent, int lastDpi) {
  bool ok = false;
  const int dpi =
      QInputDialog::getInt(parent, Tr("Export label", "Экспорт этикетки"),
                           Tr("Resolution (dots per inch):", "Разрешение (точек на дюйм):"),
                           lastDpi, kMinRenderDpi, kMaxRenderDpi, 1, &ok);
  if (!ok) return std::nullopt;
  return dpi;
}

bool DialogQuestions::ConfirmLossySave(QWidget* parent, const QString& fileName,
                                       const QStringList& lost) {
  QMessageBox box(QMessageBox::Warning, Tr("Save over the file?", "Сохранить поверх файла?"),
                  Tr("When %1 was opened, parts of it were not taken in. Saving over it "
                     "leaves them out of the file.",
                     "При открытии %1 часть его содержимого не была прочитана. Сохранение "
                     "поверх файла удалит её из файла.")
                      .arg(fileName),
                  QMessageBox::NoButton, parent);
  box.setDetailedText(lost.join(QLatin1Char('\n')));
  QPushButton* save =
      box.addButton(Tr("&Save anyway", "&Всё равно сохранить"), QMessageBox::DestructiveRole);
  box.addButton(Tr("Cancel", "Отмена"), QMessageBox::RejectRole);
  box.exec();
  return box.clickedButton() == save;
}

void DialogQuestions::ShowError(QWidget* parent, const QString& message) {
  QMessageBox::warning(parent, QStringLiteral("labelplu-designer"), message);
}

}  // namespace labelplu::designer
