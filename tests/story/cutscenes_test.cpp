// Cutscenes, focus shots and dialogues in a story level: what a cutscene does to the level while
// it runs and after, its skip (directly and through the facade's rewarded video), the camera
// track on the level's brain, timed and manual focus shots, dialogue lines with their actions
// and events, and the rag doll that goes limp.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "ads/trovix.h"
#include "engine/animation/animator.h"
#include "engine/physics/ragdoll.h"
#include "engine/timeline/timeline_player.h"
#include "engine/tween/tween_animation.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/view/virtual_camera.h"
#include "story/cinematic_focus.h"
#include "story/dialogue_manager.h"
#include "story/dialogue_trigger.h"
#include "story/objectives_counter.h"
#include "story/timeline_controller.h"
#include "story/timeline_events.h"
#include "story/timeline_manager.h"
#include "story/ui_manager.h"
#include "story_fixture.h"
#include "story_test_support.h"

namespace Mowl::testing {
namespace {

// Plays cutscenes, focus shots and dialogues in one story level built from scene text. The scene's
// events are wired to counters, so a test acts on a component, moves the game's time on and then
// compares object state and counts. Level::start() has to come first in each Level test, since the
// engine does not exist before it. The dialogue data and rag doll tests need other scenes and
// build their own engines.
const char* kAnimations = R"({
  "Motion": {"type": "AnimatorController", "layers": [
    {"name": "Base", "defaultState": "Idle", "states": [{"name": "Idle"}]},
    {"name": "Action", "defaultState": "Empty", "states": [
       {"name": "Empty"}, {"name": "Wave", "length": 1}, {"name": "Point", "length": 1}]}]}
})";

