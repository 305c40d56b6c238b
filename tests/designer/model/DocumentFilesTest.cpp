// The document's files: new, open (and what it skips), save and its
// failures.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "designer/model/LabelDocument.h"
#include "label/Label.h"
#include "label/LabelItem.h"
#include "label/PropText.h"
#include "label/TemplateError.h"
#include "tests/designer/model/DocumentTestSupport.h"

using namespace labelplu;
using namespace labelplu::designer;
using namespace labelplu::test;

namespace {

class Files : public ::testing::Test {
 protected:
  void SetUp() override { EnsureGuiApplication(); }
  LabelDocument doc;
  TempDir dir;
};

TEST_F(Files, NewIsAnEmptyUnnamedLabel) {
  doc.Open(SampleTemplate("price_tag.lb3"));
  doc.AddItem("Rectangle", ItemBox{1, 1, 5, 5});
  doc.New(43, 25);
  EXPECT_EQ(doc.ItemCount(), 0);
  EXPECT_EQ(doc.DesignedLabel().Width(), 43);
  EXPECT_EQ(doc.DesignedLabel().Height(), 25);
  EXPECT_EQ(doc.FileName(), "");
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(doc.UndoStack().count(), 0);
  for (const double side : {0.0, 1000.5, -3.0})
    EXPECT_THROW(doc.New(side, 25), std::invalid_argument) << side;
  EXPECT_THROW(doc.Save(), std::logic_error);
}

TEST_F(Files, ATemplateThatDoesNotOpenLeavesTheDocument) {
  const std::string good = SampleTemplate("price_tag.lb3");
  doc.Open(good);
  doc.MoveItems({0}, 1, 1);
  const std::string before = TemplateText(doc);
  const std::string bad[] = {
      dir.File("missing.lb3"),
      dir.Write("broken.lb3", "<Label><Item ClassName=\"Line\">").string(),
      dir.Write("other.lb3", "<Items/>").string(),
      dir.Write("huge.lb3", "<Label Width=\"2000\" Height=\"10\"/>").string(),
      dir.Path().string(),
  };
  for (const std::string& file : bad) {
    EXPECT_THROW(doc.Open(file), TemplateError) << file;
    EXPECT_EQ(TemplateText(doc), before) << file;
    EXPECT_EQ(doc.FileName(), good);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.UndoStack().canUndo());
  }
}

TEST_F(Files, OpenReadsUtf8AndWindows1251AndKeepsTheLabelObject) {
  const Label* label = &doc.DesignedLabel();
  const std::string body =
      "<Label Width=\"43\" Height=\"25\"><Item ClassName=\"TextGraphic\">"
      "<Property Name=\"Value\" Value=\"Цена\"/></Item></Label>";
  doc.Open(dir.Write("bom.lb3", "\xEF\xBB\xBF" + body).string());
  EXPECT_EQ(GetPropText(&doc.Item(0), "Value"), "Цена");
  // The same text in Windows-1251: Ц е н а.
  doc.Open(dir.Write("cp.lb3",
                     "<?xml version=\"1.0\" encoding=\"windows-1251\"?>"
                     "<Label><Item ClassName=\"TextGraphic\"><Property Name=\"Value\" "
                     "Value=\"\xD6\xE5\xED\xE0\"/></Item></Label>")
               .string());
  EXPECT_EQ(GetPropText(&doc.Item(0), "Value"), "Цена");
  EXPECT_EQ(&doc.DesignedLabel(), label);
}

