// The label canvas driven as a person drives it, on the offscreen platform:
// what a click, a band, a drag, a key or the add mode asks for, that the mm
// mapping holds at every zoom, and that what it shows is what the label's
// own painting code paints.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "designer/canvas/LabelCanvas.h"
#include "designer/canvas/LabelRenderer.h"
#include "label/EmbeddedImages.h"
#include "label/ItemClasses.h"
#include "label/Label.h"
#include "label/LabelItem.h"
#include "label/LabelView.h"
#include "label/PropText.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/RasterTarget.h"
#include "tests/designer/canvas/CanvasTestSupport.h"

namespace labelplu::designer {
namespace {

// Every request the canvas makes, as it made it.
struct Requests {
  struct Move {
    std::vector<int32_t> items;
    double dxMm, dyMm;
    bool mergeable;
    friend bool operator==(const Move&, const Move&) = default;
  };
  struct Resize {
    int32_t item;
    QRectF boxMm;
    bool mergeable;
    friend bool operator==(const Resize&, const Resize&) = default;
  };
  struct Add {
    QString className;
    QRectF boxMm;
    friend bool operator==(const Add&, const Add&) = default;
  };
  std::vector<Move> moves;
  std::vector<Resize> resizes;
  std::vector<Add> adds;
  std::vector<std::vector<int32_t>> deletes;
  int selectionChanges = 0;
  // The connections end with the record.
  QObject context;

  explicit Requests(LabelCanvas& canvas) {
    QObject::connect(&canvas, &LabelCanvas::MoveRequested, &context,
                     [this](const std::vector<int32_t>& items, double dx, double dy, bool m) {
                       moves.push_back({items, dx, dy, m});
                     });
    QObject::connect(&canvas, &LabelCanvas::ResizeRequested, &context,
                     [this](int32_t item, QRectF box, bool m) {
                       resizes.push_back({item, box, m});
                     });
    QObject::connect(&canvas, &LabelCanvas::AddRequested, &context,
                     [this](const QString& name, QRectF box) {
                       adds.push_back({name, box});
                     });
    QObject::connect(&canvas, &LabelCanvas::DeleteRequested, &context,
                     [this](const std::vector<int32_t>& items) { deletes.push_back(items); });
    QObject::connect(&canvas, &LabelCanvas::SelectionChanged, &context,
                     [this] { ++selectionChanges; });
  }
};

void PrintTo(const Requests::Move& m, std::ostream* os) {
  *os << "move " << ::testing::PrintToString(m.items) << " by (" << m.dxMm << ", " << m.dyMm << ")"
      << (m.mergeable ? " mergeable" : "");
}
void PrintTo(const Requests::Resize& r, std::ostream* os) {
  *os << "resize " << r.item << " to (" << r.boxMm.x() << ", " << r.boxMm.y() << ", "
      << r.boxMm.width() << " x " << r.boxMm.height() << ")" << (r.mergeable ? " mergeable" : "");
}
void PrintTo(const Requests::Add& a, std::ostream* os) {
  *os << "add " << a.className.toStdString() << " at (" << a.boxMm.x() << ", " << a.boxMm.y()
      << ", " << a.boxMm.width() << " x " << a.boxMm.height() << ")";
}

constexpr double kDpi = 96.0;

class LabelCanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::FillSampleLabel(m_label);
    m_canvas.resize(640, 480);
    m_canvas.show();
    m_canvas.SetScreenDpi(kDpi);
    m_canvas.SetLabel(&m_label);
    m_canvas.SetZoomPercent(200);
  }

  QPointF Px(QPointF mm) const { return m_canvas.Mapping().ToPixels(mm); }
  QWidget& Viewport() { return *m_canvas.viewport(); }
  void Click(QPointF mm, Qt::KeyboardModifiers modifiers = {}) {
    test::Press(Viewport(), Px(mm), modifiers);
    test::Release(Viewport(), Px(mm), modifiers);
  }
  void Drag(QPointF fromMm, QPointF toMm, Qt::KeyboardModifiers modifiers = {}) {
    test::Drag(Viewport(), Px(fromMm), Px(toMm), modifiers);
  }

  Label m_label;
  LabelCanvas m_canvas;  // after the label: it lets go of the label first
};

