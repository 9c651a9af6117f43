// Where UI boxes land on the screen: anchors, pivot, sizes and the canvas scaling.
#include <gtest/gtest.h>

#include <ostream>

#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine_test_support.h"

namespace engine::testing {
namespace {

using ui::Canvas;
using ui::Rect;
using ui::RectTransform;
using ui::ScreenMatchMode;

// Checks where layout puts a box on the screen: a canvas and boxes are built in a test engine and
// the rectangle from screenRect is compared in screen pixels. addCanvas and addBox turn plain
// values into components, and expectRect does the comparing. The table-driven test places one box
// under one canvas for a range of screens, match settings and anchors. The tests after it build
// deeper trees, with nesting, local scale and a second canvas, and change them between checks, so
// their later expectations depend on the earlier changes.
struct BoxSpec {
  // A case names only what differs from a 100x100 box centred on its parent. The size is added to
  // the span between the anchors: with equal anchors it is the box's own size, with anchors 0 and
  // 1 it is the difference from the parent, so -40 on a 1920 wide canvas gives 1880 with 20 at
  // either side.
  Vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f}, position{0.0f}, size{100.0f};
};

GameObject* addBox(Engine& engine, GameObject& parent, const BoxSpec& spec,
                   const char* name = "Box") {
  // The parent's transform is what ties the box to a rectangle: anchors and position below are
  // measured against that parent.
  GameObject* object = engine.createObject(name, &parent.transform());
  auto* rect = object->addComponent<RectTransform>();
  rect->anchorMin = spec.anchorMin;
  rect->anchorMax = spec.anchorMax;
  rect->pivot = spec.pivot;
  rect->anchoredPosition = spec.position;
  rect->sizeDelta = spec.size;
  return object;
}

// The object has no parent, so this is a top canvas, and its reference resolution stays at the
// component's default. The expectations put that at 1920x1080: a 1280x720 screen gives a factor of
// 2/3.
GameObject* addCanvas(Engine& engine, float match = 0.5f,
                      ScreenMatchMode mode = ScreenMatchMode::MatchWidthOrHeight) {
  GameObject* object = engine.createObject("Canvas");
  auto* canvas = object->addComponent<Canvas>();
  canvas->matchWidthOrHeight = match;
  canvas->screenMatchMode = mode;
  return object;
}

void expectRect(const Rect& actual, const Rect& expected) {
  // A hundredth of a pixel leaves room for float rounding and for expectations written to three
  // decimals, such as 640 - 66.667 = 573.333.
  EXPECT_NEAR(actual.x, expected.x, 0.01f);
  EXPECT_NEAR(actual.y, expected.y, 0.01f);
  EXPECT_NEAR(actual.w, expected.w, 0.01f);
  EXPECT_NEAR(actual.h, expected.h, 0.01f);
}

// One row of the table. The name becomes part of the test's name, so it must be unique and hold
// only letters, digits and underscores. The mode comes last with a default, so rows that match
// width or height can leave it out.
struct LayoutCase {
  const char* name;
  Vec2 screen;
  float match;
  BoxSpec box;
  // A 100x100 box offset by (100, 200) has its centre at 960 + 100 = 1060 across and 540 - 200 =
  // 340 down, so its corner is expected at (1010, 290).
  Rect expected;
  ScreenMatchMode mode = ScreenMatchMode::MatchWidthOrHeight;
};
// googletest finds this by argument-dependent lookup and prints the case's name on a failure
// instead of the raw bytes of the struct.
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, PlacesTheBoxOnTheScreen) {
  const LayoutCase& c = GetParam();
  TestEngine t;
  // The canvas factor depends on this size, so it is set before the rectangle is asked for. For
  // 2560x1080 with match 0.5 the ratios 4/3 and 1 blend to the square root of 4/3, about 1.1547,
  // and a box 100 wide becomes 115.470.
  t->input().screenSize = c.screen;
  GameObject* canvas = addCanvas(*t.engine, c.match, c.mode);
  GameObject* box = addBox(*t.engine, *canvas, c.box);
  expectRect(ui::screenRect(*box), c.expected);
}

