// Tweens: eases, timing against the game and real clocks, loops, kills and sequences.
#include "engine/tween/tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/tween/shortcuts.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine_test_support.h"

namespace engine::testing {
namespace {

using tween::Ease;
using tween::LoopType;
using tween::Tween;

// Checks tweens created from code: the ease curves alone first, then whole tweens stepped by fixed
// frame times, then sequences built from them. A test creates a tween on an object, sets it up
// through chained calls before the first frame, advances the engine and compares the object's
// value with one worked out by hand. The returned handle is kept where a test asks about state,
// since it can still be questioned after its tween has ended. Linear easing is used in many places
// so that the expected values are plain fractions of the distance.
struct EaseCase {
  Ease ease;
  float t;
  float expected;
};
void PrintTo(const EaseCase& c, std::ostream* out) {
  *out << static_cast<int>(c.ease) << "@" << c.t;
}

class EaseCurve : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseCurve, MatchesTheKnownValue) {
  const EaseCase& c = GetParam();
  EXPECT_NEAR(tween::evaluate(c.ease, c.t), c.expected, 1e-4f);
}

// The Back and Elastic values leave the range 0 to 1 on purpose, as these curves overshoot. The
// last three cases pin the edges: a time of 2 or -1 is clamped to the end or the start, and an
// ease value outside the enum behaves as Linear.
INSTANTIATE_TEST_SUITE_P(
    Tween, EaseCurve,
    ::testing::Values(
        EaseCase{Ease::Linear, 0.25f, 0.25f}, EaseCase{Ease::InQuad, 0.5f, 0.25f},
        EaseCase{Ease::OutQuad, 0.5f, 0.75f}, EaseCase{Ease::InOutQuad, 0.25f, 0.125f},
        EaseCase{Ease::InOutQuad, 0.75f, 0.875f}, EaseCase{Ease::InOutSine, 0.25f, 0.146447f},
        EaseCase{Ease::OutBack, 0.5f, 1.0876975f}, EaseCase{Ease::InBack, 0.5f, -0.0876975f},
        EaseCase{Ease::OutBounce, 0.5f, 0.765625f}, EaseCase{Ease::OutElastic, 0.1f, 1.25f},
        EaseCase{Ease::OutCubic, 2.0f, 1.0f}, EaseCase{Ease::InCubic, -1.0f, 0.0f},
        EaseCase{static_cast<Ease>(999), 0.3f, 0.3f}));

// Walks the table of names, so an ease added to that table is covered without a new case. A curve
// that missed 0 or 1 would make a tween jump at its start or stop short of its target.
TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
  for (const auto& [name, ease] : tween::easeNames()) {
    EXPECT_FLOAT_EQ(tween::evaluate(ease, 0.0f), 0.0f) << name;
    // A small tolerance at the end, because some curves reach 1 only through rounded arithmetic.
    EXPECT_NEAR(tween::evaluate(ease, 1.0f), 1.0f, 1e-6f) << name;
  }
}

// An ease with the scale expected after each quarter of a one-second tween. For InQuad at 0.25 s
// the eased time is 0.0625, so the scale is 1 + 2 * 0.0625 = 1.125.
struct ProgressCase {
  const char* name;
  Ease ease;
  std::vector<float> expectedAtQuarters;  // scale.x after 0.25, 0.5, 0.75, 1.0 s
};
void PrintTo(const ProgressCase& c, std::ostream* out) { *out << c.name; }

class TweenProgress : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(TweenProgress, FollowsItsEaseFrameByFrame) {
  const ProgressCase& c = GetParam();
  TestEngine t;
  GameObject* box = t->createObject("Box");
  // A tween made between frames counts the whole of the next frame, so the first frame already
  // brings it to a quarter.
  Tween scaling = tween::scale(box->transform(), Vec3(3.0f), 1.0f).setEase(c.ease);
  for (float expected : c.expectedAtQuarters) {
    t.frame(0.25);
    EXPECT_NEAR(box->transform().localScale.x, expected, 1e-4f);
  }
  // The handle still reports completion after the tween has been killed, so isComplete and valid
  // have to be read together.
  EXPECT_TRUE(scaling.isComplete());
  EXPECT_FALSE(scaling.valid());  // killed once complete
  // One frame past the end shows that the finished tween leaves the value on its target.
  t.frame(0.25);
  EXPECT_FLOAT_EQ(box->transform().localScale.x, 3.0f);
}