TEST_F(LabelCanvasTest, ClickSelectsTheTopmostItemAndModifiersToggle) {
  struct Case {
    std::vector<int32_t> before;
    QPointF atMm;
    Qt::KeyboardModifiers modifiers;
    std::vector<int32_t> after;
  };
  const Case cases[] = {
      {{}, {15, 7}, {}, {1}},
      {{}, {4, 4}, {}, {0}},
      {{}, {35, 26}, {}, {2}},    // the turned box
      {{}, {39, 21}, {}, {}},     // the unturned box is not hit
      {{0, 1}, {4, 4}, {}, {0}},  // a click on a selected item keeps it alone
      {{1}, {4, 4}, Qt::ShiftModifier, {0, 1}},
      {{0, 1}, {15, 7}, Qt::ControlModifier, {0}},
      {{0, 1}, {50, 35}, {}, {}},
      {{0, 1}, {50, 35}, Qt::ShiftModifier, {0, 1}},
  };
  for (const Case& c : cases) {
    m_canvas.SetSelection(c.before);
    Click(c.atMm, c.modifiers);
    EXPECT_EQ(m_canvas.Selection(), c.after) << c.atMm.x() << ", " << c.atMm.y();
  }
  // A right click keeps a selection it falls on, else selects its item.
  m_canvas.SetSelection({0, 1});
  QTest::mouseClick(&Viewport(), Qt::RightButton, {}, Px({15, 7}).toPoint());
  EXPECT_EQ(m_canvas.Selection(), (std::vector<int32_t>{0, 1}));
  QTest::mouseClick(&Viewport(), Qt::RightButton, {}, Px({35, 26}).toPoint());
  EXPECT_EQ(m_canvas.Selection(), std::vector<int32_t>{2});
}

TEST_F(LabelCanvasTest, RubberBandSelectsItemsInside) {
  struct Case {
    std::vector<int32_t> before;
    QPointF fromMm, toMm;
    Qt::KeyboardModifiers modifiers;
    std::vector<int32_t> after;
  };
  const Case cases[] = {
      {{2}, {31, 16}, {1, 1}, {}, {0, 1}},
      {{}, {1, 1}, {25, 14}, {}, {0}},
      {{2}, {1, 1}, {25, 14}, Qt::ShiftModifier, {0, 2}},
      {{1}, {45, 30}, {55, 38}, {}, {}},
  };
  for (const Case& c : cases) {
    m_canvas.SetSelection(c.before);
    Drag(c.fromMm, c.toMm, c.modifiers);
    EXPECT_EQ(m_canvas.Selection(), c.after);
  }
  // Esc in the middle of a band puts the selection back.
  m_canvas.SetSelection({2});
  test::Press(Viewport(), Px({1, 1}));
  test::MoveTo(Viewport(), Px({31, 16}));
  EXPECT_EQ(m_canvas.Selection(), (std::vector<int32_t>{0, 1}));
  QTest::keyClick(&m_canvas, Qt::Key_Escape);
  test::Release(Viewport(), Px({31, 16}));
  EXPECT_EQ(m_canvas.Selection(), std::vector<int32_t>{2});
}

TEST_F(LabelCanvasTest, DragAsksOnceForTheSnappedMoveOfTheSelection) {
  struct Case {
    std::vector<int32_t> before;
    QPointF fromMm, toMm;
    std::optional<Requests::Move> expected;
    std::vector<int32_t> after;
  };
  const Case cases[] = {
      {{}, {4, 4}, {7.4, 2.4}, Requests::Move{{0}, 3, -2, false}, {0}},
      {{0, 1}, {15, 7}, {25.6, 7.2}, Requests::Move{{0, 1}, 11, 0, false}, {0, 1}},
      // Not far enough to be a drag: a click.
      {{0, 1}, {4, 4}, {4.2, 4.1}, std::nullopt, {0}},
      // A drag that snaps back to where it started asks for nothing.
      {{}, {4, 4}, {4.4, 4.3}, std::nullopt, {0}},
  };
  for (const Case& c : cases) {
    Requests requests(m_canvas);
    m_canvas.SetSelection(c.before);
    Drag(c.fromMm, c.toMm);
    if (c.expected)
      EXPECT_EQ(requests.moves, std::vector<Requests::Move>{*c.expected});
    else
      EXPECT_TRUE(requests.moves.empty());
    EXPECT_EQ(m_canvas.Selection(), c.after);
  }
}

