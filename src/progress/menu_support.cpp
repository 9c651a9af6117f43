/*
 * Wraps the calls that the menu components share: ad and analytics requests, external pages and
 * tween animations picked by id. Ad and event calls go through withTrovix, which hands the lambda
 * a Trovix to work on. A page goes from enumerator to address in linkAddress and from there to the
 * device in openLink. No state is kept here, so the calls need no particular order.
 */
#include "progress/menu_support.h"

#include "ads/trovix.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/object/game_object.h"
#include "engine/object/ref.h"
#include "engine/tween/tween_animation.h"
#include "platform/device.h"
#include "progress/toast.h"

namespace progress {

void showMenuBanner() {
  ads::withTrovix([](ads::Trovix& trovix) {
    trovix.ShowBanner("MainMenu", ads::AdmobAdSize::Banner(), ads::AdmobAdPosition::Top,
                      ads::MaxBannerPosition::TopCenter, true, false);
  });
}

void showMenuInterstitial() {
  ads::withTrovix([](ads::Trovix& trovix) { trovix.ShowInterestitial("MainMenu", nullptr); });
}

void logMenuEvent(const std::string& eventName) {
  ads::withTrovix([&](ads::Trovix& trovix) { trovix.logEvent(eventName); });
}

void setActive(engine::GameObject* object, bool active) {
  if (object) object->setActive(active);
}

std::string linkAddress(ExternalLink link) {
  // There is no default, so a compiler that checks enum switches can point out a new link without
  // a case; a value outside the enumerators reaches the empty return below.
  switch (link) {
    case ExternalLink::RateUs:
      return "https://play.google.com/store/apps/details?id=com.pawprint.cat";
    case ExternalLink::MoreApps:
      return "https://play.google.com/store/apps/dev?id=pawprint.games";
    case ExternalLink::PrivacyPolicy:
      return "https://pawprint.games/privacy-policy";
    case ExternalLink::MainMenuPromotion:
      return "https://play.google.com/store/apps/details?id=com.pawprint.puppyrun";
    case ExternalLink::ModeSelectionPromotion:
      return "https://play.google.com/store/apps/details?id=com.pawprint.birdnest";
  }
  return {};
}

void openLink(ExternalLink link, Toast* notice) {
  engine::Engine* engine = engine::Engine::current();
  if (!engine) return;
  // The callback may run on a later frame, so it holds a Ref and tests it before use; a null
  // notice stays silent.
  engine->system<platform::Device>().openURL(linkAddress(link),
                                             [shown = engine::Ref<Toast>(notice)] {
                                               if (shown) shown->Show(kLinkFailedText);
                                             });
}

namespace {
template <class F>
void forEachAnimation(engine::GameObject& object, const std::string& id, F&& action) {
  // Several animations may share an id and each gets the action; with no match nothing happens.
  for (auto* animation : object.getComponentsInChildren<engine::tween::TweenAnimation>(true))
    if (animation->id == id) action(*animation);
}
}  // namespace

void restartAnimation(engine::GameObject& object, const std::string& id) {
  forEachAnimation(object, id, [](engine::tween::TweenAnimation& a) { a.restart(); });
}

void pauseAnimation(engine::GameObject& object, const std::string& id) {
  forEachAnimation(object, id, [](engine::tween::TweenAnimation& a) { a.pause(); });
}

}  // namespace progress
