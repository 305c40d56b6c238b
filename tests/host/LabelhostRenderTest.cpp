// `labelhost render`: one label, filled from the record asked for, into a PNG
// equal to the raster printer's page and a PDF of the label's size; and the
// command lines it refuses, with their messages and exit codes.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QString>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/LabelhostRun.h"
#include "tests/support/Scanner.h"
#include "tests/support/TempDir.h"

namespace labelplu::test {
namespace {

namespace fs = std::filesystem;

// Three records for samples/templates/shelf_label.lb3 (58 × 40 mm): the
// article feeds its Code 128, the barcode field its DataMatrix.
constexpr const char* kShelfCsv =
    "Наименование,Артикул,Цена,ШтрихКод\n"
    "Молоко,SKU-A1,\"10,00\",4607001010005\n"
    "Кефир,SKU-B2,\"20,00\",4607001010371\n"
    "Сметана,SKU-C3,\"30,00\",4607001010388\n";

std::string ShelfTemplate() {
  return SourcePath("samples/templates/shelf_label.lb3");
}

std::string Shell(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    pclose(pipe);
  }
  return text;
}

QImage Load(const fs::path& png) {
  return QImage(QString::fromStdString(png.string())).convertToFormat(QImage::Format_RGB32);
}

struct RefusedCase {
  const char* name;
  std::vector<std::string> args;  // after "render"; DIR stands for the test's folder
  int exitCode;
  const char* message;  // a substring of standard error; DIR as in args
};

class LabelhostRenderRefuses : public testing::TestWithParam<RefusedCase> {};

TEST_P(LabelhostRenderRefuses, WithItsMessageAndWritesNothing) {
  const RefusedCase& c = GetParam();
  TempDir dir;
  dir.Write("shelf.csv", kShelfCsv);
  dir.Write("broken.lb3", "<Label Width=\"58\" Height=\"40\"><Item");
  std::vector<std::string> args = {"render"};
  for (std::string arg : c.args) {
    if (const size_t at = arg.find("DIR"); at != std::string::npos)
      arg.replace(at, 3, dir.Path().string());
    if (arg == "SHELF") arg = ShelfTemplate();
    args.push_back(arg);
  }
  std::string message = c.message;
  if (const size_t at = message.find("DIR"); at != std::string::npos)
    message.replace(at, 3, dir.Path().string());
  const ProcessResult run = Labelhost(args);
  EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
  EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(dir.Path() / "out.png"));
  EXPECT_FALSE(fs::exists(dir.Path() / "out.pdf"));
}

INSTANTIATE_TEST_SUITE_P(
    LabelhostRender, LabelhostRenderRefuses,
    testing::Values(
        RefusedCase{"NoTemplate", {"--output", "DIR/out.png"}, 2, "render needs --template FILE"},
        RefusedCase{"NoOutput", {"--template", "SHELF"}, 2, "render needs --output"},
        RefusedCase{"OutputNeitherPngNorPdf",
                    {"--template", "SHELF", "--output", "DIR/out.jpg"},
                    2,
                    "--output DIR/out.jpg: the file name must end in .png or .pdf"},
        RefusedCase{"UnknownOption",
                    {"--template", "SHELF", "--paper", "label", "--output", "DIR/out.png"},
                    2,
                    "render: unknown argument --paper"},
        RefusedCase{"MissingValue",
                    {"--output", "DIR/out.png", "--template"},
                    2,
                    "--template needs a value"},
        RefusedCase{"DpiOutOfRange",
                    {"--template", "SHELF", "--dpi", "20", "--output", "DIR/out.png"},
                    2,
                    "--dpi takes a whole number from 50 to 4800"},
        RefusedCase{"RecordZero",
                    {"--template", "SHELF", "--data", "DIR/shelf.csv", "--record", "0", "--output",
                     "DIR/out.png"},
                    2,
                    "--record takes a record number from 1"},
        RefusedCase{"RecordWithoutData",
                    {"--template", "SHELF", "--record", "2", "--output", "DIR/out.png"},
                    2,
                    "--record needs --data FILE.csv"},
        RefusedCase{"RecordBeyondTheData",
                    {"--template", "SHELF", "--data", "DIR/shelf.csv", "--record=4", "--output",
                     "DIR/out.png"},
                    2,
                    "record 4 of 3: CSV file \"DIR/shelf.csv\" has no such record"},
        RefusedCase{"SetWithoutName",
                    {"--template", "SHELF", "--set", "=5", "--output", "DIR/out.png"},
                    2,
                    "--set"},
        RefusedCase{"TemplateMissing",
                    {"--template", "DIR/none.lb3", "--output", "DIR/out.png"},
                    2,
                    "template \"DIR/none.lb3\" is not a readable file"},
        RefusedCase{"DataMissing",
                    {"--template", "SHELF", "--data", "DIR/none.csv", "--output", "DIR/out.pdf"},
                    2,
                    "DIR/none.csv"},
        RefusedCase{"TemplateDoesNotLoad",
                    {"--template", "DIR/broken.lb3", "--output", "DIR/out.png"},
                    1,
                    "template \"DIR/broken.lb3\" does not load: "},
        RefusedCase{"OutputNotWritable",
                    {"--template", "SHELF", "--output", "DIR/no/such/folder/out.png"},
                    1,
                    "cannot write \"DIR/no/such/folder/out.png\""}),
    [](const testing::TestParamInfo<RefusedCase>& caseInfo) { return caseInfo.param.name; });