TEST_F(LabelCanvasTest, HandleDragAsksForTheNewBoxAndBodyDragMoves) {
  Requests requests(m_canvas);
  m_canvas.SetSelection({0});
  // Handles sit half a handle (4 px) outside the corner, here over item 1
  // too: the selected item's handle wins. The edge follows the pointer as
  // grabbed.
  const QPointF grab(4, 4);
  test::Drag(Viewport(), Px({22, 12}) + grab, Px({25.3, 14.6}) + grab);
  EXPECT_EQ(requests.resizes, (std::vector<Requests::Resize>{{0, QRectF(2, 2, 23, 13), false}}));
  EXPECT_TRUE(requests.moves.empty());
  EXPECT_EQ(m_canvas.Selection(), std::vector<int32_t>{0});

  // A 1 mm item is smaller than its handles: its body still moves it.
  test::AddBox(m_label, "Rectangle", 45, 30, 1, 1);
  m_canvas.LabelChanged();
  m_canvas.SetSelection({3});
  Drag({45.5, 30.5}, {48.5, 30.5});
  EXPECT_EQ(requests.moves, (std::vector<Requests::Move>{{{3}, 3, 0, false}}));
  EXPECT_EQ(requests.resizes.size(), 1U);
}

TEST_F(LabelCanvasTest, KeysMoveResizeAndDeleteTheSelection) {
  struct Case {
    std::vector<int32_t> selection;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::vector<Requests::Move> moves;
    std::vector<Requests::Resize> resizes;
    std::vector<std::vector<int32_t>> deletes;
  };
  const Case cases[] = {
      {{0}, Qt::Key_Right, {}, {{{0}, 1, 0, true}}, {}, {}},
      {{0, 2}, Qt::Key_Up, Qt::ShiftModifier, {{{0, 2}, 0, -5, true}}, {}, {}},
      {{0}, Qt::Key_Right, Qt::ControlModifier, {}, {{0, QRectF(2, 2, 21, 10), true}}, {}},
      {{0},
       Qt::Key_Up,
       Qt::ControlModifier | Qt::ShiftModifier,
       {},
       {{0, QRectF(2, 2, 20, 5), true}},
       {}},
      // Turned by 90°: taller on the screen is wider in the item's terms.
      {{2}, Qt::Key_Down, Qt::ControlModifier, {}, {{2, QRectF(30, 20, 11, 4), true}}, {}},
      {{0, 1}, Qt::Key_Delete, {}, {}, {}, {{0, 1}}},
      {{}, Qt::Key_Delete, {}, {}, {}, {}},
      {{0}, Qt::Key_Right, Qt::AltModifier, {}, {}, {}},
  };
  for (const Case& c : cases) {
    Requests requests(m_canvas);
    m_canvas.SetSelection(c.selection);
    QTest::keyClick(&m_canvas, c.key, c.modifiers);
    EXPECT_EQ(requests.moves, c.moves) << c.key;
    EXPECT_EQ(requests.resizes, c.resizes) << c.key;
    EXPECT_EQ(requests.deletes, c.deletes) << c.key;
  }
  QTest::keyClick(&m_canvas, Qt::Key_Escape);
  EXPECT_TRUE(m_canvas.Selection().empty());
}

TEST_F(LabelCanvasTest, AddModePlacesOneItemByClickOrDrag) {
  const QSizeF rectangle = LabelCanvas::DefaultItemSizeMm("Rectangle");
  EXPECT_GT(rectangle.width(), 0);
  struct Case {
    QPointF fromMm, toMm;
    QRectF expected;
  };
  const Case cases[] = {
      {{10.4, 20.6}, {10.4, 20.6}, QRectF(QPointF(10, 21), rectangle)},
      {{20.4, 12.2}, {5, 5}, QRectF(5, 5, 15, 7)},
      {{5, 5}, {5.2, 9}, QRectF(5, 5, 1, 4)},  // never narrower than a grid step
  };
  for (const Case& c : cases) {
    Requests requests(m_canvas);
    m_canvas.BeginAdd("Rectangle");
    Drag(c.fromMm, c.toMm);
    EXPECT_EQ(requests.adds, (std::vector<Requests::Add>{{"Rectangle", c.expected}}));
    EXPECT_TRUE(m_canvas.AddingClass().isEmpty()) << "one item per BeginAdd";
  }
  Requests requests(m_canvas);
  m_canvas.BeginAdd("Shk");
  QTest::keyClick(&m_canvas, Qt::Key_Escape);
  Click({30, 30});
  EXPECT_TRUE(requests.adds.empty());
  EXPECT_TRUE(m_canvas.AddingClass().isEmpty());
  EXPECT_THROW(m_canvas.BeginAdd("NoSuchClass"), std::invalid_argument);
}

