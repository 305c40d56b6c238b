#include "designer/app/MainWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileInfo>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QUndoStack>

#include <set>

#include "base/Errors.h"
#include "designer/DesignerText.h"
#include "designer/app/PrintDialog.h"
#include "designer/app/PrintJob.h"
#include "designer/app/ProblemsCheck.h"
#include "designer/app/SampleData.h"
#include "designer/app/SampleDataPanel.h"
#include "designer/canvas/LabelCanvas.h"
#include "designer/model/LabelDocument.h"
#include "designer/panels/ProblemsPanel.h"
#include "designer/panels/PropertyPanel.h"
#include "label/Label.h"

namespace labelplu::designer {

namespace {

// The insert toolbar: the class as templates name it, and its texts.
struct InsertEntry {
  const char* ClassName;
  const char* English;
  const char* Russian;
};
constexpr InsertEntry kInsertEntries[] = {
    {"TextSimple", "&Text", "&Текст"},
    {"TextGraphic", "&Graphic text", "&Графический текст"},
    {"Line", "&Line", "&Линия"},
    {"Rectangle", "&Rectangle", "&Прямоугольник"},
    {"Shk", "Linear &barcode", "Линейный &штрихкод"},
    {"2DShk", "&2D barcode", "&Двумерный штрихкод"},
    {"Image", "&Picture", "&Рисунок"},
};

QAction* MakeAction(QObject* parent, const QString& text, const QKeySequence& keys = {}) {
  auto* action = new QAction(text, parent);
  if (!keys.isEmpty()) action->setShortcut(keys);
  return action;
}

}  // namespace

MainWindow::MainWindow(std::unique_ptr<DesignerQuestions> questions,
                       std::unique_ptr<QSettings> settings, QWidget* parent)
    : QMainWindow(parent),
      m_questions(questions ? std::move(questions) : std::make_unique<DialogQuestions>()),
      m_settings(settings ? std::move(settings) : std::make_unique<QSettings>()),
      m_document(std::make_unique<LabelDocument>()),
      m_data(std::make_unique<SampleData>()) {
  m_lastSizeMm = m_settings->value(QStringLiteral("newLabelSize"), m_lastSizeMm).toSizeF();
  m_lastDpi = m_settings->value(QStringLiteral("exportDpi"), m_lastDpi).toInt();
  m_check = std::make_unique<ProblemsCheck>(
      [this]() -> const Label& { return m_document->DesignedLabel(); }, m_data.get());

  m_canvas = new LabelCanvas(this);
  setCentralWidget(m_canvas);
  resize(1180, 760);
  CreateActions();
  CreateMenus();
  CreateDocks();
  ConnectCanvas();
  ConnectPanels();

  m_pointer = new QLabel(this);
  statusBar()->addPermanentWidget(m_pointer);

  connect(m_document.get(), &LabelDocument::Changed, this, &MainWindow::LabelChanged);
  connect(m_document.get(), &LabelDocument::FileChanged, this, &MainWindow::FileChanged);
  connect(&m_document->UndoStack(), &QUndoStack::cleanChanged, this, &MainWindow::UpdateTitle);
  connect(m_data.get(), &SampleData::Changed, this, &MainWindow::LabelChanged);
  connect(m_check.get(), &ProblemsCheck::Checked, this, [this](const CheckReport& report) {
    m_problems->ShowReport(report, m_check->Dpi());
    const std::set<int32_t> items = m_problems->ProblemItems();
    m_canvas->SetMarkedItems({items.begin(), items.end()});
  });

  FileChanged();
}

MainWindow::~MainWindow() {
  // The document signals while it goes (its undo stack is cleared): nothing
  // of this window may answer then. The canvas and the panel show labels
  // this window owns: they let go of them first.
  m_document->disconnect(this);
  m_document->UndoStack().disconnect(this);
  m_data->disconnect(this);
  m_canvas->SetLabel(nullptr);
  m_properties->SetLabel(nullptr);
}

void MainWindow::CreateActions() {
  ActionSet& a = m_actions;
  a.New = MakeAction(this, Tr("&New label…", "&Новая этикетка…"), QKeySequence::New);
  a.Open = MakeAction(this, Tr("&Open…", "&Открыть…"), QKeySequence::Open);
  a.Save = MakeAction(this, Tr("&Save", "&Сохранить"), QKeySequence::Save);
  a.SaveAs = MakeAction(this, Tr("Save &as…", "Сохранить &как…"), QKeySequence::SaveAs);
  a.ExportImage = MakeAction(this, Tr("&Export PNG or PDF…", "&Экспорт в PNG или PDF…"),
                             QKeySequence(Qt::CTRL | Qt::Key_E));
  a.Print = MakeAction(this, Tr("&Print…", "&Печать…"), QKeySequence::Print);
  a.OpenData = MakeAction(this, Tr("Open sample &data…", "Открыть &образец данных…"));
  a.Quit = MakeAction(this, Tr("&Quit", "&Выход"), QKeySequence::Quit);
  a.New->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
  a.Open->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
  a.Save->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
  connect(a.New, &QAction::triggered, this, &MainWindow::NewLabel);
  connect(a.Open, &QAction::triggered, this, &MainWindow::OpenAsked);
  connect(a.Save, &QAction::triggered, this, &MainWindow::SaveDocument);
  connect(a.SaveAs, &QAction::triggered, this, &MainWindow::SaveDocumentAs);
  connect(a.ExportImage, &QAction::triggered, this, &MainWindow::ExportAsked);
  connect(a.Print, &QAction::triggered, this, &MainWindow::ShowPrintDialog);
  connect(a.OpenData, &QAction::triggered, this, &MainWindow::OpenDataAsked);
  connect(a.Quit, &QAction::triggered, this, &QWidget::close);

  QUndoStack& undo = m_document->UndoStack();
  a.Undo = undo.createUndoAction(this, Tr("&Undo", "&Отменить"));
  a.Undo->setShortcut(QKeySequence::Undo);
  a.Redo = undo.createRedoAction(this, Tr("&Redo", "&Повторить"));
  a.Redo->setShortcut(QKeySequence::Redo);
  // With icons the toolbar stays narrow: the texts name the command ("Undo Move").
  a.Undo->setIcon(
      QIcon::fromTheme(QStringLiteral("edit-undo"), style()->standardIcon(QStyle::SP_ArrowBack)));
  a.Redo->setIcon(QIcon::fromTheme(QStringLiteral("edit-redo"),
                                   style()->standardIcon(QStyle::SP_ArrowForward)));
  a.Cut = MakeAction(this, Tr("Cu&t", "&Вырезать"), QKeySequence::Cut);
  a.Copy = MakeAction(this, Tr("&Copy", "&Копировать"), QKeySequence::Copy);
  a.Paste = MakeAction(this, Tr("&Paste", "Вст&авить"), QKeySequence::Paste);
  a.Delete = MakeAction(this, Tr("&Delete", "&Удалить"));
  a.SelectAll = MakeAction(this, Tr("Select &all", "Выделить &всё"), QKeySequence::SelectAll);
  a.Turn =
      MakeAction(this, Tr("T&urn 90°", "&Повернуть на 90°"), QKeySequence(Qt::CTRL | Qt::Key_R));
  a.Raise = MakeAction(this, Tr("&Raise", "&Выше"), QKeySequence(Qt::CTRL | Qt::Key_BracketRight));
  a.Lower = MakeAction(this, Tr("&Lower", "&Ниже"), QKeySequence(Qt::CTRL | Qt::Key_BracketLeft));
  a.Front = MakeAction(this, Tr("Bring to &front", "На &передний план"),
                       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_BracketRight));
  a.Back = MakeAction(this, Tr("Send to &back", "На &задний план"),
                      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_BracketLeft));
  // The canvas handles Delete and Backspace itself while it has the focus.
  a.Delete->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(a.Cut, &QAction::triggered, this, &MainWindow::CutSelection);
  connect(a.Copy, &QAction::triggered, this, &MainWindow::CopySelection);
  connect(a.Paste, &QAction::triggered, this, &MainWindow::PasteClipboard);
  connect(a.Delete, &QAction::triggered, this, &MainWindow::DeleteSelection);
  connect(a.SelectAll, &QAction::triggered, this, [this] { m_canvas->SelectAll(); });
  connect(a.Turn, &QAction::triggered, this, &MainWindow::TurnSelection);
  connect(a.Raise, &QAction::triggered, this, [this] { Reorder(&LabelDocument::RaiseItems); });
  connect(a.Lower, &QAction::triggered, this, [this] { Reorder(&LabelDocument::LowerItems); });
  connect(a.Front, &QAction::triggered, this, [this] { Reorder(&LabelDocument::BringToFront); });
  connect(a.Back, &QAction::triggered, this, [this] { Reorder(&LabelDocument::SendToBack); });

  auto* zoomGroup = new QActionGroup(this);
  a.ZoomFit =
      MakeAction(zoomGroup, Tr("&Fit", "&По размеру окна"), QKeySequence(Qt::CTRL | Qt::Key_0));
  a.Zoom100 = MakeAction(zoomGroup, QStringLiteral("&100 %"), QKeySequence(Qt::CTRL | Qt::Key_1));
  a.Zoom200 = MakeAction(zoomGroup, QStringLiteral("&200 %"), QKeySequence(Qt::CTRL | Qt::Key_2));
  a.Zoom400 = MakeAction(zoomGroup, QStringLiteral("&400 %"), QKeySequence(Qt::CTRL | Qt::Key_4));
  for (QAction* zoom : {a.ZoomFit, a.Zoom100, a.Zoom200, a.Zoom400}) zoom->setCheckable(true);
  a.ZoomFit->setChecked(true);
  connect(a.ZoomFit, &QAction::triggered, this, [this] { m_canvas->ZoomToFit(); });
  connect(a.Zoom100, &QAction::triggered, this, [this] { m_canvas->SetZoomPercent(100); });
  connect(a.Zoom200, &QAction::triggered, this, [this] { m_canvas->SetZoomPercent(200); });
  connect(a.Zoom400, &QAction::triggered, this, [this] { m_canvas->SetZoomPercent(400); });
  a.Grid = MakeAction(this, Tr("&Grid", "&Сетка"), QKeySequence(Qt::CTRL | Qt::Key_G));
  a.Grid->setCheckable(true);
  a.Grid->setChecked(m_settings->value(QStringLiteral("gridVisible"), true).toBool());
  m_canvas->SetGridVisible(a.Grid->isChecked());
  connect(a.Grid, &QAction::toggled, this, [this](bool on) {
    m_canvas->SetGridVisible(on);
    m_settings->setValue(QStringLiteral("gridVisible"), on);
  });

  // Insert: one class at a time; the canvas ends the add mode itself.
  m_insertGroup = new QActionGroup(this);
  m_insertGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  for (const InsertEntry& entry : kInsertEntries) {
    QAction* insert = MakeAction(m_insertGroup, Tr(entry.English, entry.Russian));
    insert->setCheckable(true);
    insert->setData(QString::fromLatin1(entry.ClassName));
    connect(insert, &QAction::toggled, this, [this, insert](bool on) {
      const QString className = insert->data().toString();
      if (on) {
        m_canvas->BeginAdd(className);
        m_canvas->setFocus();
      } else if (m_canvas->AddingClass() == className) {
        m_canvas->CancelAdd();
      }
    });
    a.Insert.push_back(insert);
  }
}

