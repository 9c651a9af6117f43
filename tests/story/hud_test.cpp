// The story HUD: the control fade, the look control, hints, park-mode counters and their
// real-time completion, pause and the home confirmation, the reward bar and the cat reward, the
// rewarded-interstitial offer's outcomes and the coin texts.
#include <gtest/gtest.h>

#include "ads/trovix.h"
#include "engine/tween/tween_animation.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "story/game_manager.h"
#include "story/level_manager.h"
#include "story/ui_manager.h"
#include "story_fixture.h"
#include "story_test_support.h"

namespace Mowl::testing {
namespace {

// Builds a complete story HUD as scene text and calls UI_Manager directly, checking panels,
// labels, time scale and the stored numbers. The Hud fixture loads the scene and lets the HUD
// initialise before each test, while tests that need another scene or a table of cases build their
// own engine. Game time and real time are moved separately, with play() and playReal(), because
// fades follow the first and several delays the second. Progress and coins live in the store, so
// tests set them there before the call that reads them.
std::string text(const std::string& name, const std::string& value = "") {
  return R"({"name": ")" + name + R"(", "components": [{"type": "Text", "text": ")" + value +
         R"("}]})";
}

// The two switches are independent: one adds the ad facade, the other sets the HUD's
// useLookJoystick field. LookStick itself is inactive in both cases, so it shows only if code
// turns it on.
std::string hudScene(bool withTrovix = false, bool useLookJoystick = false) {
  // Includes the comma that separates it from the next object, and is empty otherwise, so the list
  // is valid either way.
  const std::string trovix =
      withTrovix ? R"({"name": "Trovix", "components": [{"type": "Trovix"}]},)" : "";
  // Marks/Quiet is switched on by OnPaused and off by OnResumed, which makes those events visible
  // to a test. CatReward likewise appears only through OnCatReward. The reward slider ends at 2,
  // the number of completions that fills the bar.
  return R"({"objects": [)" + trovix + R"(
  {"name": "Player", "tag": "Player", "components": [{"type": "Animator"},
                                                     {"type": "CharacterController"}]},
  {"name": "Session", "components": [{"type": "Mowl.GameManager", "player": "Player"}]},
  {"name": "HUD", "components": [{"type": "Mowl.UI_Manager",
      "PlayerControls": "HUD/Controls", "moveJoystick": "HUD/Controls/Move",
      "runButton": "HUD/Controls/Run", "jumpButton": "HUD/Controls/Jump",
      "trackPad": "HUD/Controls/TrackPad", "lookJoystick": "HUD/Controls/LookStick",
      "useLookJoystick": )" +
         std::string(useLookJoystick ? "true" : "false") + R"(,
      "actionButton": "HUD/Controls/Action", "skipButton": "HUD/Skip",
      "hintPanel": "HUD/Hint", "hintText": "HUD/Hint/Text", "cineFocusUI": "HUD/CineFocus",
      "parkObjsPanel": "HUD/Park", "item1": "HUD/Park/Item1", "item2": "HUD/Park/Item2",
      "item3": "HUD/Park/Item3", "item1Text": "HUD/Park/Item1Text",
      "item2Text": "HUD/Park/Item2Text", "item3Text": "HUD/Park/Item3Text",
      "pausePanel": "HUD/Pause", "homeConfirmPanel": "HUD/HomeConfirm",
      "completePanel": "HUD/Complete", "completepanel_2xRewardBtn": "HUD/Complete/Double",
      "coinsCompleteText": "HUD/Complete/Coins", "ProgressRewardText": "HUD/Complete/Progress",
      "RewardSlider": "HUD/Complete/Bar", "failPanel": "HUD/Fail",
      "coinsFailText": "HUD/Fail/Coins", "CatAnimPopUp": "HUD/CatPopUp",
      "rewardInterScript": "HUD/Complete/Offer", "sceneAgainstModeNum": ["Story"],
      "OnCatReward": [{"target": "HUD/CatReward", "call": "GameObject.SetActive", "arg": true}],
      "OnPaused": [{"target": "Marks/Quiet", "call": "GameObject.SetActive", "arg": true}],
      "OnResumed": [{"target": "Marks/Quiet", "call": "GameObject.SetActive", "arg": false}]}],
   "children": [
     {"name": "Controls", "components": [{"type": "CanvasGroup"}], "children": [
        {"name": "Move"}, {"name": "Run"}, {"name": "Jump"}, {"name": "TrackPad"},
        {"name": "LookStick", "active": false},
        {"name": "Action", "components": [{"type": "Button"}]}]},
     {"name": "Skip", "active": false, "components": [{"type": "Button"},
        {"type": "TweenAnimation", "id": "TimelineSkip", "tweenType": "Scale", "from": [0.5],
         "to": [1], "duration": 0.5, "autoplay": false}]},
     {"name": "Hint", "active": false, "components": [
        {"type": "TweenAnimation", "id": "hintOpenTween", "tweenType": "Scale", "from": [0],
         "to": [1], "duration": 0.5, "autoplay": false}],
      "children": [)" +
         text("Text") + R"(]},
     {"name": "CineFocus", "active": false},
     {"name": "Park", "active": false, "children": [
        {"name": "Item1", "components": [{"type": "Image"}]},
        {"name": "Item2", "components": [{"type": "Image"}]},
        {"name": "Item3", "components": [{"type": "Image"}]},
        )" +
         text("Item1Text", "0 / 5") + "," + text("Item2Text", "0 / 5") + "," +
         text("Item3Text", "0 / 5") + R"(]},
     {"name": "Pause", "active": false},
     {"name": "HomeConfirm", "active": false},
     {"name": "Complete", "active": false, "children": [
        )" +
         text("Coins") + "," + text("Progress") + R"(,
        {"name": "Bar", "components": [{"type": "Slider", "maxValue": 2, "wholeNumbers": true}]},
        {"name": "Double", "active": false}, {"name": "Offer"}]},
     {"name": "Fail", "active": false, "children": [)" +
         text("Coins") + R"(]},
     {"name": "CatPopUp", "active": false},
     {"name": "CatReward", "active": false}]},
  {"name": "Marks", "children": [{"name": "Quiet", "active": false}]},
  {"name": "Levels", "components": [{"type": "LevelManager", "levels": [
      {"level": "Levels/L0", "index": 0}]}],
   "children": [{"name": "L0", "components": [{"type": "Level1", "reward": 40}]}]}
]})";
}

