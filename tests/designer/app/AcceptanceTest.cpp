// A shop's label made with the designer alone, from an empty label: the
// product name over two lines, the price large and bold, a Code 128 and a
// DataMatrix of the article; saved, printed for ten records with labelhost
// print, and every barcode read back from the printed pages.
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QPushButton>

#include <cmath>

#include "designer/app/ProblemsCheck.h"
#include "designer/app/SampleData.h"
#include "designer/panels/PropertyPanel.h"
#include "label/RecordFill.h"
#include "print/LabelRendering.h"
#include "tests/designer/app/MainWindowFixture.h"
#include "tests/support/Scanner.h"

namespace labelplu::test {
namespace {

using designer::PropertyPanel;

void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
  QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

class AcceptanceTest : public MainWindowTest {
 protected:
  // Inserts an item of the class as a person does: its toolbar button,
  // then a drag over the box on the canvas.
  void Insert(const char* className, QRectF boxMm) {
    for (QAction* insert : Actions().Insert)
      if (insert->data().toString() == QLatin1String(className)) insert->trigger();
    ASSERT_EQ(Canvas().AddingClass(), QLatin1String(className));
    const designer::CanvasMapping map = Canvas().Mapping();
    QWidget* viewport = Canvas().viewport();
    const QPoint from = map.ToPixels(boxMm.topLeft()).toPoint();
    const QPoint to = map.ToPixels(boxMm.bottomRight()).toPoint();
    SendMouse(viewport, QEvent::MouseButtonPress, from, Qt::LeftButton);
    SendMouse(viewport, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    SendMouse(viewport, QEvent::MouseMove, to, Qt::LeftButton);
    SendMouse(viewport, QEvent::MouseButtonRelease, to, Qt::NoButton);
    const int32_t added = Document().ItemCount() - 1;
    ASSERT_EQ(Canvas().Selection(), std::vector<int32_t>{added});
    const designer::ItemBox box = Document().BoxOf(added);
    EXPECT_EQ(QRectF(box.Left, box.Top, box.Width, box.Height), boxMm) << className;
  }
  PropertyPanel& Panel() { return Window().Properties(); }
  // Chooses a value in the panel's list of path.
  void Choose(const QString& path, const QString& name) {
    designer::PropertyEditor* editor = Panel().EditorFor(path);
    ASSERT_NE(editor, nullptr) << path.toStdString();
    auto* list = editor->findChild<QComboBox*>();
    ASSERT_NE(list, nullptr);
    const int index = list->findData(name);
    ASSERT_GE(index, 0) << name.toStdString();
    emit list->activated(index);
  }
  // Types text into the panel's line of path and presses Enter.
  void Type(const QString& path, const QString& text) {
    designer::PropertyEditor* editor = Panel().EditorFor(path);
    ASSERT_NE(editor, nullptr) << path.toStdString();
    auto* line = editor->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    line->setFocus();
    line->selectAll();
    QTest::keyClicks(line, text);
    QTest::keyClick(line, Qt::Key_Return);
  }
  // Picks the font in the panel's font dialog (answered here).
  void PickFont(const QFont& font) {
    Panel().SetFontChooser([font](const QFont&, QWidget*) { return std::optional<QFont>(font); });
    QPushButton* button = Panel().FontButton(QStringLiteral("Font"));
    ASSERT_NE(button, nullptr);
    button->click();
  }
};

TEST_F(AcceptanceTest, AShopLabelMadeFromNothingPrintsTenRecordsThatAllScan) {
  std::string csv = "Наименование,Артикул,Цена\n";
  for (int i = 1; i <= 10; ++i)
    csv += "\"Молоко пастеризованное ультра " + std::to_string(i) + "% 930 мл\"," +
           std::to_string(10010000 + i) + ",\"" + std::to_string(80 + i) + ",90\"\n";
  const std::string data = m_dir.Write("goods.csv", csv).string();

  m_questions->Sizes = {QSizeF(43, 25)};
  Actions().New->trigger();
  ASSERT_TRUE(Window().OpenData(QString::fromStdString(data)));
  Canvas().SetZoomPercent(200);

  Insert("TextGraphic", QRectF(1, 1, 41, 8));
  Choose(QStringLiteral("DS"), QStringLiteral("dsName"));
  PickFont(QFont(QStringLiteral("Arial"), 9));
  Choose(QStringLiteral("VAlign"), QStringLiteral("vaCenter"));

  Insert("TextGraphic", QRectF(1, 9, 24, 7));
  Choose(QStringLiteral("DS"), QStringLiteral("dsPrice"));
  QFont bold(QStringLiteral("Arial"), 16);
  bold.setBold(true);
  PickFont(bold);

  Insert("Shk", QRectF(1, 16, 32, 8));
  Choose(QStringLiteral("DS"), QStringLiteral("dsArticle"));
  Choose(QStringLiteral("BarCodeType"), QStringLiteral("bcCode128"));
  Type(QStringLiteral("BarWidth"), QStringLiteral("7"));

  Insert("2DShk", QRectF(34, 15, 8, 8));
  Choose(QStringLiteral("DS"), QStringLiteral("dsArticle"));
  Choose(QStringLiteral("BRType2D"), QStringLiteral("br2DataMatrix"));

  ASSERT_TRUE(m_questions->Errors.isEmpty()) << m_questions->Errors.join('\n').toStdString();
  ASSERT_EQ(Document().ItemCount(), 4);
  EXPECT_EQ(GetPropText(&Document().Item(1), "Font.Style"), "fsBold");
  EXPECT_EQ(GetPropText(&Document().Item(1), "Font.Size"), "16");
  EXPECT_EQ(GetPropText(&Document().Item(2), "BarWidth"), "7");
  // The check finds nothing wrong with the label and the data.
  Window().Check().RunNow();
  EXPECT_EQ(Window().Check().Report().Errors, 0);

  const QString saved = QString::fromStdString(m_dir.File("shop.lb3"));
  m_questions->Files = {saved};
  Actions().SaveAs->trigger();
  ASSERT_FALSE(Window().isWindowModified());

  // The name takes two lines: two bands of ink in its box.
  {
    Label label;
    label.LoadFromFile(saved.toStdString());
    JobValues values;
    values.FieldNames = Window().Data().Tables().FieldNames;
    values.Records = &Window().Data().Tables().Records;
    FillRecord(label, values, 0);
    const QImage image = RenderLabelImage(label, 300);
    const double dotsPerMm = 300 / 25.4;
    int bands = 0;
    bool inInk = false;
    for (int y = static_cast<int>(1 * dotsPerMm); y < static_cast<int>(9 * dotsPerMm); ++y) {
      bool ink = false;
      for (int x = static_cast<int>(1 * dotsPerMm); x < static_cast<int>(42 * dotsPerMm) && !ink;
           ++x)
        ink = qGray(image.pixel(x, y)) < 128;
      if (ink && !inInk) ++bands;
      inInk = ink;
    }
    EXPECT_EQ(bands, 2);
  }

  // Printed by labelhost, one label of the label's size a page.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(m_dir.File("config")));
  QProcess print;
  print.setProcessEnvironment(env);
  const QString pdf = QString::fromStdString(m_dir.File("shop.pdf"));
  print.start(QString::fromStdString(BinFile("labelhost")),
              {QStringLiteral("print"), QStringLiteral("--template"), saved,
               QStringLiteral("--data"), QString::fromStdString(data), QStringLiteral("--output"),
               pdf, QStringLiteral("--paper"), QStringLiteral("label")});
  ASSERT_TRUE(print.waitForFinished(300000));
  const QString printOutput = QString::fromUtf8(print.readAllStandardError());
  ASSERT_EQ(print.exitCode(), 0) << printOutput.toStdString();

  QProcess raster;
  raster.start(QStringLiteral("pdftoppm"),
               {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), pdf,
                QString::fromStdString(m_dir.File("page"))});
  ASSERT_TRUE(raster.waitForFinished(300000));
  for (int i = 1; i <= 10; ++i) {
    SCOPED_TRACE(i);
    const QImage page(QString::fromStdString(
        m_dir.File("page-" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".png")));
    ASSERT_FALSE(page.isNull());
    const std::string article = std::to_string(10010000 + i);
    EXPECT_TRUE(ScansAs(page, Reader::Both, Symbology::Code128, article));
    // The symbol sits at the label's edge: read it alone, on white.
    const double dotsPerMm = 300 / 25.4;
    const QImage box =
        page.copy(QRectF(34 * dotsPerMm, 15 * dotsPerMm, 8 * dotsPerMm, 8 * dotsPerMm).toRect());
    QImage symbol(box.size() + QSize(48, 48), QImage::Format_RGB32);
    symbol.fill(Qt::white);
    QPainter(&symbol).drawImage(24, 24, box);
    EXPECT_TRUE(ScansAs(symbol, Reader::Zxing, Symbology::DataMatrix, article, {.pure = true}));
  }
}

}  // namespace
}  // namespace labelplu::test