// Screen rects are top-left based with y down; anchors and positions are bottom-left, y up.
INSTANTIATE_TEST_SUITE_P(
    Ui, Layout,
    ::testing::Values(
        LayoutCase{
            "CentredAtReference", {1920, 1080}, 0.5f, {.size = {200, 100}}, {860, 490, 200, 100}},
        LayoutCase{"CentredAt720p",
                   {1280, 720},
                   0.5f,
                   {.size = {200, 100}},
                   {573.333f, 326.667f, 133.333f, 66.667f}},
        LayoutCase{"OffsetIsUpAndRight",
                   {1920, 1080},
                   0.5f,
                   {.position = {100, 200}},
                   {1010, 290, 100, 100}},
        LayoutCase{"StretchWithMargins",
                   {1920, 1080},
                   0.5f,
                   {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {-40, -40}},
                   {20, 20, 1880, 1040}},
        LayoutCase{"StretchAt720p",
                   {1280, 720},
                   0.5f,
                   {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {-40, -40}},
                   {13.333f, 13.333f, 1253.333f, 693.333f}},
        LayoutCase{"TopBarStretchesAcross",
                   {1920, 1080},
                   0.5f,
                   {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .size = {0, 120}},
                   {0, 0, 1920, 120}},
        LayoutCase{"TopLeftPivot",
                   {1920, 1080},
                   0.5f,
                   {.anchorMin = {0, 1},
                    .anchorMax = {0, 1},
                    .pivot = {0, 1},
                    .position = {10, -10},
                    .size = {100, 50}},
                   {10, 10, 100, 50}},
        LayoutCase{"BottomRightPivot",
                   {1920, 1080},
                   0.5f,
                   {.anchorMin = {1, 0}, .anchorMax = {1, 0}, .pivot = {1, 0}, .size = {100, 50}},
                   {1820, 1030, 100, 50}},
        // 2560x1080 is 4/3 wider than the reference and as high: the factor blends in log space.
        LayoutCase{
            "WideMatchWidth", {2560, 1080}, 0.0f, {.size = {300, 300}}, {1080, 340, 400, 400}},
        LayoutCase{
            "WideMatchHeight", {2560, 1080}, 1.0f, {.size = {300, 300}}, {1130, 390, 300, 300}},
        LayoutCase{"WideMatchHalf",
                   {2560, 1080},
                   0.5f,
                   {.anchorMin = {1, 0.5f},
                    .anchorMax = {1, 0.5f},
                    .pivot = {1, 0.5f},
                    .size = {100, 100}},
                   {2444.530f, 482.265f, 115.470f, 115.470f}},
        // Expand shows the whole reference box: a wide phone gets more width at the reference
        // height, a tablet more height at the reference width; the reference shape is as above.
        LayoutCase{"ExpandOnAWidePhone",
                   {2340, 1080},
                   0.5f,
                   {.anchorMin = {1, 0.5f},
                    .anchorMax = {1, 0.5f},
                    .pivot = {1, 0.5f},
                    .size = {100, 100}},
                   {2240, 490, 100, 100},
                   ScreenMatchMode::Expand},
        LayoutCase{"ExpandOnATablet",
                   {1024, 768},
                   0.5f,
                   {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .size = {0, 120}},
                   {0, 0, 1024, 64},
                   ScreenMatchMode::Expand},
        LayoutCase{"ExpandAt720p",
                   {1280, 720},
                   0.5f,
                   {.size = {200, 100}},
                   {573.333f, 326.667f, 133.333f, 66.667f},
                   ScreenMatchMode::Expand},
        LayoutCase{
            "NegativeSizeIsEmpty", {1920, 1080}, 0.5f, {.size = {-50, 20}}, {960, 530, 0, 20}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UiLayout, ChildrenPlaceInsideTheirParentAndScaleAroundThePivot) {
  TestEngine t;
  GameObject* canvas = addCanvas(*t.engine);
  // A 400x200 panel with its top-left corner at (100, 100) on screen.
  GameObject* panel = addBox(*t.engine, *canvas,
                             {.anchorMin = {0, 1},
                              .anchorMax = {0, 1},
                              .pivot = {0, 1},
                              .position = {100, -100},
                              .size = {400, 200}});
  // Anchors from 0 to 0.5 across and 0 to 1 up, with no size added, cover the left half of the
  // panel: 200x200.
  GameObject* fill =
      addBox(*t.engine, *panel, {.anchorMin = {0, 0}, .anchorMax = {0.5f, 1}, .size = {0, 0}});
  expectRect(ui::screenRect(*fill), {100, 100, 200, 200});

  // Scaling the panel shrinks it towards its pivot (its top-left corner), children with it.
  panel->transform().localScale = Vec3(0.5f, 0.5f, 1);
  expectRect(ui::screenRect(*panel), {100, 100, 200, 100});
  // The child's own localScale is untouched; it is still half the panel's width, now half of 200.
  expectRect(ui::screenRect(*fill), {100, 100, 100, 100});
  EXPECT_NEAR(ui::screenScale(*fill).x, 0.5f, 1e-5f);

  // An object without a RectTransform passes its parent's box through.
  GameObject* group = t->createObject("Group", &panel->transform());
  GameObject* inner =
      addBox(*t.engine, *group, {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {0, 0}});
  expectRect(ui::screenRect(*inner), ui::screenRect(*panel));
  EXPECT_TRUE(ui::containsScreenPoint(*inner, {150, 150}));
  // 350 lies inside the panel's unscaled span of 100 to 500 but outside the scaled one of 100 to
  // 300, so the hit test has to use the scaled rectangle.
  EXPECT_FALSE(ui::containsScreenPoint(*inner, {350, 150}));
}

TEST(UiLayout, OnlyTheTopCanvasScalesAndBadReferenceSizesFallBackToPixels) {
  TestEngine t;
  t->input().screenSize = {1280, 720};
  GameObject* canvas = addCanvas(*t.engine);
  GameObject* nested =
      addBox(*t.engine, *canvas, {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {0, 0}});
  // A 100x100 reference would enlarge the box many times if this canvas counted. The expected 200
  // is 300 times 2/3, the top canvas's factor alone.
  nested->addComponent<Canvas>()->referenceResolution = {100, 100};
  GameObject* box = addBox(*t.engine, *nested, {.size = {300, 300}});
  EXPECT_EQ(ui::rootCanvas(*box), canvas->getComponent<Canvas>());
  expectRect(ui::screenRect(*box), {540, 260, 200, 200});

  // A zero width gives no usable ratio, so the factor becomes 1 and the box keeps its 300 pixels
  // around the screen's centre at (640, 360).
  canvas->getComponent<Canvas>()->referenceResolution = {0, 1080};
  EXPECT_FLOAT_EQ(canvas->getComponent<Canvas>()->scaleFactor(), 1.0f);
  expectRect(ui::screenRect(*box), {490, 210, 300, 300});
}

}  // namespace
}  // namespace engine::testing