struct Hud : ::testing::Test {
  // The menu scene is there for the test that goes home; the other tests stay in Story.
  StoryEngine game{{{"Story", hudScene()}, {"MainMenu", menuScene()}}};
  UI_Manager* hud = nullptr;
  // The HUD's instance comes from the loaded scene, so it is fetched only after the load. Without
  // the wait, what InitBehaviour sets up would still change under the tests.
  void SetUp() override {
    ASSERT_TRUE(game->loadSceneNow("Story"));
    game.play(1.1);  // past InitBehaviour
    hud = UI_Manager::Instance();
    ASSERT_NE(hud, nullptr);
  }
  engine::ui::CanvasGroup& controls() { return game.at<engine::ui::CanvasGroup>("HUD/Controls"); }
  const std::string& label(const std::string& path) { return game.at<engine::ui::Text>(path).text; }
  // Reads 0 when no completion has been stored yet.
  int progress() { return game.store().GetInt("LevelCompleteProgress", 0); }
};

// ------------------------------------------------------------------ controls

TEST_F(Hud, AFadeCutsTouchesAtOnceAndMovesTheAlphaAtOnePerGameSecond) {
  EXPECT_FALSE(hud->lerpFade) << "idle until the first request";
  hud->GameplayUIState(false);
  EXPECT_FALSE(controls().blocksRaycasts) << "touches stop the moment a fade-out starts";
  EXPECT_FLOAT_EQ(controls().alpha, 1);
  game.play(0.4);
  EXPECT_NEAR(controls().alpha, 0.6, 0.02);

  // Back in before the fade ends: it turns round from where it is.
  hud->GameplayUIState(true);
  EXPECT_TRUE(controls().blocksRaycasts);
  game.play(0.2);
  EXPECT_NEAR(controls().alpha, 0.8, 0.02);

  // A paused game holds the fade.
  game->time().timeScale = 0;
  game.playReal(1);
  EXPECT_NEAR(controls().alpha, 0.8, 0.02);
  game->time().timeScale = 1;
  // A full second from 0.8 would come to 1.8 without a stop at the target.
  game.play(1);
  EXPECT_FLOAT_EQ(controls().alpha, 1) << "it stops exactly at the target";

  hud->GameplayUIState(false);
  game.play(1.5);
  EXPECT_FLOAT_EQ(controls().alpha, 0);
  // Stays true after the fade has ended, so it tells that a fade was once requested and not that
  // one is under way.
  EXPECT_TRUE(hud->lerpFade);
}

