// The Animal Jam HUD on a small scene of its own: the black fade at the start, the button slides,
// pause and resume, the safe area, the delayed banner and the way home.
#include <gtest/gtest.h>

#include <cmath>

#include "ads/trovix.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "hud_test_support.h"
#include "platform/platform_settings.h"
#include "puzzle/hud/game_ui_controller.h"
#include "puzzle/hud/ui_controller.h"
#include "puzzle/settings/prefs_settings.h"

namespace puzzle {
namespace {

using testing::HudEngine;

// The components refer to their objects by path, so renaming an object here means changing the
// strings that name it. Menu starts active and Fade inactive, the reverse of what the start test
// expects after loading, so those checks prove that the controllers switched them. The Fade canvas
// has sorting order 10 to lie over the HUD.
const char* kHudScene = R"({"objects": [
  {"name": "Ads", "components": [{"type": "Trovix"}]},
  {"name": "HUD", "components": [
    {"type": "Canvas"},
    {"type": "UIController", "blackFadePanel": "Fade/Panel", "blackFadeCanvas": "Fade",
     "gameUI": "HUD", "levelTime": "HUD/Complete/Time"},
    {"type": "GameUIController", "safeAreaPanel": "HUD/Top", "replayButton": "HUD/Replay",
     "skipButton": "HUD/Skip", "levelText": "HUD/Top/Level", "coinsText": "HUD/Complete/Coins",
     "devPanel": "HUD/Dev", "MainMenuPanel": "HUD/Menu", "LoadingPanl": "HUD/Loading",
     "LevelCompletePanel": "HUD/Complete", "pausePanel": "HUD/Pause", "Particles": "Confetti",
     "loadingTime": 5}],
   "children": [
    {"name": "Top", "components": [{"type": "RectTransform", "anchorMin": [0, 1],
       "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 200]}],
     "children": [{"name": "Level", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
    {"name": "Replay", "components": [
      {"type": "RectTransform", "anchorMin": [1, 0.5], "anchorMax": [1, 0.5], "pivot": [1, 0.5],
       "anchoredPosition": [0, 470], "sizeDelta": [170, 130]},
      {"type": "Image"}, {"type": "Button"}]},
    {"name": "Skip", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5],
       "anchoredPosition": [0, 470], "sizeDelta": [170, 130]},
      {"type": "Image"}, {"type": "Button"}]},
    {"name": "Dev", "components": [{"type": "RectTransform"}]},
    {"name": "Menu", "components": [{"type": "RectTransform"}]},
    {"name": "Loading", "active": false, "components": [{"type": "RectTransform"}]},
    {"name": "Pause", "active": false, "components": [{"type": "RectTransform"}]},
    {"name": "Complete", "active": false, "components": [{"type": "RectTransform"}],
     "children": [{"name": "Time", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
                  {"name": "Coins", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}
   ]},
  {"name": "Fade", "active": false, "components": [{"type": "Canvas", "sortingOrder": 10}],
   "children": [{"name": "Panel", "components": [
     {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
     {"type": "Image", "color": "#000000"}]}]},
  {"name": "Confetti", "active": false}
]})";

// Each test gets its own engine holding two scenes. MainMenu is empty because it is needed only as
// the place the home button leads to.
class HudFlow : public ::testing::Test {
 protected:
  HudFlow() : game({{"Hud", kHudScene}, {"MainMenu", R"({"objects": []})"}}) {}

  // Loading is a separate call, not part of the constructor, because a gtest ASSERT can only be
  // used in a function returning void. The one frame lets the scene take its first step before a
  // test looks at it.
  void load() {
    ASSERT_TRUE(game->loadSceneNow("Hud"));
    game.frame();
  }
  GameUIController& hud() { return game.at<GameUIController>("HUD"); }
  ads::Trovix& trovix() { return game.at<ads::Trovix>("Ads"); }
  engine::Vec2 position(const std::string& path) {
    return game.at<engine::ui::RectTransform>(path).anchoredPosition;
  }

  HudEngine game;
};

TEST_F(HudFlow, SceneStartsFromBlackWithTheButtonsOffScreen) {
  load();
  EXPECT_TRUE(game.object("Fade").activeSelf());
  EXPECT_FLOAT_EQ(game.at<engine::ui::Image>("Fade/Panel").color.a, 1.0f);
  // The two waits bracket the fade: it is still under way at 0.25 s and its canvas is switched off
  // by 0.55 s.
  game.play(0.25);
  const float halfway = game.at<engine::ui::Image>("Fade/Panel").color.a;
  EXPECT_GT(halfway, 0.0f);
  EXPECT_LT(halfway, 1.0f);
  game.play(0.3);
  EXPECT_FALSE(game.object("Fade").activeSelf());

  EXPECT_EQ(position("HUD/Replay"), UIController::kReplayHidden);
  EXPECT_EQ(position("HUD/Skip"), UIController::kSkipHidden);
  EXPECT_FALSE(game.object("Confetti").activeSelf());
  EXPECT_FALSE(game.object("HUD/Menu").activeSelf());
  EXPECT_EQ(trovix().Placeholder_Banner, "Gameplay");
  EXPECT_FLOAT_EQ(game->time().timeScale, 1.0f);
}

TEST_F(HudFlow, ButtonsSlideInAndOutWithQuadOut) {
  // The cases cover both buttons in both directions, and each starts where its opposite ends.
  struct Case {
    const char* path;
    bool replay;
    bool shown;
    engine::Vec2 from, to;
  };
  const Case cases[] = {
      {"HUD/Replay", true, true, UIController::kReplayHidden, UIController::kReplayShown},
      {"HUD/Replay", true, false, UIController::kReplayShown, UIController::kReplayHidden},
      {"HUD/Skip", false, true, UIController::kSkipHidden, UIController::kSkipShown},
      {"HUD/Skip", false, false, UIController::kSkipShown, UIController::kSkipHidden},
  };
  load();
  for (const Case& c : cases) {
    // The start is set directly, so a case does not depend on where the tween before it left the
    // button.
    game.at<engine::ui::RectTransform>(c.path).anchoredPosition = c.from;
    if (c.replay)
      UIController::SetReplayButtonVisibility(c.shown);
    else
      UIController::SetSkipButtonVisibility(c.shown);
    game.frame();  // a tween starts on the frame after it is made
    // Quad-out covers 1 - (1 - t)^2 of the way, so at half time it is at 1 - 0.25 = 0.75. The
    // tween therefore lasts about half a second. There a frame of 1/60 s moves the button by about
    // 0.033 of the distance, which the tolerance of 0.04 allows for.
    game.play(0.25);
    // Quad-out is three quarters of the way at half the time (within a frame's step).
    EXPECT_NEAR(position(c.path).x, c.from.x + 0.75f * (c.to.x - c.from.x),
                0.04f * std::abs(c.to.x - c.from.x))
        << c.path;
    // By now 0.55 s have passed, so the tween is over. The comparison is exact: the button must
    // land on its target and not merely near it.
    game.play(0.3);
    EXPECT_EQ(position(c.path), c.to) << c.path;
    EXPECT_EQ(c.replay ? hud().replayButtonShown() : hud().skipButtonShown(), c.shown);
  }
}

TEST_F(HudFlow, PauseStopsGameTimeAndAsksForAnInterstitialHalfASecondOfRealTimeLater) {
  load();
  hud().pausebtnPressed();
  EXPECT_TRUE(game.object("HUD/Pause").activeSelf());
  EXPECT_FLOAT_EQ(game->time().timeScale, 0.0f);
  // Game time is kept here to show that the 0.55 s of real time played below add nothing to it.
  const double gameTime = game->time().time;
  // The time scale is 0, so the delay has to be counted in real time or the request would never
  // come. It is not there after 0.4 s and is there after 0.55 s.
  game.playReal(0.4);
  EXPECT_EQ(trovix().Placeholder_Inter, "default");
  game.playReal(0.15);
  EXPECT_EQ(trovix().Placeholder_Inter, "Gameplay");
  EXPECT_DOUBLE_EQ(game->time().time, gameTime);

  hud().ResumeBtnPressed();
  EXPECT_FLOAT_EQ(game->time().timeScale, 1.0f);
  EXPECT_FALSE(game.object("HUD/Pause").activeSelf());
}

TEST_F(HudFlow, BannerComesTwoRealSecondsAfterTheAdsStart) {
  load();
  // The start test finds "Gameplay" here without calling InilizationOfAds, so another value is put
  // in first to make the delayed change visible.
  trovix().Placeholder_Banner = "MainMenu";
  hud().InilizationOfAds();
  game->time().timeScale = 0;  // real time: a pause does not hold it back
  // 1.9 s is just short of the delay and 2.1 s in all is just past it.
  game.playReal(1.9);
  EXPECT_EQ(trovix().Placeholder_Banner, "MainMenu");
  game.playReal(0.2);
  EXPECT_EQ(trovix().Placeholder_Banner, "Gameplay");
}

TEST_F(HudFlow, HomeLoadsTheMainMenuAtFullSpeed) {
  load();
  // Pausing first sets the time scale to 0, so the last check proves that going home restores it.
  // Otherwise the menu would open with its game time stopped.
  hud().pausebtnPressed();
  hud().homebtpressed();
  EXPECT_TRUE(game.object("HUD/Loading").activeSelf());
  // The loading panel shows at once, but the scene changes only as frames run.
  game.frames(2);
  ASSERT_NE(game->activeScene(), nullptr);
  EXPECT_EQ(game->activeScene()->name, "MainMenu");
  EXPECT_FLOAT_EQ(game->time().timeScale, 1.0f);
}

TEST_F(HudFlow, LevelCaptionAndWinCoinsText) {
  load();
  // Level numbers count from zero in code and from one on screen, so 6 reads "LEVEL 7".
  UIController::SetLevel(6);
  EXPECT_EQ(game.at<engine::ui::Text>("HUD/Top/Level").text, "LEVEL 7");
  // The amount is handed to UIController but ends up in GameUIController's givenCoins as well as
  // in the text on the complete screen.
  game.at<UIController>("HUD").setCoins(14);
  EXPECT_EQ(hud().givenCoins, 14);
  EXPECT_EQ(game.at<UIController>("HUD").GetCoinsText(),
            &game.at<engine::ui::Text>("HUD/Complete/Coins"));
  EXPECT_EQ(game.at<engine::ui::Text>("HUD/Complete/Coins").text, "14");
}

TEST(HudSafeArea, TopBarMovesBelowTheNotchInCanvasUnits) {
  struct Case {
    engine::Vec2 screen;
    const char* inset;
    float expectedY;
  };
  // The inset is in screen pixels and the bar moves in canvas units, so it is divided by the
  // canvas scale: 54 / (720 / 1080) = 81. The offset is negative because the bar hangs from the
  // top edge and y grows upwards.
  const Case cases[] = {
      {{1920, 1080}, "0", 0.0f},
      {{1920, 1080}, "54", -54.0f},
      {{1280, 720}, "54", -81.0f},  // the canvas is scaled by 2/3 on this screen
  };
  for (const Case& c : cases) {
    // A new engine for each case keeps one screen size and inset from reaching the next. Both are
    // set before the scene loads, so they are in place when the HUD first lays itself out.
    HudEngine game(std::map<std::string, std::string>{{"Hud", kHudScene}});
    game->input().screenSize = c.screen;
    ASSERT_TRUE(
        game->system<platform::PlatformSettings>().set(UIController::kSafeAreaTopKey, c.inset));
    ASSERT_TRUE(game->loadSceneNow("Hud"));
    game.frame();
    EXPECT_NEAR(game.at<engine::ui::RectTransform>("HUD/Top").anchoredPosition.y, c.expectedY,
                0.01f)
        << c.inset << " on " << c.screen.x;
    // SafeAreaTopOffset gives the inset in pixels, unscaled: 54 on both screens, though the bar
    // moves by 54 on one and 81 on the other.
    EXPECT_FLOAT_EQ(UIController::SafeAreaTopOffset(), std::stof(c.inset));
  }
}

}  // namespace
}  // namespace puzzle
