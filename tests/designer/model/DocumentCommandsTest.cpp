// The document's commands one by one: what each does, what undo and redo
// give back, and what a refused command leaves (nothing changed, nothing
// pushed).
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "designer/model/LabelDocument.h"
#include "label/Label.h"
#include "label/LabelItem.h"
#include "label/PropText.h"
#include "label/Published.h"
#include "label/TemplateError.h"
#include "tests/designer/model/DocumentTestSupport.h"

using namespace labelplu;
using namespace labelplu::designer;
using namespace labelplu::test;

namespace {

class Commands : public ::testing::Test {
 protected:
  void SetUp() override { EnsureGuiApplication(); }

  std::string Text(int32_t index, const std::string& path) const {
    return GetPropText(&m_doc.Item(index), path);
  }
  int Steps() const { return m_doc.UndoStack().count(); }
  // Every item's settings: the whole label as a save would write it.
  std::string State() const { return TemplateText(m_doc); }

  LabelDocument m_doc;
  TempDir m_dir;
};

const char* const kToolbarClasses[] = {"TextSimple", "TextGraphic", "Shk",      "2DShk",
                                       "Image",      "Line",        "Rectangle"};

TEST_F(Commands, AddEachClassSnappedOnTopAndUndoable) {
  for (const char* cls : kToolbarClasses) {
    const std::string before = State();
    const int32_t index = m_doc.AddItem(cls, ItemBox{2.4, 3.6, 20.2, 12.5});
    EXPECT_EQ(index, m_doc.ItemCount() - 1) << cls;
    EXPECT_EQ(m_doc.Item(index).ClassName(), cls);
    const ItemBox box = m_doc.BoxOf(index);
    EXPECT_EQ(box.Left, 2) << cls;
    EXPECT_EQ(box.Width, 20) << cls;
    if (std::string(cls) == "Line") {
      EXPECT_EQ(box.Height, 2);  // centred on the box asked for: 3.6 + 12.5 / 2
      EXPECT_EQ(Text(index, "LineTop"), "10");
    } else {
      EXPECT_EQ(box.Top, 4) << cls;
      EXPECT_EQ(box.Height, 12) << cls;
    }
    const std::string added = State();
    m_doc.UndoStack().undo();
    EXPECT_EQ(State(), before) << cls;
    m_doc.UndoStack().redo();
    EXPECT_EQ(State(), added) << cls;
  }
  EXPECT_EQ(Steps(), 7);
  EXPECT_THROW(m_doc.AddItem("Circle", ItemBox{}), std::invalid_argument);
  EXPECT_THROW(m_doc.AddItem("Rectangle", ItemBox{std::nan(""), 0, 10, 10}), std::invalid_argument);
  EXPECT_EQ(Steps(), 7);
}

TEST_F(Commands, MovesSnapToTheGrid) {
  struct Case {
    double dx, dy;
    double left, top;  // from (10, 10)
  };
  const Case cases[] = {
      {1, 0, 11, 10},   {0.6, -0.6, 11, 9}, {2.5, 0, 12, 10},  // halves to even
      {3.5, 0, 14, 10}, {-12, 0, -2, 10},   {0.4, 0.4, 10, 10},
  };
  for (const Case& c : cases) {
    m_doc.New(58, 40);
    const int32_t i = m_doc.AddItem("TextGraphic", ItemBox{10, 10, 20, 5});
    const int steps = Steps();
    m_doc.MoveItems({i}, c.dx, c.dy);
    EXPECT_EQ(m_doc.BoxOf(i), (ItemBox{c.left, c.top, 20, 5})) << c.dx << "," << c.dy;
    // A move that snaps back where it was is no step.
    EXPECT_EQ(Steps(), steps + (c.left != 10 || c.top != 10 ? 1 : 0)) << c.dx << "," << c.dy;
  }
  const double bad[] = {20000, -10011, std::numeric_limits<double>::infinity(), std::nan("")};
  for (const double dx : bad) {
    const int steps = Steps();
    EXPECT_THROW(m_doc.MoveItems({0}, dx, 0), std::invalid_argument) << dx;
    EXPECT_EQ(Steps(), steps);
  }
  EXPECT_THROW(m_doc.MoveItems({0, 1}, 1, 0), std::out_of_range);
}

TEST_F(Commands, ResizeSnapsAndKeepsAMinimum) {
  struct Case {
    const char* cls;
    ItemBox asked;
    ItemBox got;
  };
  const Case cases[] = {
      {"Rectangle", {5, 5, 0.3, 7.6}, {5, 5, 0.5, 8}},
      {"Shk", {-3, 1.5, 40.5, 0.1}, {-3, 2, 40, 0.5}},
      // A line keeps its 2 mm box, centred on the box asked for.
      {"Line", {2, 10, 20, 6}, {2, 12, 20, 2}},
  };
  for (const Case& c : cases) {
    m_doc.New(58, 40);
    const int32_t i = m_doc.AddItem(c.cls, ItemBox{1, 1, 10, 10});
    const ItemBox before = m_doc.BoxOf(i);
    m_doc.SetBox(i, c.asked);
    EXPECT_EQ(m_doc.BoxOf(i), c.got) << c.cls;
    m_doc.UndoStack().undo();
    EXPECT_EQ(m_doc.BoxOf(i), before) << c.cls;
  }
}

TEST_F(Commands, AChangeThatReadsBackAsNoneLeavesTheItem) {
  // A line's height of 3 mm puts it half a millimetre off the grid, which
  // a template cannot hold: read back, it is the line it was.
  const int32_t line = m_doc.AddItem("Line", ItemBox{2, 10, 20, 2});
  const std::string before = State();
  m_doc.SetBox(line, {2, 10, 20, 3});
  EXPECT_EQ(State(), before);
  EXPECT_EQ(Steps(), 1);
}

TEST_F(Commands, MergedMovesAreOneStep) {
  const int32_t a = m_doc.AddItem("Rectangle", ItemBox{10, 10, 5, 5});
  const int32_t b = m_doc.AddItem("Rectangle", ItemBox{20, 10, 5, 5});
  const int base = Steps();
  for (int k = 0; k < 4; ++k) m_doc.MoveItems({a, b}, 1, 0, true);
  m_doc.SetBox(a, {14, 12, 5, 5}, true);  // a drag of a alone is another series
  EXPECT_EQ(Steps(), base + 2);
  m_doc.EndMergeSeries();
  m_doc.SetBox(a, {14, 13, 5, 5}, true);
  m_doc.MoveItems({a}, 0, 1, false);  // not mergeable: a step of its own
  EXPECT_EQ(Steps(), base + 4);
  while (m_doc.UndoStack().index() > base) m_doc.UndoStack().undo();
  EXPECT_EQ(m_doc.BoxOf(a), (ItemBox{10, 10, 5, 5}));
  EXPECT_EQ(m_doc.BoxOf(b), (ItemBox{20, 10, 5, 5}));

  // A drag that ends where it began leaves no step.
  LabelDocument other;
  other.AddItem("Rectangle", ItemBox{10, 10, 5, 5});
  const int added = other.UndoStack().count();
  other.MoveItems({0}, 3, 0, true);
  other.MoveItems({0}, -3, 0, true);
  EXPECT_EQ(other.UndoStack().count(), added);
  EXPECT_EQ(other.BoxOf(0), (ItemBox{10, 10, 5, 5}));
}

TEST_F(Commands, TurnGoesRoundInQuarterTurns) {
  const int32_t text = m_doc.AddItem("TextGraphic", ItemBox{5, 5, 20, 5});
  const int32_t frame = m_doc.AddItem("Rectangle", ItemBox{1, 1, 30, 20});
  for (const char* expected : {"r90", "r180", "r270", "r0"}) {
    m_doc.TurnItems({text, frame});
    EXPECT_EQ(Text(text, "RotationFixed"), expected);
  }
  const int steps = Steps();
  m_doc.TurnItems({frame});  // a rectangle does not turn: no step
  EXPECT_EQ(Steps(), steps);
  m_doc.UndoStack().undo();
  EXPECT_EQ(Text(text, "RotationFixed"), "r270");
  EXPECT_EQ(m_doc.Item(text).Angle(), 270);
}

TEST_F(Commands, EachPropertyKindSetsUndoesAndRedoes) {
  struct Case {
    const char* cls;
    const char* path;
    const char* text;
    const char* readPath;  // where the text lands
    const char* expected;
  };
  const Case cases[] = {
      {"Shk", "MaxSymbols", "25", "MaxSymbols", "25"},            // integer
      {"Rectangle", "PenWidth", "0.75", "PenWidth", "0,75"},      // real
      {"2DShk", "AspectRatio", "0,5", "AspectRatio", "0,5"},      // real
      {"TextGraphic", "HAlign", "haright", "HAlign", "haRight"},  // enumeration
      {"Shk", "TextVisible", "False", "TextVisible", "False"},    // Boolean
      {"TextGraphic", "Font.Style", "fsItalic,fsBold", "Font.Style", "fsBold,fsItalic"},  // set
      {"TextGraphic", "Value", "Молоко 3,2%", "Value", "Молоко 3,2%"},                    // string
      {"TextGraphic", "Font.Size", "14", "Font.Size", "14"},                              // font
      {"Shk", "Font.Name", "Liberation Serif", "Font.Name", "Liberation Serif"},
      {"Image", "Value", "logo.bmp", "ValueFileName", "logo.bmp"},  // picture alias
      {"TextGraphic", "DS", "dsPrice", "DS", "dsPrice"},            // data source
  };
  for (const Case& c : cases) {
    m_doc.New(58, 40);
    const int32_t i = m_doc.AddItem(c.cls, ItemBox{2, 2, 30, 10});
    const std::string before = State();
    m_doc.SetProperty({i}, c.path, c.text);
    EXPECT_EQ(Text(i, c.readPath), c.expected) << c.cls << " " << c.path;
    EXPECT_EQ(Steps(), 2) << c.path;
    const std::string after = State();
    m_doc.UndoStack().undo();
    EXPECT_EQ(State(), before) << c.path;
    m_doc.UndoStack().redo();
    EXPECT_EQ(State(), after) << c.path;
    m_doc.SetProperty({i}, c.path, c.text);  // the same text again: no step
    EXPECT_EQ(Steps(), 2) << c.path;
  }
}

TEST_F(Commands, AnEmptyTextClearsASet) {
  const int32_t i = m_doc.AddItem("TextGraphic", ItemBox{2, 2, 30, 10});
  m_doc.SetProperty({i}, "Font.Style", "fsBold");
  m_doc.SetProperty({i}, "Font.Style", "");
  EXPECT_EQ(Text(i, "Font.Style"), "");
  m_doc.UndoStack().undo();
  EXPECT_EQ(Text(i, "Font.Style"), "fsBold");
}

TEST_F(Commands, SeveralSettingsAreOneStep) {
  const int32_t i = m_doc.AddItem("TextGraphic", ItemBox{2, 2, 30, 10});
  const std::string before = State();
  m_doc.SetProperties(
      i, {{"Font.Name", "Liberation Serif"}, {"Font.Size", "16"}, {"Font.Style", "fsBold"}});
  EXPECT_EQ(Text(i, "Font.Size"), "16");
  EXPECT_EQ(Steps(), 2);
  m_doc.UndoStack().undo();
  EXPECT_EQ(State(), before);
}

TEST_F(Commands, APropertyTextThatDoesNotApplyChangesNothing) {
  struct Case {
    const char* path;
    const char* text;
  };
  const Case cases[] = {
      {"Font.Size", "12pt"},   {"HAlign", "haMiddle"}, {"Font.Charset", "300"},
      {"NoSuchProperty", "1"}, {"Font", "Arial"},      {"Left", "abc"},
      {"HAlign", "haCenter"},  // the barcode publishes no HAlign
  };
  const int32_t text = m_doc.AddItem("TextGraphic", ItemBox{2, 2, 30, 10});
  const int32_t code = m_doc.AddItem("Shk", ItemBox{2, 20, 40, 10});
  const std::string before = State();
  const int steps = Steps();
  for (const Case& c : cases) {
    EXPECT_THROW(m_doc.SetProperty({text, code}, c.path, c.text), PropertyError) << c.path;
    EXPECT_THROW(m_doc.SetProperties(code, {{"Value", "123"}, {c.path, c.text}}), PropertyError)
        << c.path;
    EXPECT_EQ(State(), before) << c.path << " " << c.text;
    EXPECT_EQ(Steps(), steps) << c.path;
  }
}

TEST_F(Commands, DeletedItemsComeBackInTheirPlaces) {
  for (const char* cls : {"Rectangle", "TextGraphic", "Shk", "Line"})
    m_doc.AddItem(cls, ItemBox{3, 3, 20, 8});
  m_doc.SetProperty({1}, "Font.Style", "fsBold,fsUnderline");
  m_doc.SetProperty({2}, "BarCodeType", "bcCode128");
  const std::string before = State();
  m_doc.DeleteItems({2, 0, 2});
  ASSERT_EQ(m_doc.ItemCount(), 2);
  EXPECT_EQ(m_doc.Item(0).ClassName(), "TextGraphic");
  EXPECT_EQ(m_doc.Item(1).ClassName(), "Line");
  EXPECT_EQ(m_doc.IndexOf(&m_doc.Item(1)), 1);
  EXPECT_EQ(m_doc.IndexOf(nullptr), -1);
  m_doc.UndoStack().undo();
  EXPECT_EQ(State(), before);
  EXPECT_THROW(m_doc.DeleteItems({4}), std::out_of_range);
}

TEST_F(Commands, PaintOrderStepsKeepTheOthersInOrder) {
  enum Step { Raise, Lower, Front, Back };
  struct Case {
    Step step;
    std::vector<int32_t> chosen;
    std::vector<int> widths;   // of the items by index afterwards (item k is k + 1 wide)
    std::vector<int32_t> now;  // the chosen items' indices afterwards
  };
  const Case cases[] = {
      {Raise, {1}, {1, 3, 2, 4, 5}, {2}},       {Raise, {0, 1}, {3, 1, 2, 4, 5}, {1, 2}},
      {Raise, {3, 4}, {1, 2, 3, 4, 5}, {3, 4}},  // already on top
      {Lower, {2, 4}, {1, 3, 2, 5, 4}, {1, 3}}, {Lower, {0}, {1, 2, 3, 4, 5}, {0}},
      {Front, {0, 2}, {2, 4, 5, 1, 3}, {3, 4}}, {Back, {4, 1}, {2, 5, 1, 3, 4}, {1, 0}},
  };
  for (const Case& c : cases) {
    m_doc.New(58, 40);
    for (int w = 1; w <= 5; ++w) m_doc.AddItem("Rectangle", ItemBox{1, 1, double(w), 5});
    const std::string before = State();
    const int steps = Steps();
    std::vector<int32_t> now;
    switch (c.step) {
      case Raise:
        now = m_doc.RaiseItems(c.chosen);
        break;
      case Lower:
        now = m_doc.LowerItems(c.chosen);
        break;
      case Front:
        now = m_doc.BringToFront(c.chosen);
        break;
      case Back:
        now = m_doc.SendToBack(c.chosen);
        break;
    }
    std::vector<int> widths;
    widths.reserve(5);
    for (int32_t i = 0; i < m_doc.ItemCount(); ++i)
      widths.push_back(static_cast<int>(m_doc.BoxOf(i).Width));
    EXPECT_EQ(widths, c.widths) << c.step;
    EXPECT_EQ(now, c.now) << c.step;
    const bool moved = widths != std::vector<int>{1, 2, 3, 4, 5};
    EXPECT_EQ(Steps(), steps + (moved ? 1 : 0)) << c.step;
    if (!moved) continue;
    const std::string after = State();
    m_doc.UndoStack().undo();
    EXPECT_EQ(State(), before) << c.step;
    m_doc.UndoStack().redo();
    EXPECT_EQ(State(), after) << c.step;
  }
}

TEST_F(Commands, LabelSize) {
  m_doc.SetLabelSize(43, 25.5);
  EXPECT_EQ(m_doc.DesignedLabel().Width(), 43);
  EXPECT_EQ(m_doc.DesignedLabel().Height(), 25.5);
  m_doc.UndoStack().undo();
  EXPECT_EQ(m_doc.DesignedLabel().Width(), 58);
  EXPECT_EQ(m_doc.DesignedLabel().Height(), 40);
  m_doc.SetLabelSize(58, 40);
  EXPECT_EQ(Steps(), 1);  // the one undone, no new one
  for (const double side : {0.0, -1.0, 1000.5, std::nan("")}) {
    EXPECT_THROW(m_doc.SetLabelSize(side, 40), std::invalid_argument) << side;
    EXPECT_THROW(m_doc.SetLabelSize(40, side), std::invalid_argument) << side;
  }
  EXPECT_EQ(Steps(), 1);
}

TEST_F(Commands, EmbeddedPicturesReplaceTheirNamesakeInPlace) {
  const int32_t picture = m_doc.AddItem("Image", ItemBox{2, 2, 10, 10});
  m_doc.EmbedPicture(picture, WriteBitmap(m_dir, "first.bmp", 2, 2, qRgb(0, 0, 0)));
  m_doc.EmbedPicture(picture, WriteBitmap(m_dir, "pic.bmp", 4, 3, qRgb(0, 0, 255)));
  const Label& label = m_doc.DesignedLabel();
  ASSERT_EQ(label.Images().Count(), 2);
  EXPECT_EQ(label.Images().Item(1).Name(), "pic.bmp");
  EXPECT_EQ(Text(picture, "ValueFileName"), "pic.bmp");
  EXPECT_EQ(Steps(), 3);

  TempDir other;
  m_doc.EmbedPicture(picture, WriteBitmap(other, "PIC.BMP", 5, 5, qRgb(255, 0, 0)));
  ASSERT_EQ(label.Images().Count(), 2);
  EXPECT_EQ(label.Images().Item(1).Name(), "PIC.BMP");
  EXPECT_EQ(label.Images().Item(1).Bitmap().width(), 5);
  EXPECT_EQ(Text(picture, "ValueFileName"), "PIC.BMP");

  m_doc.UndoStack().undo();
  EXPECT_EQ(label.Images().Item(1).Name(), "pic.bmp");
  EXPECT_EQ(label.Images().Item(1).Bitmap().width(), 4);
  EXPECT_EQ(Text(picture, "ValueFileName"), "pic.bmp");
  m_doc.UndoStack().undo();
  m_doc.UndoStack().undo();
  EXPECT_EQ(label.Images().Count(), 0);
  EXPECT_EQ(Text(picture, "ValueFileName"), "");
}

TEST_F(Commands, APictureThatCannotBeEmbeddedChangesNothing) {
  const int32_t picture = m_doc.AddItem("Image", ItemBox{2, 2, 10, 10});
  const int32_t frame = m_doc.AddItem("Rectangle", ItemBox{2, 2, 10, 10});
  const std::string bitmap = WriteBitmap(m_dir, "pic.bmp", 4, 3, qRgb(0, 0, 255));
  const std::string before = State();
  EXPECT_THROW(m_doc.EmbedPicture(frame, bitmap), std::invalid_argument);
  EXPECT_THROW(m_doc.EmbedPicture(picture, m_dir.Write("note.bmp", "not a bitmap").string()),
               std::runtime_error);
  EXPECT_THROW(m_doc.EmbedPicture(picture, m_dir.File("missing.bmp")), std::runtime_error);
  EXPECT_EQ(State(), before);
  EXPECT_EQ(Steps(), 2);
}

TEST_F(Commands, CopiedItemsPasteWithTheirPictures) {
  LabelDocument source;
  source.Open(SampleTemplate("picture_label.lb3"));
  int32_t picture = -1;
  for (int32_t i = 0; i < source.ItemCount(); ++i)
    if (source.Item(i).ClassName() == "Image") picture = i;
  ASSERT_GE(picture, 0);
  const std::string copied = source.CopyItems({picture, 0});

  const std::vector<int32_t> pasted = m_doc.Paste(copied, 2, 3);
  ASSERT_EQ(pasted, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(Steps(), 1);
  for (const int32_t k : {0, 1}) {
    const int32_t from = k == 0 ? 0 : picture;
    const ItemBox was = source.BoxOf(from);
    EXPECT_EQ(m_doc.BoxOf(k), (ItemBox{was.Left + 2, was.Top + 3, was.Width, was.Height}));
    EXPECT_EQ(m_doc.Item(k).ClassName(), source.Item(from).ClassName());
  }
  const std::string name = Text(1, "ValueFileName");
  const Label& label = m_doc.DesignedLabel();
  ASSERT_EQ(label.Images().Count(), 1);
  EXPECT_EQ(label.Images().Item(0).FileBytes(),
            source.DesignedLabel().Images().Find(name)->FileBytes());

  // The label's own picture of that name stays.
  LabelDocument own;
  const int32_t mine = own.AddItem("Image", ItemBox{2, 2, 10, 10});
  own.EmbedPicture(mine, WriteBitmap(m_dir, name, 3, 3, qRgb(0, 255, 0)));
  own.Paste(copied, 0, 0);
  ASSERT_EQ(own.DesignedLabel().Images().Count(), 1);
  EXPECT_EQ(own.DesignedLabel().Images().Item(0).Bitmap().width(), 3);

  m_doc.UndoStack().undo();
  EXPECT_EQ(m_doc.ItemCount(), 0);
  EXPECT_EQ(label.Images().Count(), 0);
}

TEST_F(Commands, PasteTakesAWholeTemplateAndRefusesOtherText) {
  const std::string file = SampleTemplate("price_tag.lb3");
  const std::string text = DecodeTemplateFileBytes(ReadBytes(file), file);
  m_doc.AddItem("Rectangle", ItemBox{1, 1, 5, 5});
  const std::vector<int32_t> pasted = m_doc.Paste(text, 0, 0);
  LabelDocument sample;
  sample.Open(file);
  ASSERT_EQ(static_cast<int32_t>(pasted.size()), sample.ItemCount());
  for (int32_t k = 0; k < sample.ItemCount(); ++k)
    EXPECT_EQ(m_doc.SettingsOf(pasted[static_cast<size_t>(k)]), sample.SettingsOf(k));

  const std::string before = State();
  const int steps = Steps();
  for (const char* bad : {"Молоко", "<Items/>", "<Label><Item", ""})
    EXPECT_THROW(m_doc.Paste(bad, 0, 0), TemplateError) << bad;
  EXPECT_TRUE(m_doc.Paste("<Label/>", 0, 0).empty());
  EXPECT_THROW(m_doc.Paste(text, 20000, 0), std::invalid_argument);
  EXPECT_EQ(State(), before);
  EXPECT_EQ(Steps(), steps);
}

TEST_F(Commands, ModifiedFollowsTheSavedState) {
  EXPECT_FALSE(m_doc.IsModified());
  m_doc.AddItem("Rectangle", ItemBox{1, 1, 5, 5});
  EXPECT_TRUE(m_doc.IsModified());
  m_doc.SaveAs(m_dir.File("a.lb3"));
  EXPECT_FALSE(m_doc.IsModified());
  m_doc.MoveItems({0}, 1, 0, true);
  m_doc.MoveItems({0}, 1, 0, true);  // merges, but never into the saved step
  EXPECT_TRUE(m_doc.IsModified());
  m_doc.UndoStack().undo();
  EXPECT_FALSE(m_doc.IsModified());
  m_doc.UndoStack().undo();
  EXPECT_TRUE(m_doc.IsModified());
  m_doc.UndoStack().redo();
  EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(Commands, SignalsTellOfChangesAndFiles) {
  QSignalSpy changed(&m_doc, &LabelDocument::Changed);
  QSignalSpy file(&m_doc, &LabelDocument::FileChanged);
  const auto expect = [&](const char* what, bool anyChange, int files) {
    EXPECT_EQ(changed.count() > 0, anyChange) << what;
    EXPECT_EQ(file.count(), files) << what;
    changed.clear();
    file.clear();
  };
  m_doc.New(43, 25);
  expect("new", true, 1);
  m_doc.AddItem("Rectangle", ItemBox{1, 1, 5, 5});
  expect("add", true, 0);
  m_doc.MoveItems({0}, 1, 0, true);
  m_doc.MoveItems({0}, 1, 0, true);
  EXPECT_EQ(changed.count(), 2);  // the merged move too
  expect("move", true, 0);
  m_doc.UndoStack().undo();
  expect("undo", true, 0);
  m_doc.UndoStack().redo();
  expect("redo", true, 0);
  m_doc.SaveAs(m_dir.File("a.lb3"));
  expect("save", false, 1);
  m_doc.Open(m_dir.File("a.lb3"));
  expect("open", true, 1);
  EXPECT_THROW(m_doc.SetProperty({0}, "PenWidth", "thick"), PropertyError);
  expect("refused", false, 0);
}

// A window that listens to a document must not hear from it while the
// document is destroyed: clearing the undo stack there moves its index.
TEST(DocumentLifetime, SaysNothingWhileItIsDestroyed) {
  int heard = 0;
  {
    LabelDocument doc;
    doc.AddItem("Rectangle", ItemBox{1, 1, 5, 5});
    doc.MoveItems({0}, 1, 0);
    QObject::connect(&doc, &LabelDocument::Changed, [&heard] { ++heard; });
    QObject::connect(&doc.UndoStack(), &QUndoStack::indexChanged, [&heard] { ++heard; });
    QObject::connect(&doc.UndoStack(), &QUndoStack::cleanChanged, [&heard] { ++heard; });
  }
  EXPECT_EQ(heard, 0);
}

}  // namespace