TEST_F(Hud, TheActionButtonStartsHiddenAndTheControlsSwitchAsAsked) {
  EXPECT_FALSE(game.shown("HUD/Controls/Action"));
  EXPECT_TRUE(game.shown("HUD/Controls/TrackPad")) << "the track pad unless told otherwise";
  EXPECT_FALSE(game.shown("HUD/Controls/LookStick"));

  // Exactly one of the two look controls is on after the call.
  hud->_UseLookJoystick(true);
  EXPECT_FALSE(game.shown("HUD/Controls/TrackPad"));
  EXPECT_TRUE(game.shown("HUD/Controls/LookStick"));
  // Takes away walking and running but leaves the jump button.
  hud->JoystickandRun(false);
  EXPECT_FALSE(game.shown("HUD/Controls/Move"));
  EXPECT_FALSE(game.shown("HUD/Controls/Run"));
  EXPECT_TRUE(game.shown("HUD/Controls/Jump"));
  hud->ActionButtonState(true);
  EXPECT_TRUE(game.shown("HUD/Controls/Action"));
  hud->CineFocusControlsState(true);
  EXPECT_TRUE(game.shown("HUD/CineFocus"));

  hud->SkipButtonState(true);
  EXPECT_TRUE(game.shown("HUD/Skip"));
  // The tween has autoplay off, so showing the button has to start it.
  EXPECT_TRUE(game.at<engine::tween::TweenAnimation>("HUD/Skip").isPlaying());
  hud->SkipButtonState(false);
  EXPECT_FALSE(game.shown("HUD/Skip"));
}

TEST(HudLook, TheLookJoystickReplacesTheTrackPadOnceTheLevelIsUp) {
  StoryEngine game{{{"Story", hudScene(false, true)}}};
  ASSERT_TRUE(game->loadSceneNow("Story"));
  // Half a second is before InitBehaviour and the 1.1 s reached below is after it, so the switch
  // must fall between the two.
  game.play(0.5);
  EXPECT_TRUE(game.shown("HUD/Controls/TrackPad")) << "switched on InitBehaviour, not before";
  game.play(0.6);
  EXPECT_FALSE(game.shown("HUD/Controls/TrackPad"));
  EXPECT_TRUE(game.shown("HUD/Controls/LookStick"));
}

TEST_F(Hud, AHintShowsItsTextAndTheLastHintComesBackWithItsText) {
  hud->ShowLastHint();
  EXPECT_FALSE(game.shown("HUD/Hint")) << "no hint yet: no empty box";
  hud->GiveHint("Find the yarn");
  EXPECT_TRUE(game.shown("HUD/Hint"));
  EXPECT_EQ(label("HUD/Hint/Text"), "Find the yarn");
  auto& opening = game.at<engine::tween::TweenAnimation>("HUD/Hint");
  EXPECT_TRUE(opening.isPlaying());
  // Outlasts the half-second opening tween, so that the next showing has to start it anew.
  game.play(1);
  EXPECT_FALSE(opening.isPlaying());
  // Hides the panel as closing it would, without touching the stored hint.
  game.object("HUD/Hint").setActive(false);

  hud->ShowLastHint();
  EXPECT_TRUE(game.shown("HUD/Hint"));
  EXPECT_TRUE(opening.isPlaying());
  EXPECT_EQ(label("HUD/Hint/Text"), "Find the yarn");
}

// ------------------------------------------------------------------ park mode

TEST_F(Hud, ParkCountersShowEachKindAgainstFive) {
  // Comes first because objectives are ignored until a total is set.
  hud->TotalObjectives(15);
  EXPECT_TRUE(engine::Log::instance().contains("tots objtvs: 15"));
  for (int i = 0; i < 3; ++i) hud->UpdateParkModeObjectives(1);
  EXPECT_EQ(label("HUD/Park/Item1Text"), "3 / 5");
  for (int i = 0; i < 6; ++i) hud->UpdateParkModeObjectives(2);
  EXPECT_EQ(label("HUD/Park/Item2Text"), "6 / 5") << "a sixth of a kind goes past the five";
  hud->UpdateParkModeObjectives(7);  // no kind of its own, but it counts towards the total
  EXPECT_EQ(label("HUD/Park/Item3Text"), "0 / 5");
  // Three of kind 1, six of kind 2 and the one of kind 7 make ten, although the labels account for
  // only nine.
  EXPECT_EQ(hud->currentParkObjectivesComplete, 10);
  EXPECT_EQ(hud->item3Counter, 0);

  auto* sprite = game->assets().find<engine::ui::Sprite>("none");
  hud->UpdateParkModeObjectivesIcon(sprite, 4);  // outside 1..3: nothing changes
  EXPECT_EQ(game.at<engine::ui::Image>("HUD/Park/Item1").sprite, nullptr);
}