void MainWindow::CreateMenus() {
  const ActionSet& a = m_actions;
  QMenu* file = menuBar()->addMenu(Tr("&File", "&Файл"));
  file->addAction(a.New);
  file->addAction(a.Open);
  m_recentMenu = file->addMenu(Tr("&Recent files", "&Недавние файлы"));
  file->addAction(a.Save);
  file->addAction(a.SaveAs);
  file->addSeparator();
  file->addAction(a.OpenData);
  file->addAction(a.ExportImage);
  file->addAction(a.Print);
  file->addSeparator();
  file->addAction(a.Quit);
  UpdateRecentMenu();

  QMenu* edit = menuBar()->addMenu(Tr("&Edit", "&Правка"));
  edit->addActions({a.Undo, a.Redo});
  edit->addSeparator();
  edit->addActions({a.Cut, a.Copy, a.Paste, a.Delete, a.SelectAll});
  edit->addSeparator();
  edit->addActions({a.Turn, a.Raise, a.Lower, a.Front, a.Back});

  QMenu* view = m_viewMenu = menuBar()->addMenu(Tr("&View", "&Вид"));
  view->addActions({a.ZoomFit, a.Zoom100, a.Zoom200, a.Zoom400});
  view->addSeparator();
  view->addAction(a.Grid);
  view->addSeparator();

  QMenu* insert = menuBar()->addMenu(Tr("&Insert", "&Вставка"));
  for (QAction* action : a.Insert) insert->addAction(action);

  QToolBar* fileBar = addToolBar(Tr("File", "Файл"));
  fileBar->setObjectName(QStringLiteral("fileToolBar"));
  fileBar->addActions({a.New, a.Open, a.Save, a.Undo, a.Redo});
  QToolBar* insertBar = addToolBar(Tr("Insert", "Вставка"));
  insertBar->setObjectName(QStringLiteral("insertToolBar"));
  for (QAction* action : a.Insert) insertBar->addAction(action);
  QToolBar* arrangeBar = addToolBar(Tr("Arrange", "Порядок"));
  arrangeBar->setObjectName(QStringLiteral("arrangeToolBar"));
  arrangeBar->addActions({a.Turn, a.Raise, a.Lower, a.ZoomFit, a.Zoom100, a.Zoom200, a.Zoom400});
}

