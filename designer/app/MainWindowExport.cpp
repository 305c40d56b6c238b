// The main window's export: the label as it will print, as a PNG image or
// a PDF page, by the same rendering as labelhost render.
#include <QStatusBar>

#include <memory>
#include <optional>

#include "designer/DesignerText.h"
#include "designer/app/MainWindow.h"
#include "designer/app/SampleData.h"
#include "designer/model/LabelDocument.h"
#include "label/Label.h"
#include "print/LabelRendering.h"

namespace labelplu::designer {

void MainWindow::ExportAsked() {
  const QString file = m_questions->ChooseFile(
      this, FileRole::Export, m_settings->value(QStringLiteral("lastExportFile")).toString());
  if (file.isEmpty()) return;
  const std::optional<int> dpi = m_questions->AskDpi(this, m_lastDpi);
  if (!dpi) return;
  m_lastDpi = *dpi;
  m_settings->setValue(QStringLiteral("exportDpi"), m_lastDpi);
  m_settings->setValue(QStringLiteral("lastExportFile"), file);
  ExportLabel(file, *dpi);
}

bool MainWindow::ExportLabel(const QString& fileName, int dpi) {
  try {
    // The label as it will print: filled with the current record, in a
    // label of its own so that the canvas's design mode plays no part.
    std::unique_ptr<Label> label = m_data->FilledCopy(m_document->DesignedLabel());
    WriteLabelFile(*label, dpi, fileName.toStdString());
  } catch (const RenderError& e) {
    QString why;
    switch (e.Why()) {
      case RenderError::Reason::BadDpi:
        why = Tr("the resolution must be %1 to %2 dpi", "разрешение должно быть от %1 до %2 dpi")
                  .arg(kMinRenderDpi)
                  .arg(kMaxRenderDpi);
        break;
      case RenderError::Reason::TooLarge:
        why = Tr("the image is too large at %1 dpi", "изображение слишком велико при %1 dpi")
                  .arg(dpi);
        break;
      case RenderError::Reason::UnknownKind:
        why = Tr("export writes .png or .pdf files", "экспорт пишет файлы .png или .pdf");
        break;
      case RenderError::Reason::CannotWrite:
        why = Tr("the file cannot be written (%1)", "файл не удаётся записать (%1)")
                  .arg(QString::fromStdString(e.Detail()));
        break;
    }
    ShowError(Tr("%1 is not exported: %2", "%1 не экспортирован: %2").arg(fileName, why));
    return false;
  } catch (const std::exception& e) {
    ShowError(Tr("%1 is not exported: %2", "%1 не экспортирован: %2")
                  .arg(fileName, QString::fromUtf8(e.what())));
    return false;
  }
  statusBar()->showMessage(Tr("Exported %1", "Экспортировано в %1").arg(fileName), 5000);
  return true;
}

}  // namespace labelplu::designer
