// labelplu designer: the main window: the label canvas in the middle, the
// property panel, the problems list and the sample data in docks, and the
// menus and toolbars that drive the document.
//
// Every change goes through the window's LabelDocument as an undoable
// command; the canvas and the panels only show the label and ask. With
// sample data open, the canvas shows a copy of the label filled with the
// current record (as it will print); the document's own label keeps its
// values, which are what is saved.
//
// Questions (files, unsaved changes, sizes) and errors go through a
// DesignerQuestions, which tests replace with scripted answers. The
// actions are public (Actions()) so that tests trigger them as a menu would.
//
// Threads: the GUI thread.
#ifndef LABELPLU_DESIGNER_APP_MAINWINDOW_H
#define LABELPLU_DESIGNER_APP_MAINWINDOW_H

#include <QList>
#include <QMainWindow>
#include <QPair>
#include <QPointer>
#include <QSettings>
#include <QSizeF>

#include <cstdint>
#include <memory>
#include <vector>

#include "designer/app/DesignerQuestions.h"

class QAction;
class QActionGroup;
class QDockWidget;
class QLabel;
class QMenu;

namespace labelplu {
class Label;
}

namespace labelplu::designer {

class LabelCanvas;
class LabelDocument;
class PrintDialog;
class ProblemsCheck;
class ProblemsPanel;
class PropertyPanel;
class SampleData;
class SampleDataPanel;

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // questions: null asks with dialogs. settings: where the recent files and
  // the last choices are kept; null: the application's QSettings.
  explicit MainWindow(std::unique_ptr<DesignerQuestions> questions = nullptr,
                      std::unique_ptr<QSettings> settings = nullptr, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The window's actions, for menus, toolbars and tests.
  struct ActionSet {
    QAction* New = nullptr;
    QAction* Open = nullptr;
    QAction* Save = nullptr;
    QAction* SaveAs = nullptr;
    QAction* ExportImage = nullptr;
    QAction* Print = nullptr;
    QAction* OpenData = nullptr;
    QAction* Quit = nullptr;
    QAction* Undo = nullptr;
    QAction* Redo = nullptr;
    QAction* Cut = nullptr;
    QAction* Copy = nullptr;
    QAction* Paste = nullptr;
    QAction* Delete = nullptr;
    QAction* SelectAll = nullptr;
    QAction* Turn = nullptr;
    QAction* Raise = nullptr;
    QAction* Lower = nullptr;
    QAction* Front = nullptr;
    QAction* Back = nullptr;
    QAction* ZoomFit = nullptr;
    QAction* Zoom100 = nullptr;
    QAction* Zoom200 = nullptr;
    QAction* Zoom400 = nullptr;
    QAction* Grid = nullptr;
    // Insert: one action per item class, in toolbar order.
    std::vector<QAction*> Insert;
  };
  const ActionSet& Actions() const { return m_actions; }

  // Opens the template (after the unsaved question); false when it is not
  // opened (the error was shown).
  bool OpenFile(const QString& fileName);
  // Saves to the document's file or, without one, asks for one; false when
  // not saved.
  bool SaveDocument();
  bool SaveDocumentAs();
  // Opens sample data (a CSV file); false when it does not read.
  bool OpenData(const QString& fileName);
  // Exports the label as shown (filled with the current record) as PNG or
  // PDF by the file name's extension, at dpi; false when it fails.
  bool ExportLabel(const QString& fileName, int dpi);

  LabelDocument& Document() { return *m_document; }
  LabelCanvas& Canvas() { return *m_canvas; }
  PropertyPanel& Properties() { return *m_properties; }
  ProblemsPanel& Problems() { return *m_problems; }
  ProblemsCheck& Check() { return *m_check; }
  SampleData& Data() { return *m_data; }
  SampleDataPanel& DataPanel() { return *m_dataPanel; }
  // The label the canvas shows: the document's, or the filled copy.
  Label& ShownLabel();
  // The print dialog once opened (null before).
  PrintDialog* PrintWindow() const;
  // The status bar's pointer position text.
  QString PointerText() const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateActions();
  void CreateMenus();
  void CreateDocks();
  void ConnectCanvas();
  void ConnectPanels();

  // Asks about unsaved changes; true when what is open may be dropped.
  bool MayDropChanges();
  void NewLabel();
  void OpenAsked();
  // Opens the file without the unsaved question (asked already).
  bool OpenChosenFile(const QString& fileName);
  void OpenDataAsked();
  void ExportAsked();
  void ShowPrintDialog();
  void UpdateRecentMenu();

  void CutSelection();
  void CopySelection();
  void PasteClipboard();
  void DeleteSelection();
  void TurnSelection();
  void Reorder(std::vector<int32_t> (LabelDocument::*reorder)(const std::vector<int32_t>&));
  void SetSelectedProperty(const QString& path, const QString& text);
  void SetSelectedProperties(const QList<QPair<QString, QString>>& settings);
  void EmbedPicture(const QString& file);

  // After a change of the label or of the sample data: the canvas, the
  // panels, the check and the title follow.
  void LabelChanged();
  void FileChanged();
  void SelectionChanged();
  void UpdateTitle();
  void UpdateActions();
  std::vector<int32_t> Selected() const;
  void ShowError(const QString& message);

  std::unique_ptr<DesignerQuestions> m_questions;
  std::unique_ptr<QSettings> m_settings;
  std::unique_ptr<LabelDocument> m_document;
  std::unique_ptr<SampleData> m_data;
  // The label filled with the current record, shown while data is open.
  std::unique_ptr<Label> m_filled;
  std::unique_ptr<ProblemsCheck> m_check;
  LabelCanvas* m_canvas = nullptr;
  PropertyPanel* m_properties = nullptr;
  ProblemsPanel* m_problems = nullptr;
  SampleDataPanel* m_dataPanel = nullptr;
  QPointer<PrintDialog> m_printDialog;
  QLabel* m_pointer = nullptr;
  QMenu* m_recentMenu = nullptr;
  QMenu* m_viewMenu = nullptr;
  QActionGroup* m_insertGroup = nullptr;
  ActionSet m_actions;
  QSizeF m_lastSizeMm{58, 40};
  int m_lastDpi = 300;
  int m_pasteCount = 0;
};

}  // namespace labelplu::designer

#endif  // LABELPLU_DESIGNER_APP_MAINWINDOW_H
