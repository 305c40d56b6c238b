// A label rendered on its own against the page the print job prints on the
// built-in raster printer, pixel for pixel; the PDF's page; the label lent
// to the rendering and given back; what cannot be rendered or written.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPdfWriter>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/DriverResult.h"
#include "label/Label.h"
#include "label/LabelView.h"
#include "label/PropText.h"
#include "label/RecordFill.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/RasterTarget.h"
#include "print/LabelRendering.h"
#include "print/PrinterDevice.h"
#include "tests/support/PrinterDeviceFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextTable.h"
#include "ui/Application.h"
#include "values/ValueArray.h"

namespace labelplu {
namespace {

using test::Rows;
using test::Table;

std::string SampleTemplate(const std::string& name) {
  const char* root = std::getenv("LABELPLU_SOURCE");
  return std::string(root == nullptr ? "." : root) + "/samples/templates/" + name + ".lb3";
}

ole::OleVariant Job(const Rows& common, const Rows& names, const Rows& records, int32_t cols) {
  ole::ComPtr<ValueArray> job = ValueArray::Create();
  EXPECT_EQ(job->SetBounds(3, 1), S_OK);
  const ole::OleVariant tables[] = {Table(common, 2), Table(names, 1), Table(records, cols)};
  for (int32_t row = 0; row < 3; ++row) EXPECT_EQ(job->SetValue(row, 0, &tables[row].get()), S_OK);
  return ole::OleVariant(static_cast<IDispatch*>(job.get()));
}

// Where two images of the same size differ: the count and the first pixel.
std::string Difference(const QImage& a, const QImage& b) {
  if (a.size() != b.size())
    return "sizes " + std::to_string(a.width()) + "x" + std::to_string(a.height()) + " and " +
           std::to_string(b.width()) + "x" + std::to_string(b.height());
  int64_t count = 0;
  std::string first;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y) && count++ == 0)
        first = " first at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
  return std::to_string(count) + " pixels differ" + first;
}

struct PrintedCase {
  const char* name;  // of the sample template
  int32_t dpi;
  std::vector<std::string> fields;
  Rows records;
  size_t record;  // the one rendered, from 0
};

class RenderedAsPrinted : public ::testing::TestWithParam<PrintedCase> {
 protected:
  void SetUp() override { EnsureApplication(); }
};

// The print job's page on the raster printer, the paper the label's size
// and the device's margins 0 (so the label sits at the paper's corner),
// equals the label rendered and filled the same way.
TEST_P(RenderedAsPrinted, PixelForPixel) {
  const PrintedCase& c = GetParam();
  const std::string path = SampleTemplate(c.name);
  Label label;
  label.LoadFromFile(path);

  test::PrinterDeviceFixture devices;
  PrinterDevice& device = devices.Device();
  device.SetIsOn(true);
  const std::string paper = FormatRealText(label.Width()) + "x" + FormatRealText(label.Height());
  devices.Set({{"PrinterName", devices.RasterPrinter(c.dpi, paper)},
               {"MarginLeft", "0"},
               {"MarginTop", "0"},
               {"MarginRight", "0"},
               {"MarginBottom", "0"}});
  const Rows common = {{std::string(kTemplateValue), path}};
  Rows names;
  for (const std::string& field : c.fields) names.push_back({field});
  const Rows one = c.records.empty() ? Rows{{}} : Rows{c.records[c.record]};
  ASSERT_EQ(device.ExecutePrint(Job(common, names, one, static_cast<int32_t>(c.fields.size()))),
            kResultOk);
  const std::vector<QImage> pages = devices.PrintedPages();
  ASSERT_EQ(pages.size(), 1u);

  JobValues values;
  values.Common = {{std::string(kTemplateValue), path}};
  values.FieldNames = c.fields;
  values.Records = &c.records;
  FillRecord(label, values, c.record);
  const QImage rendered = RenderLabelImage(label, c.dpi);
  const QImage page = pages.front().convertToFormat(QImage::Format_RGB32);
  EXPECT_TRUE(page == rendered.convertToFormat(QImage::Format_RGB32))
      << c.name << " at " << c.dpi << " dpi: " << Difference(page, rendered);
  EXPECT_EQ(rendered.dotsPerMeterX(), pages.front().dotsPerMeterX());
}

const std::vector<std::string> kShelfFields = {"Наименование", "Артикул", "Цена", "ШтрихКод"};
const Rows kShelfRecords = {
    {"Молоко пастеризованное 3,2% 930 мл", "SKU-0101", "89,90", "4607001010005"},
    {"Кефир 2,5% 900 г", "SKU-0102", "79,50", "4607001010371"}};

