// The main window's Edit menu and the property panel's edits: each one
// command of the document.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QUndoStack>

#include "designer/DesignerText.h"
#include "designer/app/MainWindow.h"
#include "designer/canvas/LabelCanvas.h"
#include "designer/model/LabelDocument.h"
#include "designer/panels/PropertyPanel.h"
#include "label/Published.h"

namespace labelplu::designer {

namespace {

// Items on the clipboard: template text, also offered as plain text so that
// a text editor shows the template.
const QString kItemsMime = QStringLiteral("application/x-labelplu-items");
// How far each paste moves the pasted items, so that they do not hide the
// items they were copied from.
constexpr double kPasteStepMm = 2.0;

}  // namespace

void MainWindow::CopySelection() {
  const std::vector<int32_t> items = Selected();
  if (items.empty()) return;
  const QByteArray text = QByteArray::fromStdString(m_document->CopyItems(items));
  auto* mime = new QMimeData;
  mime->setData(kItemsMime, text);
  mime->setText(QString::fromUtf8(text));
  QApplication::clipboard()->setMimeData(mime);
  m_pasteCount = 0;
}

void MainWindow::CutSelection() {
  CopySelection();
  DeleteSelection();
  // Pasting what was cut puts it back in its place.
  m_pasteCount = -1;
}

void MainWindow::PasteClipboard() {
  const QMimeData* mime = QApplication::clipboard()->mimeData();
  if (mime == nullptr) return;
  const QByteArray text =
      mime->hasFormat(kItemsMime) ? mime->data(kItemsMime) : mime->text().toUtf8();
  if (text.isEmpty()) return;
  ++m_pasteCount;
  const double offset = kPasteStepMm * m_pasteCount;
  try {
    m_canvas->SetSelection(m_document->Paste(
        std::string_view(text.constData(), static_cast<size_t>(text.size())), offset, offset));
  } catch (const std::exception& e) {
    --m_pasteCount;
    ShowError(Tr("Nothing pasted: the clipboard holds no label items (%1).",
                 "Ничего не вставлено: в буфере обмена нет элементов этикетки (%1).")
                  .arg(QString::fromUtf8(e.what())));
  }
}

void MainWindow::DeleteSelection() {
  const std::vector<int32_t> items = Selected();
  if (items.empty()) return;
  m_canvas->ClearSelection();
  m_document->DeleteItems(items);
}

void MainWindow::TurnSelection() {
  const std::vector<int32_t> items = Selected();
  if (!items.empty()) m_document->TurnItems(items);
}

void MainWindow::Reorder(
    std::vector<int32_t> (LabelDocument::*reorder)(const std::vector<int32_t>&)) {
  const std::vector<int32_t> items = Selected();
  if (items.empty()) return;
  m_canvas->SetSelection(((*m_document).*reorder)(items));
}

void MainWindow::SetSelectedProperty(const QString& path, const QString& text) {
  const std::vector<int32_t> items = Selected();
  if (items.empty()) return;
  try {
    m_document->SetProperty(items, path.toStdString(), text.toStdString());
  } catch (const PropertyError& e) {
    // The panel marks the editor; nothing changed.
    m_properties->ShowEditError(path, QString::fromUtf8(e.what()));
  }
}

void MainWindow::SetSelectedProperties(const QList<QPair<QString, QString>>& settings) {
  const std::vector<int32_t> items = Selected();
  if (items.empty() || settings.isEmpty()) return;
  std::vector<PropertySetting> converted;
  for (const auto& [path, text] : settings)
    converted.push_back({path.toStdString(), text.toStdString()});
  // One undo step for every selected item.
  QUndoStack& undo = m_document->UndoStack();
  undo.beginMacro(Tr("Change %1", "Изменение: %1").arg(settings.front().first.section('.', 0, 0)));
  try {
    for (const int32_t item : items) m_document->SetProperties(item, converted);
  } catch (const PropertyError& e) {
    undo.endMacro();
    // Items set before the refusal go back, so the step changes nothing.
    undo.undo();
    m_properties->ShowEditError(settings.front().first, QString::fromUtf8(e.what()));
    return;
  }
  undo.endMacro();
}

void MainWindow::EmbedPicture(const QString& file) {
  const std::vector<int32_t> items = Selected();
  if (items.size() != 1) return;
  try {
    m_document->EmbedPicture(items.front(), file.toStdString());
  } catch (const std::exception& e) {
    ShowError(Tr("The picture is not embedded: %1", "Рисунок не встроен: %1")
                  .arg(QString::fromUtf8(e.what())));
  }
}

}  // namespace labelplu::designer
