// A mission's building blocks: trigger volumes met by the player's capsule, delayed and
// conditional events, timed object switches, activation events, actions on the player and on
// other characters, the action button's ownership and the objectives counter.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "engine/animation/animator.h"
#include "engine/physics/character_controller.h"
#include "engine/tween/tween_animation.h"
#include "engine/ui/selectable.h"
#include "story/action_button_assign.h"
#include "story/action_trigger.h"
#include "story/delay_trigger_event.h"
#include "story/game_manager.h"
#include "story/object_switches.h"
#include "story/objectives_counter.h"
#include "story_fixture.h"
#include "story_test_support.h"

namespace Mowl::testing {
namespace {

// The Action layer rests in Empty until something cross-fades it. Sit takes its length of 1 s from
// the clip, while Sniff and Wave state theirs. The cross-fade test depends on Sit being half as
// long as Sniff.
const char* kAnimations = R"({
  "Sit": {"type": "AnimationClip", "length": 1, "loop": false, "curves": []},
  "Motion": {"type": "AnimatorController", "layers": [
    {"name": "Base", "defaultState": "Idle", "states": [{"name": "Idle"}]},
    {"name": "Action", "defaultState": "Empty", "states": [
       {"name": "Empty"}, {"name": "Sit", "clip": "Sit"}, {"name": "Sniff", "length": 2},
       {"name": "Wave", "length": 1}]}]}
})";

