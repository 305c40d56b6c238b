// The sample templates through the document: saved unchanged, and saved
// after a table of edits was undone (or undone and redone).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>

#include "designer/model/LabelDocument.h"
#include "label/LabelItem.h"
#include "label/LabelView.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/RasterTarget.h"
#include "tests/designer/model/DocumentTestSupport.h"

using namespace labelplu;
using namespace labelplu::designer;
using namespace labelplu::test;

namespace {

// Every sample is written by hand: it leaves out the properties that keep
// their defaults and is indented with blanks, where the writer writes every
// published property, indented with tabs (and wraps embedded images). What
// the writer saves is its own form: opened and saved again it stays the
// same, and it holds every setting of the sample unchanged.
const char* const kSamples[] = {
    "address_label.lb3",  "alignment.lb3",          "negative.lb3", "picture_label.lb3",
    "price_tag.lb3",      "price_tag_ean13.lb3",    "rotation.lb3", "shelf_label.lb3",
    "symbologies_2d.lb3", "symbologies_linear.lb3",
};

std::string CaseName(const std::string& file) {
  return file.substr(0, file.find('.'));
}

class SampleFiles : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { EnsureGuiApplication(); }
  TempDir m_dir;
};

TEST_P(SampleFiles, TheWritersFormIsStableAndKeepsTheSample) {
  LabelDocument doc;
  doc.Open(SampleTemplate(GetParam()));
  doc.SaveAs(m_dir.File("saved.lb3"));
  EXPECT_NE(ReadBytes(m_dir.File("saved.lb3")), ReadBytes(SampleTemplate(GetParam())));
  LabelDocument again;
  again.Open(m_dir.File("saved.lb3"));
  EXPECT_TRUE(again.LossesOnOpen().empty());
  again.SaveAs(m_dir.File("again.lb3"));
  EXPECT_EQ(ReadBytes(m_dir.File("again.lb3")), ReadBytes(m_dir.File("saved.lb3")));
  ASSERT_EQ(again.ItemCount(), doc.ItemCount());
  for (int32_t i = 0; i < doc.ItemCount(); ++i) EXPECT_EQ(again.SettingsOf(i), doc.SettingsOf(i));
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleFiles, ::testing::ValuesIn(kSamples),
                         [](const auto& p) { return CaseName(p.param); });

// ---- edits undone --------------------------------------------------------------

std::vector<int32_t> AllItems(const LabelDocument& doc) {
  std::vector<int32_t> all(static_cast<size_t>(doc.ItemCount()));
  for (int32_t i = 0; i < doc.ItemCount(); ++i) all[static_cast<size_t>(i)] = i;
  return all;
}

// The items that publish path.
std::vector<int32_t> ItemsWith(const LabelDocument& doc, const std::string& path) {
  std::vector<int32_t> found;
  for (int32_t i = 0; i < doc.ItemCount(); ++i) {
    const auto settings = doc.SettingsOf(i);
    if (std::any_of(settings.begin(), settings.end(),
                    [&](const PropertySetting& s) { return s.Path == path; }))
      found.push_back(i);
  }
  return found;
}

using Edit = std::function<void(LabelDocument&, const TempDir&)>;

void AddEachClass(LabelDocument& doc, const TempDir&) {
  for (const char* cls :
       {"TextSimple", "TextGraphic", "Shk", "2DShk", "Image", "Line", "Rectangle"})
    doc.AddItem(cls, ItemBox{3.4, 5.6, 20, 8});
}

void DeleteSome(LabelDocument& doc, const TempDir&) {
  doc.DeleteItems({doc.ItemCount() - 1, 0});
}

void DeleteAll(LabelDocument& doc, const TempDir&) {
  doc.DeleteItems(AllItems(doc));
}

void NudgeAndDrag(LabelDocument& doc, const TempDir&) {
  for (int k = 0; k < 3; ++k) doc.MoveItems(AllItems(doc), 1, 0, true);
  doc.EndMergeSeries();
  doc.MoveItems({0}, -2.6, 4.2, true);
  doc.MoveItems({doc.ItemCount() - 1}, 0, 3);
}

void Resize(LabelDocument& doc, const TempDir&) {
  for (int32_t i = 0; i < doc.ItemCount(); ++i) {
    const ItemBox box = doc.BoxOf(i);
    doc.SetBox(i, {box.Left + 1, box.Top, box.Width + 3, box.Height + 1}, true);
  }
}

void TurnTwice(LabelDocument& doc, const TempDir&) {
  doc.TurnItems(AllItems(doc));
  doc.TurnItems(AllItems(doc));
}

void SetEachKind(LabelDocument& doc, const TempDir&) {
  const PropertySetting settings[] = {
      {"Font.Size", "14"},         {"Font.Style", "fsBold,fsItalic"},
      {"Font.Style", ""},          {"Font.Name", "Liberation Serif"},
      {"HAlign", "haRight"},       {"DS", "dsPrice"},
      {"Value", "Новое значение"}, {"MaxSymbols", "7"},
      {"PenWidth", "0,7"},         {"BarCodeType", "bcCode128"},
      {"Negative", "True"},        {"AspectRatio", "0,5"},
      {"FontSize", "5"},           {"LineTop", "12,5"},
  };
  for (const PropertySetting& s : settings) {
    const std::vector<int32_t> items = ItemsWith(doc, s.Path);
    if (!items.empty()) doc.SetProperty(items, s.Path, s.Text);
  }
  // Every setting of an item at once, one of them changed.
  std::vector<PropertySetting> all = doc.SettingsOf(0);
  for (PropertySetting& s : all)
    if (s.Path == "Left" || s.Path == "LineLeft") s.Text = "7";
  doc.SetProperties(0, all);
}

