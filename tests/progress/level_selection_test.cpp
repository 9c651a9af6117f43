// Level selection: which levels of the chosen mode are playable, the keys it writes, and the
// level choice that arms the start button.
#include "progress/level_selection.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/tween/tween_animation.h"
#include "engine/ui/selectable.h"
#include "menu_test_support.h"

namespace progress::testing {
namespace {

// Builds the JSON of one level button. Its index k is both in its name and in the argument it
// passes to SelectLevel, so the path "Level2" and the choice of level 2 stay in step. The
// "selected" tween has autoplay off, so a highlight that is playing must have been started by
// code.
std::string levelButton(int k) {
  const std::string name = "Level" + std::to_string(k);
  return R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform"}, {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "Selection", "call": "LevelSelection.SelectLevel", "arg": )" +
         std::to_string(k) + R"(}]},
      {"type": "TweenAnimation", "id": "selected", "tweenType": "Scale", "to": [1.1], "loops": -1,
       "autoplay": false}],
    "children": [{"name": "Lock", "components": [{"type": "RectTransform"}]}]})";
}

// Wraps the buttons Level0 to Level(buttons - 1) under one named parent. The comma goes in front
// of each button but the first, since JSON allows none after the last; with zero buttons the
// children list is simply empty.
std::string panel(const std::string& name, int buttons) {
  std::string children;
  for (int k = 0; k < buttons; ++k) children += (k ? "," : "") + levelButton(k);
  return R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform"}], "children": [)" +
         children + "]}";
}

// Describes one mode by scene paths, which must match the names that panel() and levelButton()
// produce. modeEntry(1, "Yard", 3) lists Canvas/Yard/Level0 to Level2, and the same paths with
// "/Lock" as the locks. The two lists run in parallel: entry k of both belongs to level k.
std::string modeEntry(int mode, const std::string& panelName, int buttons) {
  std::string levels, locks;
  for (int k = 0; k < buttons; ++k) {
    const std::string path = "Canvas/" + panelName + "/Level" + std::to_string(k);
    levels += (k ? ",\"" : "\"") + path + "\"";
    locks += (k ? ",\"" : "\"") + path + "/Lock\"";
  }
  return R"({"modeNum": )" + std::to_string(mode) + R"(, "parent": "Canvas/)" + panelName +
         R"(", "targetScene": "Mode)" + std::to_string(mode) + R"(Story", "allLevels": [)" +
         levels + "], \"locks\": [" + locks + "]}";
}

// The button counts passed to panel() and modeEntry() must agree for each mode. House has four
// levels and Yard three, so the stored TotalLevels also tells which mode the scene settled on.
std::string levelSelectionScene() {
  return R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [)" +
         panel("House", 4) + "," + panel("Yard", 3) + R"(,
    {"name": "Start", "components": [{"type": "RectTransform"}, {"type": "Image"},
        {"type": "Button", "onClick": [{"target": "Selection", "call": "LevelSelection.LoadScene"}]},
        {"type": "TweenAnimation", "id": "shake", "tweenType": "ShakePosition", "to": [12, 12, 0],
         "duration": 0.4, "autoplay": false}]},
    {"name": "Loading", "active": false, "components": [{"type": "RectTransform"}]}]},
  {"name": "Selection", "components": [{"type": "LevelSelection", "startBtn": "Canvas/Start",
      "loading": "Canvas/Loading", "Modes": [)" +
         modeEntry(0, "House", 4) + "," + modeEntry(1, "Yard", 3) + R"(]}]}
]})";
}

struct UnlockCase {
  const char* name;
  int mode;
  // Empty means that the key is left unwritten, as on a first visit, which differs from a stored
  // zero.
  std::optional<int> storedCount;
  const char* panel;           // the panel shown
  std::vector<bool> playable;  // per level button of that panel
  // A first visit leaves 1 in the store. A count that was already there stays as it was, even 9
  // for a panel of three buttons.
  int storedCountAfter;
  int totalLevels;
};

class Unlocking : public ::testing::TestWithParam<UnlockCase> {};

