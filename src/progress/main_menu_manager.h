#pragma once
// The main menu: the coin balance, play and mini-game buttons, settings, links and the
// rewarded-interstitial offer popup's handlers.
#include "engine/object/component.h"
#include "engine/object/ref.h"

namespace engine {
class GameObject;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace engine

namespace progress {

class Toast;

class MainMenuManager : public engine::Component {
 public:
  // The live main menu (the daily bonus refreshes the coin label through it).
  static MainMenuManager* instance();

  engine::ui::Text* coinText = nullptr;
  engine::GameObject* rewardInterScript = nullptr;  // the rewarded-interstitial offer popup
  engine::GameObject* SettingPanel = nullptr;
  engine::ui::Button* Setting = nullptr;
  Toast* linkNotice = nullptr;  // says so when a link cannot be opened

  void LoadSelection();
  void LoadMiniGame();
  void Settings();
  void Cross_SettingPanel();
  void ShowInterstitial();
  void ShowBanner();
  void _GrantReward();
  void _NoThanks();
  void _DenyReward();
  void _RewardedInterAdInvoke() {}
  void RateUs();
  void MoreApps();
  void PrivacyPolicy();
  void NativeAdwithLink();

  // Shows the stored balance in `coinText`.
  void RefreshCoins();

  void onCreated() override;
  void onActive() override;
  void onFirstFrame() override;
};

}  // namespace progress
