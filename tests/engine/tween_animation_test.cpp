// Tweens described in scene data and driven by id.
#include "engine/tween/tween_animation.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine_test_support.h"

namespace engine::testing {
namespace {

// Loads small JSON scenes into a test engine, steps it by fixed frame times and checks what the
// animations described there do to transforms, alpha and the log. MenuTest writes kMenu to a
// temporary folder and loads it before a test body runs, and the bodies then drive its animations
// by id. In kMenu, popup-in leaves autoplay out and starts with the scene, while highlight and bob
// switch it off and wait for a call. The later tests write scenes of their own, for a target that
// gets destroyed and for faulty fields.
const char* kMenu = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "PlayButton", "components": [
       {"type": "RectTransform", "sizeDelta": [300, 120]},
       {"type": "Image"},
       {"type": "TweenAnimation", "id": "highlight", "tweenType": "PunchScale", "to": [0.2],
        "duration": 1, "ease": "Linear", "vibrato": 4, "autoplay": false}]},
    {"name": "Popup", "components": [
       {"type": "RectTransform"},
       {"type": "CanvasGroup"},
       {"type": "TweenAnimation", "id": "popup-in", "tweenType": "Fade", "from": [0], "to": [1],
        "duration": 0.5, "ease": "Linear",
        "onComplete": [{"target": "Canvas/Popup/Close", "call": "GameObject.SetActive", "arg": true}]}],
     "children": [{"name": "Close", "active": false, "components": [{"type": "RectTransform"}]}]},
    {"name": "Coin", "components": [
       {"type": "RectTransform", "anchoredPosition": [10, 0]},
       {"type": "TweenAnimation", "id": "bob", "tweenType": "AnchoredPosition", "to": [0, 40],
        "relative": true, "duration": 1, "ease": "Linear", "loops": -1, "loopType": "Yoyo",
        "autoplay": false, "realTime": true}]}
  ]}
]})";

struct MenuTest : ::testing::Test {
  // Declared before the engine, so it is destroyed after it: the engine that was given this folder
  // goes first.
  TempScenes scenes;
  // Held by pointer because the engine takes the scene folder when it is built, and the scene must
  // be written there first.
  std::unique_ptr<TestEngine> t;
  void SetUp() override {
    ASSERT_FALSE(scenes.folder.empty());
    scenes.write("Menu", kMenu);
    t = std::make_unique<TestEngine>(scenes.folder);
    ASSERT_TRUE((*t)->loadSceneNow("Menu"));
  }
  Engine& engine() { return *t->engine; }
  // Dereferences the lookup unchecked, so the path must name an object that exists at that moment.
  GameObject& at(const char* path) { return *engine().findByPath(path); }
};

TEST_F(MenuTest, AutoplayStartsFromTheGivenValueOnTheFirstFrame) {
  auto* group = at("Canvas/Popup").getComponent<ui::CanvasGroup>();
  // The first frame after the load only applies "from". Its 0.25 s is not counted, or alpha would
  // already be 0.5 here.
  t->frame(0.25);
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
  EXPECT_TRUE(tween::isPlaying(engine(), "popup-in"));
  t->frame(0.25);
  // 0.25 s of the 0.5 s duration has now run, so the linear fade is half way.
  EXPECT_NEAR(group->alpha, 0.5f, 1e-5f);
  EXPECT_FALSE(at("Canvas/Popup/Close").activeSelf());
  t->frame(0.25);
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
  // Close starts inactive in the scene, so only the onComplete entry of popup-in can have switched
  // it on.
  EXPECT_TRUE(at("Canvas/Popup/Close").activeSelf());
  EXPECT_FALSE(tween::isPlaying(engine(), "popup-in"));
}