// `extra` is spliced in after the Tallies object, still inside the objects list, so it has to
// begin with a comma; left empty, the list simply ends there. The goal covers x 3.5 to 4.5 and z
// -1.5 to 1.5, the ball starts beside it at z 3, and the ground's top is at y 0. The whisker
// reaches x 0.6, ahead of the capsule's 0.3. A handler made by count() can be read back under a
// name that has a tally here.
std::string missionScene(const std::string& extra = "") {
  return R"({"objects": [
  {"name": "Player", "tag": "Player", "position": [0, 0, 0], "components": [
     {"type": "Animator", "controller": "Motion"},
     {"type": "CharacterController", "center": [0, 0.4, 0], "radius": 0.3, "height": 0.8},
     {"type": "ActionTrigger", "animState": "Sit"}],
   "children": [{"name": "Whisker", "position": [0.5, 0.4, 0],
                 "components": [{"type": "SphereCollider", "radius": 0.1, "isTrigger": true},
                                {"type": "Rigidbody", "isKinematic": true}]}]},
  {"name": "Session", "components": [{"type": "Mowl.GameManager", "player": "Player"}]},
  {"name": "HUD", "components": [{"type": "Mowl.UI_Manager", "actionButton": "HUD/Action"}],
   "children": [{"name": "Action", "components": [{"type": "Button", "onClick": [)" +
         count("SceneClick") + R"(]}]}]},
  {"name": "Ground", "position": [0, -0.1, 0], "scale": [40, 0.2, 40],
   "components": [{"type": "BoxCollider"}]},
  {"name": "Goal", "position": [4, 0.5, 0], "components": [
     {"type": "BoxCollider", "size": [1, 1, 3], "isTrigger": true},
     {"type": "TriggerEvent", "EnterEvent": [)" +
         count("Entered") + R"(], "ExitEvent": [)" + count("Left") + R"(]}]},
  {"name": "Ball", "tag": "Ball", "position": [4, 0.5, 3], "components": [
     {"type": "SphereCollider", "radius": 0.2}, {"type": "Rigidbody", "isKinematic": true}]},
  {"name": "Tallies", "children": [)" +
         tally("Entered") + "," + tally("Left") + "," + tally("SceneClick") + "," + tally("First") +
         "," + tally("Second") + "," + tally("Delayed") + R"(]})" + extra + R"(
]})";
}

// The engine is made by start() and not by the fixture's set-up, because the tests add different
// objects to the scene. tallyOf() and shown() go through `game`, so start() has to come first.
struct Mission : ::testing::Test {
  std::unique_ptr<StoryEngine> game;
  // Loads the scene at once and runs one frame, so objects active from the start have had their
  // first frame before the test acts. That frame already uses 1/60 s of any wait begun by the
  // load.
  void start(const std::string& extra = "") {
    game = std::make_unique<StoryEngine>(std::map<std::string, std::string>{
        {"Story", missionScene(extra)}, {"assets/anim.json", kAnimations}});
    ASSERT_TRUE((*game)->loadSceneNow("Story"));
    game->frame();
  }
  // An ObjectivesCounter goes on counting past its total, as the Objectives cases below show, so
  // its count serves as the number of times the event was raised.
  int tallyOf(const std::string& name) {
    return game->at<ObjectivesCounter>("Tallies/" + name).objectivesCompleted;
  }
  bool shown(const std::string& path) { return game->shown(path); }
};

// ------------------------------------------------------------------ trigger volumes

TEST_F(Mission, TheGoalHearsThePlayersCapsuleButNoOtherTag) {
  start();
  GameManager::Instance()->levelSkipped = false;
  game->play(1.1);  // the session switches the capsule back on once the level is up
  auto& capsule = game->at<engine::physics::CharacterController>("Player");
  capsule.setEnabled(true);
  // The ball rolls through the goal; the player's untagged whisker reaches in first.
  auto& ball = game->object("Ball").transform();
  // Sixty steps of 0.1 carry the ball from z 3 to z -3, straight through the goal's depth. A frame
  // follows each step, so the physics sees the ball inside the volume and not just on either side
  // of it.
  for (int i = 0; i < 60; ++i) {
    ball.localPosition.z -= 0.1f;
    game->frame();
  }
  EXPECT_EQ(tallyOf("Entered"), 0) << "a ball is not the player";
  // Forty steps of 0.2 take the capsule from x 0 to about x 8. With its radius of 0.3 it overlaps
  // the goal while its centre is between x 3.2 and 4.8, some eight frames, then leaves. The small
  // downward part presses it to the ground. Had the whisker counted as the player, there would be
  // a second entry.
  for (int i = 0; i < 40; ++i) {
    capsule.Move(engine::Vec3(0.2f, -0.05f, 0));
    game->frame();
  }
  EXPECT_EQ(tallyOf("Entered"), 1);
  EXPECT_EQ(tallyOf("Left"), 1);
}

// ------------------------------------------------------------------ delays

TEST_F(Mission, ADelayedEventCalledTwiceIsRaisedTwiceEachAfterItsOwnWait) {
  start(R"(, {"name": "Timer", "components": [{"type": "DelayTriggerEvent", "delay": 2,
              "DelayEvent": [)" +
        count("Delayed") + R"(]}]})");
  auto& timer = game->at<DelayTriggerEvent>("Timer");
  // The first call falls due at 2 s and the second, made at 1 s, at 3 s. The checks at 1.9 s and
  // 2.1 s enclose the first event; the second must still be waiting then, neither merged with the
  // first nor restarting it.
  timer.TriggerDelayEvent();
  game->play(1);
  timer.TriggerDelayEvent();
  game->play(0.9);
  EXPECT_EQ(tallyOf("Delayed"), 0);
  game->play(0.2);
  EXPECT_EQ(tallyOf("Delayed"), 1);
  (*game)->time().timeScale = 0;  // game time: a pause holds the second wait
  // Has to be playReal(): play() waits for game time to advance, which it doesn't at a time scale
  // of 0, so it would loop forever.
  game->playReal(3);
  EXPECT_EQ(tallyOf("Delayed"), 1);
  (*game)->time().timeScale = 1;
  game->play(1);
  EXPECT_EQ(tallyOf("Delayed"), 2);

  // The object goes off and on again with no frame between, so the wait must be dropped by the
  // deactivation itself and not be picked up again afterwards. Three seconds would have covered
  // the full delay of 2.
  timer.TriggerDelayEvent();
  game->object("Timer").setActive(false);  // a switched-off timer never raises
  game->object("Timer").setActive(true);
  game->play(3);
  EXPECT_EQ(tallyOf("Delayed"), 2);
}

// The skip flag is read when the delay starts: a wait begun before a rewarded skip still ends
// in its event; one asked for after it never starts.
TEST_F(Mission, AConditionalDelayJudgesTheSkipWhenCalled) {
  start(R"(, {"name": "Timer", "components": [{"type": "DelayTriggerWithCondition", "delay": 1,
              "DelayEvent": [)" +
        count("Delayed") + R"(]}]})");
  auto& timer = game->at<DelayTriggerWithCondition>("Timer");
  game->play(0.1);
  timer.TriggerDelayEvent();
  GameManager::Instance()->levelSkipped = true;
  game->play(1.1);
  EXPECT_EQ(tallyOf("Delayed"), 1);
  // The component's own flag still holds what it read at the call, false, although the session's
  // flag turned true during the wait.
  EXPECT_FALSE(timer.wasLevelSkipped);

  timer.TriggerDelayEvent();
  // Checked with no frame in between: the flag is read inside the call. The 2 s that follow are
  // twice the delay, so a wait started by mistake would show up in the tally.
  EXPECT_TRUE(timer.wasLevelSkipped);
  game->play(2);
  EXPECT_EQ(tallyOf("Delayed"), 1);
}

// ------------------------------------------------------------------ object switches

TEST_F(Mission, TimedSwitchesRunOnRealTimeAndStartOverWithTheirObject) {
  // Objects and times are paired by index: A with 1, B with 3, the null entry with 9 and the
  // second A with 5. The null must not upset the entries around it.
  start(R"(, {"name": "Show", "active": false, "components": [{"type": "EnableObjectAfterDelay",
       "EnableObjects": ["Props/A", "Props/B", null, "Props/A"], "EnableTime": [1, 3, 9, 5],
       "DisableObjects": ["Props/C"], "DisableTime": [2]}]},
    {"name": "Props", "children": [{"name": "A", "active": false}, {"name": "B", "active": false},
                                   {"name": "C"}]})");
  (*game)->time().timeScale = 0;
  game->object("Show").setActive(true);
  // With game time stopped, the checks fall at 0.9, 1.1, 2.1 and 3.1 s of real time, around A's
  // switch at 1 and after C's at 2 and B's at 3.
  game->playReal(0.9);
  EXPECT_FALSE(shown("Props/A"));
  game->playReal(0.2);
  EXPECT_TRUE(shown("Props/A"));
  EXPECT_FALSE(shown("Props/B"));
  game->playReal(1);
  EXPECT_FALSE(shown("Props/C"));
  game->playReal(1);
  EXPECT_TRUE(shown("Props/B"));

  // A listed twice uses its first delay both times; switching the component's object off
  // cancels what is still waiting.
  game->object("Props/A").setActive(false);
  // Off and on again starts a new set of waits. They are cut at 0.5 s, before A's 1 s is up, and
  // the 5 s that follow would reveal a wait that had survived.
  game->object("Show").setActive(false);
  game->object("Show").setActive(true);
  game->playReal(0.5);
  game->object("Show").setActive(false);
  game->playReal(5);
  EXPECT_FALSE(shown("Props/A"));
  // The next activation begins from zero, so A needs its whole second again; 1.1 s covers it.
  game->object("Show").setActive(true);
  game->playReal(1.1);
  EXPECT_TRUE(shown("Props/A"));
}

// Two objects but one time: index 1 has no delay to pair with B. A at index 0 must still be
// switched on, so a short list costs just the entries it fails to cover.
TEST_F(Mission, ASwitchWithoutADelayIsNamedAndSkipped) {
  start(R"(, {"name": "Show", "components": [{"type": "EnableObjectAfterDelay",
       "EnableObjects": ["Props/A", "Props/B"], "EnableTime": [1]}]},
    {"name": "Props", "children": [{"name": "A", "active": false}, {"name": "B", "active": false}]})");
  game->playReal(2);
  EXPECT_TRUE(shown("Props/A"));
  EXPECT_FALSE(shown("Props/B"));
  // The log is cleared when the test's engine is made, so a message left by an earlier test can't
  // satisfy this check.
  EXPECT_TRUE(engine::Log::instance().contains(
      "\"Show\" EnableObjectAfterDelay: EnableTime has no delay at 1 for \"Props/B\""));
}

