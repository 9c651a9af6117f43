// The main menu's start: the ad layer opened on every activation, the menu music turned down,
// and the rewarded-offer popup's handlers.
#include <gtest/gtest.h>

#include "ads/trovix.h"
#include "engine/audio/audio_source.h"
#include "engine/ui/graphic.h"
#include "menu_test_support.h"
#include "progress/main_menu_manager.h"

namespace progress::testing {
namespace {

// The music starts at full volume so that the drop to 0.25 is visible. "Offer" has no components,
// since the popup tests look just at whether the object is active.
const char* kMenu = R"({"objects": [
  {"name": "Trovix", "components": [{"type": "Trovix"}]},
  {"name": "Music", "tag": "BGM", "components": [{"type": "AudioSource", "volume": 1}]},
  {"name": "Menu", "components": [{"type": "MainMenuManager", "coinText": "Coins",
                                   "rewardInterScript": "Offer"}]},
  {"name": "Coins", "components": [{"type": "Text"}]},
  {"name": "Offer"}
]})";

// Counts over the whole log, so the expected 1 and then 2 hold only if no such line is left from
// an earlier test.
int versionLines() {
  int n = 0;
  for (const auto& line : engine::Log::instance().lines())
    if (line.text.starts_with("SDK VERSION: ")) ++n;
  return n;
}

TEST(MainMenu, EveryActivationOpensTheAdLayerAndTurnsTheMusicDown) {
  MenuEngine game{{{"MainMenu", kMenu}}};
  ASSERT_TRUE(game->loadSceneNow("MainMenu"));
  game.frame();
  EXPECT_TRUE(ads::Trovix::Instance()->isSDKInitialized());
  EXPECT_FLOAT_EQ(game.at<engine::AudioSource>("Music").volume, 0.25f);
  EXPECT_EQ(versionLines(), 1);

  game->findByPath("Menu")->setActive(false);
  // Put back to full volume while the menu is off, so that the second 0.25 can come only from the
  // new activation.
  game.at<engine::AudioSource>("Music").volume = 1;
  game->findByPath("Menu")->setActive(true);
  EXPECT_EQ(versionLines(), 2) << "the repeat reaches Trovix, which ignores it";
  EXPECT_FLOAT_EQ(game.at<engine::AudioSource>("Music").volume, 0.25f);
  EXPECT_EQ(MainMenuManager::instance(), &game.at<MainMenuManager>("Menu"));
}

TEST(MainMenu, GrantedOfferAddsAHundredCoinsAndClosesThePopup) {
  MenuEngine game{{{"MainMenu", kMenu}}};
  // Stored before the load so that the label shows 40 first; the grant then makes it 40 + 100 =
  // 140 in both the store and the text.
  game.store().SetInt("Coins", 40);
  ASSERT_TRUE(game->loadSceneNow("MainMenu"));
  game.frame();
  EXPECT_EQ(game.at<engine::ui::Text>("Coins").text, "40");
  game.at<MainMenuManager>("Menu")._GrantReward();
  EXPECT_EQ(game.store().GetInt("Coins"), 140);
  EXPECT_FALSE(game.store().hasPendingChanges()) << "the credit is flushed at once";
  EXPECT_EQ(game.at<engine::ui::Text>("Coins").text, "140");
  EXPECT_FALSE(game->findByPath("Offer")->activeSelf());
}

TEST(MainMenu, DeclinedOrDeniedOffersCloseThePopupAndGrantNothing) {
  // Both handlers must behave alike, so they run through the same checks by member pointer. A new
  // engine for each keeps the popup closed by the first from passing the second.
  for (auto close : {&MainMenuManager::_NoThanks, &MainMenuManager::_DenyReward}) {
    MenuEngine game{{{"MainMenu", kMenu}}};
    ASSERT_TRUE(game->loadSceneNow("MainMenu"));
    game.frame();
    (game.at<MainMenuManager>("Menu").*close)();
    // No coins were stored beforehand, so 100 is the balance a new player has in this menu, not a
    // reward.
    EXPECT_EQ(game.store().GetInt("Coins"), 100);
    EXPECT_FALSE(game->findByPath("Offer")->activeSelf());
  }
}

}  // namespace
}  // namespace progress::testing
