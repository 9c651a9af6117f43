// Pointer input on the UI: what is hit, what gets clicked, and the taps play scripts make.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine_test_support.h"
#include "ui_test_support.h"

namespace engine::testing {
namespace {

using ui::Button;
using ui::Canvas;
using ui::CanvasGroup;
using ui::Image;
using ui::RectTransform;
using Type = PointerEvent::Type;

// Low carries four overlapping images to check sibling and child order, while High is created
// first but has the larger sortingOrder, so creation order alone would give the wrong answer.
// Sizes are centred on the given point: Card spans x 860..1060, Badge 935..985 and Cover
// 1000..1100.
TEST(UiHitTest, TopCanvasThenLaterSiblingsThenChildrenAreHitFirst) {
  Ui ui;
  GameObject* high = ui.canvas("High", 5);  // made first, drawn last
  GameObject* low = ui.canvas("Low", 0);
  GameObject* popup = ui.image(*high, "Popup", {960, 540}, {400, 400});
  ui.image(*low, "Back", {960, 540}, {1920, 1080});
  GameObject* card = ui.image(*low, "Card", {960, 540}, {200, 200});
  ui.image(*card, "Badge", {960, 540}, {50, 50});
  ui.image(*low, "Cover", {1050, 540}, {100, 100});
  GameObject* label = ui.box(*low, "Label", {300, 540}, {200, 100});
  label->addComponent<ui::Text>();  // labels do not take the pointer by default
  GameObject* hidden = ui.image(*low, "Hidden", {1700, 540}, {100, 100});
  // Unlike the label, an image takes the pointer unless told otherwise, so the flag is cleared by
  // hand here. Both then let the pointer fall through to Back.
  hidden->getComponent<Image>()->raycastTarget = false;

  EXPECT_EQ(ui.hitAt({960, 540}), "Popup");
  // With Popup gone, 960, 540 lies in Back, Card and Badge at once. The child wins over its
  // parent, and the parent over its earlier sibling.
  popup->setActive(false);
  EXPECT_EQ(ui.hitAt({960, 540}), "Badge");
  EXPECT_EQ(ui.hitAt({900, 600}), "Card");
  // x 1030 is inside both Card (up to 1060) and Cover (from 1000). Cover is the later sibling, so
  // it wins.
  EXPECT_EQ(ui.hitAt({1030, 540}), "Cover");
  EXPECT_EQ(ui.hitAt({300, 540}), "Back");
  EXPECT_EQ(ui.hitAt({1700, 540}), "Back");
  popup->setActive(true);
  // Moves High below Low's order of 0 while Popup is active again, so a changed sortingOrder has
  // to count on the next hit test without rebuilding the canvas.
  high->getComponent<Canvas>()->sortingOrder = -1;
  EXPECT_EQ(ui.hitAt({960, 540}), "Badge");
  low->setActive(false);
  EXPECT_EQ(ui.hitAt({960, 540}), "Popup");
  // Back is inactive along with Low and Popup spans only x 760..1160, so nothing is left at this
  // corner. The helper gives "-" when there is no hit.
  EXPECT_EQ(ui.hitAt({5, 5}), "-");
}

// With equal sortingOrder the most recently activated canvas is on top. The test checks this
// through the hit test and through canvasesInDrawOrder, which lists the bottom canvas first; the
// two must agree, or taps would land on something other than what is seen on top.
TEST(UiHitTest, CanvasesOfTheSameOrderStackByActivation) {
  Ui ui;
  GameObject* first = ui.canvas("First", 0);
  ui.image(*first, "FirstImage", {960, 540}, {100, 100});
  GameObject* second = ui.canvas("Second", 0);
  ui.image(*second, "SecondImage", {960, 540}, {100, 100});
  EXPECT_EQ(ui.hitAt({960, 540}), "SecondImage");
  first->setActive(false);
  first->setActive(true);  // shown again: now the latest
  EXPECT_EQ(ui.hitAt({960, 540}), "FirstImage");
  std::vector<std::string> order;
  for (Canvas* canvas : ui::canvasesInDrawOrder(*ui.t.engine))
    order.push_back(canvas->gameObject().name);
  EXPECT_EQ(order, (std::vector<std::string>{"Second", "First"}));
}

// The outer group fails in three ways at once: transparent, not blocking and not interactable. The
// inner group has to cut itself off from each of them, so the hit, the interactable state and the
// shown alpha are checked separately before a real tap.
TEST(UiHitTest, AGroupThatIgnoresItsParentsTakesTapsUnderALockedFadedGroup) {
  Ui ui;
  int clicks = 0;
  GameObject* canvas = ui.canvas("Canvas", 0);
  GameObject* dimmed = ui.box(*canvas, "Dimmed", {960, 540}, {1920, 1080});
  auto* outer = dimmed->addComponent<CanvasGroup>();
  outer->alpha = 0;
  outer->blocksRaycasts = false;
  outer->interactable = false;
  GameObject* tutorial = ui.box(*dimmed, "Tutorial", {960, 540}, {400, 400});
  tutorial->addComponent<CanvasGroup>()->ignoreParentGroups = true;
  Button* next = ui.button(*tutorial, "Next", {960, 540}, {200, 100}, clicks);
  // The control sample: it sits directly under Dimmed with no group of its own in between, so it
  // keeps the outer settings and is not hit.
  ui.image(*dimmed, "Hint", {300, 300}, {100, 100});

  EXPECT_EQ(ui.hitAt({960, 540}), "Next");
  EXPECT_EQ(ui.hitAt({300, 300}), "-");
  EXPECT_TRUE(ui::isInteractable(next->gameObject()));
  // Had the outer alpha of 0 been multiplied in, this would be 0 and the button would be tappable
  // but invisible.
  EXPECT_FLOAT_EQ(ui::displayColor(*next->gameObject().getComponent<Image>()).a, 1.0f);
  ui.tapAt({960, 540});
  EXPECT_EQ(clicks, 1);
}

// One setting of the popup's group and its outcome. The hit name and the click counts are kept
// apart because a locked button can be hit and still not be clicked.
struct GroupCase {
  const char* name;
  bool blocksRaycasts;
  float alpha;
  bool interactable;
  const char* hit;
  int popupClicks;
  int backClicks;
};
// googletest finds this overload through the argument's namespace and uses it in failure messages;
// without it the struct would be printed as raw bytes.
void PrintTo(const GroupCase& c, std::ostream* out) { *out << c.name; }

class UiCanvasGroup : public ::testing::TestWithParam<GroupCase> {};

// Two buttons share a centre on two canvases, PopupButton on the upper one. When the group lets
// the pointer through, the tap must reach BackButton instead of being lost, so both counters are
// checked after a single tap.
TEST_P(UiCanvasGroup, DecidesWhetherThePopupTakesTheTap) {
  const GroupCase& c = GetParam();
  Ui ui;
  int popupClicks = 0, backClicks = 0;
  GameObject* back = ui.canvas("Back", 0);
  ui.button(*back, "BackButton", {960, 540}, {600, 600}, backClicks);
  GameObject* front = ui.canvas("Front", 1);
  GameObject* panel = ui.box(*front, "Panel", {960, 540}, {1920, 1080});
  auto* group = panel->addComponent<CanvasGroup>();
  group->blocksRaycasts = c.blocksRaycasts;
  group->alpha = c.alpha;
  group->interactable = c.interactable;
  ui.button(*panel, "PopupButton", {960, 540}, {300, 300}, popupClicks);

  EXPECT_EQ(ui.hitAt({960, 540}), c.hit);
  ui.tapAt({960, 540});
  EXPECT_EQ(popupClicks, c.popupClicks);
  EXPECT_EQ(backClicks, c.backClicks);
}

// Alpha 0 acts like blocksRaycasts = false, while 0.5 still blocks. Locked is the one case where
// neither button clicks: the popup takes the hit but refuses it.
INSTANTIATE_TEST_SUITE_P(
    Ui, UiCanvasGroup,
    ::testing::Values(GroupCase{"Open", true, 1.0f, true, "PopupButton", 1, 0},
                      GroupCase{"PassesRaycasts", false, 1.0f, true, "BackButton", 0, 1},
                      GroupCase{"FadedOut", true, 0.0f, true, "BackButton", 0, 1},
                      GroupCase{"HalfFadedStillBlocks", true, 0.5f, true, "PopupButton", 1, 0},
                      // Locked but visible: it still shields what is under it.
                      GroupCase{"Locked", true, 1.0f, false, "PopupButton", 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A sequence of pointer events fed in order, with the clicks each button should have counted by
// the end.
struct ClickCase {
  const char* name;
  std::vector<std::pair<Type, Vec2>> events;
  int aClicks;
  int bClicks;
};
void PrintTo(const ClickCase& c, std::ostream* out) { *out << c.name; }

class UiClick : public ::testing::TestWithParam<ClickCase> {};

// A and B are 200 x 200, so A covers 400..600 on both axes and B covers x 1300..1500. kEmpty lies
// outside both and stands for the world behind the UI.
constexpr Vec2 kA{500, 500};
constexpr Vec2 kB{1400, 500};
constexpr Vec2 kEmpty{960, 1000};

TEST_P(UiClick, ClicksOnlyWhenReleasedOverTheButtonThatGotTheDown) {
  const ClickCase& c = GetParam();
  Ui ui;
  int aClicks = 0, bClicks = 0;
  GameObject* canvas = ui.canvas("Canvas", 0);
  Button* a = ui.button(*canvas, "A", kA, {200, 200}, aClicks);
  ui.button(*canvas, "B", kB, {200, 200}, bClicks);
  // The label covers y 530..590, inside A's 400..600 but clear of its centre. Events at kA
  // therefore land on the button itself, and those at kA + (0, 60) on the label.
  GameObject* label = ui.box(a->gameObject(), "Label", kA + Vec2(0, 60), {200, 60});
  // Text ignores the pointer by default. Turned on here, the label becomes the object that is hit,
  // and the event must climb to its parent button to click it.
  label->addComponent<ui::Text>()->raycastTarget = true;
  for (const auto& [type, at] : c.events) ui.pointer(type, at);
  EXPECT_EQ(aClicks, c.aClicks);
  EXPECT_EQ(bClicks, c.bClicks);
  // Holds for each sequence, including those that end away from the button: a release anywhere
  // must clear the pressed state.
  EXPECT_FALSE(a->isPressed());
}

// A click needs the down and the up over the same button; what lies between does not matter as
// long as no drag handler takes over. DraggedOffAndBack therefore still clicks, while
// DownOnTheWorld does not, although its release is over A.
INSTANTIATE_TEST_SUITE_P(
    Ui, UiClick,
    ::testing::Values(
        ClickCase{"DownUpSameButton", {{Type::Down, kA}, {Type::Up, kA}}, 1, 0},
        ClickCase{"UpOverAnotherButton", {{Type::Down, kA}, {Type::Up, kB}}, 0, 0},
        ClickCase{"UpOutside", {{Type::Down, kA}, {Type::Drag, kEmpty}, {Type::Up, kEmpty}}, 0, 0},
        ClickCase{"DraggedOffAndBack",
                  {{Type::Down, kA}, {Type::Drag, kEmpty}, {Type::Drag, kA}, {Type::Up, kA}},
                  1,
                  0},
        ClickCase{"DownOnTheWorld", {{Type::Down, kEmpty}, {Type::Up, kA}}, 0, 0},
        ClickCase{"OnTheLabelGoesToTheButton",
                  {{Type::Down, kA + Vec2(0, 60)}, {Type::Up, kA + Vec2(0, 60)}},
                  1,
                  0},
        ClickCase{
            "TwoTaps", {{Type::Down, kB}, {Type::Up, kB}, {Type::Down, kB}, {Type::Up, kB}}, 0, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Game code reads pointerOverUi to tell a tap on the UI from one on the world. The flag follows
// where the press began, not where the pointer is now, so dragging off a button does not suddenly
// act on the world.
TEST(UiEvents, APressThatBeganOnTheUiKeepsThePointerFromTheWorld) {
  Ui ui;
  int clicks = 0;
  GameObject* canvas = ui.canvas("Canvas", 0);
  Button* button = ui.button(*canvas, "Button", kA, {200, 200}, clicks);
  Image* image = button->gameObject().getComponent<Image>();

  ui.pointer(Type::Down, kA);
  EXPECT_TRUE(ui.t->input().pointerOverUi);
  EXPECT_TRUE(button->isPressed());
  EXPECT_EQ(image->tint, button->pressedColor);
  // kEmpty has no UI under it, yet the flag stays set because the press is still held. The release
  // then clears both the flag and the pressed tint.
  ui.pointer(Type::Drag, kEmpty);
  EXPECT_TRUE(ui.t->input().pointerOverUi);
  ui.pointer(Type::Up, kEmpty);
  EXPECT_FALSE(ui.t->input().pointerOverUi);
  EXPECT_EQ(image->tint, button->normalColor);

  // The opposite case: a press that begins over nothing belongs to the world.
  ui.pointer(Type::Down, kEmpty);
  EXPECT_FALSE(ui.t->input().pointerOverUi);
  ui.pointer(Type::Up, kEmpty);

  // Writing the field directly raises no event, so the tint is checked after a frame has run and
  // picked the change up.
  button->interactable = false;
  ui.t.frame();
  EXPECT_EQ(image->tint, button->disabledColor);
  EXPECT_EQ(ui::displayColor(*image).a, button->disabledColor.a);
}

// The pointer's hit test is kept while nothing moves; what the UI switches on, off or adds under
// a still pointer (a popup, its catcher, a new image) still counts from the next frame on.
TEST(UiEvents, AStillPointerSeesTheUiChangeUnderIt) {
  // Each step changes the UI without moving the pointer, so a kept hit result that missed one kind
  // of change would leave the flag as it was and fail the next check.
  Ui ui;
  GameObject* canvas = ui.canvas("Canvas", 0);
  GameObject* popup = ui.image(*canvas, "Popup", kEmpty, {200, 200});
  popup->setActive(false);
  ui.pointer(Type::Up, kEmpty);  // the pointer rests there, not pressed
  EXPECT_FALSE(ui.t->input().pointerOverUi);

  popup->setActive(true);
  ui.t.frame();
  EXPECT_TRUE(ui.t->input().pointerOverUi);
  // Disables just the component; the object stays active. That is a different change from
  // setActive and has to refresh the hit test as well.
  popup->getComponent<Image>()->setEnabled(false);
  ui.t.frame();
  EXPECT_FALSE(ui.t->input().pointerOverUi);
  // The first Image is still disabled, so the flag can turn true again only through the newly
  // added one.
  popup->addComponent<Image>();
  ui.t.frame();
  EXPECT_TRUE(ui.t->input().pointerOverUi);
  engine::destroy(popup);
  ui.t.frame();
  ui.t.frame();
  EXPECT_FALSE(ui.t->input().pointerOverUi);

  // Covers 0..200 on both axes at first, so a pointer at 300, 300 misses it. Doubling the screen
  // stretches it over the pointer, which has not moved.
  ui.image(*canvas, "Corner", {100, 100}, {200, 200});
  ui.pointer(Type::Up, {300, 300});
  EXPECT_FALSE(ui.t->input().pointerOverUi);
  ui.t->input().screenSize = {3840, 2160};  // the canvas scales up: the corner reaches 400, 400
  ui.t.frame();
  EXPECT_TRUE(ui.t->input().pointerOverUi);
}

// A scrolling strip: takes drags, not clicks.
class DragStrip : public Component, public ui::PointerHandler {
 public:
  // Callbacks in the order they arrive, with the x movement of each drag cut to a whole number so
  // that it can be compared as text.
  std::vector<std::string> seen;
  // Claims drags that start on this object or on a child without a drag handler of its own, as the
  // button in the next test.
  bool handlesDrag() const override { return true; }
  void onBeginDrag(const ui::PointerEventData&) override { seen.push_back("begin"); }
  void onDrag(const ui::PointerEventData& e) override {
    seen.push_back("drag " + std::to_string(static_cast<int>(e.delta.x)));
  }
  void onEndDrag(const ui::PointerEventData&) override { seen.push_back("end"); }
};

// Button sits on Strip, so both are candidates for the same press. A small movement leaves it with
// the button, a larger one hands it to the strip, and the press must never end up with both.
TEST(UiEvents, ADragStartingOnAButtonGoesToTheDragHandlerAndCancelsTheClick) {
  Ui ui;
  int clicks = 0;
  GameObject* canvas = ui.canvas("Canvas", 0);
  GameObject* strip = ui.image(*canvas, "Strip", {960, 540}, {1920, 300});
  auto* dragStrip = strip->addComponent<DragStrip>();
  Button* button = ui.button(*strip, "Button", {960, 540}, {200, 200}, clicks);

  // Under the drag threshold it is still a tap.
  ui.pointer(Type::Down, {960, 540});
  ui.pointer(Type::Drag, {965, 540});
  ui.pointer(Type::Up, {965, 540});
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(dragStrip->seen.empty());

  ui.pointer(Type::Down, {960, 540});
  // 30 units is past the threshold, where 5 was not. The button loses its pressed state at once,
  // before the release.
  ui.pointer(Type::Drag, {990, 540});
  EXPECT_FALSE(button->isPressed());
  ui.pointer(Type::Drag, {1000, 540});
  // Released back over the button on purpose: the position alone would allow a click, so the count
  // stays at 1 only because the drag cancelled it.
  ui.pointer(Type::Up, {960, 540});
  EXPECT_EQ(clicks, 1);
  // The first delta is counted from the down point, 990 - 960 = 30, so the distance used up by the
  // threshold is not lost. The next is 1000 - 990 = 10. The jump back to 960 on release gives no
  // drag entry.
  EXPECT_EQ(dragStrip->seen, (std::vector<std::string>{"begin", "drag 30", "drag 10", "end"}));
}

// A change made to the button or its panel before the tap, and whether the tap should still work.
struct TapCase {
  const char* name;
  std::function<void(GameObject& button, GameObject& panel)> change;
  bool tapped;
};
void PrintTo(const TapCase& c, std::ostream* out) { *out << c.name; }

class UiDirectTap : public ::testing::TestWithParam<TapCase> {};

// ui::click works on an object, with no pointer position, so play scripts can tap by name. It has
// to refuse what a player could not use and say so in its result, and here isInteractable must
// agree with it in each case.
TEST_P(UiDirectTap, TapsOnlyActiveInteractableControls) {
  const TapCase& c = GetParam();
  Ui ui;
  int clicks = 0;
  GameObject* canvas = ui.canvas("Canvas", 0);
  GameObject* panel = ui.box(*canvas, "Panel", {960, 540}, {800, 800});
  panel->addComponent<CanvasGroup>();
  Button* button = ui.button(*panel, "Button", {960, 540}, {200, 200}, clicks);
  GameObject* label = ui.box(button->gameObject(), "Label", {960, 540}, {100, 50});
  label->addComponent<ui::Text>();
  c.change(button->gameObject(), *panel);

  // The Label case is picked out by its name. Renaming it would make it tap the button directly
  // and stop testing that a tap climbs from a child to its control.
  GameObject& target = std::string(c.name) == "Label" ? *label : button->gameObject();
  EXPECT_EQ(ui::isInteractable(button->gameObject()), c.tapped);
  EXPECT_EQ(ui::click(target), c.tapped);
  EXPECT_EQ(clicks, c.tapped ? 1 : 0);
  EXPECT_FALSE(button->isPressed());
}

// Each failing case switches off one thing alone: the object, its parent, the interactable flag,
// the Button component or the group above it. Any one of them is enough to block the tap.
INSTANTIATE_TEST_SUITE_P(
    Ui, UiDirectTap,
    ::testing::Values(
        TapCase{"Ready", [](GameObject&, GameObject&) {}, true},
        TapCase{"Label", [](GameObject&, GameObject&) {}, true},
        TapCase{"Inactive", [](GameObject& b, GameObject&) { b.setActive(false); }, false},
        TapCase{"ParentInactive", [](GameObject&, GameObject& p) { p.setActive(false); }, false},
        TapCase{"NotInteractable",
                [](GameObject& b, GameObject&) { b.getComponent<Button>()->interactable = false; },
                false},
        TapCase{"ButtonDisabled",
                [](GameObject& b, GameObject&) { b.getComponent<Button>()->setEnabled(false); },
                false},
        TapCase{
            "GroupLocked",
            [](GameObject&, GameObject& p) { p.getComponent<CanvasGroup>()->interactable = false; },
            false}),
    [](const auto& info) { return std::string(info.param.name); });

// A script can hold a control down over time. The click belongs to the release, which checks again
// whether the control may be used.
TEST(UiEvents, PressAndReleaseAreSeparateSteps) {
  Ui ui;
  int clicks = 0;
  GameObject* canvas = ui.canvas("Canvas", 0);
  Button* button = ui.button(*canvas, "Button", kA, {200, 200}, clicks);
  GameObject& object = button->gameObject();

  EXPECT_FALSE(ui::release(object));  // nothing pressed
  // Asserted, not just expected: the steps below mean nothing unless the button is really held.
  ASSERT_TRUE(ui::press(object));
  EXPECT_TRUE(button->isPressed());
  EXPECT_EQ(clicks, 0);
  button->interactable = false;  // locked while held: the release clicks nothing
  EXPECT_FALSE(ui::release(object));
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(button->isPressed());
}

struct SliderCase {
  const char* name;
  float minValue, maxValue;
  bool wholeNumbers;
  float set;
  float expected;
};
void PrintTo(const SliderCase& c, std::ostream* out) { *out << c.name; }

class UiSliderValue : public ::testing::TestWithParam<SliderCase> {};

// The value is set twice to the same input. The first call checks clamping and rounding, the
// second that an unchanged result does not notify the listeners again.
TEST_P(UiSliderValue, ClampsAndRounds) {
  const SliderCase& c = GetParam();
  Ui ui;
  GameObject* canvas = ui.canvas("Canvas", 0);
  auto* slider = ui.box(*canvas, "Slider", kA, {400, 40})->addComponent<ui::Slider>();
  slider->minValue = c.minValue;
  slider->maxValue = c.maxValue;
  slider->wholeNumbers = c.wholeNumbers;
  int changes = 0;
  slider->onValueChanged.addListener([&] { ++changes; });
  slider->setValue(c.set);
  EXPECT_FLOAT_EQ(slider->value, c.expected);
  slider->setValue(c.set);
  // At most one, not exactly one: when the clamped result equals what the slider already holds,
  // even the first call is no change.
  EXPECT_LE(changes, 1);  // the same value again is no change
}

// WholeAboveMax must not leave the range through rounding: 12.7 would round to 13 but gives 10.
// ReversedRange shows that limits given in the wrong order still bound the value. NaN falls back
// to the minimum; if stored, it would also compare unequal to itself and look like a new change on
// each call.
INSTANTIATE_TEST_SUITE_P(Ui, UiSliderValue,
                         ::testing::Values(SliderCase{"Inside", 0, 1, false, 0.25f, 0.25f},
                                           SliderCase{"AboveMax", 0, 1, false, 2, 1},
                                           SliderCase{"BelowMin", 0, 1, false, -1, 0},
                                           SliderCase{"RoundsDown", 0, 10, true, 3.4f, 3},
                                           SliderCase{"RoundsUp", 0, 10, true, 3.6f, 4},
                                           SliderCase{"WholeAboveMax", 0, 10, true, 12.7f, 10},
                                           SliderCase{"ReversedRange", 10, 0, false, 12, 10},
                                           SliderCase{"NotANumber", 2, 5, false, NAN, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UiSlider, FollowsThePointerAndMovesItsFill) {
  Ui ui;
  GameObject* canvas = ui.canvas("Canvas", 0);
  GameObject* object = ui.image(*canvas, "Slider", {600, 500}, {400, 40});  // x 400..800
  auto* slider = object->addComponent<ui::Slider>();
  slider->maxValue = 10;
  slider->wholeNumbers = true;
  // Starts with no size of its own; the slider shows its value by moving the fill's anchorMax, so
  // the fill grows with the parent's width.
  slider->fillRect = ui.box(*object, "Fill", {600, 500}, {0, 0})->getComponent<RectTransform>();
  std::vector<float> seen;
  slider->onValueChanged.addListener([&] { seen.push_back(slider->value); });

  ui.pointer(Type::Down, {500, 500});
  ui.pointer(Type::Drag, {700, 510});
  ui.pointer(Type::Drag, {900, 510});  // past the end
  ui.pointer(Type::Up, {900, 510});
  // (500 - 400) / 400 * 10 = 2.5 becomes 3 and 7.5 becomes 8, so halves round up; rounding halves
  // to even would give 2 for the first. At x 900 the raw value is 12.5, held at 10.
  EXPECT_EQ(seen, (std::vector<float>{3, 8, 10}));
  EXPECT_EQ(slider->fillRect->anchorMax, Vec2(1, 1));

  slider->setValue(5);
  // 5 of 10 is half the width. This change comes from code, so the fill must follow setValue as
  // well as the pointer.
  EXPECT_EQ(slider->fillRect->anchorMax, Vec2(0.5f, 1));
  slider->interactable = false;
  // x 450 would give 1.25 and so 1, which makes a slider that ignored the lock easy to see.
  ui.pointer(Type::Down, {450, 500});
  ui.pointer(Type::Up, {450, 500});
  EXPECT_FLOAT_EQ(slider->value, 5);
}

TEST(UiToggle, AClickFlipsItAndShowsTheMark) {
  Ui ui;
  GameObject* canvas = ui.canvas("Canvas", 0);
  GameObject* object = ui.image(*canvas, "Toggle", kA, {80, 80});
  auto* toggle = object->addComponent<ui::Toggle>();
  auto* mark = ui.image(*object, "Mark", kA, {60, 60})->getComponent<Image>();
  toggle->graphic = mark;
  // Set before the listener is added, so the count below covers just the two taps.
  toggle->setIsOnWithoutNotify(false);
  int changes = 0;
  toggle->onValueChanged.addListener([&] { ++changes; });

  EXPECT_FALSE(mark->enabled());
  EXPECT_TRUE(ui::click(*object));
  EXPECT_TRUE(toggle->isOn);
  EXPECT_TRUE(mark->enabled());
  ui.tapAt(kA);  // the mark is disabled no more and sits on top: the tap bubbles to the toggle
  EXPECT_FALSE(toggle->isOn);
  // One change from ui::click and one from the pointer tap: both ways of tapping go through the
  // same flip and notify once each.
  EXPECT_EQ(changes, 2);
}

// Card holds a plain label and a second button, Lock, with an icon. A control tints its own
// graphic and the images below it, but stops at a nested control, which looks after its own
// children.
TEST(UiButton, ItsLabelAndIconShareThePressedAndDisabledLooksButNotANestedControls) {
  Ui ui;
  GameObject* canvas = ui.canvas("Canvas", 0);
  int clicks = 0, lockClicks = 0;
  Button* button = ui.button(*canvas, "Card", kA, {300, 300}, clicks);
  auto* label = ui.image(button->gameObject(), "Label", kA, {200, 60})->getComponent<Image>();
  Button* lock = ui.button(button->gameObject(), "Lock", kA, {100, 100}, lockClicks);
  auto* lockIcon = ui.image(lock->gameObject(), "Icon", kA, {50, 50})->getComponent<Image>();
  ui.t.frame();
  EXPECT_EQ(label->tint, button->normalColor);

  // Pressed through the event system by object, because Lock and its icon cover kA and would take
  // a pointer tap there.
  ui.t->system<ui::EventSystem>().press(button->gameObject());
  ui.t.frame();
  EXPECT_EQ(button->graphic()->tint, button->pressedColor);
  EXPECT_EQ(label->tint, button->pressedColor);
  EXPECT_EQ(lockIcon->tint, lock->normalColor);
  ui.t->system<ui::EventSystem>().release(button->gameObject());

  button->setInteractable(false);
  ui.t.frame();
  EXPECT_EQ(label->tint, button->disabledColor);
  EXPECT_EQ(lock->graphic()->tint, lock->normalColor);  // the lock still answers a tap
  EXPECT_EQ(lockIcon->tint, lock->normalColor);
  button->setInteractable(true);
  ui.t.frame();
  EXPECT_EQ(label->tint, button->normalColor);
}

// A button's own clickSound wins over the one on its canvas. Plain has none and uses the canvas's
// clip, Own has both; the mixer's history tells which was played.
TEST(UiButton, AClickPlaysItsOwnSoundElseTheCanvasesAndADisabledOneIsSilent) {
  Ui ui;
  GameObject* canvas = ui.canvas("Canvas", 0);
  AudioClip canvasClick, ownClick;
  canvasClick.name = "Tap";
  ownClick.name = "Buy";
  canvas->getComponent<Canvas>()->clickSound = &canvasClick;
  int clicks = 0;
  Button* plain = ui.button(*canvas, "Plain", {400, 500}, {200, 100}, clicks);
  Button* own = ui.button(*canvas, "Own", {1400, 500}, {200, 100}, clicks);
  own->clickSound = &ownClick;
  auto& mixer = ui.t->system<AudioMixer>();

  ui.tapAt({400, 500});
  ui.tapAt({1400, 500});
  plain->setInteractable(false);
  ui.tapAt({400, 500});
  EXPECT_EQ(clicks, 2);
  // Three taps but two names: the tap on the disabled button neither clicks nor plays a sound.
  EXPECT_EQ(mixer.history(), (std::vector<std::string>{"Tap", "Buy"}));
  // Heard at the effects volume.
  mixer.effectsVolume = 0.5f;
  // Guards the back() below, which must not be called on an empty list.
  ASSERT_FALSE(mixer.voices().empty());
  // The volume was changed after the click had started playing, so it must be applied when read
  // and not fixed at the start of the voice.
  EXPECT_FLOAT_EQ(mixer.effectiveVolume(mixer.voices().back()), 0.5f);
}

// ---------------------------------------------------------------- from scene data

TEST(UiSceneData, AMenuFromDataIsTappable) {
  TempScenes scenes;
  // Without a folder to write to, the scene could not be loaded and the later failures would hide
  // the cause.
  ASSERT_FALSE(scenes.folder.empty());
  // Probe writes to the journal when poked, which lets a click wired purely in data be observed.
  // Volume is given 14 with a maximum of 10 to check that loaded values are clamped too.
  scenes.write("Menu", R"({"objects": [
    {"name": "Probe", "components": [{"type": "Recorder", "label": "probe"}]},
    {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1920, 1080]}],
     "children": [
       {"name": "Play", "components": [
          {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0],
           "pivot": [0.5, 0], "anchoredPosition": [0, 100], "sizeDelta": [400, 160]},
          {"type": "Image", "color": "#ffaa00", "cornerRadius": 24, "icon": "paw"},
          {"type": "Button", "onClick": [{"target": "Probe", "call": "Recorder.Poke"}],
           "pressedColor": [0.5, 0.5, 0.5]}],
        "children": [
          {"name": "Label", "components": [
             {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
             {"type": "Text", "text": "Play", "fontSize": 64, "bold": true,
              "alignment": "MiddleCenter"}]}]},
       {"name": "Volume", "components": [
          {"type": "RectTransform", "sizeDelta": [600, 40]},
          {"type": "Slider", "minValue": 0, "maxValue": 10, "value": 14, "wholeNumbers": true}]}
     ]}
  ]})");
  TestEngine t(scenes.folder);
  // Two thirds of the 1920 x 1080 reference resolution, so sizes from the data must be scaled by
  // 2/3 on screen.
  t->input().screenSize = {1280, 720};
  ASSERT_TRUE(t->loadSceneNow("Menu"));
  t.frame();

  GameObject* play = t->findByPath("Canvas/Play");
  ASSERT_NE(play, nullptr);
  const ui::Rect rect = ui::screenRect(*play);
  // Play is centred and 400 wide: 400 * 2/3 = 266.67, half of which is left of the middle at 640,
  // giving 506.67.
  EXPECT_NEAR(rect.x, 640 - 400 / 3.0f, 0.01f);
  // The data measures up from the bottom edge, the screen rect down from the top. The button's top
  // edge is 100 + 160 = 260 above the bottom, or 173.33 on screen, giving 546.67.
  EXPECT_NEAR(rect.y, 720 - (100 + 160) * 2 / 3.0f, 0.01f);
  EXPECT_EQ(play->findChild("Label")->getComponent<ui::Text>()->text, "Play");
  EXPECT_FLOAT_EQ(t->findByPath("Canvas/Volume")->getComponent<ui::Slider>()->value, 10);
  // Drops whatever was recorded while loading, so the final comparison sees the taps alone.
  journal().clear();

  // The tap goes to the label, which has no Button, and must climb to Play. It gives the first
  // poke; the queued down and up, in separate frames, give the second.
  EXPECT_TRUE(ui::click(*play->findChild("Label")));
  t->input().queue(PointerEvent{Type::Down, rect.center(), 0});
  t.frame();
  t->input().queue(PointerEvent{Type::Up, rect.center(), 0});
  t.frame();
  EXPECT_EQ(journal(), (std::vector<std::string>{"probe.poke", "probe.poke"}));
}

}  // namespace
}  // namespace engine::testing