void Reorder(LabelDocument& doc, const TempDir&) {
  doc.RaiseItems({0});
  doc.LowerItems({doc.ItemCount() - 1});
  doc.BringToFront({0, 1});
  doc.SendToBack({doc.ItemCount() - 1});
}

void ResizeTheLabel(LabelDocument& doc, const TempDir&) {
  const Label& label = doc.DesignedLabel();
  doc.SetLabelSize(label.Width() + 10.5, label.Height() - 3);
}

void EmbedPictures(LabelDocument& doc, const TempDir& dir) {
  const int32_t added = doc.AddItem("Image", ItemBox{2, 2, 10, 10});
  doc.EmbedPicture(added, WriteBitmap(dir, "new.bmp", 4, 3, qRgb(0, 0, 255)));
  // A picture the label embeds already is replaced in its place.
  for (const int32_t i : ItemsWith(doc, "ValueFileName"))
    doc.EmbedPicture(i, WriteBitmap(dir, "LOGO.bmp", 2, 2, qRgb(255, 0, 0)));
}

void PasteACopy(LabelDocument& doc, const TempDir&) {
  doc.Paste(doc.CopyItems(AllItems(doc)), 2, 1);
}

void Everything(LabelDocument& doc, const TempDir& dir) {
  for (const Edit& edit : {Edit(AddEachClass), Edit(NudgeAndDrag), Edit(Resize), Edit(TurnTwice),
                           Edit(SetEachKind), Edit(Reorder), Edit(ResizeTheLabel),
                           Edit(EmbedPictures), Edit(PasteACopy), Edit(DeleteSome)})
    edit(doc, dir);
  DeleteAll(doc, dir);
}

struct EditCase {
  const char* name;
  Edit edit;
};

const EditCase kEdits[] = {
    {"AddEachClass", AddEachClass},
    {"DeleteSome", DeleteSome},
    {"DeleteAll", DeleteAll},
    {"NudgeAndDrag", NudgeAndDrag},
    {"Resize", Resize},
    {"TurnTwice", TurnTwice},
    {"SetEachKind", SetEachKind},
    {"Reorder", Reorder},
    {"ResizeTheLabel", ResizeTheLabel},
    {"EmbedPictures", EmbedPictures},
    {"PasteACopy", PasteACopy},
    {"Everything", Everything},
};

class UndoneEdits : public ::testing::TestWithParam<std::tuple<const char*, EditCase>> {
 protected:
  void SetUp() override { EnsureGuiApplication(); }
  TempDir m_dir;
};

TEST_P(UndoneEdits, SaveTheOriginalBytesAndRedoTheEdits) {
  const auto& [sample, edit] = GetParam();
  {
    LabelDocument writer;
    writer.Open(SampleTemplate(sample));
    writer.SaveAs(m_dir.File("original.lb3"));
  }
  const std::string original = ReadBytes(m_dir.File("original.lb3"));
  LabelDocument doc;
  doc.Open(m_dir.File("original.lb3"));
  const std::string opened = TemplateText(doc);
  edit.edit(doc, m_dir);
  ASSERT_TRUE(doc.IsModified());
  const std::string edited = TemplateText(doc);
  ASSERT_NE(edited, opened);

  while (doc.UndoStack().canUndo()) doc.UndoStack().undo();
  EXPECT_FALSE(doc.IsModified());
  doc.Save();
  EXPECT_EQ(ReadBytes(m_dir.File("original.lb3")), original);

  while (doc.UndoStack().canRedo()) doc.UndoStack().redo();
  EXPECT_EQ(TemplateText(doc), edited);
}

INSTANTIATE_TEST_SUITE_P(SamplesTimesEdits, UndoneEdits,
                         ::testing::Combine(::testing::ValuesIn(kSamples),
                                            ::testing::ValuesIn(kEdits)),
                         [](const auto& p) {
                           return CaseName(std::get<0>(p.param)) + "_" + std::get<1>(p.param).name;
                         });

// The same on labels that paint in design mode after every step, as the
// canvas shows them.
TEST_P(SampleFiles, EditsUndoneOnAPaintedLabel) {
  {
    LabelDocument writer;
    writer.Open(SampleTemplate(GetParam()));
    writer.SaveAs(m_dir.File("original.lb3"));
  }
  LabelDocument doc;
  QImage image = gdi::CreateRasterImage(800, 600, 203);
  gdi::Canvas canvas(image);
  CanvasView view(&canvas, 203, 203);
  doc.DesignedLabel().SetView(&view);
  doc.DesignedLabel().SetMode(kModeDesign);
  int repaints = 0;
  doc.DesignedLabel().OnChanged = [&](Label&) { ++repaints; };
  doc.Open(m_dir.File("original.lb3"));
  Everything(doc, m_dir);
  EXPECT_GT(repaints, 0);
  while (doc.UndoStack().canUndo()) doc.UndoStack().undo();
  doc.SaveAs(m_dir.File("undone.lb3"));
  EXPECT_EQ(ReadBytes(m_dir.File("undone.lb3")), ReadBytes(m_dir.File("original.lb3")));
  doc.DesignedLabel().SetView(nullptr);
}

}  // namespace