void MainWindow::CreateDocks() {
  auto dock = [this](const QString& title, const char* name, QWidget* content,
                     Qt::DockWidgetArea area) {
    auto* widget = new QDockWidget(title, this);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setWidget(content);
    addDockWidget(area, widget);
    m_viewMenu->addAction(widget->toggleViewAction());
    return widget;
  };
  m_properties = new PropertyPanel(this);
  m_problems = new ProblemsPanel(this);
  m_dataPanel = new SampleDataPanel(*m_data, this);
  QDockWidget* properties =
      dock(Tr("Properties", "Свойства"), "propertiesDock", m_properties, Qt::RightDockWidgetArea);
  QDockWidget* dataDock =
      dock(Tr("Sample data", "Образец данных"), "dataDock", m_dataPanel, Qt::RightDockWidgetArea);
  QDockWidget* problems =
      dock(Tr("Problems", "Проблемы"), "problemsDock", m_problems, Qt::BottomDockWidgetArea);
  // The property panel needs the room: long captions (the Russian ones
  // most), the data sources with their columns, the units.
  resizeDocks({properties}, {UserLanguageIsRussian() ? 460 : 420}, Qt::Horizontal);
  resizeDocks({properties, dataDock}, {440, 180}, Qt::Vertical);
  resizeDocks({problems}, {130}, Qt::Vertical);
  connect(m_dataPanel, &SampleDataPanel::OpenRequested, this, &MainWindow::OpenDataAsked);
}

