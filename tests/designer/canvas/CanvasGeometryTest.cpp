// The canvas's geometry: which item a point hits, what a band holds, where
// handles are and the box a handle drag gives, the ruler's number spacing.
#include <gtest/gtest.h>

#include <vector>

#include "designer/canvas/CanvasGeometry.h"
#include "designer/canvas/Ruler.h"
#include "label/Label.h"
#include "tests/designer/canvas/CanvasTestSupport.h"

namespace labelplu::designer {
namespace {

class CanvasGeometryTest : public ::testing::Test {
 protected:
  void SetUp() override { test::FillSampleLabel(m_label); }
  Label m_label;
};

TEST_F(CanvasGeometryTest, TopmostItemUnderThePointByItsPaintedOutline) {
  struct Case {
    QPointF pointMm;
    double toleranceMm;
    int32_t expected;
  };
  const Case cases[] = {
      {{4, 4}, 0, 0},      {{15, 7}, 0, 1},   // both hold it: the later one is on top
      {{25, 13}, 0, 1},    {{35, 26}, 0, 2},  // inside the turned box only
      {{39, 21}, 0, -1},                      // inside the unturned box only
      {{50, 35}, 0, -1},   {{22.3, 3}, 0, -1},
      {{22.3, 3}, 0.5, 0},  // a near miss counts within the tolerance
  };
  for (const Case& c : cases)
    EXPECT_EQ(ItemAt(m_label, c.pointMm, c.toleranceMm), c.expected)
        << c.pointMm.x() << ", " << c.pointMm.y();
}

TEST_F(CanvasGeometryTest, BandHoldsItemsWhollyInsideByTheirPaintedBounds) {
  struct Case {
    QRectF bandMm;
    std::vector<int32_t> expected;
  };
  const Case cases[] = {
      {QRectF(QPointF(1, 1), QPointF(31, 16)), {0, 1}},
      {QRectF(QPointF(0, 0), QPointF(25, 14)), {0}},
      {QRectF(QPointF(32, 16), QPointF(38, 28)), {2}},
      {QRectF(QPointF(29, 19), QPointF(41, 25)), {}},  // the unturned box fits, the turned not
  };
  for (const Case& c : cases) EXPECT_EQ(ItemsInside(m_label, c.bandMm), c.expected);
}

TEST_F(CanvasGeometryTest, HandlesCornersFirst) {
  struct Case {
    QRectF boundsMm;
    QPointF pointMm;
    Handle expected;
  };
  const Case cases[] = {
      {{2, 2, 20, 10}, {2.3, 2.2}, Handle::TopLeft}, {{2, 2, 20, 10}, {12, 12.4}, Handle::Bottom},
      {{2, 2, 20, 10}, {21.6, 7}, Handle::Right},    {{2, 2, 20, 10}, {12, 7}, Handle::None},
      {{0, 0, 0.6, 0.6}, {0.3, 0}, Handle::TopLeft},  // the top middle is as near
  };
  for (const Case& c : cases) EXPECT_EQ(HandleAt(c.boundsMm, c.pointMm, 0.5), c.expected);
}

TEST_F(CanvasGeometryTest, HandleDragGivesTheSnappedBoxInTheItemsOwnTerms) {
  struct Case {
    int32_t item;
    Handle handle;
    QPointF toMm;
    QRectF expected;
  };
  const Case cases[] = {
      {0, Handle::BottomRight, {25.3, 14.6}, {2, 2, 23, 13}},
      {0, Handle::TopLeft, {0.4, -1.2}, {0, -1, 22, 13}},
      {0, Handle::Left, {30, 7}, {21, 2, 1, 10}},     // stopped a grid step short of the right
      {0, Handle::Top, {7, 2.5}, {2, 2, 20, 10}},     // halves snap to even
      {0, Handle::Right, {40, 100}, {2, 2, 38, 10}},  // the other axis stays
      // Turned by 90°: painted (33, 17)–(41, 27), stored 10 wide and 8 high
      // about the same centre.
      {2, Handle::Right, {41, 22}, {32, 18, 10, 8}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ResizedBox(m_label, m_label.Item(c.item), c.handle, c.toMm, 1.0), c.expected)
        << "item " << c.item << " handle " << int(c.handle);
}

TEST(RulerTest, NumbersNeverCrowd) {
  struct Case {
    double pixelsPerMm;
    double expectedMm;
  };
  // 28 pixels at least between numbers.
  const Case cases[] = {{30, 1}, {15, 2}, {3.78, 10}, {1.2, 50}, {0.19, 200}};
  for (const Case& c : cases)
    EXPECT_EQ(Ruler::NumberStepMm(c.pixelsPerMm, 28), c.expectedMm) << c.pixelsPerMm;
}

}  // namespace
}  // namespace labelplu::designer