// The completion waits 3.3 s of real time, so a pause in between does not hold it; every
// objective from the total on completes again.
TEST_F(Hud, TheLastParkObjectiveCompletesTheLevelAfterRealTimeEvenWhilePaused) {
  // Starting from zero makes the coins count completions: each pays 100.
  game.store().SetInt("Coins", 0);
  hud->TotalObjectives(10);
  // 1 + i % 2 alternates between kinds 1 and 2, giving five of the first and four of the second:
  // nine, one short of the total.
  for (int i = 0; i < 9; ++i) hud->UpdateParkModeObjectives(1 + i % 2);
  // Longer than the completion delay, so a completion started at nine would have shown by now.
  game.playReal(5);
  EXPECT_FALSE(game.shown("HUD/Complete"));

  hud->UpdateParkModeObjectives(2);
  hud->PauseGame(true);
  // 3.2 s is just short of the delay and the 0.15 s below takes it to 3.35 s, just past it, all
  // with the game paused.
  game.playReal(3.2);
  EXPECT_FALSE(game.shown("HUD/Complete"));
  game.playReal(0.15);
  EXPECT_TRUE(game.shown("HUD/Complete"));
  EXPECT_EQ(game.store().GetInt("Coins"), 100);

  // The eleventh objective is past the total and starts a completion of its own, which pays
  // another 100.
  hud->UpdateParkModeObjectives(1);
  game.playReal(3.4);
  EXPECT_EQ(game.store().GetInt("Coins"), 200);
}

// A breakable prop may stand in any level: until park mode sets a total, breaks count for
// nothing and complete nothing.
TEST_F(Hud, WithoutAParkTotalObjectivesNeitherCountNorComplete) {
  // Includes 0, which is no kind of its own, and kind 1 twice.
  for (int kind : {0, 1, 2, 3, 1}) hud->UpdateParkModeObjectives(kind);
  game.playReal(5);
  EXPECT_FALSE(game.shown("HUD/Complete"));
  EXPECT_EQ(hud->currentParkObjectivesComplete, 0);
  EXPECT_EQ(hud->item1Counter + hud->item2Counter + hud->item3Counter, 0);
  EXPECT_EQ(label("HUD/Park/Item1Text"), "0 / 5");

  hud->TotalObjectives(10);
  // The first objective after the total gives 1, not 6: the five ignored before are not made up
  // for.
  hud->UpdateParkModeObjectives(1);
  EXPECT_EQ(label("HUD/Park/Item1Text"), "1 / 5") << "counting starts with the total";
  EXPECT_EQ(hud->currentParkObjectivesComplete, 1);
}

// ------------------------------------------------------------------ pause and home

TEST_F(Hud, PauseStopsGameTimeAndQuietsTheMusicUntilResumed) {
  hud->PauseGame(true);
  EXPECT_TRUE(game.shown("HUD/Pause"));
  EXPECT_TRUE(game.shown("Marks/Quiet"));
  EXPECT_EQ(game->time().timeScale, 0);
  // Compared exactly below: with a time scale of 0, game time must not move at all.
  const double before = game->time().time;
  game.playReal(1);
  EXPECT_EQ(game->time().time, before);

  hud->ResumeGame();
  EXPECT_FALSE(game.shown("HUD/Pause"));
  EXPECT_FALSE(game.shown("Marks/Quiet"));
  EXPECT_EQ(game->time().timeScale, 1);
}

