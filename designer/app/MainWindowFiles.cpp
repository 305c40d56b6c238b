// The main window's File menu: new, open, save, recent files, sample data,
// export and print.
#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QStatusBar>
#include <QUndoStack>

#include "designer/DesignerText.h"
#include "designer/app/MainWindow.h"
#include "designer/app/PrintDialog.h"
#include "designer/app/PrintJob.h"
#include "designer/app/RecentFiles.h"
#include "designer/app/SampleData.h"
#include "designer/model/LabelDocument.h"
#include "label/Label.h"

namespace labelplu::designer {

namespace {

// One line about a part of a file that opening skipped.
QString LossText(const OpenLoss& loss) {
  const QString where = loss.Line > 0 ? Tr("line %1: ", "строка %1: ").arg(loss.Line) : QString();
  if (loss.WholeItem)
    return where + Tr("item #%1 of unknown class \"%2\"", "элемент №%1 неизвестного класса \"%2\"")
                       .arg(loss.ItemNumber)
                       .arg(QString::fromStdString(loss.Name));
  return where + Tr("item #%1: %2=\"%3\" %4", "элемент №%1: %2=\"%3\" %4")
                     .arg(loss.ItemNumber)
                     .arg(QString::fromStdString(loss.Name), QString::fromStdString(loss.Value),
                          QString::fromStdString(loss.Detail))
                     .trimmed();
}

}  // namespace

bool MainWindow::MayDropChanges() {
  if (!m_document->IsModified()) return true;
  const QString name = m_document->FileName().empty()
                           ? Tr("Untitled", "Без имени")
                           : QFileInfo(QString::fromStdString(m_document->FileName())).fileName();
  switch (m_questions->AskUnsaved(this, name)) {
    case UnsavedAnswer::Save:
      return SaveDocument();
    case UnsavedAnswer::Discard:
      return true;
    case UnsavedAnswer::Cancel:
      break;
  }
  return false;
}

void MainWindow::NewLabel() {
  if (!MayDropChanges()) return;
  const std::optional<QSizeF> size = m_questions->AskLabelSize(this, m_lastSizeMm);
  if (!size) return;
  try {
    m_document->New(size->width(), size->height());
  } catch (const std::exception& e) {
    ShowError(QString::fromUtf8(e.what()));
    return;
  }
  m_lastSizeMm = *size;
  m_settings->setValue(QStringLiteral("newLabelSize"), m_lastSizeMm);
}

void MainWindow::OpenAsked() {
  if (!MayDropChanges()) return;
  const QString file =
      m_questions->ChooseFile(this, FileRole::OpenTemplate,
                              QFileInfo(QString::fromStdString(m_document->FileName())).path());
  if (!file.isEmpty()) OpenChosenFile(file);
}

bool MainWindow::OpenFile(const QString& fileName) {
  return MayDropChanges() && OpenChosenFile(fileName);
}

bool MainWindow::OpenChosenFile(const QString& fileName) {
  try {
    m_document->Open(fileName.toStdString());
  } catch (const std::exception& e) {
    ForgetRecentFile(*m_settings, fileName);
    UpdateRecentMenu();
    ShowError(Tr("%1 does not open: %2", "%1 не открывается: %2")
                  .arg(fileName, QString::fromUtf8(e.what())));
    return false;
  }
  RememberRecentFile(*m_settings, fileName);
  UpdateRecentMenu();
  const size_t lost = m_document->LossesOnOpen().size();
  if (lost == 0)
    statusBar()->showMessage(Tr("Opened %1", "Открыт %1").arg(fileName), 5000);
  else
    statusBar()->showMessage(Tr("Opened %1; %2 part(s) of it were not taken in (labelhost check "
                                "lists them), and saving over it drops them",
                                "Открыт %1; %2 част(ей) не прочитано (их перечисляет labelhost "
                                "check), при сохранении поверх файла они будут удалены")
                                 .arg(fileName)
                                 .arg(lost));
  return true;
}

bool MainWindow::SaveDocument() {
  if (m_document->FileName().empty()) return SaveDocumentAs();
  const std::vector<OpenLoss>& losses = m_document->LossesOnOpen();
  if (!losses.empty()) {
    QStringList lost;
    for (const OpenLoss& loss : losses) lost << LossText(loss);
    if (!m_questions->ConfirmLossySave(
            this, QFileInfo(QString::fromStdString(m_document->FileName())).fileName(), lost))
      return false;
  }
  try {
    m_document->Save();
  } catch (const std::exception& e) {
    ShowError(Tr("Not saved: %1", "Не сохранено: %1").arg(QString::fromUtf8(e.what())));
    return false;
  }
  RememberRecentFile(*m_settings, QString::fromStdString(m_document->FileName()));
  UpdateRecentMenu();
  statusBar()->showMessage(
      Tr("Saved %1", "Сохранено в %1").arg(QString::fromStdString(m_document->FileName())), 5000);
  return true;
}

bool MainWindow::SaveDocumentAs() {
  QString file = m_questions->ChooseFile(this, FileRole::SaveTemplate,
                                         QString::fromStdString(m_document->FileName()));
  if (file.isEmpty()) return false;
  if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".lb3");
  try {
    m_document->SaveAs(file.toStdString());
  } catch (const std::exception& e) {
    ShowError(Tr("Not saved: %1", "Не сохранено: %1").arg(QString::fromUtf8(e.what())));
    return false;
  }
  RememberRecentFile(*m_settings, file);
  UpdateRecentMenu();
  statusBar()->showMessage(Tr("Saved %1", "Сохранено в %1").arg(file), 5000);
  return true;
}

void MainWindow::UpdateRecentMenu() {
  m_recentMenu->clear();
  const QStringList files = RecentFiles(*m_settings);
  for (int i = 0; i < files.size(); ++i) {
    QAction* open = m_recentMenu->addAction(
        QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(files[i]).fileName()));
    open->setToolTip(files[i]);
    connect(open, &QAction::triggered, this, [this, file = files[i]] { OpenFile(file); });
  }
  m_recentMenu->setEnabled(!files.isEmpty());
}

void MainWindow::OpenDataAsked() {
  const QString file = m_questions->ChooseFile(
      this, FileRole::OpenData, m_settings->value(QStringLiteral("lastDataFile")).toString());
  if (!file.isEmpty()) OpenData(file);
}

bool MainWindow::OpenData(const QString& fileName) {
  try {
    m_data->Open(fileName);
  } catch (const std::exception& e) {
    ShowError(QString::fromUtf8(e.what()));
    return false;
  }
  m_settings->setValue(QStringLiteral("lastDataFile"), fileName);
  return true;
}

void MainWindow::ShowPrintDialog() {
  if (!m_printDialog) {
    m_printDialog =
        new PrintDialog([this]() -> const Label& { return m_document->DesignedLabel(); },
                        m_data.get(), PrintJob::DefaultLabelhostPath(), this);
  }
  m_printDialog->show();
  m_printDialog->raise();
}

}  // namespace labelplu::designer