void MainWindow::ConnectCanvas() {
  connect(m_canvas, &LabelCanvas::SelectionChanged, this, &MainWindow::SelectionChanged);
  connect(m_canvas, &LabelCanvas::MoveRequested, this,
          [this](const std::vector<int32_t>& items, double dxMm, double dyMm, bool mergeable) {
            m_document->MoveItems(items, dxMm, dyMm, mergeable);
            if (!mergeable) m_document->EndMergeSeries();
          });
  connect(m_canvas, &LabelCanvas::ResizeRequested, this,
          [this](int32_t item, QRectF boxMm, bool mergeable) {
            m_document->SetBox(
                item, ItemBox{boxMm.left(), boxMm.top(), boxMm.width(), boxMm.height()}, mergeable);
          });
  connect(m_canvas, &LabelCanvas::AddRequested, this,
          [this](const QString& className, QRectF boxMm) {
            try {
              const int32_t added = m_document->AddItem(
                  className.toStdString(),
                  ItemBox{boxMm.left(), boxMm.top(), boxMm.width(), boxMm.height()});
              m_canvas->SetSelection({added});
            } catch (const std::exception& e) {
              ShowError(QString::fromUtf8(e.what()));
            }
          });
  connect(m_canvas, &LabelCanvas::DeleteRequested, this, [this](const std::vector<int32_t>& items) {
    m_document->DeleteItems(items);
    m_canvas->ClearSelection();
  });
  connect(m_canvas, &LabelCanvas::AddModeChanged, this, [this](const QString& className) {
    for (QAction* insert : m_actions.Insert)
      if (insert->data().toString() != className && insert->isChecked()) insert->setChecked(false);
  });
  connect(m_canvas, &LabelCanvas::ZoomChanged, this, [this](double percent) {
    const ActionSet& a = m_actions;
    a.ZoomFit->setChecked(m_canvas->IsFitting());
    a.Zoom100->setChecked(!m_canvas->IsFitting() && qFuzzyCompare(percent, 100.0));
    a.Zoom200->setChecked(!m_canvas->IsFitting() && qFuzzyCompare(percent, 200.0));
    a.Zoom400->setChecked(!m_canvas->IsFitting() && qFuzzyCompare(percent, 400.0));
  });
  connect(m_canvas, &LabelCanvas::PointerMoved, this, [this](QPointF pointMm) {
    m_pointer->setText(
        Tr("%1; %2 mm", "%1; %2 мм").arg(pointMm.x(), 0, 'f', 1).arg(pointMm.y(), 0, 'f', 1));
  });
}