// From 1 to 3: 1 + 2 * ease(t).
INSTANTIATE_TEST_SUITE_P(
    Tween, TweenProgress,
    ::testing::Values(ProgressCase{"Linear", Ease::Linear, {1.5f, 2.0f, 2.5f, 3.0f}},
                      ProgressCase{"InQuad", Ease::InQuad, {1.125f, 1.5f, 2.125f, 3.0f}},
                      ProgressCase{"OutQuad", Ease::OutQuad, {1.875f, 2.5f, 2.875f, 3.0f}},
                      ProgressCase{"OutBack", Ease::OutBack, {2.6348f, 3.1754f, 3.1283f, 3.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs two equal tweens, one on the game clock and one on the real clock, through a pause and then
// at half speed. The delay runs on the same clock as its tween.
TEST(Tween, GameTweensHoldAtTimeScaleZeroAndRealTimeOnesDoNot) {
  TestEngine t;
  GameObject* box = t->createObject("Box");
  GameObject* menu = t->createObject("Menu");
  Tween game =
      tween::moveLocal(box->transform(), Vec3(10, 0, 0), 1.0f).setEase(Ease::Linear).setDelay(0.5f);
  Tween real = tween::moveLocal(menu->transform(), Vec3(10, 0, 0), 1.0f)
                   .setEase(Ease::Linear)
                   .setDelay(0.5f)
                   .setRealTime();
  t->time().timeScale = 0;
  for (int i = 0; i < 10; ++i) t.frame(0.1);  // one real second
  EXPECT_EQ(game.elapsed(), 0.0);
  EXPECT_FLOAT_EQ(box->transform().localPosition.x, 0.0f);
  // elapsed leaves the delay out: 1 s real time less 0.5 s delay is 0.5 s, which puts the menu
  // half way at x = 5.
  EXPECT_NEAR(real.elapsed(), 0.5, 1e-6);
  EXPECT_NEAR(menu->transform().localPosition.x, 5.0f, 1e-4f);

  t->time().timeScale = 0.5f;
  for (int i = 0; i < 10; ++i) t.frame(0.1);  // half a game second: the delay is over
  // Ten frames of 0.1 s at half speed add up to 0.5 s, just the delay. The tolerance absorbs the
  // rounding of that sum.
  EXPECT_NEAR(game.elapsed(), 0.0, 1e-6);
  for (int i = 0; i < 4; ++i) t.frame(0.1);
  // Four more frames give 0.2 s of game time, so x = 10 * 0.2 = 2.
  EXPECT_NEAR(box->transform().localPosition.x, 2.0f, 1e-4f);
  EXPECT_TRUE(real.isComplete());
}

TEST(Tween, YoyoLoopsComeBackAndCallBackPerLoop) {
  TestEngine t;
  GameObject* box = t->createObject("Box");
  std::vector<std::string> calls;
  Tween pulse = tween::scale(box->transform(), Vec3(2.0f), 1.0f)
                    .setEase(Ease::Linear)
                    .setLoops(2, LoopType::Yoyo)
                    .onStart([&] { calls.push_back("start"); })
                    .onStepComplete([&] { calls.push_back("step"); })
                    .onComplete([&] { calls.push_back("complete"); });
  t.frame(0.25);
  t.frame(0.25);
  t.frame(0.25);
  t.frame(0.25);
  EXPECT_NEAR(box->transform().localScale.x, 2.0f, 1e-5f);
  t.frame(0.25);
  // 1.25 s in, the second loop is a quarter of the way back from 2 to 1: 2 - 0.25 = 1.75.
  EXPECT_NEAR(box->transform().localScale.x, 1.75f, 1e-5f);
  EXPECT_EQ(pulse.completedLoops(), 1);
  for (int i = 0; i < 4; ++i) t.frame(0.25);
  // An even number of Yoyo loops ends at the start value and not at the target.
  EXPECT_FLOAT_EQ(box->transform().localScale.x, 1.0f);
  // The step callback runs for the last loop too, ahead of the complete callback, while start runs
  // once for all loops.
  EXPECT_EQ(calls, (std::vector<std::string>{"start", "step", "step", "complete"}));
}

TEST(Tween, KillByIdStopsOnlyThatIdAndLeavesTheValue) {
  TestEngine t;
  GameObject* wheel = t->createObject("Wheel");
  GameObject* other = t->createObject("Other");
  bool completed = false;
  // The angles themselves are interpolated. A target of 360 is the same orientation as 0, so
  // blending orientations would not turn the wheel at all.
  Tween spin = tween::rotateLocal(wheel->transform(), Vec3(0, 0, 360), 1.0f)
                   .setEase(Ease::Linear)
                   .setLoops(-1)
                   .setId("spin")
                   .onComplete([&] { completed = true; });
  Tween slide = tween::moveLocal(other->transform(), Vec3(4, 0, 0), 1.0f).setId("slide");
  for (int i = 0; i < 10; ++i) t.frame(0.25);  // two and a half turns
  EXPECT_TRUE(spin.isPlaying());
  EXPECT_EQ(spin.completedLoops(), 2);
  // Half a turn may read back as 180 or -180, which are the same rotation, so only the size is
  // compared.
  EXPECT_NEAR(std::abs(wheel->transform().localEulerAngles().z), 180.0f, 0.01f);

  EXPECT_EQ(tween::kill(*t.engine, "spin"), 1);
  EXPECT_FALSE(spin.valid());
  // A plain kill ends the tween where it stands and does not count as completing it.
  EXPECT_FALSE(completed);
  t.frame(0.25);
  // The wheel stays at its half turn: killing does not put the start value back.
  EXPECT_NEAR(std::abs(wheel->transform().localEulerAngles().z), 180.0f, 0.01f);
  EXPECT_TRUE(slide.isComplete());
  // The id matches nothing any more, so the count of killed tweens is 0.
  EXPECT_EQ(tween::kill(*t.engine, "spin"), 0);
}

TEST(Tween, CompletingJumpsToTheEndAndRunsTheCallback) {
  TestEngine t;
  GameObject* box = t->createObject("Box");
  int completions = 0;
  Tween grow = tween::scale(box->transform(), Vec3(5.0f), 2.0f).onComplete([&] { ++completions; });
  t.frame(0.25);
  // Only 0.25 s of 2 s has run. Killing with complete set writes the end value and runs the
  // callback inside this call, before another frame.
  grow.kill(/*complete=*/true);
  EXPECT_FLOAT_EQ(box->transform().localScale.x, 5.0f);
  EXPECT_EQ(completions, 1);
  t.frame(0.25);
  // A further frame must not run the callback a second time.
  EXPECT_EQ(completions, 1);
}

TEST(Tween, DiesWithItsTargetAndCanBeKilledByTarget) {
  TestEngine t;
  GameObject* canvas = t->createObject("Canvas");
  canvas->addComponent<ui::Canvas>();
  // A child of the canvas, so that destroying the canvas later takes the icon with it.
  GameObject* icon = t->createObject("Icon", &canvas->transform());
  auto* image = icon->addComponent<ui::Image>();
  auto* group = canvas->addComponent<ui::CanvasGroup>();
  Tween fadeImage = tween::fade(*image, 0.0f, 1.0f);
  Tween fadeGroup = tween::fade(*group, 0.0f, 1.0f);
  Tween wobble = tween::punchScale(icon->transform(), Vec3(0.2f), 1.0f);
  t.frame(0.25);
  EXPECT_TRUE(tween::isTweening(*icon));

  // Tweens are matched by the object that owns what they animate, so a fade on the Image component
  // counts for the icon just like a punch on its transform.
  EXPECT_EQ(tween::killTarget(*icon), 2);  // the image's fade and the punch
  EXPECT_FALSE(tween::isTweening(*icon));
  // The group belongs to the canvas, and killing the icon's tweens does not reach up to the
  // parent.
  EXPECT_TRUE(fadeGroup.isPlaying());

  t->destroy(canvas);
  t.frame(0.25);  // the canvas goes at the end of this frame, its tweens on the next
  t.frame(0.25);
  EXPECT_FALSE(fadeGroup.valid());
  EXPECT_FALSE(fadeImage.valid());
  EXPECT_FALSE(wobble.valid());
}

TEST(Tween, FromStartsAtTheGivenValueAtOnce) {
  TestEngine t;
  GameObject* object = t->createObject("Banner");
  auto* image = object->addComponent<ui::Image>();
  image->color = Color{1, 0, 0, 0.8f};
  // from() turns the tween round: the given 0 becomes the start and the current alpha of 0.8
  // becomes the end. The start is written at once, so the banner does not show at 0.8 for a frame.
  tween::fade(*image, 0.0f, 0.5f).setEase(Ease::Linear).from();
  EXPECT_FLOAT_EQ(image->color.a, 0.0f);
  t.frame(0.25);
  // Half of the 0.5 s has run, so alpha is half of 0.8.
  EXPECT_NEAR(image->color.a, 0.4f, 1e-5f);
  t.frame(0.25);
  EXPECT_FLOAT_EQ(image->color.a, 0.8f);
}

TEST(Tween, PunchAndShakeEndExactlyWhereTheyStarted) {
  TestEngine t;
  GameObject* box = t->createObject("Box");
  // Starts away from the default position and scale, so that going back to the start can be told
  // from a reset to 0 or 1.
  box->transform().localPosition = Vec3(3, 4, 5);
  box->transform().localScale = Vec3(2.0f);
  tween::punchScale(box->transform(), Vec3(0.5f), 1.0f, 6).setEase(Ease::Linear);
  tween::shakePosition(box->transform(), 1.0f, Vec3(10, 10, 0), 8);
  t.frame(0.1);
  EXPECT_NE(box->transform().localScale, Vec3(2.0f));
  EXPECT_NE(box->transform().localPosition, Vec3(3, 4, 5));
  EXPECT_FLOAT_EQ(box->transform().localPosition.z, 5.0f);  // no strength on z
  // Reaches 1.1 s, past both one-second durations.
  for (int i = 0; i < 10; ++i) t.frame(0.1);
  // Compared exactly, because any remainder would add up over repeated effects.
  EXPECT_EQ(box->transform().localScale, Vec3(2.0f));
  EXPECT_EQ(box->transform().localPosition, Vec3(3, 4, 5));
}

TEST(Tween, RestartGoesBackToTheStartValue) {
  TestEngine t;
  GameObject* box = t->createObject("Box");
  Tween slide = tween::moveLocal(box->transform(), Vec3(8, 0, 0), 1.0f)
                    .setEase(Ease::Linear)
                    .setAutoKill(false);
  for (int i = 0; i < 5; ++i) t.frame(0.25);
  EXPECT_TRUE(slide.isComplete());
  EXPECT_TRUE(slide.valid());
  slide.restart();
  // Checked before any frame runs: restart itself puts the start value back.
  EXPECT_FLOAT_EQ(box->transform().localPosition.x, 0.0f);
  t.frame(0.25);
  EXPECT_NEAR(box->transform().localPosition.x, 2.0f, 1e-5f);
}

// The timeline is: growing from 0 to 1 s with the move beside it from 0 to 0.5 s, "grown" at 1 s,
// a gap until 1.5 s, shrinking until 2.5 s, then "done".
TEST(TweenSequence, PlaysPartsInOrderAndSideBySide) {
  TestEngine t;
  GameObject* box = t->createObject("Box");
  std::vector<std::string> calls;
  auto linear = [](Tween tw) { return tw.setEase(Ease::Linear); };
  tween::Sequence seq = tween::sequence(*t.engine);
  seq.append(linear(tween::scale(box->transform(), Vec3(2.0f), 1.0f)))
      .join(linear(tween::moveLocal(box->transform(), Vec3(0, 4, 0), 0.5f)))
      .appendCallback([&] { calls.push_back("grown"); })
      .appendInterval(0.5f)
      .append(linear(tween::scale(box->transform(), Vec3(1.0f), 1.0f)))
      .appendCallback([&] { calls.push_back("done"); });
  seq.onComplete([&] { calls.push_back("complete"); });
  // 1 + 0.5 + 1 = 2.5. The joined move starts together with the first scale and is shorter, so it
  // adds nothing.
  EXPECT_FLOAT_EQ(seq.duration(), 2.5f);

  t.frame(0.25);
  EXPECT_NEAR(box->transform().localScale.x, 1.25f, 1e-5f);
  EXPECT_NEAR(box->transform().localPosition.y, 2.0f, 1e-5f);
  t.frame(0.25);
  EXPECT_NEAR(box->transform().localPosition.y, 4.0f, 1e-5f);
  t.frame(0.25);
  t.frame(0.25);
  EXPECT_EQ(calls, (std::vector<std::string>{"grown"}));
  t.frame(0.25);  // in the interval: the second scale has not started
  EXPECT_NEAR(box->transform().localScale.x, 2.0f, 1e-5f);
  t.frame(0.25);
  t.frame(0.25);
  // 1.75 s on the timeline is 0.25 s into the second scale. That part starts from the 2 it finds
  // when its turn comes, not from the 1 at the time it was created, giving 2 - 0.25 = 1.75.
  EXPECT_NEAR(box->transform().localScale.x, 1.75f, 1e-5f);
  for (int i = 0; i < 4; ++i) t.frame(0.25);
  EXPECT_NEAR(box->transform().localScale.x, 1.0f, 1e-5f);
  // A callback at the very end of the sequence runs before the sequence's own onComplete.
  EXPECT_EQ(calls, (std::vector<std::string>{"grown", "done", "complete"}));
}

// One loop takes the scale from 1 to 2 and then to 1.5 in 1 s, so it does not end where it began.
// That shows whether the next loop starts from the first value or from the last.
TEST(TweenSequence, LoopsRestartFromTheFirstPartAndRejectStartedTweens) {
  TestEngine t;
  GameObject* box = t->createObject("Box");
  int bumps = 0;
  tween::Sequence seq = tween::sequence(*t.engine);
  seq.append(tween::scale(box->transform(), Vec3(2.0f), 0.5f).setEase(Ease::Linear))
      .append(tween::scale(box->transform(), Vec3(1.5f), 0.5f).setEase(Ease::Linear))
      .appendCallback([&] { ++bumps; })
      .setLoops(3);
  for (int i = 0; i < 4; ++i) t.frame(0.25);  // the end of the first loop
  EXPECT_EQ(bumps, 1);
  t.frame(0.25);  // halfway up again, from the sequence's start value
  // Half way from 1 to 2 is 1.5. Starting from the 1.5 left by the loop before would give 1.75.
  EXPECT_NEAR(box->transform().localScale.x, 1.5f, 1e-4f);
  for (int i = 0; i < 8; ++i) t.frame(0.25);
  // 3.25 s have run, past the third loop, and the callback inside the sequence has run once in
  // each loop.
  EXPECT_EQ(bumps, 3);
  EXPECT_NEAR(box->transform().localScale.x, 1.5f, 1e-5f);

  Log::instance().clear();
  Tween running = tween::scale(box->transform(), Vec3(3.0f), 1.0f);
  // This frame starts the tween, which is what makes the sequence refuse it below.
  t.frame(0.25);
  tween::Sequence late = tween::sequence(*t.engine);
  late.append(running);
  // The refused tween adds no time to the sequence, and it carries on by itself as before.
  EXPECT_FLOAT_EQ(late.duration(), 0.0f);
  EXPECT_TRUE(Log::instance().contains("tween sequence: the tween has already started"));
  EXPECT_TRUE(running.isPlaying());
}

}  // namespace
}  // namespace engine::testing
