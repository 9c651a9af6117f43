/*
 * Describes the components and plain data types of this folder to the engine's registry, pairing a
 * text name with each type and with chosen fields and methods. A component, data or enumeration
 * call starts an entry, and the chained field, op and opFn calls add to it until the semicolon.
 * Data types carry fields alone, while components may also carry ops. The function keeps nothing
 * itself; its results go into the registry passed in. The names are separate strings, so renaming
 * a C++ member leaves its registered name as it was until the string is changed too.
 */
#include "progress/progress_types.h"

#include "engine/graphics/material.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/registry/type_builder.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "progress/accessory_category.h"
#include "progress/accessory_selection_manager.h"
#include "progress/cat_skin_manager.h"
#include "progress/character_selection.h"
#include "progress/check_lock.h"
#include "progress/confirm_selection.h"
#include "progress/daily_bonus.h"
#include "progress/level_selection.h"
#include "progress/loading_progress.h"
#include "progress/main_menu_manager.h"
#include "progress/mode_selection.h"
#include "progress/reward_manager.h"
#include "progress/set_firebase_defaults.h"
#include "progress/settings_panel.h"
#include "progress/shirt_handler.h"
#include "progress/splash.h"
#include "progress/time_management.h"
#include "progress/toast.h"
#include "progress/yarn_chase.h"