INSTANTIATE_TEST_SUITE_P(
    LabelRendering, RenderedAsPrinted,
    ::testing::Values(
        PrintedCase{"shelf_label", 203, kShelfFields, kShelfRecords, 1},
        PrintedCase{"shelf_label", 300, kShelfFields, kShelfRecords, 0},
        PrintedCase{"price_tag_ean13", 203, {}, {}, 0}, PrintedCase{"rotation", 300, {}, {}, 0},
        PrintedCase{"negative", 203, {}, {}, 0}, PrintedCase{"picture_label", 600, {}, {}, 0},
        PrintedCase{"alignment", 150, {}, {}, 0}, PrintedCase{"symbologies_2d", 203, {}, {}, 0}),
    [](const ::testing::TestParamInfo<PrintedCase>& caseInfo) {
      return std::string(caseInfo.param.name) + "_" + std::to_string(caseInfo.param.dpi);
    });

// The label's own view, mode and position come back, and its items are
// prepared for that view again: a repaint there equals one before.
TEST(LabelRendering, TheLabelIsGivenBackAsItWas) {
  EnsureApplication();
  Label label;
  label.LoadFromFile(SampleTemplate("shelf_label"));
  CanvasView view(nullptr, 96, 96);
  label.SetView(&view);
  label.SetMode(kModePreview);
  // The label painted on its own view over a grey image.
  const auto paintOwn = [&](bool force) {
    QImage own = gdi::CreateRasterImage(220, 152, 96);
    own.fill(Qt::gray);
    gdi::Canvas canvas(own);
    view.SetCanvas(&canvas);
    label.Invalidate(force);
    canvas.End();
    view.SetCanvas(nullptr);
    return own;
  };
  const QImage before = paintOwn(true);

  QImage own = gdi::CreateRasterImage(220, 152, 96);
  own.fill(Qt::gray);
  {
    gdi::Canvas canvas(own);
    view.SetCanvas(&canvas);
    (void)RenderLabelImage(label, 300);
    canvas.End();
    view.SetCanvas(nullptr);
  }
  EXPECT_EQ(own.pixel(100, 75), QColor(Qt::gray).rgb()) << "nothing painted on the label's view";
  EXPECT_EQ(label.View(), &view);
  EXPECT_EQ(label.Mode(), kModePreview);
  EXPECT_EQ(label.Left(), 0.0);
  EXPECT_EQ(label.UpdateCount(), 0);
  const QImage after = paintOwn(false);
  EXPECT_TRUE(after == before) << Difference(after, before);
  label.SetView(nullptr);
}

TEST(LabelRendering, PdfPageIsTheLabelsSize) {
  EnsureApplication();
  test::TempDir folder;
  Label label;
  label.LoadFromFile(SampleTemplate("address_label"));  // 64 × 34 mm
  const std::string pdf = folder.File("label.pdf");
  WriteLabelFile(label, 300, pdf);
  QFile file(QString::fromStdString(pdf));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF-"));
  EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page "), 1) << "one page";
  // 64 × 34 mm in points (1/72 inch), as the page's box gives them.
  const int at = bytes.indexOf("/MediaBox [0 0 ");
  ASSERT_GE(at, 0);
  const QList<QByteArray> box = bytes.mid(at + 15, 40).split(']').front().split(' ');
  ASSERT_GE(box.size(), 2);
  EXPECT_NEAR(box[0].toDouble(), 64 / 25.4 * 72, 0.5);
  EXPECT_NEAR(box[1].toDouble(), 34 / 25.4 * 72, 0.5);
}

TEST(LabelRendering, WhatCannotBeRenderedOrWritten) {
  EnsureApplication();
  test::TempDir folder;
  Label label;
  const auto reason = [&](int32_t dpi, const std::string& path) {
    try {
      WriteLabelFile(label, dpi, path);
    } catch (const RenderError& e) {
      return e.Why();
    }
    ADD_FAILURE() << path << " at " << dpi << " dpi was written";
    return RenderError::Reason::BadDpi;
  };
  using R = RenderError::Reason;
  EXPECT_EQ(reason(49, folder.File("a.png")), R::BadDpi);
  EXPECT_EQ(reason(4801, folder.File("a.pdf")), R::BadDpi);
  EXPECT_EQ(reason(300, folder.File("a.jpg")), R::UnknownKind);
  EXPECT_EQ(reason(300, folder.File("a.png.txt")), R::UnknownKind);
  EXPECT_EQ(reason(300, folder.File("no/such/folder/a.png")), R::CannotWrite);
  EXPECT_EQ(reason(300, folder.File("no/such/folder/a.PDF")), R::CannotWrite);
  label.SetWidth(1000);
  label.SetHeight(1000);
  EXPECT_EQ(reason(4800, folder.File("huge.png")), R::TooLarge);
  EXPECT_FALSE(std::filesystem::exists(folder.File("huge.png")));
  EXPECT_EQ(LabelFileKindOf("/tmp/x.d/LABEL.Png"), LabelFileKind::Png);
  EXPECT_EQ(LabelFileKindOf("/tmp/x.pdf/label"), std::nullopt);
}

}  // namespace
}  // namespace labelplu
