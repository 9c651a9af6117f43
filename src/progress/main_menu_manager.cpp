/*
 * Drives the main menu's buttons, coin label and reward popup. Coins live only in the store: each
 * change here writes the store first and then calls RefreshCoins(), which reads the balance back
 * into the label. Creation registers the instance, activation sets up ads and music volume, and
 * the first frame seeds the balance.
 */
#include "progress/main_menu_manager.h"

#include "ads/trovix.h"
#include "engine/audio/audio_source.h"
#include "engine/core/saturating.h"
#include "engine/engine.h"
#include "engine/singleton.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/graphic.h"
#include "progress/game_constants.h"
#include "progress/menu_support.h"

namespace progress {

namespace {
constexpr int kStartingCoins = 100;
constexpr int kRewardedOfferCoins = 100;
constexpr float kMenuMusicVolume = 0.25f;
}  // namespace

MainMenuManager* MainMenuManager::instance() { return engine::Singleton<MainMenuManager>::find(); }

// Registered on creation so that DailyBonus::GiveCoins() can find the menu and refresh its label.
void MainMenuManager::onCreated() { engine::Singleton<MainMenuManager>::set(*this); }

// Runs on each activation, so coming back to the menu sets the music volume again if something
// else changed it.
void MainMenuManager::onActive() {
  ads::withTrovix([](ads::Trovix& trovix) {
    trovix.initTrovix(ads::AdmobAdPosition::Top, ads::MaxBannerPosition::TopCenter, false);
  });
  if (engine::GameObject* music = engine().findWithTag("BGM"))
    if (auto* source = music->getComponent<engine::AudioSource>())
      source->volume = kMenuMusicVolume;
}

void MainMenuManager::onFirstFrame() {
  auto& store = engine().store();
  // Tests for the key and not for a zero balance, so a player who has spent everything does not
  // get the starting coins again.
  if (!store.HasKey(GameConstants::coins)) store.SetInt(GameConstants::coins, kStartingCoins);
  RefreshCoins();
}

void MainMenuManager::RefreshCoins() {
  if (coinText) coinText->setText(std::to_string(engine().store().GetInt(GameConstants::coins, 0)));
}

void MainMenuManager::LoadSelection() {
  engine().loadScene("CharacterSelection");
  logMenuEvent("MainMenu_PlayBtnClick");
}

void MainMenuManager::LoadMiniGame() {
  engine().loadScene("MiniGameplay");
  logMenuEvent("MainMenu_MiniGameBtnClick");
}

void MainMenuManager::Settings() { setActive(SettingPanel, true); }

void MainMenuManager::Cross_SettingPanel() { setActive(SettingPanel, false); }

void MainMenuManager::ShowInterstitial() { showMenuInterstitial(); }

void MainMenuManager::ShowBanner() { showMenuBanner(); }

// Adds 100 coins, so 250 becomes 350, with the sum held at the integer limit. The balance is
// flushed before the label changes and the popup closes.
void MainMenuManager::_GrantReward() {
  auto& store = engine().store();
  store.SetInt(GameConstants::coins,
               engine::saturatingAdd(store.GetInt(GameConstants::coins, 0), kRewardedOfferCoins,
                                     GameConstants::coins));
  store.Flush();
  RefreshCoins();
  setActive(rewardInterScript, false);
}

// Declining this way requests an interstitial before the popup closes, whereas _DenyReward() only
// closes it.
void MainMenuManager::_NoThanks() {
  ShowInterstitial();
  setActive(rewardInterScript, false);
}

void MainMenuManager::_DenyReward() { setActive(rewardInterScript, false); }

// The four link handlers differ only in the target they pass; all share linkNotice for a link that
// fails to open.
void MainMenuManager::RateUs() { openLink(ExternalLink::RateUs, linkNotice); }

void MainMenuManager::MoreApps() { openLink(ExternalLink::MoreApps, linkNotice); }

void MainMenuManager::PrivacyPolicy() { openLink(ExternalLink::PrivacyPolicy, linkNotice); }

void MainMenuManager::NativeAdwithLink() { openLink(ExternalLink::MainMenuPromotion, linkNotice); }

}  // namespace progress