TEST_F(Mission, AHintBoxHidesTwoGameSecondsAfterEachShowing) {
  start(
      R"(, {"name": "HintBox", "active": false, "components": [{"type": "Disable_Obj", "wait": 2}]})");
  auto& box = game->object("HintBox");
  box.setActive(true);
  game->play(1.5);
  box.setActive(false);
  box.setActive(true);  // shown again: the full wait starts over
  // This is 3.4 s after the first showing but 1.9 s after the second. A wait left over from the
  // first would have hidden the box at 2 s.
  game->play(1.9);
  EXPECT_TRUE(box.activeSelf());
  (*game)->time().timeScale = 0;
  game->playReal(2);
  EXPECT_TRUE(box.activeSelf()) << "game time: held while paused";
  (*game)->time().timeScale = 1;
  // 1.9 + 0.15 = 2.05 s of game time since the last showing, just past the wait of 2; the paused 2
  // s add nothing.
  game->play(0.15);
  EXPECT_FALSE(box.activeSelf());
}

TEST_F(Mission, ActivationEventsFollowTheObjectButNotTheSceneGoingAway) {
  // All four events of CustomEventTriggers feed the one Delayed tally, so the steps in its count
  // tell which were raised: 2 on first activation, 1 on the first frame, then 2 for off and on.
  // Creation and first frame don't come round again, or the last count would exceed 5.
  start(R"(, {"name": "Lamp", "active": false, "components": [
       {"type": "Enable_Disable_Objects", "ActivatedEvent": [)" +
        count("First") + R"(], "DeactivatedEvent": [)" + count("Second") + R"(]},
       {"type": "CustomEventTriggers", "CreatedEvent": [)" +
        count("Delayed") + R"(], "FirstFrameEvent": [)" + count("Delayed") +
        R"(], "ActivatedEvent": [)" + count("Delayed") + R"(], "DeactivatedEvent": [)" +
        count("Delayed") + R"(]}]})");
  auto& lamp = game->object("Lamp");
  EXPECT_EQ(tallyOf("Delayed"), 0) << "nothing before its object is first active";
  lamp.setActive(true);
  EXPECT_EQ(tallyOf("First"), 1);
  EXPECT_EQ(tallyOf("Delayed"), 2) << "created and activated";
  game->frame();
  EXPECT_EQ(tallyOf("Delayed"), 3) << "and its first frame";
  lamp.setActive(false);
  lamp.setActive(true);
  EXPECT_EQ(tallyOf("Second"), 1);
  EXPECT_EQ(tallyOf("First"), 2);
  EXPECT_EQ(tallyOf("Delayed"), 5);

  auto& lampEvents = game->at<CustomEventTriggers>("Lamp");
  // This counter starts after the earlier switch-off, so it can only pick up a deactivation raised
  // by destroying the lamp while it is still active.
  int deactivations = 0;
  lampEvents.DeactivatedEvent.addListener([&] { ++deactivations; });
  (*game)->destroy(&lamp);
  game->frame();
  EXPECT_EQ(deactivations, 0);
}

// ------------------------------------------------------------------ actions

TEST_F(Mission, ActionsCrossFadeOnTheActionLayerOfThePlayerAndOfOtherCharacters) {
  start(R"(, {"name": "Neighbour", "components": [{"type": "Animator", "controller": "Motion"},
                                                 {"type": "ActionTriggerAI", "action": "Wave"}]},
    {"name": "Cue", "components": [{"type": "Button", "onClick": [
       {"target": "Player", "call": "ActionTrigger.SetAction"},
       {"target": "Neighbour", "call": "ActionTriggerAI.SetAction", "arg": "Sniff"}]}]})");
  auto& player = game->at<engine::Animator>("Player");
  auto& neighbour = game->at<engine::Animator>("Neighbour");
  // One index serves both characters, because their animators share the Motion controller.
  const int layer = player.GetLayerIndex("Action");
  EXPECT_EQ(game->at<ActionTrigger>("Player").actionLayer, layer);
  EXPECT_EQ(game->at<ActionTrigger>("Player").playerAnim.get(), &player)
      << "taken from the session's player";
  EXPECT_EQ(neighbour.currentState(layer), "Wave") << "its action plays before the first frame";

  // The player's call has no argument and falls back on the component's animState, Sit. The
  // neighbour's argument, Sniff, takes the place of its configured Wave. currentState() names the
  // new state at once, while the fade into it is still running.
  game->at<engine::ui::Button>("Cue").onClick.invoke();
  EXPECT_EQ(player.currentState(layer), "Sit");
  EXPECT_EQ(neighbour.currentState(layer), "Sniff");
  // A fifth of the new state's length: 0.2 s of the 1 s sit, 0.4 s of the 2 s sniff.
  game->play(0.3);
  EXPECT_FALSE(player.isInTransition(layer));
  EXPECT_TRUE(neighbour.isInTransition(layer));
  // 0.3 + 0.15 = 0.45 s since the cue, past the sniff's fade of 0.4 s.
  game->play(0.15);
  EXPECT_FALSE(neighbour.isInTransition(layer));

  game->at<ActionTrigger>("Player").SetAction("Nope");
  EXPECT_EQ(player.currentState(layer), "Sit") << "an unknown action leaves the state";
}