TEST_F(Hud, HomeAsksFirstHoldingTheGameAndStayingGoesBackToHowItWas) {
  hud->ShowHomeConfirm();
  EXPECT_TRUE(game.shown("HUD/HomeConfirm"));
  EXPECT_EQ(game->time().timeScale, 0);
  // A frame in which a scene change would take effect, had asking alone started one.
  game.frame();
  EXPECT_EQ(game->activeScene()->name, "Story");
  hud->HideHomeConfirm();
  EXPECT_FALSE(game.shown("HUD/HomeConfirm"));
  EXPECT_EQ(game->time().timeScale, 1);

  // Asked from the pause panel: staying keeps the game paused.
  hud->PauseGame(true);
  hud->ShowHomeConfirm();
  hud->ShowHomeConfirm();  // a second ask changes nothing
  hud->HideHomeConfirm();
  EXPECT_EQ(game->time().timeScale, 0);
  EXPECT_TRUE(game.shown("HUD/Pause"));

  hud->ShowHomeConfirm();
  hud->GoToHome();
  // The scene changes during this frame, not within GoToHome().
  game.frame();
  EXPECT_EQ(game->activeScene()->name, "MainMenu");
  // The menu must not inherit the stopped time of the pause.
  EXPECT_EQ(game->time().timeScale, 1);
}

// ------------------------------------------------------------------ the reward bar

struct RewardCase {
  const char* name;
  int storedProgress;
  bool opens;
  int progressAfter;
};

// Separate from Hud, so each case loads its own scene and sets the store itself.
class CatReward : public ::testing::TestWithParam<RewardCase> {};

// Two completions or more open the offer and empty the bar: a bar that went past two (an offer
// dismissed early) must not lose every later reward.
TEST_P(CatReward, OpensFromTwoCompletionsOnAndEmptiesTheBar) {
  const auto& c = GetParam();
  StoryEngine game{{{"Story", hudScene()}}};
  ASSERT_TRUE(game->loadSceneNow("Story"));
  game.play(1.1);
  game.store().SetInt("LevelCompleteProgress", c.storedProgress);
  UI_Manager::Instance()->CheckReward();
  EXPECT_EQ(game.shown("HUD/CatReward"), c.opens);
  EXPECT_EQ(game.store().GetInt("LevelCompleteProgress"), c.progressAfter);
}

// With 1 stored the reward stays shut and the 1 is kept; with 3 it opens and the bar goes to 0,
// not to 3 - 2 = 1.
INSTANTIATE_TEST_SUITE_P(Story, CatReward,
                         ::testing::Values(RewardCase{"Empty", 0, false, 0},
                                           RewardCase{"One", 1, false, 1},
                                           RewardCase{"Two", 2, true, 0},
                                           RewardCase{"PastTwo", 3, true, 0}),
                         [](const auto& info) { return info.param.name; });

// Declining checks the bar: at 1 nothing opens, and at 2 the cat reward opens and the stored count
// returns to 0. The label shows the count as it was at completion.
TEST_F(Hud, TwoCompletionsWithADeclinedOfferEachOpenTheCatRewardAtTheSecond) {
  LevelManager::Instance()->_LevelComplete();
  EXPECT_EQ(label("HUD/Complete/Progress"), "1/2");
  EXPECT_FLOAT_EQ(game.at<engine::ui::Slider>("HUD/Complete/Bar").value, 1);
  hud->_NoThanks();
  EXPECT_FALSE(game.shown("HUD/Complete/Offer"));
  EXPECT_FALSE(game.shown("HUD/CatReward"));

  // _NoThanks() switched the offer off, so it is put back by hand for the second completion;
  // otherwise its state would say nothing about the second decline.
  game.object("HUD/Complete/Offer").setActive(true);
  LevelManager::Instance()->_LevelComplete();
  EXPECT_EQ(label("HUD/Complete/Progress"), "2/2");
  hud->_NoThanks();
  EXPECT_TRUE(game.shown("HUD/CatReward"));
  EXPECT_EQ(progress(), 0);
}

// _DenyReward() closes the offer without checking the bar, unlike _NoThanks(), so a full bar of 1
// + 1 = 2 stays stored. The next completion makes it 3, shown as "3/2", and the check that follows
// must still open the reward.
TEST_F(Hud, ADeniedOfferLeavesTheBarAndTheNextCompletionStillPays) {
  game.store().SetInt("LevelCompleteProgress", 1);
  LevelManager::Instance()->_LevelComplete();
  hud->_DenyReward();
  EXPECT_FALSE(game.shown("HUD/Complete/Offer"));
  EXPECT_EQ(progress(), 2);
  EXPECT_FALSE(game.shown("HUD/CatReward"));

  LevelManager::Instance()->_LevelComplete();
  EXPECT_EQ(label("HUD/Complete/Progress"), "3/2");
  hud->_NoThanks();
  EXPECT_TRUE(game.shown("HUD/CatReward"));
  EXPECT_EQ(progress(), 0);
}