// Stores the mode and the count, loads the scene, then compares panels, buttons, locks and stored
// keys with the case.
TEST_P(Unlocking, ShowsTheStoredCountOfTheChosenMode) {
  const auto& c = GetParam();
  MenuEngine game{{{"LevelSelection", levelSelectionScene()}}};
  auto& store = game.store();
  // The mode and the count have to be in the store before the scene loads, because the checks
  // after the first frame expect both to have been taken into account.
  store.SetInt("ModeSelected", c.mode);
  // An unknown mode falls back to mode 0, so its count is looked for under that mode's key: 7
  // gives "Mode0UnlockedLevels", while 1 gives "Mode1UnlockedLevels".
  const std::string key = "Mode" + std::to_string(c.mode < 2 ? c.mode : 0) + "UnlockedLevels";
  if (c.storedCount) store.SetInt(key, *c.storedCount);
  ASSERT_TRUE(game->loadSceneNow("LevelSelection"));
  game.frame();

  EXPECT_EQ(game->findByPath("Canvas/House")->activeSelf(), std::string(c.panel) == "House");
  EXPECT_EQ(game->findByPath("Canvas/Yard")->activeSelf(), std::string(c.panel) == "Yard");
  for (size_t k = 0; k < c.playable.size(); ++k) {
    const std::string button = std::string("Canvas/") + c.panel + "/Level" + std::to_string(k);
    EXPECT_EQ(game.at<engine::ui::Button>(button).interactable, c.playable[k]) << button;
    // The lock is the exact opposite of the button's state: a playable level hides it, a closed
    // one shows it.
    EXPECT_EQ(game->findByPath(button + "/Lock")->activeSelf(), !c.playable[k]) << button;
  }
  EXPECT_EQ(store.GetInt(key), c.storedCountAfter);
  EXPECT_EQ(store.GetInt("TotalLevels"), c.totalLevels);
  // Unlocked levels alone do not arm the start button; that takes a call of SelectLevel.
  EXPECT_FALSE(game.at<engine::ui::Button>("Canvas/Start").interactable);
}

// The count is a number of levels, not the index of the last one: 3 opens levels 0, 1 and 2 and
// leaves 3 locked. For Yard, 9 exceeds the three buttons and opens all of them.
INSTANTIATE_TEST_SUITE_P(
    Progress, Unlocking,
    ::testing::Values(
        UnlockCase{"FirstVisitOpensLevelZero",
                   0,
                   std::nullopt,
                   "House",
                   {true, false, false, false},
                   1,
                   4},
        UnlockCase{"ACountOfThree", 0, 3, "House", {true, true, true, false}, 3, 4},
        UnlockCase{"SecondModeShowsOnlyItsPanel", 1, 2, "Yard", {true, true, false}, 2, 3},
        UnlockCase{"ACountBeyondTheButtonsOpensThemAll", 1, 9, "Yard", {true, true, true}, 9, 3},
        UnlockCase{"AnUnknownModeFallsBackToModeZero",
                   7,
                   std::nullopt,
                   "House",
                   {true, false, false, false},
                   1,
                   4}),
    [](const auto& info) { return info.param.name; });

TEST(LevelSelection, AnUnknownModeIsReportedWithTheStoredValue) {
  MenuEngine game{{{"LevelSelection", levelSelectionScene()}}};
  game.store().SetInt("ModeSelected", 7);
  ASSERT_TRUE(game->loadSceneNow("LevelSelection"));
  game.frame();
  EXPECT_TRUE(engine::Log::instance().contains("stored \"ModeSelected\" = 7 names no mode"));
}

// The stored count of 3 makes levels 0 to 2 playable, so both choices made here are open ones.
TEST(LevelSelection, ChoosingALevelStoresItHighlightsItsButtonAndArmsStart) {
  MenuEngine game{{{"LevelSelection", levelSelectionScene()}}};
  game.store().SetInt("Mode0UnlockedLevels", 3);
  ASSERT_TRUE(game->loadSceneNow("LevelSelection"));
  game.frame();
  auto highlight = [&](int k) -> engine::tween::TweenAnimation& {
    return game.at<engine::tween::TweenAnimation>("Canvas/House/Level" + std::to_string(k));
  };

  // Level 1 is chosen first so that the second choice has a highlight to stop. With a single
  // choice, a highlight left running on the previous button would go unnoticed.
  game.at<LevelSelection>("Selection").SelectLevel(1);
  game.frame();
  game.at<LevelSelection>("Selection").SelectLevel(2);
  game.frame();
  EXPECT_EQ(game.store().GetInt("SelectedLevel"), 2);
  EXPECT_EQ(game.at<LevelSelection>("Selection").selectedLevel, 2);
  EXPECT_FALSE(highlight(1).isPlaying());
  EXPECT_TRUE(highlight(2).isPlaying());
  EXPECT_FALSE(highlight(0).isPlaying());
  // The start button's "shake" tween has autoplay off, so it can be playing here only because a
  // level was chosen.
  EXPECT_TRUE(game.at<engine::tween::TweenAnimation>("Canvas/Start").isPlaying());
  EXPECT_TRUE(game.at<engine::ui::Button>("Canvas/Start").interactable);
}

}  // namespace
}  // namespace progress::testing
