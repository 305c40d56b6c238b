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
  LabelDocument m_doc;
  TempDir m_dir;
};

TEST_F(Files, NewIsAnEmptyUnnamedLabel) {
  m_doc.Open(SampleTemplate("price_tag.lb3"));
  m_doc.AddItem("Rectangle", ItemBox{1, 1, 5, 5});
  m_doc.New(43, 25);
  EXPECT_EQ(m_doc.ItemCount(), 0);
  EXPECT_EQ(m_doc.DesignedLabel().Width(), 43);
  EXPECT_EQ(m_doc.DesignedLabel().Height(), 25);
  EXPECT_EQ(m_doc.FileName(), "");
  EXPECT_FALSE(m_doc.IsModified());
  EXPECT_EQ(m_doc.UndoStack().count(), 0);
  for (const double side : {0.0, 1000.5, -3.0})
    EXPECT_THROW(m_doc.New(side, 25), std::invalid_argument) << side;
  EXPECT_THROW(m_doc.Save(), std::logic_error);
}

TEST_F(Files, ATemplateThatDoesNotOpenLeavesTheDocument) {
  const std::string good = SampleTemplate("price_tag.lb3");
  m_doc.Open(good);
  m_doc.MoveItems({0}, 1, 1);
  const std::string before = TemplateText(m_doc);
  const std::string bad[] = {
      m_dir.File("missing.lb3"),
      m_dir.Write("broken.lb3", "<Label><Item ClassName=\"Line\">").string(),
      m_dir.Write("other.lb3", "<Items/>").string(),
      m_dir.Write("huge.lb3", "<Label Width=\"2000\" Height=\"10\"/>").string(),
      m_dir.Path().string(),
  };
  for (const std::string& file : bad) {
    EXPECT_THROW(m_doc.Open(file), TemplateError) << file;
    EXPECT_EQ(TemplateText(m_doc), before) << file;
    EXPECT_EQ(m_doc.FileName(), good);
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_TRUE(m_doc.UndoStack().canUndo());
  }
}

TEST_F(Files, OpenReadsUtf8AndWindows1251AndKeepsTheLabelObject) {
  const Label* label = &m_doc.DesignedLabel();
  const std::string body =
      "<Label Width=\"43\" Height=\"25\"><Item ClassName=\"TextGraphic\">"
      "<Property Name=\"Value\" Value=\"Цена\"/></Item></Label>";
  m_doc.Open(m_dir.Write("bom.lb3", "\xEF\xBB\xBF" + body).string());
  EXPECT_EQ(GetPropText(&m_doc.Item(0), "Value"), "Цена");
  // The same text in Windows-1251: Ц е н а.
  m_doc.Open(m_dir
                 .Write("cp.lb3",
                        "<?xml version=\"1.0\" encoding=\"windows-1251\"?>"
                        "<Label><Item ClassName=\"TextGraphic\"><Property Name=\"Value\" "
                        "Value=\"\xD6\xE5\xED\xE0\"/></Item></Label>")
                 .string());
  EXPECT_EQ(GetPropText(&m_doc.Item(0), "Value"), "Цена");
  EXPECT_EQ(&m_doc.DesignedLabel(), label);
}

TEST_F(Files, OpenListsWhatTheLoadSkipped) {
  const std::string file = m_dir
                               .Write("skips.lb3",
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
  m_doc.Open(file);
  const std::vector<OpenLoss> losses = m_doc.LossesOnOpen();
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

  m_doc.SaveAs(m_dir.File("saved.lb3"));
  EXPECT_TRUE(m_doc.LossesOnOpen().empty());
  m_doc.Open(file);
  EXPECT_EQ(m_doc.LossesOnOpen().size(), 5u);
  m_doc.New(58, 40);
  EXPECT_TRUE(m_doc.LossesOnOpen().empty());
}

TEST_F(Files, SaveWritesWindows1251AndNamesTheDocument) {
  m_doc.AddItem("TextGraphic", ItemBox{1, 1, 30, 5});
  m_doc.SetProperty({0}, "Value", "Цена");
  m_doc.SaveAs(m_dir.File("price.lb3"));
  EXPECT_EQ(m_doc.FileName(), m_dir.File("price.lb3"));
  const std::string bytes = ReadBytes(m_dir.File("price.lb3"));
  EXPECT_NE(bytes.find("Value=\"\xD6\xE5\xED\xE0\""), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(m_dir.File("price.lb3.saving")));
  LabelDocument again;
  again.Open(m_dir.File("price.lb3"));
  EXPECT_EQ(TemplateText(again), TemplateText(m_doc));
}

TEST_F(Files, ASaveOverAFileKeepsItsModeAndItsLink) {
  m_doc.AddItem("Rectangle", ItemBox{1, 1, 5, 5});
  const std::string real = m_dir.File("real.lb3");
  m_doc.SaveAs(real);
  ASSERT_EQ(chmod(real.c_str(), 0640), 0);
  std::filesystem::create_symlink(real, m_dir.File("link.lb3"));
  m_doc.MoveItems({0}, 2, 0);
  m_doc.SaveAs(m_dir.File("link.lb3"));
  EXPECT_TRUE(std::filesystem::is_symlink(m_dir.File("link.lb3")));
  EXPECT_EQ(std::filesystem::status(real).permissions() & std::filesystem::perms::all,
            std::filesystem::perms(0640));
  LabelDocument again;
  again.Open(real);
  EXPECT_EQ(again.BoxOf(0).Left, 3);
}

TEST_F(Files, AFailedSaveLeavesTheDocumentModifiedAndTheOldFile) {
  m_doc.AddItem("Rectangle", ItemBox{1, 1, 5, 5});
  m_doc.SaveAs(m_dir.File("a.lb3"));
  const std::string saved = ReadBytes(m_dir.File("a.lb3"));
  m_doc.MoveItems({0}, 2, 0);
  EXPECT_THROW(m_doc.SaveAs(m_dir.File("no/such/folder/b.lb3")), TemplateError);
  EXPECT_TRUE(m_doc.IsModified());
  EXPECT_EQ(m_doc.FileName(), m_dir.File("a.lb3"));
  // The folder's temporary file cannot be made: the old file stays whole.
  std::filesystem::create_directory(m_dir.File("a.lb3.saving"));
  std::filesystem::create_directory(m_dir.File("a.lb3.saving/x"));
  EXPECT_THROW(m_doc.Save(), TemplateError);
  EXPECT_TRUE(m_doc.IsModified());
  EXPECT_EQ(ReadBytes(m_dir.File("a.lb3")), saved);
}

}  // namespace
