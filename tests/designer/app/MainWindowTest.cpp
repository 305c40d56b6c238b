// The main window drives the document: a sample opened, an item selected,
// moved with the keyboard, a property changed in the panel, saved; and the
// unsaved-changes question before anything drops changes.
#include <QComboBox>
#include <QFile>
#include <QSignalSpy>
#include <QStatusBar>

#include <fstream>
#include <functional>
#include <set>

#include "designer/app/PrintDialog.h"
#include "designer/app/ProblemsCheck.h"
#include "designer/app/SampleData.h"
#include "designer/app/SampleDataPanel.h"
#include "designer/panels/ProblemsPanel.h"
#include "designer/panels/PropertyPanel.h"
#include "label/LabelItem.h"
#include "tests/designer/app/MainWindowFixture.h"
#include "tests/support/Scanner.h"

namespace labelplu::test {
namespace {

using designer::UnsavedAnswer;

// Chooses text in the panel's list editor of path as a person does.
void ChooseInPanel(designer::PropertyPanel& panel, const QString& path, const QString& text) {
  designer::PropertyEditor* editor = panel.EditorFor(path);
  ASSERT_NE(editor, nullptr) << path.toStdString();
  auto* list = editor->findChild<QComboBox*>();
  ASSERT_NE(list, nullptr);
  const int index = list->findData(text);
  ASSERT_GE(index, 0) << text.toStdString();
  list->setCurrentIndex(index);
  emit list->activated(index);
}

TEST_F(MainWindowTest, EditsASampleWithKeysAndThePanelAndSavesWhatPrints) {
  const QString file = Sample("price_tag.lb3");
  ASSERT_TRUE(Window().OpenFile(file));
  EXPECT_EQ(Window().windowTitle(), QStringLiteral("price_tag.lb3[*] — labelplu-designer"));
  EXPECT_FALSE(Window().isWindowModified());
  // The sample is written by hand; saved once, it is in the writer's form.
  Actions().Save->trigger();
  const std::string unchanged = Bytes(file);

  // The product name: a graphic text, the second item.
  Canvas().SetSelection({1});
  ASSERT_EQ(Window().Properties().Selection(), std::vector<int32_t>{1});
  QTest::keyClick(&Canvas(), Qt::Key_Right);
  QTest::keyClick(&Canvas(), Qt::Key_Right);
  QTest::keyClick(&Canvas(), Qt::Key_Down);
  EXPECT_EQ(Document().BoxOf(1).Left, 5);
  EXPECT_EQ(Document().BoxOf(1).Top, 4);
  ChooseInPanel(Window().Properties(), QStringLiteral("HAlign"), QStringLiteral("haLeft"));
  EXPECT_EQ(GetPropText(&Document().Item(1), "HAlign"), "haLeft");
  EXPECT_TRUE(Window().isWindowModified());
  EXPECT_TRUE(Actions().Undo->isEnabled());

  Actions().Save->trigger();
  EXPECT_FALSE(Window().isWindowModified());
  EXPECT_TRUE(m_questions->Errors.isEmpty()) << m_questions->Errors.join('\n').toStdString();
  Label saved;
  saved.LoadFromFile(file.toStdString());
  ASSERT_EQ(saved.ItemCount(), Document().ItemCount());
  EXPECT_EQ(GetPropText(&saved.Item(1), "Left"), "5");
  EXPECT_EQ(GetPropText(&saved.Item(1), "Top"), "4");
  EXPECT_EQ(GetPropText(&saved.Item(1), "HAlign"), "haLeft");

  // Undoing every edit and saving again gives the file back byte for byte.
  while (Actions().Undo->isEnabled()) Actions().Undo->trigger();
  Actions().Save->trigger();
  EXPECT_EQ(Bytes(file), unchanged);
}

TEST_F(MainWindowTest, AsksBeforeDroppingChangesAndDoesWhatTheAnswerSays) {
  struct Case {
    const char* name;
    UnsavedAnswer answer;
    bool closes;
    bool fileChanged;
  };
  const Case cases[] = {
      {"cancel keeps the window and the changes", UnsavedAnswer::Cancel, false, false},
      {"discard closes and leaves the file", UnsavedAnswer::Discard, true, false},
      {"save writes the file and closes", UnsavedAnswer::Save, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = Sample("price_tag.lb3");
    const std::string before = Bytes(file);
    ASSERT_TRUE(Window().OpenFile(file));
    Window().show();
    Document().MoveItems({0}, 1, 0);
    m_questions->Unsaved = {c.answer};
    m_questions->UnsavedAsked = 0;
    EXPECT_EQ(Window().close(), c.closes);
    EXPECT_EQ(m_questions->UnsavedAsked, 1);
    EXPECT_EQ(Bytes(file) != before, c.fileChanged);
    EXPECT_EQ(Document().IsModified(), !c.fileChanged);
    Document().UndoStack().setClean();
  }

  // New and Open ask too; cancelling keeps the label as it is.
  ASSERT_TRUE(Window().OpenFile(Sample("price_tag.lb3")));
  Document().MoveItems({0}, 1, 0);
  const int32_t items = Document().ItemCount();
  m_questions->Unsaved = {UnsavedAnswer::Cancel, UnsavedAnswer::Cancel};
  Actions().New->trigger();
  Actions().Open->trigger();
  EXPECT_EQ(Document().ItemCount(), items);
  EXPECT_TRUE(Document().IsModified());
  // A label with nothing to lose is not asked about.
  Document().UndoStack().setClean();
  m_questions->UnsavedAsked = 0;
  m_questions->Sizes = {QSizeF(43, 25)};
  Actions().New->trigger();
  EXPECT_EQ(m_questions->UnsavedAsked, 0);
  EXPECT_EQ(Document().ItemCount(), 0);
  EXPECT_EQ(Document().DesignedLabel().Width(), 43);
}

TEST_F(MainWindowTest, ShowsTheRecordInACopyAndSavesTheLabelsOwnValues) {
  const QString file = Sample("price_tag.lb3");
  ASSERT_TRUE(Window().OpenFile(file));
  const std::string ownName = GetPropText(&Document().Item(1), "Value");
  ASSERT_TRUE(Window().OpenData(QString::fromStdString(SourceFile("samples/data/goods.csv"))));
  designer::SampleData& data = Window().Data();
  ASSERT_GT(data.RecordCount(), 2);

  for (const size_t record : {size_t{0}, size_t{2}}) {
    SCOPED_TRACE(record);
    data.SetCurrent(static_cast<int>(record));
    Label* shown = Canvas().ShownLabel();
    ASSERT_NE(shown, &Document().DesignedLabel());
    EXPECT_EQ(GetPropText(&shown->Item(1), "Value"), data.Tables().Records[record][0]);
    EXPECT_EQ(GetPropText(&Document().Item(1), "Value"), ownName);
  }
  EXPECT_EQ(Window().DataPanel().RecordText(),
            QStringLiteral("record 3 of %1").arg(data.RecordCount()));

  // An edit shows in the filled copy at once, and the selection stays.
  Canvas().SetSelection({1});
  Document().MoveItems({1}, 0, 2);
  EXPECT_EQ(GetPropText(&Canvas().ShownLabel()->Item(1), "Top"), "5");
  EXPECT_EQ(Canvas().Selection(), std::vector<int32_t>{1});
  EXPECT_EQ(GetPropText(&Canvas().ShownLabel()->Item(1), "Value"), data.Tables().Records[2][0]);

  // The picture in the documentation is this window.
  if (const char* update = getenv("LABELPLU_UPDATE_SCREENSHOTS"); update && *update == '1') {
    Window().resize(1180, 760);
    Canvas().SetSelection({4});
    Window().statusBar()->clearMessage();
    EXPECT_TRUE(Window().grab().save(QString::fromStdString(SourceFile("docs/designer.png"))));
  }

  Actions().Save->trigger();
  Label saved;
  saved.LoadFromFile(file.toStdString());
  EXPECT_EQ(GetPropText(&saved.Item(1), "Value"), ownName);

  data.Close();
  EXPECT_EQ(Canvas().ShownLabel(), &Document().DesignedLabel());
}

TEST_F(MainWindowTest, InsertsEveryClassFromTheToolbarWhereTheCanvasIsClicked) {
  m_questions->Sizes = {QSizeF(60, 40)};
  Actions().New->trigger();
  Canvas().SetZoomPercent(100);
  ASSERT_EQ(Actions().Insert.size(), 7u);
  int32_t expected = 0;
  for (QAction* insert : Actions().Insert) {
    const QString className = insert->data().toString();
    SCOPED_TRACE(className.toStdString());
    insert->trigger();
    EXPECT_EQ(Canvas().AddingClass(), className);
    // Each item a little lower, so that it lands on the label.
    const QPoint at = Canvas().Mapping().ToPixels(QPointF(2, 2 + 5 * expected)).toPoint();
    QTest::mouseClick(Canvas().viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(Document().ItemCount(), ++expected);
    EXPECT_EQ(std::string(Document().Item(expected - 1).ClassName()), className.toStdString());
    EXPECT_EQ(Canvas().Selection(), std::vector<int32_t>{expected - 1});
    EXPECT_TRUE(Canvas().AddingClass().isEmpty());
    EXPECT_FALSE(insert->isChecked());
  }
  // One undo step per item.
  EXPECT_EQ(Document().UndoStack().count(), expected);
}

TEST_F(MainWindowTest, EditActionsChangeTheSelectionAsOneUndoStepEach) {
  ASSERT_TRUE(Window().OpenFile(Sample("price_tag.lb3")));
  const int32_t count = Document().ItemCount();
  struct Case {
    const char* name;
    QAction* action;
    std::vector<int32_t> selected;
    // What the label holds afterwards.
    std::function<bool(designer::LabelDocument&)> holds;
    std::vector<int32_t> selectedAfter;
  };
  const std::string second = Document().CopyItems({1});
  const Case cases[] = {
      {"turn",
       Actions().Turn,
       {1},
       [](designer::LabelDocument& d) { return GetPropText(&d.Item(1), "RotationFixed") == "r90"; },
       {1}},
      {"raise",
       Actions().Raise,
       {1},
       [&](designer::LabelDocument& d) { return d.CopyItems({2}) == second; },
       {2}},
      {"to the back",
       Actions().Back,
       {1},
       [&](designer::LabelDocument& d) { return d.CopyItems({0}) == second; },
       {0}},
      {"to the front",
       Actions().Front,
       {1},
       [&](designer::LabelDocument& d) { return d.CopyItems({count - 1}) == second; },
       {count - 1}},
      {"delete",
       Actions().Delete,
       {1, 2},
       [&](designer::LabelDocument& d) { return d.ItemCount() == count - 2; },
       {}},
      {"cut",
       Actions().Cut,
       {1},
       [&](designer::LabelDocument& d) { return d.ItemCount() == count - 1; },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int steps = Document().UndoStack().index();
    Canvas().SetSelection(c.selected);
    ASSERT_TRUE(c.action->isEnabled());
    c.action->trigger();
    EXPECT_TRUE(c.holds(Document()));
    EXPECT_EQ(Canvas().Selection(), c.selectedAfter);
    EXPECT_EQ(Document().UndoStack().index(), steps + 1);
    EXPECT_FALSE(Actions().Undo->text().isEmpty());
    Actions().Undo->trigger();
    EXPECT_EQ(Document().ItemCount(), count);
    EXPECT_EQ(Document().CopyItems({1}), second);
  }

  // Copy and paste: a copy of the item, 2 mm lower and to the right.
  Canvas().SetSelection({1});
  Actions().Copy->trigger();
  Actions().Paste->trigger();
  ASSERT_EQ(Document().ItemCount(), count + 1);
  EXPECT_EQ(Canvas().Selection(), std::vector<int32_t>{count});
  EXPECT_EQ(Document().BoxOf(count).Left, Document().BoxOf(1).Left + 2);
  EXPECT_EQ(Document().BoxOf(count).Top, Document().BoxOf(1).Top + 2);

  // Nothing selected: nothing to do.
  Canvas().ClearSelection();
  for (QAction* action : {Actions().Cut, Actions().Copy, Actions().Delete, Actions().Turn})
    EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
}

TEST_F(MainWindowTest, ListsTheProblemsMarksTheirItemsAndSelectsOneWhenAsked) {
  m_questions->Sizes = {QSizeF(40, 30)};
  Actions().New->trigger();
  Document().AddItem("Rectangle", designer::ItemBox{2, 2, 10, 10});
  // Wholly off the label.
  Document().AddItem("Rectangle", designer::ItemBox{50, 40, 5, 5});
  Window().Check().RunNow();
  const std::set<int32_t> items = Window().Problems().ProblemItems();
  EXPECT_EQ(items, std::set<int32_t>{1});
  emit Window().Problems().ItemActivated(1);
  EXPECT_EQ(Canvas().Selection(), std::vector<int32_t>{1});
  // A change schedules the check again; the item moved back clears it.
  Document().MoveItems({1}, -40, -30);
  EXPECT_TRUE(Window().Check().IsScheduled());
  Window().Check().RunNow();
  EXPECT_TRUE(Window().Problems().ProblemItems().empty());
}

TEST_F(MainWindowTest, AsksBeforeSavingOverPartsTheOpeningSkipped) {
  const std::string text =
      "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<Label Width=\"40\" Height=\"20\">\n"
      "  <Item ClassName=\"Rectangle\">\n    <Property Name=\"Left\" Value=\"1\"/>\n"
      "    <Property Name=\"Frobnicate\" Value=\"7\"/>\n  </Item>\n</Label>\n";
  const QString file = QString::fromStdString(m_dir.Write("lossy.lb3", text).string());
  ASSERT_TRUE(Window().OpenFile(file));
  Document().MoveItems({0}, 1, 0);

  m_questions->LossySave = {false};
  EXPECT_FALSE(Window().SaveDocument());
  EXPECT_EQ(Bytes(file), text);
  ASSERT_EQ(m_questions->LossAsked.size(), 1);
  EXPECT_TRUE(m_questions->LossAsked[0].contains(QStringLiteral("Frobnicate")))
      << m_questions->LossAsked[0].toStdString();

  m_questions->LossySave = {true};
  EXPECT_TRUE(Window().SaveDocument());
  EXPECT_NE(Bytes(file), text);
  // Saved once, the file holds all there is: no more questions.
  Document().MoveItems({0}, 1, 0);
  EXPECT_TRUE(Window().SaveDocument());
  EXPECT_EQ(m_questions->LossAsked.size(), 2);
}

TEST_F(MainWindowTest, ExportsTheLabelAsItPrintsFilledWithTheCurrentRecord) {
  ASSERT_TRUE(Window().OpenFile(Sample("shelf_label.lb3")));
  ASSERT_TRUE(
      Window().OpenData(QString::fromStdString(SourceFile("samples/data/shelf_label.csv"))));
  Window().Data().SetCurrent(1);
  const std::vector<std::string>& record = Window().Data().Tables().Records[1];

  const QString png = QString::fromStdString(m_dir.File("label.png"));
  m_questions->Files = {png};
  m_questions->Dpis = {300};
  Actions().ExportImage->trigger();
  ASSERT_TRUE(m_questions->Errors.isEmpty()) << m_questions->Errors.join('\n').toStdString();
  const QImage image(png);
  // 58 × 40 mm at 300 dpi.
  EXPECT_EQ(image.size(), QSize(685, 472));
  EXPECT_TRUE(ScansAs(image, Reader::Zbar, Symbology::Code128, record[1]));
  EXPECT_TRUE(ScansAs(image, Reader::Zxing, Symbology::DataMatrix, record[3]));

  const QString pdf = QString::fromStdString(m_dir.File("label.pdf"));
  EXPECT_TRUE(Window().ExportLabel(pdf, 300));
  EXPECT_EQ(Bytes(pdf).substr(0, 5), "%PDF-");

  // What cannot be exported is said, and nothing is written.
  for (const auto& [file, dpi] :
       {std::pair{m_dir.File("label.bmp"), 300}, std::pair{m_dir.File("tiny.png"), 1}}) {
    SCOPED_TRACE(file);
    m_questions->Errors.clear();
    EXPECT_FALSE(Window().ExportLabel(QString::fromStdString(file), dpi));
    EXPECT_EQ(m_questions->Errors.size(), 1);
    EXPECT_FALSE(std::filesystem::exists(file));
  }
}

TEST_F(MainWindowTest, PrintsATestLabelThroughLabelhostAndSaysWhatHappened) {
  // labelhost, run by the dialog, finds no settings of the person testing.
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(m_dir.File("config")));
  ASSERT_TRUE(Window().OpenFile(Sample("shelf_label.lb3")));
  Actions().Print->trigger();
  designer::PrintDialog* dialog = Window().PrintWindow();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_FALSE(dialog->isModal());

  struct Case {
    const char* name;
    QString device;
    bool printed;
    QString outcome;
  };
  const Case cases[] = {
      {"into a PDF file", {}, true, QStringLiteral("Printed into")},
      {"on a device that is not there", QStringLiteral("7"), false,
       QStringLiteral("Not printed: labelhost ended with exit status 1")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    designer::PrintRequest request;
    request.Device = c.device;
    request.OutputPdf = QString::fromStdString(m_dir.File("test.pdf"));
    QFile::remove(request.OutputPdf);
    dialog->SetRequest(request);
    QSignalSpy finished(&dialog->Job(), &designer::PrintJob::Finished);
    dialog->Print();
    ASSERT_TRUE(finished.wait(120000));
    EXPECT_TRUE(dialog->Outcome().startsWith(c.outcome)) << dialog->Outcome().toStdString() << "\n"
                                                         << dialog->Output().toStdString();
    EXPECT_EQ(QFile::exists(request.OutputPdf), c.printed);
  }
}

}  // namespace
}  // namespace labelplu::test