// A level with the player (its body a child), the HUD's controls and skip button, the camera
// rig, a 20 s skippable cutscene whose events object is on for all of it, a 5 s focus shot and
// three dialogues (with the player acting, with a character acting, and held by the shot).
std::string levelScene(bool withTrovix = false) {
  // The fragment carries its own trailing comma, so the object list stays valid JSON whether it is
  // there or empty.
  const std::string trovix =
      withTrovix ? R"({"name": "Trovix", "components": [{"type": "Trovix"}]},)" : "";
  // The raw text is broken wherever an event needs a counter: count(name) supplies the handler and
  // tally(name), in Tallies at the end, the object that holds the number. A new event to be
  // counted needs both under the same name.
  return R"({"objects": [)" + trovix + R"(
  {"name": "Player", "tag": "Player", "components": [
     {"type": "Animator", "controller": "Motion"}, {"type": "ActionTrigger"}],
   "children": [{"name": "Body"}]},
  {"name": "Mia", "components": [{"type": "Animator", "controller": "Motion"},
                                 {"type": "ActionTriggerAI"}]},
  {"name": "Session", "components": [{"type": "Mowl.GameManager", "player": "Player",
                                      "playerMesh": "Player/Body"}]},
  {"name": "MainCamera", "components": [{"type": "Camera"},
     {"type": "CameraBrain", "defaultBlend": {"style": "Cut"}}]},
  {"name": "Follow", "position": [0, 5, -5], "components": [{"type": "VirtualCamera"}]},
  {"name": "Cameras", "components": [{"type": "Mowl.CameraManager", "brain": "MainCamera"}]},
  {"name": "HUD", "components": [{"type": "Mowl.UI_Manager", "PlayerControls": "HUD/Controls",
      "skipButton": "HUD/Skip", "cineFocusUI": "HUD/Bars"}],
   "children": [
     {"name": "Controls", "components": [{"type": "CanvasGroup"}]},
     {"name": "Bars", "active": false},
     {"name": "Skip", "active": false, "components": [
        {"type": "Button", "onClick": [)" +
         count("SkipSceneClick") + R"(]},
        {"type": "TweenAnimation", "id": "TimelineSkip", "tweenType": "PunchScale",
         "to": [0.1], "duration": 0.3, "autoplay": false}]},
     {"name": "Dialogue", "components": [{"type": "CanvasGroup", "alpha": 0},
        {"type": "TweenAnimation", "id": "dialogueOpenTween", "tweenType": "Fade", "to": [1],
         "duration": 0.2, "autoplay": false},
        {"type": "TweenAnimation", "id": "dialogueCloseTween", "tweenType": "Fade", "to": [0],
         "duration": 0.2, "autoplay": false}],
      "children": [{"name": "Text", "components": [{"type": "Text"}]},
                   {"name": "Continue", "components": [{"type": "Button"}]}]}]},
  {"name": "Dialogues", "components": [{"type": "DialogueManager",
      "dialoguePanel": "HUD/Dialogue", "dialogueText": "HUD/Dialogue/Text",
      "continueBtn": "HUD/Dialogue/Continue"}]},
  {"name": "Music", "components": [{"type": "AudioSource"}]},
  {"name": "Cutscene", "components": [{"type": "Mowl.TimelineController"},
     {"type": "TimelinePlayer", "timeline": {"duration": 20,
        "activation": [{"target": "Cutscene/Events", "clips": [{"start": 0, "end": 20}]}],
        "transforms": [{"target": "Mia", "keys": [{"time": 0, "position": [0, 0, 0]},
                                                  {"time": 10, "position": [5, 0, 0]}]}],
        "camera": [{"name": "Camera", "shots": [{"start": 0, "end": 20,
                                                 "camera": "Cutscene/Shot"}]}]}}],
   "children": [
     {"name": "Events", "active": false, "components": [{"type": "Mowl.TimelineEvents",
        "skipable": true, "timelineAssets": "Cutscene/Assets", "muteGameplayMusic": "Music",
        "OnTimelinePlay": [)" +
         count("Play") + R"(], "OnTimelineExit": [)" + count("Exit") + R"(]}]},
     {"name": "Assets", "active": false},
     {"name": "Shot", "position": [9, 9, 9], "active": false,
      "components": [{"type": "VirtualCamera", "priority": 0}]}]},
  {"name": "Focus", "components": [{"type": "CinematicFocus", "focusTime": 5,
      "virtualCamera": "Focus/Camera", "inBlend": {"style": "Linear", "time": 0.5},
      "outBlend": {"style": "EaseInOut", "time": 1},
      "OnFocusStart": [)" +
         count("FocusStart") + R"(], "OnFocusEnd": [)" + count("FocusEnd") + R"(]}],
   "children": [{"name": "Camera", "position": [3, 1, 3],
                 "components": [{"type": "VirtualCamera"}]}]},
  {"name": "Talk", "components": [{"type": "DialogueTrigger", "isPlayer": true,
      "dialogues": [
        {"dialogueText": "Hello!", "action": "Wave", "OnDialogueTrigger": [)" +
         count("Line0") + R"(]},
        {"dialogueText": "My ribbon flew off.", "OnDialogueTrigger": [)" +
         count("Line1") + R"(]},
        {"dialogueText": "Can you find it?", "action": "Point", "OnDialogueTrigger": [)" +
         count("Line2") + R"(]}],
      "OnDialoguesEnd": [)" +
         count("DialogueEnd") + R"(]}]},
  {"name": "MiaTalk", "components": [{"type": "DialogueTrigger", "isPlayer": false, "AI": "Mia",
      "dialogues": [{"dialogueText": "Look!", "action": "Point"}]}]},
  {"name": "NobodyTalk", "components": [{"type": "DialogueTrigger", "isPlayer": false,
      "dialogues": [{"dialogueText": "Hm.", "action": "Wave"}]}]},
  {"name": "LongTalk", "components": [{"type": "DialogueTrigger", "CineFocus": "Focus",
      "dialogues": [{"dialogueText": "One"}, {"dialogueText": "Two"}]}]},
  {"name": "Tallies", "children": [)" +
         tally("SkipSceneClick") + "," + tally("Play") + "," + tally("Exit") + "," +
         tally("FocusStart") + "," + tally("FocusEnd") + "," + tally("Line0") + "," +
         tally("Line1") + "," + tally("Line2") + "," + tally("DialogueEnd") + R"(]}
]})";
}

// Holds the engine by pointer so that each test can choose in start() whether the scene contains
// the ad facade. The accessors below dereference it and look objects up afresh on each call.
struct Level : ::testing::Test {
  std::unique_ptr<StoryEngine> game;
  void start(bool withTrovix = false) {
    game = std::make_unique<StoryEngine>(std::map<std::string, std::string>{
        {"Story", levelScene(withTrovix)}, {"assets/anim.json", kAnimations}});
    ASSERT_TRUE((*game)->loadSceneNow("Story"));
    game->play(1.2);  // past InitBehaviour
  }
  // Reads the number of times an event wired with count(name) has been raised.
  int tallyOf(const std::string& name) {
    return game->at<ObjectivesCounter>("Tallies/" + name).objectivesCompleted;
  }
  bool shown(const std::string& path) { return game->shown(path); }
  engine::timeline::TimelinePlayer& director() {
    return game->at<engine::timeline::TimelinePlayer>("Cutscene");
  }
  engine::ui::CanvasGroup& controls() { return game->at<engine::ui::CanvasGroup>("HUD/Controls"); }
  engine::ui::Button& skip() { return game->at<engine::ui::Button>("HUD/Skip"); }
  engine::CameraBrain& brain() { return game->at<engine::CameraBrain>("MainCamera"); }
  // Starts the cutscene and passes no time; game->play(seconds) is what moves the level on.
  void play() { game->at<TimelineController>("Cutscene").PlayTimeline(); }
  std::string text() { return game->at<engine::ui::Text>("HUD/Dialogue/Text").text; }
  float boxAlpha() { return game->at<engine::ui::CanvasGroup>("HUD/Dialogue").alpha; }
  // Invokes the button's event directly, so it fires even while the dialogue box is closed.
  void tapContinue() { game->at<engine::ui::Button>("HUD/Dialogue/Continue").onClick.invoke(); }
  // Layers count from zero, so 1 is the Action layer of kAnimations, which rests in "Empty" until
  // an action is played.
  std::string actionOf(const std::string& path) {
    return game->at<engine::Animator>(path).currentState(1);
  }
};

// ------------------------------------------------------------------ cutscenes

TEST_F(Level, ACutsceneHidesThePlayerAndTheControlsAndLeavesEverythingBackAfterIt) {
  // The first group of checks runs before any frame, so PlayTimeline() itself must do the
  // switching. Only the fade of the controls and the camera need time: touches stop at once, while
  // the alpha reaches 0 within the next 1.5 s.
  start();
  play();
  EXPECT_EQ(TimelineManager::Instance()->currentCutscene.get(),
            &game->at<TimelineController>("Cutscene"));
  EXPECT_TRUE(shown("Cutscene/Events"));
  EXPECT_TRUE(shown("Cutscene/Assets"));
  EXPECT_FALSE(shown("Player/Body"));
  EXPECT_FALSE(shown("Music"));
  EXPECT_TRUE(shown("HUD/Skip"));
  EXPECT_FALSE(controls().blocksRaycasts);
  EXPECT_EQ(tallyOf("Play"), 1);
  EXPECT_EQ(game->at<TimelineEvents>("Cutscene/Events").director.get(), &director());
  game->play(1.5);
  EXPECT_FLOAT_EQ(controls().alpha, 0.0f);
  // The brain's default blend is a cut, so it stands exactly at the shot's position, with no blend
  // to wait for.
  EXPECT_EQ(brain().transform().position(), engine::Vec3(9, 9, 9));  // the camera track's shot

  // 1.5 s and 19 s make 20.5 s, just past the 20 s timeline.
  game->play(19);
  EXPECT_FALSE(director().isPlaying());
  EXPECT_FALSE(shown("Cutscene/Events"));
  EXPECT_FALSE(shown("Cutscene/Assets"));
  EXPECT_TRUE(shown("Player/Body"));
  EXPECT_TRUE(shown("Music"));
  EXPECT_FALSE(shown("HUD/Skip"));  // hidden at the end without a skip too
  EXPECT_TRUE(controls().blocksRaycasts);
  EXPECT_EQ(tallyOf("Exit"), 1);
  // Leaves the controls time to fade back in fully; their touches were already back above.
  game->play(1.1);
  EXPECT_FLOAT_EQ(controls().alpha, 1.0f);
  EXPECT_EQ(brain().transform().position(), engine::Vec3(0, 5, -5));  // back to the follow
}

// The skip goes to 20 - 1 = 19 s whatever the current time. From there 0.9 s reaches 19.9 s with
// no exit yet, and 0.2 s more passes 20 s and raises it. The last two seconds would show a second
// exit.
TEST_F(Level, TheSkipButtonJumpsToTheLastSecondWhichStillPlaysAndEndsOnce) {
  start();
  play();
  game->play(3);
  skip().onClick.invoke();
  EXPECT_NEAR(director().time(), 19.0, 1e-6);
  EXPECT_FALSE(shown("HUD/Skip"));                                         // at once
  // Mia's last key is at 10 s, so at 19 s she holds x = 5. No frame has run since the click: the
  // jump itself must apply the pose.
  EXPECT_FLOAT_EQ(game->object("Mia").transform().localPosition.x, 5.0f);  // its final state
  EXPECT_TRUE(shown("Cutscene/Events"));
  EXPECT_EQ(tallyOf("SkipSceneClick"), 1);  // the scene data's own handler stays
  game->play(0.9);
  EXPECT_EQ(tallyOf("Exit"), 0);
  game->play(0.2);
  EXPECT_EQ(tallyOf("Exit"), 1);
  EXPECT_FALSE(shown("Cutscene/Events"));
  game->play(2);
  EXPECT_EQ(tallyOf("Exit"), 1);
}

TEST_F(Level, EachCutsceneTakesTheSkipButtonOverFromTheOneBefore) {
  start();
  // Stands for the listener an earlier cutscene left on the button. Starting a cutscene drops
  // listeners added in code, while handlers from the scene data stay, as the skip test above
  // counts.
  int stale = 0;
  skip().onClick.addListener([&] { ++stale; });
  play();
  skip().onClick.invoke();
  EXPECT_EQ(stale, 0);
  // Skipped before any time has passed, and still at 19 s: the target depends on the length alone.
  EXPECT_NEAR(director().time(), 19.0, 1e-6);
  EXPECT_EQ(game->at<TimelineEvents>("Cutscene/Events").timelineLength, 20.0);
}

// The scene has no Trovix object here. Time simply runs on from 2 s to 2.5 s instead of jumping to
// 19 s, and the skip button stays for another try.
TEST_F(Level, TheRewardedSkipDoesNothingWithoutTheAdLayer) {
  start();
  play();
  game->play(2);
  TimelineManager::Instance()->Skip();
  game->play(0.5);
  EXPECT_NEAR(director().time(), 2.5, 0.02);
  EXPECT_TRUE(shown("HUD/Skip"));
}

TEST_F(Level, TheRewardedSkipAsksTheFacadeForAGameplayVideoForTheCutsceneRegisteredLast) {
  // Puts the Trovix object into the scene, without which its Instance() could not be expected
  // here.
  start(true);
  ads::Trovix* trovix = ads::Trovix::Instance();
  ASSERT_NE(trovix, nullptr);
  trovix->initTrovix(ads::AdmobAdPosition::Top, ads::MaxBannerPosition::TopCenter, false);
  play();
  EXPECT_EQ(TimelineEvents::instance(), &game->at<TimelineEvents>("Cutscene/Events"));
  TimelineManager::Instance()->Skip();
  // Checks the placement asked for; the test does not wait for a video or for the skip that may
  // follow it.
  EXPECT_EQ(trovix->Placeholder_RV, "Gameplay");
}

// ------------------------------------------------------------------ focus shots

TEST_F(Level, ATimedFocusShotTakesTheCameraAndTheControlsForItsTimeThenGivesThemBack) {
  // The shot lasts five seconds of game time. It puts its own inBlend on the brain when it starts
  // and its outBlend when it ends, so the brain's default blend is Linear during the shot and
  // EaseInOut after it, no longer the scene's Cut.
  start();
  EXPECT_FALSE(shown("Focus/Camera"));  // off and given its priority before the first frame
  EXPECT_EQ(game->at<engine::VirtualCamera>("Focus/Camera").priority, 11);
  game->at<CinematicFocus>("Focus")._SetCinematicFocus();
  EXPECT_EQ(brain().defaultBlend.style, engine::CameraBlendStyle::Linear);
  EXPECT_EQ(tallyOf("FocusStart"), 1);
  EXPECT_FALSE(controls().blocksRaycasts);
  // The brain picks its camera when a frame runs, so the check has to wait for one.
  game->frame();
  EXPECT_EQ(brain().activeCamera(), &game->at<engine::VirtualCamera>("Focus/Camera"));
  EXPECT_TRUE(brain().isBlending());
  (*game)->time().timeScale = 0;  // a pause holds the shot
  // Had these three real seconds counted, the 4.9 s below would have carried the shot past its
  // five and ended it early.
  game->playReal(3);
  (*game)->time().timeScale = 1;
  game->play(4.9);
  EXPECT_TRUE(shown("Focus/Camera"));
  EXPECT_EQ(tallyOf("FocusEnd"), 0);
  // Brings the game time to just over 5.1 s, past the end of the shot.
  game->play(0.2);
  EXPECT_FALSE(shown("Focus/Camera"));
  EXPECT_EQ(tallyOf("FocusEnd"), 1);
  EXPECT_TRUE(controls().blocksRaycasts);
  EXPECT_EQ(brain().defaultBlend.style, engine::CameraBlendStyle::EaseInOut);
  game->frame();
  EXPECT_EQ(brain().activeCamera(), &game->at<engine::VirtualCamera>("Follow"));
}

// Ended by hand at 2 s, then played on to 6 s, past the five at which the timed end would have
// come. The count must stay at 1, so ending early also has to cancel the waiting end.
TEST_F(Level, AFocusShotEndedEarlyEndsOnceAndItsTimedEndNeverComes) {
  start();
  auto& focus = game->at<CinematicFocus>("Focus");
  focus._SetCinematicFocus();
  game->play(2);
  focus._EndCinematicFocus();
  EXPECT_FALSE(shown("Focus/Camera"));
  EXPECT_TRUE(controls().blocksRaycasts);
  EXPECT_EQ(tallyOf("FocusEnd"), 1);
  game->play(4);
  EXPECT_EQ(tallyOf("FocusEnd"), 1);
}

// ------------------------------------------------------------------ dialogues

TEST_F(Level, AThreeLineDialogueAdvancesOnContinueRaisingEachLinesEventThenCloses) {
  // Triggering shows the first line and raises its event at once, and each tap does the same for
  // the next line. The tap after the third line raises the end event instead and closes the box.
  start();
  game->at<DialogueTrigger>("Talk")._TriggerDialogue();
  EXPECT_EQ(text(), "Hello!");
  EXPECT_EQ(tallyOf("Line0"), 1);
  // Longer than the 0.2 s opening fade, so the box is fully visible, and long enough for the
  // action to have begun.
  game->play(0.3);
  EXPECT_FLOAT_EQ(boxAlpha(), 1.0f);
  EXPECT_EQ(actionOf("Player"), "Wave");  // the player acts the line

  // The second line has no action; it must still show its text and raise its event.
  tapContinue();
  EXPECT_EQ(text(), "My ribbon flew off.");
  EXPECT_EQ(tallyOf("Line1"), 1);
  tapContinue();
  EXPECT_EQ(text(), "Can you find it?");
  EXPECT_EQ(tallyOf("Line2"), 1);
  game->play(0.3);
  EXPECT_EQ(actionOf("Player"), "Point");
  EXPECT_EQ(tallyOf("DialogueEnd"), 0);
  tapContinue();
  EXPECT_EQ(tallyOf("DialogueEnd"), 1);
  game->play(0.3);
  EXPECT_FLOAT_EQ(boxAlpha(), 0.0f);
  tapContinue();  // the box is closed: nothing more happens
  EXPECT_EQ(tallyOf("DialogueEnd"), 1);
  // The late tap must not have raised a line's event again either.
  EXPECT_EQ((std::vector<int>{tallyOf("Line0"), tallyOf("Line1"), tallyOf("Line2")}),
            (std::vector<int>{1, 1, 1}));
}

// MiaTalk names a character, so Mia points and the player stays in "Empty". NobodyTalk is not the
// player's and names no one: its text shows, but its action goes nowhere.
TEST_F(Level, ALinesActionIsPlayedByTheCharacterOrByNoOneWhenThereIsNone) {
  start();
  game->at<DialogueTrigger>("MiaTalk")._TriggerDialogue();
  game->play(0.3);
  EXPECT_EQ(actionOf("Mia"), "Point");
  EXPECT_EQ(actionOf("Player"), "Empty");
  tapContinue();
  game->at<DialogueTrigger>("NobodyTalk")._TriggerDialogue();
  game->play(0.3);
  EXPECT_EQ(text(), "Hm.");
  EXPECT_EQ(actionOf("Player"), "Empty");
  // Still the action of her own dialogue; had NobodyTalk reached her, this would be "Wave".
  EXPECT_EQ(actionOf("Mia"), "Point");
}

TEST_F(Level, ANewDialogueReplacesTheRunningOne) {
  start();
  game->at<DialogueTrigger>("Talk")._TriggerDialogue();
  game->at<DialogueTrigger>("MiaTalk")._TriggerDialogue();
  // The count is that of MiaTalk's single line, not Talk's three, so one tap is enough to finish.
  EXPECT_EQ(DialogueManager::Instance()->totalDialogueCount, 1);
  tapContinue();
  EXPECT_EQ(tallyOf("DialogueEnd"), 0);  // Talk's end never comes
  EXPECT_FALSE(DialogueManager::Instance()->isRunning());
}

// The five-second shot ends by itself while the first of two lines is still up, which makes one.
// The second tap finishes the dialogue, which ends the shot again whether or not it is still
// running. Handlers of OnFocusEnd therefore have to bear being called twice for one start.
TEST_F(Level, ADialogueOutlastingItsTimedShotEndsTheShotAgain) {
  start();
  game->at<DialogueTrigger>("LongTalk")._TriggerDialogue();
  EXPECT_EQ(tallyOf("FocusStart"), 1);
  game->play(5.1);
  EXPECT_EQ(tallyOf("FocusEnd"), 1);
  tapContinue();
  tapContinue();
  EXPECT_EQ(tallyOf("FocusEnd"), 2);
}

// An empty line list is rejected while the scene loads, and the log line names the object, the
// component and the field so that the data can be found.
TEST(DialogueData, ADialogueWithoutLinesStopsTheSceneLoad) {
  StoryEngine game{{{"Bad", R"({"objects": [{"name": "Talk", "components": [
      {"type": "DialogueTrigger", "dialogues": []}]}]})"}}};
  EXPECT_FALSE(game->loadSceneNow("Bad"));
  EXPECT_TRUE(engine::Log::instance().contains(
      "Talk: DialogueTrigger.dialogues: a dialogue needs at least one line"));
}

// ------------------------------------------------------------------ the rag doll

TEST(RagDoll, GoesLimpOnceBetweenOneAndFourSecondsAfterItsFirstFrame) {
  // The delay is random, so several seeds are tried, each in its own engine. At 0.95 s the doll
  // must still stand for each of them, and at 0.95 + 3.1 = 4.05 s each must have dropped.
  for (uint64_t seed : {1u, 2u, 3u}) {
    StoryEngine game{{{"Doll", R"({"objects": [{"name": "Doll", "components": [
        {"type": "Animator"}, {"type": "Ragdoll"}, {"type": "RagDoll"}]}]})"}},
                     seed};
    ASSERT_TRUE(game->loadSceneNow("Doll"));
    game.play(0.95);
    EXPECT_FALSE(game.at<engine::physics::Ragdoll>("Doll").released()) << seed;
    game.play(3.1);
    EXPECT_TRUE(game.at<engine::physics::Ragdoll>("Doll").released()) << seed;
    // The animator must be off once the doll is released.
    EXPECT_FALSE(game.at<engine::Animator>("Doll").enabled());
  }
}

}  // namespace
}  // namespace Mowl::testing
