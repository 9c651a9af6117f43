// Registers the Animal Jam HUD, input and tutorial types.
#include "engine/registry/type_builder.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "platform/platform_settings.h"
#include "puzzle/hud/canvas_base.h"
#include "puzzle/hud/game_ui_controller.h"
#include "puzzle/hud/hint_controller.h"
#include "puzzle/hud/move_counter.h"
#include "puzzle/hud/particle_class.h"
#include "puzzle/hud/render_settings.h"
#include "puzzle/hud/rewarded_ad_offer.h"
#include "puzzle/hud/ui_controller.h"
#include "puzzle/hud/world_space_button.h"
#include "puzzle/input/tutorial_controller.h"
#include "puzzle/input/tutorial_data.h"
#include "puzzle/input/ui_touch_handler.h"
#include "puzzle/level/level_data.h"

namespace puzzle {

// Describes the HUD, input and tutorial types to the registry: each gets a name, its fields by
// member pointer and the operations that can be called by name. The names are string literals
// separate from the C++ identifiers, so renaming a member in code leaves the registered name as it
// was, and changing a literal breaks whatever refers to it. A new field or method stays unknown to
// the registry until it is added here.
void registerPuzzleHudTypes(engine::Registry& registry) {
  // The default "0" means no notch. UIController::SafeAreaTopOffset reads this key as a number, so
  // the value has to be a plain count of pixels.
  platform::PlatformSettings::declarations().emplace(
      UIController::kSafeAreaTopKey,
      std::make_pair("0",
                     "top inset of the screen (a notch), pixels; the HUD's top bar moves "
                     "below it"));
  // Declared with its two values, 0 and 1, as it is a switch and not a measure like the inset
  // above.
  platform::PlatformSettings::declareKey(
      GameUIController::kDesktopKey, "1",
      "the game runs on a desktop, where the pause panel offers to quit (on a phone the system "
      "closes apps)",
      {"0", "1"});

  // These are the same five values that applyRenderSettings saves from the light and overwrites. A
  // further setting has to be added in four places: the asset class, the saving, the write and
  // this list.
  registry.asset<RenderSettingsAsset>("RenderSettings")
      .field("lightColor", &RenderSettingsAsset::lightColor)
      .field("lightIntensity", &RenderSettingsAsset::lightIntensity)
      .field("ambientColor", &RenderSettingsAsset::ambientColor)
      .field("ambientIntensity", &RenderSettingsAsset::ambientIntensity)
      .field("shadows", &RenderSettingsAsset::shadows);

  // Registered as a type of its own because UIController below names it as its base.
  registry.component<CanvasBase>("CanvasBase")
      .field("canvas", &CanvasBase::canvas)
      .op("Show", &CanvasBase::Show)
      .op("Hide", &CanvasBase::Hide);

  // The base call ties in CanvasBase, so its canvas, Show and Hide are not listed again. SetLevel
  // and the two visibility setters are static, so they have no member pointer to give to op; each
  // is wrapped in a lambda that takes the instance, ignores it and passes on the argument.
  registry.component<UIController>("UIController")
      .base<CanvasBase>()
      .field("blackFadePanel", &UIController::blackFadePanel)
      .field("blackFadeCanvas", &UIController::blackFadeCanvas)
      .field("gameUI", &UIController::gameUI)
      .field("levelTime", &UIController::levelTime)
      .op("WinGame", &UIController::WinGame)
      .op("nextLevel", &UIController::nextLevel)
      .op("setCoins", &UIController::setCoins)
      .opFn<int>("SetLevel", [](UIController&, int level) { UIController::SetLevel(level); })
      .opFn<bool>("SetReplayButtonVisibility",
                  [](UIController&, bool shown) { UIController::SetReplayButtonVisibility(shown); })
      .opFn<bool>("SetSkipButtonVisibility",
                  [](UIController&, bool shown) { UIController::SetSkipButtonVisibility(shown); });

  // Only the label is registered. The count itself is private and starts from 0 in each new
  // component, so it cannot be preset from here.
  registry.component<MoveCounter>("MoveCounter").field("movesText", &MoveCounter::movesText);
  // ShowHint is an operation beside HintButton so that the offer's OnRewardGranted event can be
  // bound to it. It takes no coins itself: the price is charged in HintButton, and a watched video
  // pays for the other way in. A searchStates below 1 is accepted here and raised to 1 when the
  // search starts.
  registry.component<HintController>("HintController")
      .field("price", &HintController::price)
      .field("hintButton", &HintController::hintButton)
      .field("offer", &HintController::offer)
      .field("searchStates", &HintController::searchStates)
      .op("HintButton", &HintController::HintButton)
      .op("ShowHint", &HintController::ShowHint);

  // RewardedvideoComplete takes no argument and works on rewardNumber, so a caller by name has to
  // run setParticleNew first; ChooseTrail does both. AdsImage is indexed by trail number, so the
  // order of its entries matters, and a trail without a badge needs an empty entry to keep the
  // later ones in place.
  registry.component<ParticleClass>("ParticleClass")
      .field("rewardNumber", &ParticleClass::rewardNumber)
      .field("AdsImage", &ParticleClass::AdsImage)
      .op("setParticleNew", &ParticleClass::setParticleNew)
      .op("RewardedvideoComplete", &ParticleClass::RewardedvideoComplete)
      .op("ChooseTrail", &ParticleClass::ChooseTrail);
  // The literals repeat the members' own spelling, as in LoadingPanl, homebtpressed,
  // RateusBtuttonPressed and InilizationOfAds. Anything bound by name has to use exactly these
  // forms, so correcting one means changing every reference to it as well. Some of what
  // UIController uses is left out: isskipped, SlideReplayButton and SlideSkipButton are reached
  // from C++ alone and have no name here.
  registry.component<GameUIController>("GameUIController")
      .field("safeAreaPanel", &GameUIController::safeAreaPanel)
      .field("OnLinkFailed", &GameUIController::OnLinkFailed)
      .field("replayButton", &GameUIController::replayButton)
      .field("skipButton", &GameUIController::skipButton)
      .field("levelText", &GameUIController::levelText)
      .field("coinsText", &GameUIController::coinsText)
      .field("devPanel", &GameUIController::devPanel)
      .field("MainMenuPanel", &GameUIController::MainMenuPanel)
      .field("LoadingPanl", &GameUIController::LoadingPanl)
      .field("LevelCompletePanel", &GameUIController::LevelCompletePanel)
      .field("rewardButton", &GameUIController::rewardButton)
      .field("pausePanel", &GameUIController::pausePanel)
      .field("quitButton", &GameUIController::quitButton)
      .field("quitConfirmPanel", &GameUIController::quitConfirmPanel)
      .field("loadingTime", &GameUIController::loadingTime)
      .field("Particles", &GameUIController::Particles)
      .field("renderpipeline", &GameUIController::renderpipeline)
      .op("NextLevelButton", &GameUIController::NextLevelButton)
      .op("RewardBtnPressed", &GameUIController::RewardBtnPressed)
      .op("ReplayButton", &GameUIController::ReplayButton)
      .op("pausebtnPressed", &GameUIController::pausebtnPressed)
      .op("ResumeBtnPressed", &GameUIController::ResumeBtnPressed)
      .op("homebtpressed", &GameUIController::homebtpressed)
      .op("ShopButton", &GameUIController::ShopButton)
      .op("RateusBtuttonPressed", &GameUIController::RateusBtuttonPressed)
      .op("QuitGame", &GameUIController::QuitGame)
      .op("AskQuit", &GameUIController::AskQuit)
      .op("CancelQuit", &GameUIController::CancelQuit)
      .op("SkipButton", &GameUIController::SkipButton)
      .op("OnRewardedCompleteFromAdsSkip", &GameUIController::OnRewardedCompleteFromAdsSkip)
      .op("MainMenuPlayBtnPressed", &GameUIController::MainMenuPlayBtnPressed)
      .op("FirstLevelButton", &GameUIController::FirstLevelButton)
      .op("PreviousLevel", &GameUIController::PreviousLevel)
      .op("HideButton", &GameUIController::HideButton)
      .op("InilizationOfAds", &GameUIController::InilizationOfAds)
      .op("onRewardCompleted", &GameUIController::onRewardCompleted)
      .op("SkipNow", &GameUIController::SkipNow)
      .op("nextBtn", &GameUIController::nextBtn)
      .op("SetCoinsAmount", &GameUIController::SetCoinsAmount)
      .op("SetLevelText", &GameUIController::SetLevelText)
      .op("ShowBanner", &GameUIController::ShowBanner)
      .op("HideBanner", &GameUIController::HideBanner)
      .op("ShowIntersitial", &GameUIController::ShowIntersitial)
      .op("offallpanel", &GameUIController::offallpanel);

  registry.component<WorldSpaceButton>("WorldSpaceButton")
      .field("button", &WorldSpaceButton::button)
      .field("distance", &WorldSpaceButton::distance)
      .field("parkedPosition", &WorldSpaceButton::parkedPosition)
      .op("Submit", &WorldSpaceButton::Submit);

  // The event is a field, so each button that carries an offer can have its own reaction to the
  // reward while the type stays the same. GrantReward raises that event directly, without a video.
  registry.component<RewardedAdOffer>("RewardedAdOffer")
      .field("OnRewardGranted", &RewardedAdOffer::OnRewardGranted)
      .field("notAvailable", &RewardedAdOffer::notAvailable)
      .op("Offer", &RewardedAdOffer::Offer)
      .op("GrantReward", &RewardedAdOffer::GrantReward);

  // The vertical pair is Top and Down, so a text value of "Up" or "Bottom" matches none of the
  // four names.
  registry.enumeration<SwipeDirection>("SwipeDirection", {{"Left", SwipeDirection::Left},
                                                          {"Top", SwipeDirection::Top},
                                                          {"Right", SwipeDirection::Right},
                                                          {"Down", SwipeDirection::Down}});
  registry.asset<TutorialDatabase>("TutorialDatabase")
      .field("source", &TutorialDatabase::source)
      .field("levelDatabase", &TutorialDatabase::levelDatabase);

  // NextStep and SetInteractables are static and therefore wrapped, as in UIController. The
  // controller's ShowHint is not listed: it needs an animal and a direction, which HintController
  // passes from code.
  registry.component<TutorialController>("TutorialController")
      .field("database", &TutorialController::database)
      .field("tutorialCanvas", &TutorialController::tutorialCanvas)
      .field("tutorialCanvasRect", &TutorialController::tutorialCanvasRect)
      .field("pointerImage", &TutorialController::pointerImage)
      .opFn("NextStep", [](TutorialController&) { TutorialController::NextStep(); })
      .opFn("SetInteractables",
            [](TutorialController&) { TutorialController::SetInteractables(); });

  // Registered by name alone, with no fields to set and no operations to call.
  registry.component<UITouchHandler>("UITouchHandler");
}

}  // namespace puzzle