// ------------------------------------------------------------------ the action button

TEST_F(Mission, TheLastAssignerOwnsTheActionButtonForOnePress) {
  start(R"(, {"name": "Bowl", "components": [{"type": "ActionButtonAssign", "OnButtonPress": [)" +
        count("First") + R"(]},
        {"type": "TweenAnimation", "id": "actionBtnTween", "tweenType": "PunchScale", "to": [0.2],
         "duration": 0.5, "autoplay": false}]},
    {"name": "Door", "components": [{"type": "ActionButtonAssign", "OnButtonPress": [)" +
        count("Second") + R"(]}]})");
  auto& button = game->at<engine::ui::Button>("HUD/Action");
  EXPECT_FALSE(shown("HUD/Action")) << "the HUD hides it before the first frame";

  game->at<ActionButtonAssign>("Bowl")._AssignEvents();
  EXPECT_TRUE(shown("HUD/Action"));
  // Door assigns while Bowl's handler is still waiting for a press. The new handler replaces the
  // old one, so the press reaches Second and leaves First at 0.
  game->at<ActionButtonAssign>("Door")._AssignEvents();
  button.onClick.invoke();
  EXPECT_EQ(tallyOf("First"), 0);
  EXPECT_EQ(tallyOf("Second"), 1);
  EXPECT_EQ(tallyOf("SceneClick"), 1) << "the scene's own handlers stay";
  EXPECT_FALSE(shown("HUD/Action")) << "one press per assignment";

  game->at<ActionButtonAssign>("Bowl")._AssignEvents();
  button.onClick.invoke();
  EXPECT_EQ(tallyOf("First"), 1);
  // The tween has autoplay off, so it runs here because the button was used through Bowl, the
  // object it shares with the assigner.
  EXPECT_TRUE(game->at<engine::tween::TweenAnimation>("Bowl").isPlaying());

  game->at<ActionButtonAssign>("Door")._AssignEvents();
  game->at<ActionButtonAssign>("Bowl")._CancelEvents();  // drops whoever's handler is there
  EXPECT_FALSE(shown("HUD/Action"));
  // Invoking onClick directly works on a hidden button too. The scene's handler has now run for
  // all three presses, while Second stays at 1 because Bowl's cancel removed Door's handler.
  button.onClick.invoke();
  EXPECT_EQ(tallyOf("Second"), 1);
  EXPECT_EQ(tallyOf("SceneClick"), 3);
}

// ------------------------------------------------------------------ objectives

struct CounterCase {
  // Also the suffix of the test's name, so it has to be unique and made of letters, digits or
  // underscores.
  const char* name;
  int total;
  std::vector<bool> allDone;  // per call: OnAllObjectivesComplete (else OnObjectiveComplete)
};

class Objectives : public ::testing::TestWithParam<CounterCase> {};

// The counter is a plain local with no engine or scene behind it. Call number n raises the
// single-objective event while n is below the total and the completing event from then on: with a
// total of 3, calls 1 and 2 against calls 3 and 4.
TEST_P(Objectives, CallsBelowTheTotalCountOneAndTheRestCompleteTheStep) {
  const auto& c = GetParam();
  ObjectivesCounter counter;
  counter.totalObjectives = c.total;
  int each = 0, all = 0;
  counter.OnObjectiveComplete.addListener([&] { ++each; });
  counter.OnAllObjectivesComplete.addListener([&] { ++all; });
  for (size_t i = 0; i < c.allDone.size(); ++i) {
    // Comparing the change per call, not the sums at the end, proves that a call raises exactly
    // one of the two events and never both.
    const int eachBefore = each, allBefore = all;
    counter.UpdateObjectiveCounter();
    EXPECT_EQ(all - allBefore, c.allDone[i] ? 1 : 0) << "call " << i + 1;
    EXPECT_EQ(each - eachBefore, c.allDone[i] ? 0 : 1) << "call " << i + 1;
  }
  // The count isn't capped at the total: the Three case makes four calls and ends at 4.
  EXPECT_EQ(counter.objectivesCompleted, static_cast<int>(c.allDone.size()));
}

// Three and One go one call past their totals to show that completion repeats. None has a total of
// 0, so its very first call completes the step.
INSTANTIATE_TEST_SUITE_P(Story, Objectives,
                         ::testing::Values(CounterCase{"Three", 3, {false, false, true, true}},
                                           CounterCase{"One", 1, {true, true}},
                                           CounterCase{"None", 0, {true}}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace Mowl::testing