namespace progress {

// Registers this folder's component and data types with the engine.
void registerProgressTypes(engine::Registry& registry) {
  // Splash and SetFirebaseDefaults register a name alone, so none of their members can be set or
  // called through these entries.
  registry.component<Splash>("Splash");
  registry.component<SetFirebaseDefaults>("SetFirebaseDefaults");

  // Ties each text name to its enumerator, so the numbers behind BonusType can change without
  // touching the names. An enumerator added to the enum needs a pair here to have a name, as
  // BonusType::Coins has "Coins".
  registry.enumeration<BonusType>("BonusType", {{"Coins", BonusType::Coins},
                                                {"WeaponUnlock", BonusType::WeaponUnlock},
                                                {"Level", BonusType::Level},
                                                {"Car", BonusType::Car},
                                                {"Bike", BonusType::Bike}});
  // Bonus is data, not a component, so it has fields and no ops. It follows BonusType, the
  // enumeration that its bonusType field is named after.
  registry.data<Bonus>("Bonus")
      .field("bonusType", &Bonus::bonusType)
      .field("integer", &Bonus::integer)
      .field("bonusButton", &Bonus::bonusButton);
  // Three close names meet here: DailyBonus is the component, dailyBonuses one of its fields, and
  // Bonus the data type registered just above. currentBonus is a field like the others, so it too
  // is exposed by name.
  registry.component<DailyBonus>("DailyBonus")
      .field("dailyBonusUIObject", &DailyBonus::dailyBonusUIObject)
      .field("cpCardManager", &DailyBonus::cpCardManager)
      .field("RewardAnim", &DailyBonus::RewardAnim)
      .field("dailyBonuses", &DailyBonus::dailyBonuses)
      .field("currentBonus", &DailyBonus::currentBonus)
      .op("SetupBonus", &DailyBonus::SetupBonus)
      .op("ArrangeCurrentBonus", &DailyBonus::ArrangeCurrentBonus)
      .op("GiveBonus", &DailyBonus::GiveBonus)
      .op("GiveCoins", &DailyBonus::GiveCoins)
      .op("ResetDailyBonus", &DailyBonus::ResetDailyBonus)
      .op("ClosePanel", &DailyBonus::ClosePanel);
  // Has an op and no fields, so it can be called by name but offers nothing to set.
  registry.component<TimeManagement>("TimeManagement")
      .op("GetTheTimeDifference", &TimeManagement::GetTheTimeDifference);

  // Setting and SettingPanel are fields, while Settings is an op. The compiler checks the member
  // pointer but does not compare it with the string, so a mix-up between the three can still
  // compile. The leading underscore of _GrantReward and the three ops like it is part of the
  // registered name.
  registry.component<MainMenuManager>("MainMenuManager")
      .field("coinText", &MainMenuManager::coinText)
      .field("rewardInterScript", &MainMenuManager::rewardInterScript)
      .field("SettingPanel", &MainMenuManager::SettingPanel)
      .field("Setting", &MainMenuManager::Setting)
      .field("linkNotice", &MainMenuManager::linkNotice)
      .op("LoadSelection", &MainMenuManager::LoadSelection)
      .op("LoadMiniGame", &MainMenuManager::LoadMiniGame)
      .op("Settings", &MainMenuManager::Settings)
      .op("Cross_SettingPanel", &MainMenuManager::Cross_SettingPanel)
      .op("ShowInterstitial", &MainMenuManager::ShowInterstitial)
      .op("ShowBanner", &MainMenuManager::ShowBanner)
      .op("_GrantReward", &MainMenuManager::_GrantReward)
      .op("_NoThanks", &MainMenuManager::_NoThanks)
      .op("_DenyReward", &MainMenuManager::_DenyReward)
      .op("_RewardedInterAdInvoke", &MainMenuManager::_RewardedInterAdInvoke)
      .op("RateUs", &MainMenuManager::RateUs)
      .op("MoreApps", &MainMenuManager::MoreApps)
      .op("PrivacyPolicy", &MainMenuManager::PrivacyPolicy)
      .op("NativeAdwithLink", &MainMenuManager::NativeAdwithLink);

  // LoadScene, BackButton and ShowInterstitial are op names of other components in this function
  // too. Each is bound to a member of its own class, so the same name leads to different code
  // depending on the component.
  registry.component<CharacterSelection>("CharacterSelection")
      .field("catModel", &CharacterSelection::catModel)
      .field("catMesh", &CharacterSelection::catMesh)
      .field("furMeshes", &CharacterSelection::furMeshes)
      .field("names", &CharacterSelection::names)
      .field("description", &CharacterSelection::description)
      .field("skins", &CharacterSelection::skins)
      .field("coinText", &CharacterSelection::coinText)
      .field("priceText", &CharacterSelection::priceText)
      .field("nameText", &CharacterSelection::nameText)
      .field("descriptionText", &CharacterSelection::descriptionText)
      .field("previousButton", &CharacterSelection::previousButton)
      .field("nextButton", &CharacterSelection::nextButton)
      .field("selectButton", &CharacterSelection::selectButton)
      .field("buyButton", &CharacterSelection::buyButton)
      .field("SelectedText", &CharacterSelection::SelectedText)
      .field("confettiParticles", &CharacterSelection::confettiParticles)
      .field("notEnoughCoins", &CharacterSelection::notEnoughCoins)
      .field("loading", &CharacterSelection::loading)
      .field("rewardedInterAdPanel", &CharacterSelection::rewardedInterAdPanel)
      .field("catDots", &CharacterSelection::catDots)
      .op("ChangeCat", &CharacterSelection::ChangeCat)
      .op("SelectCat", &CharacterSelection::SelectCat)
      .op("BuyCat", &CharacterSelection::BuyCat)
      .op("OnRewardedGranted", &CharacterSelection::OnRewardedGranted)
      .op("CatBoughtSuccessfully", &CharacterSelection::CatBoughtSuccessfully)
      .op("ChangePriceTag", &CharacterSelection::ChangePriceTag)
      .op("LoadScene", &CharacterSelection::LoadScene)
      .op("BackButton", &CharacterSelection::BackButton)
      .op("ShowInterstitial", &CharacterSelection::ShowInterstitial);

  // capScale passes the pair 0.1 and 10.0 along with its member; the two offsets are registered
  // without such a pair.
  registry.data<CatFit>("CatFit")
      .field("capOffset", &CatFit::capOffset)
      .field("capScale", &CatFit::capScale, 0.1f, 10.0f)
      .field("glassesOffset", &CatFit::glassesOffset);
  // SetCatSkin is reached in two ways: by its registered name, and directly from
  // RewardManager::CatRewardGiven once a new "SelectedSkin" is stored. A change to its signature
  // touches both. The jackets are five separate fields, Cat1JAckets to Cat5JAckets, so a sixth
  // would need its own member and its own line here.
  registry.component<CatSkinManager>("CatSkinManager")
      .field("catSkins", &CatSkinManager::catSkins)
      .field("catMesh", &CatSkinManager::catMesh)
      .field("furMeshes", &CatSkinManager::furMeshes)
      .field("bowMesh", &CatSkinManager::bowMesh)
      .field("wings_mesh", &CatSkinManager::wings_mesh)
      .field("shoes_meshes", &CatSkinManager::shoes_meshes)
      .field("ear_rings_meshes", &CatSkinManager::ear_rings_meshes)
      .field("glasses_meshes", &CatSkinManager::glasses_meshes)
      .field("caps_meshes", &CatSkinManager::caps_meshes)
      .field("bow_shoes_ear_wing", &CatSkinManager::bow_shoes_ear_wing)
      .field("Cat1JAckets", &CatSkinManager::Cat1JAckets)
      .field("Cat2JAckets", &CatSkinManager::Cat2JAckets)
      .field("Cat3JAckets", &CatSkinManager::Cat3JAckets)
      .field("Cat4JAckets", &CatSkinManager::Cat4JAckets)
      .field("Cat5JAckets", &CatSkinManager::Cat5JAckets)
      .field("catFits", &CatSkinManager::catFits)
      .op("SetCatSkin", &CatSkinManager::SetCatSkin)
      .op("Set_Accessories", &CatSkinManager::Set_Accessories)
      .op("Reset_Button", &CatSkinManager::Reset_Button);

  // Passes the same registry on, so whatever this call registers is in place before
  // AccessorySelectionManager and its _category field.
  registerCategory1(registry);
  // The spelling of defaut_MAt is the same in the string and in the member. Renaming the member
  // means updating the pointer here, while changing the string changes the name the registry knows
  // the field by.
  registry.component<AccessorySelectionManager>("AccessorySelectionManager")
      .field("_category", &AccessorySelectionManager::_category)
      .field("_mesh", &AccessorySelectionManager::_mesh)
      .field("_skinnedMesh", &AccessorySelectionManager::_skinnedMesh)
      .field("_mats", &AccessorySelectionManager::_mats)
      .field("defaut_MAt", &AccessorySelectionManager::defaut_MAt)
      .field("_okButton", &AccessorySelectionManager::_okButton)
      .field("_locks", &AccessorySelectionManager::_locks)
      .field("coinText", &AccessorySelectionManager::coinText)
      .field("notEnoughCoins", &AccessorySelectionManager::notEnoughCoins)
      .field("_wornMarks", &AccessorySelectionManager::_wornMarks)
      .field("_prices", &AccessorySelectionManager::_prices)
      .field("lockedNotice", &AccessorySelectionManager::lockedNotice)
      .op("Select_Mat", &AccessorySelectionManager::Select_Mat)
      .op("SetNoItem", &AccessorySelectionManager::SetNoItem)
      .op("Unlock_Item", &AccessorySelectionManager::Unlock_Item)
      .op("BuyOnCoins", &AccessorySelectionManager::BuyOnCoins)
      .op("WatchADBtn", &AccessorySelectionManager::WatchADBtn)
      .op("RewardGranted", &AccessorySelectionManager::RewardGranted)
      .op("Rotate", &AccessorySelectionManager::Rotate);
  // Exposes two fields and no ops, so it can be set up by name but not called by name.
  registry.component<Check_lock>("Check_lock")
      .field("Id_Num", &Check_lock::Id_Num)
      .field("_cat", &Check_lock::_cat);
  // Panels is the whole entry; a further field would be chained before the semicolon, as in the
  // longer entries.
  registry.component<Shirt_handler>("Shirt_handler").field("Panels", &Shirt_handler::Panels);

  // Reset_Button is also an op of CatSkinManager. The two are bound to separate classes, so the
  // component it is called on decides which one runs.
  registry.component<Confirm_Selection>("Confirm_Selection")
      .field("catModel", &Confirm_Selection::catModel)
      .field("loading", &Confirm_Selection::loading)
      .field("noAdAvailable", &Confirm_Selection::noAdAvailable)
      .op("LoadScene", &Confirm_Selection::LoadScene)
      .op("BackButton", &Confirm_Selection::BackButton)
      .op("Reset_Button", &Confirm_Selection::Reset_Button)
      .op("TurnModel", &Confirm_Selection::TurnModel);

  // ModeNum takes an int, so its op needs an argument. LoadLevelSelection returns an
  // engine::Routine, so opFn wraps it in a lambda that hands the routine to startRoutine instead
  // of dropping it. linkNotice points to a Toast, whose own entry comes further down, so the
  // entries are not sorted by which component points to which.
  registry.component<ModeSelection>("ModeSelection")
      .field("loading", &ModeSelection::loading)
      .field("linkNotice", &ModeSelection::linkNotice)
      .op("ModeNum", &ModeSelection::ModeNum)
      .opFn("LoadLevelSelection",
            [](ModeSelection& menu) { menu.startRoutine(menu.LoadLevelSelection()); })
      .op("LoadMiniGame", &ModeSelection::LoadMiniGame)
      .op("BackButton", &ModeSelection::BackButton)
      .op("NativeAdwithLink", &ModeSelection::NativeAdwithLink);

  // Modes is a data type here, while LevelSelection below has a field of the same name.
  // &Modes::locks names a member of the type, and &LevelSelection::Modes names the component's
  // field.
  registry.data<Modes>("Modes")
      .field("modeNum", &Modes::modeNum)
      .field("parent", &Modes::parent)
      .field("targetScene", &Modes::targetScene)
      .field("allLevels", &Modes::allLevels)
      .field("locks", &Modes::locks);

  // LoadScene is bound directly, but LoadSceneWithName is wrapped so that its result goes to
  // startRoutine, as in ModeSelection. A new op whose method returns a routine needs the same
  // wrapping.
  registry.component<LevelSelection>("LevelSelection")
      .field("Modes", &LevelSelection::Modes)
      .field("startBtn", &LevelSelection::startBtn)
      .field("loading", &LevelSelection::loading)
      .field("lockedNotice", &LevelSelection::lockedNotice)
      .op("SelectLevel", &LevelSelection::SelectLevel)
      .op("LockedLevel", &LevelSelection::LockedLevel)
      .op("LoadScene", &LevelSelection::LoadScene)
      .opFn("LoadSceneWithName",
            [](LevelSelection& menu) { menu.startRoutine(menu.LoadSceneWithName()); })
      .op("BackButton", &LevelSelection::BackButton)
      .op("Analytics", &LevelSelection::Analytics)
      .op("ShowInterstitial", &LevelSelection::ShowInterstitial);

  // Registered ahead of RewardManager, whose Cats vector holds these. CatIndex counts from 1 and
  // RewardManager looks the cat up at CatIndex - 1, so the entry with CatIndex 2 belongs second in
  // that list.
  registry.data<CatsData>("CatsData")
      .field("CatSprite", &CatsData::CatSprite)
      .field("CatColor", &CatsData::CatColor)
      .field("Price", &CatsData::Price)
      .field("CatIndex", &CatsData::CatIndex);
  // Counter, setData, onRewardnull and CatRewardGiven have no entry, as they are inner steps
  // behind the registered ops; GiveReward, for instance, just calls CatRewardGiven. OnRewardClosed
  // is an event, yet it is registered with field like the rest. CatSprite here is the Image on the
  // panel, not the Sprite of the same name in CatsData.
  registry.component<RewardManager>("RewardManager")
      .field("RewardPanel", &RewardManager::RewardPanel)
      .field("LowCoinsPanel", &RewardManager::LowCoinsPanel)
      .field("CatSprite", &RewardManager::CatSprite)
      .field("CatPrice", &RewardManager::CatPrice)
      .field("FreeButton", &RewardManager::FreeButton)
      .field("WatchVideoButton", &RewardManager::WatchVideoButton)
      .field("BuyWithCoins", &RewardManager::BuyWithCoins)
      .field("Cats", &RewardManager::Cats)
      .field("OnRewardClosed", &RewardManager::OnRewardClosed)
      .op("ShowReward", &RewardManager::ShowReward)
      .op("GiveReward", &RewardManager::GiveReward)
      .op("WatchVideoTogetCat", &RewardManager::WatchVideoTogetCat)
      .op("BuyCatWithCoins", &RewardManager::BuyCatWithCoins)
      .op("CloseLowcoinPanel", &RewardManager::CloseLowcoinPanel)
      .op("CloseRewardPanel", &RewardManager::CloseRewardPanel);

  // Show is given the text to display, as openLink does with kLinkFailedText, so its op carries an
  // argument.
  registry.component<Toast>("Toast")
      .field("label", &Toast::label)
      .field("seconds", &Toast::seconds)
      .op("Show", &Toast::Show)
      .op("Hide", &Toast::Hide);
  // Four fields and no ops, so the component is configured by name but not driven by name.
  registry.component<LoadingProgress>("LoadingProgress")
      .field("bar", &LoadingProgress::bar)
      .field("percent", &LoadingProgress::percent)
      .field("seconds", &LoadingProgress::seconds)
      .field("realTime", &LoadingProgress::realTime);

  // Resetting is spread over three ops: ResetProgress, CancelReset and ConfirmReset. The first is
  // a member of SettingsPanel and differs by one capital from the free function resetProgress,
  // which clears the store and is not registered here.
  registry.component<SettingsPanel>("SettingsPanel")
      .field("linkNotice", &SettingsPanel::linkNotice)
      .field("musicSlider", &SettingsPanel::musicSlider)
      .field("effectsSlider", &SettingsPanel::effectsSlider)
      .field("musicValue", &SettingsPanel::musicValue)
      .field("effectsValue", &SettingsPanel::effectsValue)
      .field("muteToggle", &SettingsPanel::muteToggle)
      .field("vibrationToggle", &SettingsPanel::vibrationToggle)
      .field("fullscreenToggle", &SettingsPanel::fullscreenToggle)
      .field("resetConfirm", &SettingsPanel::resetConfirm)
      .field("resetMessage", &SettingsPanel::resetMessage)
      .field("sceneAfterReset", &SettingsPanel::sceneAfterReset)
      .field("onChanged", &SettingsPanel::onChanged)
      .op("Open", &SettingsPanel::Open)
      .op("Close", &SettingsPanel::Close)
      .op("ResetProgress", &SettingsPanel::ResetProgress)
      .op("CancelReset", &SettingsPanel::CancelReset)
      .op("ConfirmReset", &SettingsPanel::ConfirmReset)
      .op("PrivacyPolicy", &SettingsPanel::PrivacyPolicy);

  // Closes the list. A component added to this folder needs an entry like this one before its
  // fields and ops have registered names.
  registry.component<YarnChase>("YarnChase")
      .field("yarn", &YarnChase::yarn)
      .field("scoreText", &YarnChase::scoreText)
      .field("playArea", &YarnChase::playArea)
      .op("CatchYarn", &YarnChase::CatchYarn)
      .op("GoHome", &YarnChase::GoHome);
}

}  // namespace progress
