// Printing through labelhost: the records handed over, the outcome taken
// from labelhost's exit, and what is printed read back from the PDF.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSignalSpy>

#include "designer/app/PrintDialog.h"
#include "designer/app/PrintJob.h"
#include "designer/app/SampleData.h"
#include "host/CsvReader.h"
#include "label/RecordFill.h"
#include "tests/designer/app/AppTestSupport.h"
#include "tests/support/Scanner.h"
#include "tests/support/TempDir.h"

namespace labelplu::designer {
namespace {

using Rows = std::vector<std::vector<std::string>>;

class PrintJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureWidgets();
    // labelhost, started by the job, finds no settings of the person
    // running the tests.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(m_dir.File("config")));
    m_data.Open(QString::fromStdString(
        m_dir
            .Write("data.csv",
                   "Артикул,ЧислоКопий,Наименование\n"
                   "A-1,3,\"Milk, 1 l\"\nA-2,2,\"Say \"\"cheese\"\"\"\nA-3,,Bread\n")
            .string()));
  }

  static host::PrintTables Tables(const QByteArray& csv) {
    return host::TablesFromCsv(std::string_view(csv.constData(), static_cast<size_t>(csv.size())),
                               "records.csv");
  }

  // Runs the job to its end; false when it did not end in time.
  static bool RunToEnd(PrintJob& job, const Label& label, const SampleData* data,
                       const PrintRequest& request, QList<QVariant>& finished) {
    QSignalSpy spy(&job, &PrintJob::Finished);
    if (!job.Start(label, data, request)) return false;
    if (!spy.wait(120000)) return false;
    finished = spy.takeFirst();
    return true;
  }

  test::TempDir m_dir;
  SampleData m_data;
};

TEST_F(PrintJobTest, HandsOverTheRecordsAPrintAsksFor) {
  struct Case {
    const char* name;
    bool withData;
    int current;
    PrintRequest::Extent what;
    std::vector<std::string> header;
    Rows records;
  };
  // Two items of one source, one of another, one of none.
  Label label;
  test::AddItemWith(label, "TextSimple", {{"DS", "dsName"}, {"Value", "Own, \"name\""}});
  test::AddItemWith(label, "Shk", {{"DS", "dsArticle"}, {"Value", "4607001234"}});
  test::AddItemWith(label, "TextGraphic", {{"DS", "dsName"}, {"Value", "second"}});
  test::AddItemWith(label, "TextGraphic", {{"Value", "fixed"}});
  const std::string copies(kCopiesField);
  const std::vector<std::string> header = {"Артикул", copies, "Наименование"};
  const Case cases[] = {
      {"no data: one copy, every source fed with the label's own value",
       false,
       0,
       PrintRequest::Extent::TestLabel,
       {copies, "dsName", "dsArticle"},
       {{"1", "Own, \"name\"", "4607001234"}}},
      {"test label: the current record, one copy",
       true,
       1,
       PrintRequest::Extent::TestLabel,
       header,
       {{"A-2", "1", "Say \"cheese\""}}},
      {"every record as the file holds it",
       true,
       0,
       PrintRequest::Extent::AllRecords,
       header,
       {{"A-1", "3", "Milk, 1 l"}, {"A-2", "2", "Say \"cheese\""}, {"A-3", "", "Bread"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_data.SetCurrent(c.current);
    const host::PrintTables tables =
        Tables(PrintJob::RecordsCsv(label, c.withData ? &m_data : nullptr, c.what));
    EXPECT_EQ(tables.FieldNames, c.header);
    EXPECT_EQ(tables.Records, c.records);
  }
}

TEST_F(PrintJobTest, PrintsTheCurrentRecordIntoAPdfThatScans) {
  Label label;
  label.SetWidth(50);
  label.SetHeight(25);
  test::AddItemWith(label, "Shk",
                    {{"Left", "3"},
                     {"Top", "3"},
                     {"Width", "44"},
                     {"Height", "18"},
                     {"BarCodeType", "bcCode128"},
                     {"DS", "dsArticle"},
                     {"Value", "OWN"},
                     {"Font.Style", "fsBold"}});
  m_data.SetCurrent(1);
  PrintJob job(QString::fromStdString(test::BinFile("labelhost")));
  PrintRequest request;
  request.OutputPdf = QString::fromStdString(m_dir.File("test.pdf"));
  QList<QVariant> finished;
  ASSERT_TRUE(RunToEnd(job, label, &m_data, request, finished)) << job.ErrorText().toStdString();
  ASSERT_TRUE(finished[0].toBool()) << finished[2].toString().toStdString();
  EXPECT_EQ(finished[1].toInt(), 0);

  QProcess raster;
  raster.start(QStringLiteral("pdftoppm"),
               {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                QStringLiteral("-singlefile"), request.OutputPdf,
                QString::fromStdString(m_dir.File("page"))});
  ASSERT_TRUE(raster.waitForFinished(60000));
  const QImage page(QString::fromStdString(m_dir.File("page.png")));
  ASSERT_FALSE(page.isNull());
  EXPECT_TRUE(test::ScansAs(page, test::Reader::Zbar, test::Symbology::Code128, "A-2"));
}

TEST_F(PrintJobTest, ReportsNotPrintedWhateverStopsLabelhost) {
  Label label;
  test::AddItemWith(label, "TextSimple", {{"Value", "x"}});
  struct Case {
    const char* name;
    std::string labelhost;
    QString device;
    int exitCode;
  };
  const Case cases[] = {
      {"labelhost is not there", m_dir.File("no-labelhost"), {}, -1},
      {"labelhost refuses the device", test::BinFile("labelhost"), QStringLiteral("99"), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrintJob job(QString::fromStdString(c.labelhost));
    PrintRequest request;
    request.Device = c.device;
    request.OutputPdf = QString::fromStdString(m_dir.File("never.pdf"));
    QList<QVariant> finished;
    ASSERT_TRUE(RunToEnd(job, label, nullptr, request, finished));
    EXPECT_FALSE(finished[0].toBool());
    EXPECT_EQ(finished[1].toInt(), c.exitCode) << finished[2].toString().toStdString();
    EXPECT_FALSE(finished[2].toString().isEmpty());
    EXPECT_FALSE(QFile::exists(request.OutputPdf));
  }
}

TEST(PrintDialogTest, ListsTheDevicesLabelhostShows) {
  const QString output = QString::fromUtf8(
      "1  Windows-принтер (ЖФУ8) №1  {79EDC821-507F-44B6-9EAE-F8A67A28CCC6}  off\n"
      "    Использовать       1   Использовать\n"
      "    PrinterName            Имя принтера (read-only)\n"
      "12  Shelf  printer  {00000000-0000-0000-0000-000000000001}  on\n");
  const QList<QPair<QString, QString>> devices = PrintDialog::ParseDevices(output);
  ASSERT_EQ(devices.size(), 2);
  EXPECT_EQ(devices[0].first, QStringLiteral("1"));
  EXPECT_EQ(devices[0].second, QString::fromUtf8("1  Windows-принтер (ЖФУ8) №1"));
  EXPECT_EQ(devices[1].first, QStringLiteral("12"));
  EXPECT_EQ(devices[1].second, QStringLiteral("12  Shelf  printer"));
  EXPECT_TRUE(PrintDialog::ParseDevices(QStringLiteral("No devices.\n")).isEmpty());
}

}  // namespace
}  // namespace labelplu::designer