TEST_F(Files, OpenListsWhatTheLoadSkipped) {
  const std::string file = dir.Write("skips.lb3",
                                     "<Label Width=\"58\" Height=\"40\">\n"
                                     "<Item ClassName=\"Circle\"/>\n"
                                     "<Item ClassName=\"TextGraphic\">\n"
                                     "  <Property Name=\"Colour\" Value=\"red\"/>\n"
                                     "  <Property Name=\"Font.Size\" Value=\"12pt\"/>\n"
                                     "  <Property Name=\"HAlign\" Value=\"\"/>\n"
                                     "  <Property Name=\"Font.Style\" Value=\"\"/>\n"
                                     "  <Property Name=\"Value\"/>\n"
                                     "</Item>\n"
                                     "</Label>\n")
                               .string();
  doc.Open(file);
  const std::vector<OpenLoss> losses = doc.LossesOnOpen();
  // The empty style is the writer's own form of no style: nothing is lost.
  ASSERT_EQ(losses.size(), 5u);
  EXPECT_TRUE(losses[0].WholeItem);
  EXPECT_EQ(losses[0].Name, "Circle");
  EXPECT_EQ(losses[0].ItemNumber, 1);
  EXPECT_EQ(losses[0].Line, 2);
  const SkippedSetting why[] = {SkippedSetting::UnknownProperty, SkippedSetting::BadValue,
                                SkippedSetting::EmptyValue, SkippedSetting::Incomplete};
  const int32_t lines[] = {4, 5, 6, 8};
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_FALSE(losses[k + 1].WholeItem);
    EXPECT_EQ(losses[k + 1].ItemNumber, 2);
    EXPECT_EQ(losses[k + 1].Line, lines[k]);
    EXPECT_EQ(losses[k + 1].Why, why[k]);
  }
  EXPECT_EQ(losses[2].Value, "12pt");
  EXPECT_FALSE(losses[2].Detail.empty());

  doc.SaveAs(dir.File("saved.lb3"));
  EXPECT_TRUE(doc.LossesOnOpen().empty());
  doc.Open(file);
  EXPECT_EQ(doc.LossesOnOpen().size(), 5u);
  doc.New(58, 40);
  EXPECT_TRUE(doc.LossesOnOpen().empty());
}

TEST_F(Files, SaveWritesWindows1251AndNamesTheDocument) {
  doc.AddItem("TextGraphic", ItemBox{1, 1, 30, 5});
  doc.SetProperty({0}, "Value", "Цена");
  doc.SaveAs(dir.File("price.lb3"));
  EXPECT_EQ(doc.FileName(), dir.File("price.lb3"));
  const std::string bytes = ReadBytes(dir.File("price.lb3"));
  EXPECT_NE(bytes.find("Value=\"\xD6\xE5\xED\xE0\""), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.File("price.lb3.saving")));
  LabelDocument again;
  again.Open(dir.File("price.lb3"));
  EXPECT_EQ(TemplateText(again), TemplateText(doc));
}

TEST_F(Files, ASaveOverAFileKeepsItsModeAndItsLink) {
  doc.AddItem("Rectangle", ItemBox{1, 1, 5, 5});
  const std::string real = dir.File("real.lb3");
  doc.SaveAs(real);
  ASSERT_EQ(chmod(real.c_str(), 0640), 0);
  std::filesystem::create_symlink(real, dir.File("link.lb3"));
  doc.MoveItems({0}, 2, 0);
  doc.SaveAs(dir.File("link.lb3"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.lb3")));
  EXPECT_EQ(std::filesystem::status(real).permissions() & std::filesystem::perms::all,
            std::filesystem::perms(0640));
  LabelDocument again;
  again.Open(real);
  EXPECT_EQ(again.BoxOf(0).Left, 3);
}

TEST_F(Files, AFailedSaveLeavesTheDocumentModifiedAndTheOldFile) {
  doc.AddItem("Rectangle", ItemBox{1, 1, 5, 5});
  doc.SaveAs(dir.File("a.lb3"));
  const std::string saved = ReadBytes(dir.File("a.lb3"));
  doc.MoveItems({0}, 2, 0);
  EXPECT_THROW(doc.SaveAs(dir.File("no/such/folder/b.lb3")), TemplateError);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(doc.FileName(), dir.File("a.lb3"));
  // The folder's temporary file cannot be made: the old file stays whole.
  std::filesystem::create_directory(dir.File("a.lb3.saving"));
  std::filesystem::create_directory(dir.File("a.lb3.saving/x"));
  EXPECT_THROW(doc.Save(), TemplateError);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(ReadBytes(dir.File("a.lb3")), saved);
}

}  // namespace
