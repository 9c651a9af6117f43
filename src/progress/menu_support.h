#pragma once
// Small pieces the menu controllers share: the standard banner request, showing an optional
// object, the external links and the scene animations played by id.
#include <string>

namespace engine {
class GameObject;
}

namespace progress {

class Toast;

// Trovix ShowBanner as every menu asks for it: placement "MainMenu", the standard size, AdMob
// top, MAX top-centre, collapsible, not adaptive. Skipped without a Trovix.
void showMenuBanner();
// Trovix ShowInterestitial with placement "MainMenu" and no close callback.
void showMenuInterstitial();
// Trovix logEvent; skipped without a Trovix.
void logMenuEvent(const std::string& eventName);

void setActive(engine::GameObject* object, bool active);

// The publisher's pages, handed to the platform's open-URL service. The addresses are fixed in
// the game; nothing from outside reaches them. When the page cannot be opened, `notice` (if
// any) says so, now or on a later frame.
enum class ExternalLink {
  RateUs,
  MoreApps,
  PrivacyPolicy,
  MainMenuPromotion,
  ModeSelectionPromotion
};
std::string linkAddress(ExternalLink link);
void openLink(ExternalLink link, Toast* notice = nullptr);
inline constexpr const char* kLinkFailedText = "That page could not be opened.";

// The TweenAnimations with this id on `object` and below (inactive ones included).
void restartAnimation(engine::GameObject& object, const std::string& id);
void pauseAnimation(engine::GameObject& object, const std::string& id);

}  // namespace progress