void MainWindow::ConnectPanels() {
  connect(m_properties, &PropertyPanel::PropertyEdited, this, &MainWindow::SetSelectedProperty);
  connect(m_properties, &PropertyPanel::PropertiesEdited, this,
          [this](const PropertySettings& settings) { SetSelectedProperties(settings); });
  connect(m_properties, &PropertyPanel::LabelSizeEdited, this,
          [this](double widthMm, double heightMm) {
            try {
              m_document->SetLabelSize(widthMm, heightMm);
            } catch (const std::exception& e) {
              m_properties->ShowEditError(QStringLiteral("Width"), QString::fromUtf8(e.what()));
            }
          });
  connect(m_properties, &PropertyPanel::PictureChosen, this, &MainWindow::EmbedPicture);
  connect(m_problems, &ProblemsPanel::ItemActivated, this, [this](int itemIndex) {
    m_canvas->SetSelection({itemIndex});
    m_canvas->setFocus();
  });
}

PrintDialog* MainWindow::PrintWindow() const {
  return m_printDialog.data();
}

QString MainWindow::PointerText() const {
  return m_pointer->text();
}

Label& MainWindow::ShownLabel() {
  return m_filled ? *m_filled : m_document->DesignedLabel();
}

std::vector<int32_t> MainWindow::Selected() const {
  return m_canvas->Selection();
}

void MainWindow::ShowError(const QString& message) {
  statusBar()->showMessage(message, 10000);
  m_questions->ShowError(this, message);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!MayDropChanges()) {
    event->ignore();
    return;
  }
  if (m_printDialog) m_printDialog->close();
  event->accept();
}

void MainWindow::LabelChanged() {
  // The copy a sample record fills follows every change of the label.
  if (m_data->IsOpen()) {
    if (!m_filled) m_filled = std::make_unique<Label>();
    try {
      m_data->FillInto(m_document->DesignedLabel(), *m_filled);
    } catch (const std::exception& e) {
      statusBar()->showMessage(QString::fromUtf8(e.what()), 10000);
    }
    if (m_canvas->ShownLabel() != m_filled.get()) {
      const std::vector<int32_t> selection = m_canvas->Selection();
      m_canvas->SetLabel(m_filled.get());
      m_canvas->SetSelection(selection);
    }
  } else if (m_filled) {
    const std::vector<int32_t> selection = m_canvas->Selection();
    m_canvas->SetLabel(&m_document->DesignedLabel());
    m_canvas->SetSelection(selection);
    m_filled.reset();
  }
  m_canvas->LabelChanged();
  m_properties->SetDataColumns(m_data->FieldNames());
  m_properties->Refresh();
  m_check->Schedule();
  UpdateTitle();
  UpdateActions();
}

void MainWindow::FileChanged() {
  // A file opened or a new label: the document may hold another label object.
  m_canvas->SetLabel(nullptr);
  m_filled.reset();
  m_canvas->SetLabel(&m_document->DesignedLabel());
  m_properties->SetLabel(&m_document->DesignedLabel());
  m_pasteCount = 0;
  LabelChanged();
  SelectionChanged();
  m_check->RunNow();
}

void MainWindow::SelectionChanged() {
  // Key presses on other items start an undo step of their own.
  m_document->EndMergeSeries();
  m_properties->SetSelection(Selected());
  UpdateActions();
}

void MainWindow::UpdateTitle() {
  const QString name = m_document->FileName().empty()
                           ? Tr("Untitled", "Без имени")
                           : QFileInfo(QString::fromStdString(m_document->FileName())).fileName();
  setWindowTitle(name + QStringLiteral("[*] — labelplu-designer"));
  setWindowModified(m_document->IsModified());
}

void MainWindow::UpdateActions() {
  const bool any = !Selected().empty();
  for (QAction* action : {m_actions.Cut, m_actions.Copy, m_actions.Delete, m_actions.Turn,
                          m_actions.Raise, m_actions.Lower, m_actions.Front, m_actions.Back})
    action->setEnabled(any);
}

}  // namespace labelplu::designer