TEST_F(MenuTest, RestartByIdPlaysAgainFromTheFirstStartValue) {
  t->frame(0.25);
  Transform& button = at("Canvas/PlayButton").transform();
  auto* animation = at("Canvas/PlayButton").getComponent<tween::TweenAnimation>();
  EXPECT_FALSE(animation->isPlaying());

  // The return value is the number of animations the id matched, hence 0 for an unknown id at the
  // end of this test.
  EXPECT_EQ(tween::restart(engine(), "highlight"), 1);
  t->frame(0.125);  // a punch with 4 swings peaks at 1/8
  EXPECT_TRUE(animation->isPlaying());
  EXPECT_NEAR(animation->elapsed(), 0.125, 1e-6);
  // The punch fades as it runs: at 1/8 of the duration 1 - 0.125 = 0.875 of the strength is left,
  // giving 1 + 0.2 * 0.875 = 1.175.
  EXPECT_NEAR(button.localScale.x, 1.0f + 0.2f * 0.875f, 1e-4f);

  // Restarting mid-punch goes back to the untouched scale, so repeated taps never drift.
  EXPECT_EQ(tween::restart(engine(), "highlight"), 1);
  // No frame has run since the restart, so the restart itself must write the start value back. The
  // comparison is exact because a remembered value is expected, not a computed one.
  EXPECT_EQ(button.localScale, Vec3(1.0f));
  EXPECT_EQ(animation->elapsed(), 0.0);
  t->frame(0.125);
  EXPECT_NEAR(button.localScale.x, 1.175f, 1e-4f);
  // With the frame above this makes 1.125 s, past the 1 s duration, so the punch is over and the
  // scale is exactly what it was.
  for (int i = 0; i < 8; ++i) t->frame(0.125);
  EXPECT_EQ(button.localScale, Vec3(1.0f));
  EXPECT_FALSE(animation->isPlaying());
  EXPECT_EQ(tween::restart(engine(), "no-such-animation"), 0);
}

TEST_F(MenuTest, PlayPauseAndResumeById) {
  t->frame(0.25);
  auto* coin = at("Canvas/Coin").getComponent<ui::RectTransform>();
  engine().time().timeScale = 0;  // a paused game: this one runs on real time

  EXPECT_EQ(tween::play(engine(), "bob"), 1);
  t->frame(0.25);
  t->frame(0.25);
  // Half of the 1 s loop on real time: 40 * 0.5 = 20, added to the y of 0 from the scene.
  EXPECT_NEAR(coin->anchoredPosition.y, 20.0f, 1e-4f);
  EXPECT_FLOAT_EQ(coin->anchoredPosition.x, 10.0f);  // relative: x stays

  EXPECT_EQ(tween::pause(engine(), "bob"), 1);
  t->frame(0.25);
  EXPECT_NEAR(coin->anchoredPosition.y, 20.0f, 1e-4f);
  // A paused animation counts as not playing, though it keeps its place for the next play.
  EXPECT_FALSE(tween::isPlaying(engine(), "bob"));

  tween::play(engine(), "bob");
  tween::play(engine(), "bob");  // already playing: carries on, no new run
  for (int i = 0; i < 3; ++i) t->frame(0.25);
  // The second Yoyo loop is 0.25 s in and runs backwards: 40 * (1 - 0.25) = 30.
  EXPECT_NEAR(coin->anchoredPosition.y, 30.0f, 1e-4f);  // 1.25 s in: on the way down
  EXPECT_TRUE(tween::isPlaying(engine(), "bob"));
}

TEST_F(MenuTest, DestroyingTheAnimationStopsItsTween) {
  tween::play(engine(), "bob");
  t->frame(0.25);
  engine().destroy(&at("Canvas/Coin"));
  // Destruction is not immediate: the object goes at the end of a frame and its tween on the next,
  // so two frames are needed before checking.
  t->frame(0.25);
  t->frame(0.25);
  EXPECT_FALSE(tween::isPlaying(engine(), "bob"));
  // The id is looked up among living animations, so with its component gone it matches nothing.
  EXPECT_EQ(tween::play(engine(), "bob"), 0);
}

// The animation sits on Director but moves Board through "target". Once Board is gone it must
// report that, and not fall back to the object it sits on.
TEST(TweenAnimationData, AnimatesItsTargetAndNotItselfOnceTheTargetIsGone) {
  TempScenes scenes;
  ASSERT_FALSE(scenes.folder.empty());
  scenes.write("Shake", R"({"objects": [
      {"name": "Board"},
      {"name": "Director", "components": [
         {"type": "TweenAnimation", "id": "shake", "target": "Board", "tweenType": "ShakePosition",
          "to": [0.5], "duration": 0.5, "autoplay": false}]}]})");
  TestEngine t(scenes.folder);
  ASSERT_TRUE(t->loadSceneNow("Shake"));
  GameObject* board = t->findByPath("Board");
  GameObject* director = t->findByPath("Director");
  EXPECT_EQ(tween::restart(*t.engine, "shake"), 1);
  t.frame(0.1);
  EXPECT_NE(board->transform().localPosition, Vec3(0.0f));

  // Cleared so that the message looked for below can only come from what follows.
  Log::instance().clear();
  t->destroy(board);
  // Lets the destruction take effect before the restart. The board pointer must not be used from
  // here on.
  t.frame(0.1);
  tween::restart(*t.engine, "shake");
  t.frame(0.1);
  // Director never moved at all, so its position is compared exactly.
  EXPECT_EQ(director->transform().localPosition, Vec3(0.0f));
  EXPECT_TRUE(
      Log::instance().contains("TweenAnimation at Director: its target has been destroyed"));
}