struct RecordCase {
  const char* name;
  std::vector<std::string> args;  // after the template, data and output
  const char* article;            // what the Code 128 reads
  const char* barcode;            // what the DataMatrix reads
};

class LabelhostRenderRecord : public testing::TestWithParam<RecordCase> {};

// The label shows the record asked for; --set values come first and a
// record's own field wins over them.
TEST_P(LabelhostRenderRecord, BarcodesReadTheRecordsValues) {
  const RecordCase& c = GetParam();
  TempDir dir;
  const fs::path csv = dir.Write("shelf.csv", kShelfCsv);
  const fs::path png = dir.Path() / "label.png";
  std::vector<std::string> args = {"render",     "--template", ShelfTemplate(), "--data",
                                   csv.string(), "--output",   png.string()};
  args.insert(args.end(), c.args.begin(), c.args.end());
  const ProcessResult run = Labelhost(args);
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  const QImage image = Load(png);
  EXPECT_TRUE(ScansAs(image, Reader::Zbar, Symbology::Code128, c.article));
  EXPECT_TRUE(ScansAs(image, Reader::Zxing, Symbology::DataMatrix, c.barcode));
}

INSTANTIATE_TEST_SUITE_P(
    LabelhostRender, LabelhostRenderRecord,
    testing::Values(
        RecordCase{"FirstWithoutRecord", {}, "SKU-A1", "4607001010005"},
        RecordCase{"Second", {"--record", "2"}, "SKU-B2", "4607001010371"},
        RecordCase{"LastAt300Dpi", {"--record", "3", "--dpi", "300"}, "SKU-C3", "4607001010388"},
        RecordCase{"FieldWinsOverSet",
                   {"--record", "2", "--set", "Артикул=SKU-SET", "--set", "dsSHK=4600000000008"},
                   "SKU-B2",
                   "4607001010371"}),
    [](const testing::TestParamInfo<RecordCase>& caseInfo) { return caseInfo.param.name; });

// Without --data the label prints the template's own values, and --set
// values fill it.
TEST(LabelhostRender, WithoutDataTheTemplatesValuesAndSetValues) {
  TempDir dir;
  const fs::path png = dir.Path() / "label.png";
  const ProcessResult run = Labelhost({"render", "--template", ShelfTemplate(), "--set",
                                       "Артикул=SET-7", "--output", png.string()});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  const QImage image = Load(png);
  EXPECT_TRUE(ScansAs(image, Reader::Zbar, Symbology::Code128, "SET-7"));
  EXPECT_TRUE(ScansAs(image, Reader::Zxing, Symbology::DataMatrix, "4607001234562"));
  EXPECT_EQ(image.size(), QSize(464, 320)) << "58 x 40 mm at 203 dpi, the PNG default";
  EXPECT_NE(run.out.find("464 x 320 pixels at 203 dpi"), std::string::npos) << run.out;
}

// The rendered PNG is the page the driver prints on its raster printer at
// the same resolution, for the same record, on a paper of the label's size
// with the device's margins 0 (the label at the paper's corner).
TEST(LabelhostRender, PngEqualsTheRasterPrintersPage) {
  TempDir dir;
  const fs::path csv = dir.Write("shelf.csv", kShelfCsv);
  const std::string settings = (dir.Path() / "settings.xml").string();
  ASSERT_EQ(Labelhost({"--settings", settings, "add"}).exitCode, 0);
  for (const char* margin : {"MarginLeft", "MarginTop", "MarginRight", "MarginBottom"})
    ASSERT_EQ(Labelhost({"--settings", settings, "param", margin, "0"}).exitCode, 0);
  fs::create_directory(dir.Path() / "pages");
  const ProcessResult printed =
      Labelhost({"--settings", settings, "print", "--template", ShelfTemplate(), "--data",
                 csv.string(), "--printer",
                 "labelplu Raster; file=" + (dir.Path() / "pages" / "page").string() +
                     "; paper=58x40; dpi=300"});
  ASSERT_EQ(printed.exitCode, 0) << printed.out << printed.err;
  const std::vector<std::string> pages = FilesIn(dir.Path() / "pages");
  ASSERT_EQ(pages.size(), 3u);

  const fs::path png = dir.Path() / "label.png";
  const ProcessResult rendered =
      Labelhost({"render", "--template", ShelfTemplate(), "--data", csv.string(), "--record", "2",
                 "--dpi", "300", "--output", png.string()});
  ASSERT_EQ(rendered.exitCode, 0) << rendered.out << rendered.err;
  const QImage page = Load(pages[1]);
  const QImage image = Load(png);
  ASSERT_EQ(image.size(), page.size());
  EXPECT_TRUE(image == page) << "the rendered label differs from the printed page";
}