TEST_F(Hud, TheCatPopUpStaysTwoRealSecondsPauseOrNot) {
  // Stops game time, so only a timer on real time can close the pop-up.
  hud->PauseGame(true);
  hud->RewardShown();
  EXPECT_TRUE(game.shown("HUD/CatPopUp"));
  game.playReal(1.5);
  hud->RewardShown();  // shown again: its two seconds start over
  // 1.5 + 1.9 = 3.4 s after the first showing, the pop-up is still up, so the first timer must no
  // longer be able to close it. The next 0.15 s brings the second showing to 2.05 s.
  game.playReal(1.9);
  EXPECT_TRUE(game.shown("HUD/CatPopUp"));
  game.playReal(0.15);
  EXPECT_FALSE(game.shown("HUD/CatPopUp"));
}

// ------------------------------------------------------------------ offer outcomes and coins

TEST_F(Hud, DecliningTheOfferShowsTheDoubleCoinsButton) {
  hud->LevelComplete(40);
  // The button must not appear together with the offer, only once the offer has been declined.
  EXPECT_FALSE(game.shown("HUD/Complete/Double"));
  hud->NoThanks_RewardedInter();
  EXPECT_TRUE(game.shown("HUD/Complete"));
  EXPECT_TRUE(game.shown("HUD/Complete/Double"));
}

TEST_F(Hud, CoinRewardsAreStoredAndShownOnBothPanels) {
  game.store().SetInt("Coins", 30);
  // Adds to what is stored, 30 + 25 = 55, and refreshes both labels even though neither panel is
  // open.
  hud->AddCoinsReward(25);
  EXPECT_EQ(game.store().GetInt("Coins"), 55);
  EXPECT_EQ(label("HUD/Complete/Coins"), "55");
  EXPECT_EQ(label("HUD/Fail/Coins"), "55");
  hud->LevelFail();
  EXPECT_TRUE(game.shown("HUD/Fail"));
}

// A stored level number and whether granting the offer on that level must ask for an interstitial.
struct GrantCase {
  int selectedLevel;
  bool asksForInterstitial;
};

class GrantedOffer : public ::testing::TestWithParam<GrantCase> {};

// The granted offer pays 100 and shows "200"; on level 0 and odd levels it asks for an
// interstitial afterwards.
TEST_P(GrantedOffer, PaysAHundredAndAsksForAnInterstitialOnLevelZeroAndOddLevels) {
  const auto& c = GetParam();
  // The scene needs the Trovix object, since the request is read back from it below.
  StoryEngine game{{{"Story", hudScene(true)}}};
  ASSERT_TRUE(game->loadSceneNow("Story"));
  game.play(1.1);
  game.store().SetInt("Coins", 5);
  game.store().SetInt("SelectedLevel", c.selectedLevel);
  // A full bar, so that the grant also has to open the cat reward.
  game.store().SetInt("LevelCompleteProgress", 2);
  ads::Trovix* trovix = ads::Trovix::Instance();
  ASSERT_NE(trovix, nullptr);

  UI_Manager::Instance()->_GrantReward();
  EXPECT_EQ(game.store().GetInt("Coins"), 105);
  // The label is not the stored sum: the store goes from 5 to 105 while the panel reads "200".
  EXPECT_EQ(game.at<engine::ui::Text>("HUD/Complete/Coins").text, "200");
  EXPECT_FALSE(game.shown("HUD/Complete/Offer"));
  EXPECT_TRUE(game.shown("HUD/CatReward")) << "the bar was full";
  // The field still reads "default" when nothing was requested, which is how the even levels 2 and
  // 4 are told from 0, 1 and 3.
  EXPECT_EQ(trovix->Placeholder_Inter, c.asksForInterstitial ? "Gameplay" : "default");
}

INSTANTIATE_TEST_SUITE_P(Story, GrantedOffer,
                         ::testing::Values(GrantCase{0, true}, GrantCase{1, true},
                                           GrantCase{2, false}, GrantCase{3, true},
                                           GrantCase{4, false}),
                         [](const auto& info) {
                           // The level number alone tells the cases apart, so each level may be
                           // listed only once.
                           return "Level" + std::to_string(info.param.selectedLevel);
                         });

}  // namespace
}  // namespace Mowl::testing