// One faulty component list and the log text it must cause. The name also becomes part of the
// test's name, so it may hold only letters, digits and underscores. The components are pasted
// between the brackets of a JSON array, so several are separated by commas, as in the Color case
// with its Image.
struct FaultCase {
  const char* name;
  const char* components;  // of Canvas/Thing
  const char* message;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name instead of raw
// bytes, so it must stay in the namespace of FaultCase.
void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

class TweenAnimationFault : public ::testing::TestWithParam<FaultCase> {};

// A fault in an animation's settings does not stop the scene from loading. The animation stays
// idle, and asking it to play again must not repeat the message.
TEST_P(TweenAnimationFault, IsLoggedOnceWithTheObjectPath) {
  const FaultCase& c = GetParam();
  TempScenes scenes;
  ASSERT_FALSE(scenes.folder.empty());
  scenes.write("Bad", std::string(R"({"objects": [{"name": "Canvas", "children": [
      {"name": "Thing", "components": [)") +
                          c.components + "]}]}]}");
  TestEngine t(scenes.folder);
  // Cleared before the load, so a message logged during loading is counted as well.
  Log::instance().clear();
  ASSERT_TRUE(t->loadSceneNow("Bad"));
  t.frame();
  auto* animation = t->findByPath("Canvas/Thing")->getComponent<tween::TweenAnimation>();
  // Two more chances to log the fault again, on top of the load and the first frame.
  animation->play();
  animation->restart();
  t.frame();
  EXPECT_FALSE(animation->isPlaying());
  const std::string expected = std::string("TweenAnimation at Canvas/Thing: ") + c.message;
  const auto& lines = Log::instance().lines();
  // Compares whole lines, so a message with extra text around it does not count.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [&](const LogLine& l) { return l.text == expected; }),
            1)
      << "expected the line: " << expected;
}

// Each case breaks one rule. WrongCount gives two numbers, which falls between the two accepted
// counts, and ColorFromTooLong adds an Image so that Color has something to work on and the five
// numbers are the fault that is reported.
INSTANTIATE_TEST_SUITE_P(
    Tween, TweenAnimationFault,
    ::testing::Values(
        FaultCase{"FadeWithoutGraphic",
                  R"({"type": "TweenAnimation", "tweenType": "Fade", "to": [0]})",
                  R"(Fade needs a CanvasGroup, Image or Text on target "Canvas/Thing")"},
        FaultCase{"WrongCount", R"({"type": "TweenAnimation", "tweenType": "Scale", "to": [1, 2]})",
                  "to: Scale takes 1 or 3 numbers, got 2"},
        FaultCase{"MissingTo", R"({"type": "TweenAnimation", "tweenType": "Move"})",
                  "to: Move takes 3 numbers, got 0"},
        FaultCase{"ColorFromTooLong",
                  R"({"type": "Image"}, {"type": "TweenAnimation", "tweenType": "Color",
                      "from": [1, 1, 1, 1, 1], "to": [1, 0, 0]})",
                  "from: Color takes 3 or 4 numbers, got 5"},
        FaultCase{"NoLoops", R"({"type": "TweenAnimation", "to": [2], "loops": 0})",
                  "loops must be 1 or more, or -1 (forever)"},
        FaultCase{"NegativeDuration", R"({"type": "TweenAnimation", "to": [2], "duration": -1})",
                  "duration must be 0 or more"},
        FaultCase{"PunchWithFrom",
                  R"({"type": "TweenAnimation", "tweenType": "PunchScale", "from": [1],
                      "to": [0.2]})",
                  "from: PunchScale starts from the current value"},
        FaultCase{"AnchoredWithoutRect",
                  R"({"type": "TweenAnimation", "tweenType": "AnchoredPosition", "to": [0, 1]})",
                  R"(AnchoredPosition needs a RectTransform on target "Canvas/Thing")"}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike the faults above, a name outside the enum fails while the field is read, so the whole
// load is refused.
TEST(TweenAnimationData, AnUnknownTweenTypeStopsTheSceneLoadNamingTheField) {
  TempScenes scenes;
  ASSERT_FALSE(scenes.folder.empty());
  scenes.write("Bad", R"({"objects": [{"name": "Thing", "components": [
      {"type": "TweenAnimation", "tweenType": "Spin", "to": [1]}]}]})");
  TestEngine t(scenes.folder);
  Log::instance().clear();
  EXPECT_FALSE(t->loadSceneNow("Bad"));
  EXPECT_TRUE(
      Log::instance().contains("Thing: TweenAnimation.tweenType: expected one of TweenType"));
}

}  // namespace
}  // namespace engine::testing