TEST_F(LabelCanvasTest, EveryZoomKeepsTheMillimetreMapping) {
  const std::optional<double> zooms[] = {std::nullopt, 100.0, 200.0, 400.0};
  for (const std::optional<double>& zoom : zooms) {
    if (zoom)
      m_canvas.SetZoomPercent(*zoom);
    else
      m_canvas.ZoomToFit();
    const double ppm = m_canvas.PixelsPerMm();
    if (zoom) {
      EXPECT_DOUBLE_EQ(ppm, kDpi / 25.4 * *zoom / 100);
      // Scroll to the middle: the label moves on the screen as far.
      const QPointF before = m_canvas.Mapping().OriginPx;
      QScrollBar& h = *m_canvas.horizontalScrollBar();
      QScrollBar& v = *m_canvas.verticalScrollBar();
      const QPoint scrolled(h.maximum() / 2 - h.value(), v.maximum() / 2 - v.value());
      h.setValue(h.maximum() / 2);
      v.setValue(v.maximum() / 2);
      EXPECT_EQ(m_canvas.Mapping().OriginPx, before - scrolled);
      if (*zoom == 400) {
        EXPECT_GT(scrolled.manhattanLength(), 0) << "the label is larger";
      }
    } else {
      EXPECT_TRUE(m_canvas.IsFitting());
      EXPECT_LE(m_canvas.RenderedImage().width(), Viewport().width());
      EXPECT_LE(m_canvas.RenderedImage().height(), Viewport().height());
      EXPECT_GT(m_canvas.RenderedImage().width(), Viewport().width() * 3 / 4);
    }
    EXPECT_EQ(m_canvas.RenderedImage().size(),
              QSize(int(std::lround(60 * ppm)), int(std::lround(40 * ppm))));
    const CanvasMapping map = m_canvas.Mapping();
    const QPointF back = map.ToMm(map.ToPixels({35, 26}));
    EXPECT_NEAR(back.x(), 35, 1e-9);
    EXPECT_NEAR(back.y(), 26, 1e-9);
    m_canvas.ClearSelection();
    Click({35, 26});
    EXPECT_EQ(m_canvas.Selection(), std::vector<int32_t>{2}) << ppm << " px/mm";
  }
}

TEST_F(LabelCanvasTest, CtrlWheelZoomsAboutThePointer) {
  m_canvas.SetZoomPercent(100);
  const QPointF at = Px({30, 20});
  QWheelEvent wheel(at, m_canvas.mapToGlobal(at.toPoint()), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&Viewport(), &wheel);
  EXPECT_DOUBLE_EQ(m_canvas.ZoomPercent(), 150);
  const QPointF now = Px({30, 20});
  EXPECT_NEAR(now.x(), at.x(), 1.0);
  EXPECT_NEAR(now.y(), at.y(), 1.0);
}

// The label as its painting code paints it alone at zoom × kDpi.
QImage PaintAlone(Label& label, double zoom) {
  const double ppm = kDpi / 25.4 * zoom;
  QImage image = gdi::CreateRasterImage(int(std::lround(label.Width() * ppm)),
                                        int(std::lround(label.Height() * ppm)), int(kDpi));
  gdi::Canvas canvas(image);
  CanvasView view(&canvas, kDpi, kDpi);
  view.SetZoomX(zoom);
  view.SetZoomY(zoom);
  label.SetView(&view);
  label.SetMode(kModeDesign);
  label.PrepareAll(true);
  label.Paint();
  label.SetView(nullptr);
  canvas.End();
  return image;
}

TEST_F(LabelCanvasTest, ShowsWhatTheLabelsPaintingCodePaints) {
  const std::string file =
      std::string(std::getenv("LABELPLU_SOURCE")) + "/samples/templates/price_tag.lb3";
  Label shown;
  shown.LoadFromFile(file);
  Label alone;
  alone.LoadFromFile(file);
  m_canvas.SetLabel(&shown);
  EXPECT_EQ(shown.Mode(), kModeDesign);
  m_canvas.SetGridVisible(false);
  // At 400 % the label is larger than the window and scrolled.
  for (double zoom : {1.5, 4.0}) {
    m_canvas.SetZoomPercent(zoom * 100);
    m_canvas.horizontalScrollBar()->setValue(m_canvas.horizontalScrollBar()->maximum() / 2);
    m_canvas.verticalScrollBar()->setValue(m_canvas.verticalScrollBar()->maximum() / 2);
    ASSERT_TRUE(m_canvas.RenderError().isEmpty()) << m_canvas.RenderError().toStdString();

    const QImage expected = PaintAlone(alone, zoom).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(m_canvas.RenderedImage().convertToFormat(QImage::Format_RGB32), expected);
    // And on the screen, where the mapping puts the label's corner.
    const QPoint origin = m_canvas.Mapping().OriginPx.toPoint();
    const QRect visible = QRect(origin, expected.size()) & Viewport().rect();
    ASSERT_FALSE(visible.isEmpty());
    const QImage screen =
        Viewport().grab().toImage().copy(visible).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(screen, expected.copy(visible.translated(-origin))) << "at " << zoom;
  }

  m_canvas.SetLabel(nullptr);
  EXPECT_EQ(shown.Mode(), kModeOffScreen);
  EXPECT_EQ(shown.View(), nullptr);
}