// The PDF is one page of the label's size (to the whole point Qt's PDF
// pages are measured in, as the driver's PDF printer writes them); rasterised
// by poppler it reads as the record's barcodes.
TEST(LabelhostRender, PdfIsOnePageOfTheLabelAndReadsAsTheRecord) {
  TempDir dir;
  const fs::path csv = dir.Write("shelf.csv", kShelfCsv);
  const fs::path pdf = dir.Path() / "label.pdf";
  const ProcessResult run = Labelhost({"render", "--template", ShelfTemplate(), "--data",
                                       csv.string(), "--record", "3", "--output", pdf.string()});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("one page at 300 dpi"), std::string::npos) << run.out;
  const std::string info = Shell("pdfinfo '" + pdf.string() + "' 2>/dev/null");
  EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Page size:       164 x 113 pts"), std::string::npos)
      << "58 x 40 mm is 164.4 x 113.4 pt\n"
      << info;
  Shell("pdftoppm -r 300 -png -singlefile '" + pdf.string() + "' '" +
        (dir.Path() / "raster").string() + "'");
  const QImage raster = Load(dir.Path() / "raster.png");
  ASSERT_FALSE(raster.isNull());
  EXPECT_TRUE(ScansAs(raster, Reader::Zbar, Symbology::Code128, "SKU-C3"));
  EXPECT_TRUE(ScansAs(raster, Reader::Zxing, Symbology::DataMatrix, "4607001010388"));
}

// A picture file of a relative name is looked for where the plug-in looks
// for it (--plugin's folder): there it shows as the embedded picture of the
// same bitmap does; elsewhere the label shows an empty frame.
TEST(LabelhostRender, PictureFilesComeFromThePluginsFolder) {
  TempDir dir;
  const std::string templ = SourcePath("tests/host/fixtures/check/picture-per-record.lb3");
  const std::string text = FileText(templ);
  const size_t from = text.find("bin.base64\">") + 12;
  const QByteArray bitmap = QByteArray::fromBase64(
      QByteArray::fromStdString(text.substr(from, text.find('<', from) - from)));
  dir.Write("file.bmp", bitmap.toStdString());
  const fs::path csv = dir.Write("pictures.csv",
                                 "Наименование,Картинка 1\nМолоко,logo.bmp\n"
                                 "Кефир,file.bmp\n");
  const auto picture = [&](const std::string& record, const std::string& plugin) {
    const fs::path png = dir.Path() / ("label-" + record + ".png");
    const ProcessResult run =
        Labelhost({"--plugin", plugin, "render", "--template", templ, "--data", csv.string(),
                   "--record", record, "--output", png.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The picture's 16 mm box at 3 mm from the corner, at 203 dpi.
    return Load(png).copy(QRect(24, 24, 128, 128));
  };
  const std::string besidePictures = (dir.Path() / "labelplu.plu").string();
  const QImage embedded = picture("1", besidePictures);
  EXPECT_TRUE(picture("2", besidePictures) == embedded);
  EXPECT_FALSE(picture("2", BinPath("labelplu.plu")) == embedded);
}

// A template with errors is rendered all the same, as print --force would
// print it, after the check's lines on standard error.
TEST(LabelhostRender, ChecksFirstAndRendersAnyway) {
  TempDir dir;
  const fs::path png = dir.Path() / "label.png";
  const ProcessResult run = Labelhost(
      {"render", "--template", SourcePath("tests/host/fixtures/check/barcode-type-misspelled.lb3"),
       "--output", png.string()});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find(":35: error: Shk #4 (dsSHK): BarCodeType=\"bcCode129\" is not applied"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("rendered anyway, as print --force would print it"), std::string::npos)
      << run.err;
  EXPECT_TRUE(fs::exists(png));
  // A clean template and record say nothing on standard error.
  TempDir clean;
  const fs::path csv = clean.Write("shelf.csv", kShelfCsv);
  const ProcessResult quiet =
      Labelhost({"render", "--template", ShelfTemplate(), "--data", csv.string(), "--output",
                 (clean.Path() / "label.png").string()});
  EXPECT_EQ(quiet.exitCode, 0);
  EXPECT_EQ(quiet.err.find("labelhost:"), std::string::npos) << quiet.err;
}

}  // namespace
}  // namespace labelplu::test