TEST_F(LabelCanvasTest, LabelChangedRendersAgainAndForgetsItemsThatAreGone) {
  m_canvas.SetSelection({1, 2});
  const QImage before = m_canvas.RenderedImage();
  Requests requests(m_canvas);
  m_label.DeleteItem(&m_label.Item(2));
  EXPECT_EQ(m_canvas.RenderedImage(), before) << "rendered only when told";
  m_canvas.LabelChanged();
  EXPECT_EQ(m_canvas.Selection(), std::vector<int32_t>{1});
  EXPECT_EQ(requests.selectionChanges, 1);
  EXPECT_NE(m_canvas.RenderedImage(), before);

  // Another label (a copy filled with a record) keeps what it also has.
  Label copy;
  test::AddBox(copy, "Rectangle", 2, 2, 20, 10);
  m_canvas.SetSelection({0, 1});
  m_canvas.SetLabel(&copy);
  EXPECT_EQ(m_canvas.Selection(), std::vector<int32_t>{0});
  EXPECT_EQ(m_label.View(), nullptr);
  m_canvas.SetLabel(nullptr);
}

// An item whose painting fails, as a broken item class would.
class FailingItem : public LabelItem {
 public:
  explicit FailingItem(Label& owner) : LabelItem(owner) {}
  std::string_view ClassName() const override { return "FailingForTest"; }
  std::span<const PropertyInfo> Properties() const override { return {}; }
  void Draw() override { throw std::runtime_error("the item cannot paint"); }
};

TEST_F(LabelCanvasTest, AnItemThatCannotPaintIsReportedAndTheRestShown) {
  RegisterItemClass("FailingForTest", [](Label& owner) -> std::unique_ptr<LabelItem> {
    return std::make_unique<FailingItem>(owner);
  });
  const QImage before = m_canvas.RenderedImage();
  m_label.AddItem(*FindItemClass("FailingForTest"));
  m_canvas.LabelChanged();
  EXPECT_EQ(m_canvas.RenderError(), "the item cannot paint");
  // The items before it are painted; the viewport paints without throwing.
  EXPECT_EQ(m_canvas.RenderedImage(), before);
  EXPECT_FALSE(Viewport().grab().isNull());
  m_label.DeleteItem(&m_label.Item(3));
  m_canvas.LabelChanged();
  EXPECT_TRUE(m_canvas.RenderError().isEmpty());
}

// A picture that takes its own size (AutoSize) gets the box it prints at on
// the printer the label is laid out for, whatever the screen and zoom: the
// box is saved with the template, so it must not follow the screen.
TEST(LabelRendererTest, APictureTakingItsOwnSizeGetsItsPrintedSizeAtEveryZoom) {
  Label label;
  QImage bitmap(203, 101, QImage::Format_RGB32);
  bitmap.fill(Qt::black);
  label.Images().Add(std::make_unique<EmbeddedImage>("p.bmp", "", bitmap));
  LabelItem& picture = label.AddItem(*FindItemClass("Image"));
  SetPropText(&picture, "Value", "p.bmp");
  SetPropText(&picture, "AutoSize", "True");
  LabelRenderer renderer;
  renderer.Attach(&label);
  for (const auto& [dpi, zoom] : {std::pair{96.0, 1.0}, {96.0, 4.0}, {144.0, 1.5}}) {
    renderer.Render(dpi, zoom);
    EXPECT_EQ(picture.Width(), 25.0) << dpi << " dpi at " << zoom;   // 203 dots at 203 dpi
    EXPECT_EQ(picture.Height(), 13.0) << dpi << " dpi at " << zoom;  // 101 dots: 12.6 mm
  }
  renderer.Attach(nullptr);
}

}  // namespace
}  // namespace labelplu::designer
