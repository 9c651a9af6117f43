/*
 * Describes the story components and data types to the engine's registry, pairing a string with
 * each listed member so that levels can set fields and call operations by name. registerStoryTypes
 * is the entry point: it registers the managers itself and passes the same registry on to the
 * trigger, cutscene and prop functions. The compiler checks the member pointers but not the
 * strings, so a misspelt or changed string builds without complaint and no longer matches the
 * levels that use it. A member that is not listed cannot be reached by name through these
 * registrations.
 */
#include "story/story_types.h"

#include "engine/animation/animator.h"
#include "engine/animation/ik/full_body_ik.h"
#include "engine/animation/ik/hand_poser.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/registry/type_builder.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/joystick.h"
#include "engine/ui/selectable.h"
#include "engine/ui/touch_button.h"
#include "engine/ui/touch_pad.h"
#include "engine/view/third_person_follow.h"
#include "engine/view/virtual_camera.h"
#include "story/action_button_assign.h"
#include "story/action_trigger.h"
#include "story/audio_manager.h"
#include "story/background_music.h"
#include "story/camera_manager.h"
#include "story/character_attributes.h"
#include "story/character_manager.h"
#include "story/delay_trigger_event.h"
#include "story/game_manager.h"
#include "story/ik_make_child.h"
#include "story/instance_manager.h"
#include "story/interaction_ik.h"
#include "story/items_manager.h"
#include "story/level1.h"
#include "story/level_countdown.h"
#include "story/level_manager.h"
#include "story/load_mowl_controller.h"
#include "story/mowl_fx.h"
#include "story/object_switches.h"
#include "story/objectives_counter.h"
#include "story/particles_fx_manager.h"
#include "story/player_controller.h"
#include "story/trigger_event.h"
#include "story/ui_manager.h"

namespace story {

// These two functions are declared here rather than in a header, so the declarations must match
// the definitions in name, namespace and parameter. A mismatch is not caught when this file
// compiles; it shows up as an unresolved symbol at link time.
void registerCutsceneTypes(engine::Registry& registry);
void registerPropTypes(engine::Registry& registry);

namespace {

// The building blocks of a mission: trigger volumes, timers, object switches, actions, the
// action button and counters.
void registerTriggerTypes(engine::Registry& registry) {
  using namespace Mowl;
  // Has two events but no operation, so by name a level can fill in what happens on entering and
  // leaving, yet cannot set the trigger off.
  registry.component<TriggerEvent>("TriggerEvent")
      .field("triggerTag", &TriggerEvent::triggerTag)
      .field("EnterEvent", &TriggerEvent::EnterEvent)
      .field("ExitEvent", &TriggerEvent::ExitEvent);

  // Unlike TriggerEvent above, this one is registered with an operation, TriggerDelayEvent, so it
  // can be called by name.
  registry.component<DelayTriggerEvent>("DelayTriggerEvent")
      .field("delay", &DelayTriggerEvent::delay)
      .field("DelayEvent", &DelayTriggerEvent::DelayEvent)
      .op("TriggerDelayEvent", &DelayTriggerEvent::TriggerDelayEvent);

  // OnTimeUp is an event a level fills in, while _StartCountdown and _StopCountdown are operations
  // it calls. The leading underscore belongs to the registered name and has to be written out.
  registry.component<LevelCountdown>("LevelCountdown")
      .field("seconds", &LevelCountdown::seconds)
      .field("panel", &LevelCountdown::panel)
      .field("label", &LevelCountdown::label)
      .field("OnTimeUp", &LevelCountdown::OnTimeUp)
      .op("_StartCountdown", &LevelCountdown::_StartCountdown)
      .op("_StopCountdown", &LevelCountdown::_StopCountdown);

  // The entries for delay, DelayEvent and TriggerDelayEvent are written out again here and are not
  // picked up from the DelayTriggerEvent registration above. A field or operation added to one of
  // the two types therefore has to be added to the other by hand if both should offer it.
  registry.component<DelayTriggerWithCondition>("DelayTriggerWithCondition")
      .field("delay", &DelayTriggerWithCondition::delay)
      .field("wasLevelSkipped", &DelayTriggerWithCondition::wasLevelSkipped)
      .field("DelayEvent", &DelayTriggerWithCondition::DelayEvent)
      .op("TriggerDelayEvent", &DelayTriggerWithCondition::TriggerDelayEvent)
      .op("LevelSkipped", &DelayTriggerWithCondition::LevelSkipped);

  // Enabling and disabling have separate object fields and separate times, so a level can use one
  // half and leave the other empty. There is no operation here: nothing can start the component by
  // name.
  registry.component<EnableObjectAfterDelay>("EnableObjectAfterDelay")
      .field("EnableObjects", &EnableObjectAfterDelay::EnableObjects)
      .field("EnableTime", &EnableObjectAfterDelay::EnableTime)
      .field("DisableObjects", &EnableObjectAfterDelay::DisableObjects)
      .field("DisableTime", &EnableObjectAfterDelay::DisableTime);

  registry.component<Disable_Obj>("Disable_Obj").field("wait", &Disable_Obj::wait);

  registry.component<Enable_Disable_Objects>("Enable_Disable_Objects")
      .field("ActivatedEvent", &Enable_Disable_Objects::ActivatedEvent)
      .field("DeactivatedEvent", &Enable_Disable_Objects::DeactivatedEvent);

  // Offers the two events of Enable_Disable_Objects under the same names, plus one for creation
  // and one for the first frame. The two types are registered independently, so data written for
  // one is not found under the other's type name.
  registry.component<CustomEventTriggers>("CustomEventTriggers")
      .field("CreatedEvent", &CustomEventTriggers::CreatedEvent)
      .field("FirstFrameEvent", &CustomEventTriggers::FirstFrameEvent)
      .field("ActivatedEvent", &CustomEventTriggers::ActivatedEvent)
      .field("DeactivatedEvent", &CustomEventTriggers::DeactivatedEvent);

  // SetAction has two overloads, one without a parameter and one taking a string. A bare
  // &ActionTrigger::SetAction would not say which is meant, so each cast picks one by its exact
  // signature. Both go in under the same name, which leaves the parameter list as the difference
  // between them; changing a signature means changing its cast as well.
  registry.component<ActionTrigger>("ActionTrigger")
      .field("playerAnim", &ActionTrigger::playerAnim)
      .field("actionLayer", &ActionTrigger::actionLayer)
      .field("animState", &ActionTrigger::animState)
      .op("SetAction", static_cast<void (ActionTrigger::*)()>(&ActionTrigger::SetAction))
      .op("SetAction",
          static_cast<void (ActionTrigger::*)(std::string)>(&ActionTrigger::SetAction));

  // The same pair of overloads for the AI version, cast to this class's own member pointer type.
  // The field names differ from those of ActionTrigger: animatorAI and action here, playerAnim and
  // animState there, so settings cannot simply be copied from one to the other.
  // GenerateRandomNPC::npcList holds pointers to this type.
  registry.component<ActionTriggerAI>("ActionTriggerAI")
      .field("animatorAI", &ActionTriggerAI::animatorAI)
      .field("actionLayer", &ActionTriggerAI::actionLayer)
      .field("action", &ActionTriggerAI::action)
      .op("SetAction", static_cast<void (ActionTriggerAI::*)()>(&ActionTriggerAI::SetAction))
      .op("SetAction",
          static_cast<void (ActionTriggerAI::*)(std::string)>(&ActionTriggerAI::SetAction));

  // OnButtonPress is registered as a field and ActionButton as an operation, although both names
  // read like something to call; actionButton with a small first letter is a third, separate
  // entry. The names differ in case alone, so copy them exactly.
  registry.component<ActionButtonAssign>("ActionButtonAssign")
      .field("actionButton", &ActionButtonAssign::actionButton)
      .field("OnButtonPress", &ActionButtonAssign::OnButtonPress)
      .op("_AssignEvents", &ActionButtonAssign::_AssignEvents)
      .op("_CancelEvents", &ActionButtonAssign::_CancelEvents)
      .op("ActionButton", &ActionButtonAssign::ActionButton);

  // Both the total and the completed count are registered, so a level can start with some
  // objectives already counted. Neither has bounds, so this registration does not stop a completed
  // count that is larger than the total.
  registry.component<ObjectivesCounter>("ObjectivesCounter")
      .field("totalObjectives", &ObjectivesCounter::totalObjectives)
      .field("objectivesCompleted", &ObjectivesCounter::objectivesCompleted)
      .field("OnObjectiveComplete", &ObjectivesCounter::OnObjectiveComplete)
      .field("OnAllObjectivesComplete", &ObjectivesCounter::OnAllObjectivesComplete)
      .op("UpdateObjectiveCounter", &ObjectivesCounter::UpdateObjectiveCounter);
}

}  // namespace

// Registers this folder's component and data types with the engine.
void registerStoryTypes(engine::Registry& registry) {
  using namespace Mowl;
  // OnInit is an event field here, whereas UI_Manager below registers an operation of the same
  // name. What the string refers to depends on the component it is looked up on.
  registry.component<Level1>("Level1")
      .field("position", &Level1::position)
      .field("reward", &Level1::reward)
      .field("OnInit", &Level1::OnInit)
      .field("OnLevelComplete", &Level1::OnLevelComplete)
      .field("OnLevelFail", &Level1::OnLevelFail);

  // Registered through data rather than component: it is a plain value made of a level and an
  // index, not something attached to an object.
  registry.data<LevelClass>("LevelClass")
      .field("level", &LevelClass::level)
      .field("index", &LevelClass::index);

  // Two operations go through small functions because the methods do not fit as they stand.
  // AlignPlayer takes a transform, while a level hands over an object, so the lambda converts.
  // DelayInRateUs returns a routine that must be passed to startRoutine; binding the method
  // directly would only hand that routine back to the caller without starting it.
  registry.component<LevelManager>("LevelManager")
      .field("levels", &LevelManager::levels)
      .op("Init", &LevelManager::Init)
      .op("LoadSelectedLevel", &LevelManager::LoadSelectedLevel)
      .opFn<engine::GameObject*>("AlignPlayer",
                                 [](LevelManager& levels, engine::GameObject* t) {
                                   // An empty argument makes the call do nothing. Without the
                                   // test, asking a null object for its transform would be
                                   // undefined behaviour.
                                   if (t) levels.AlignPlayer(t->transform());
                                 })
      .op("DeactivateAllLevels", &LevelManager::DeactivateAllLevels)
      .op("_LevelComplete", &LevelManager::_LevelComplete)
      .op("_LevelFail", &LevelManager::_LevelFail)
      .opFn("DelayInRateUs",
            [](LevelManager& levels) { levels.startRoutine(levels.DelayInRateUs()); });

  // The Mowl. prefix is part of the registered string and is not derived from the C++ namespace:
  // LevelManager above lives in the same namespace and has no prefix. Keep each name as it is
  // written. playerMesh is the object TimelineEvents switches off while a cutscene runs and on
  // again afterwards; if it is empty, that step is skipped.
  registry.component<GameManager>("Mowl.GameManager")
      .field("player", &GameManager::player)
      .field("playerMesh", &GameManager::playerMesh)
      .op("Timescale", &GameManager::Timescale)
      .op("SkipLevel", &GameManager::SkipLevel)
      .op("TeleportPlayer", &GameManager::TeleportPlayer)
      .op("LerpToTransform", &GameManager::LerpToTransform)
      .op("ShowInterstitial", &GameManager::ShowInterstitial)
      .op("ShowBanner", &GameManager::ShowBanner)
      .op("RewardedSkipLevel", &GameManager::RewardedSkipLevel)
      .op("Reward_2x", &GameManager::Reward_2x)
      .op("Reward_Video", &GameManager::Reward_Video)
      .op("HideBigBanner", &GameManager::HideBigBanner)
      .op("HideBanner", &GameManager::HideBanner)
      .op("RewardedNADialogue", &GameManager::RewardedNADialogue);

  // Many of these operations share their names with operations on other managers, such as GiveHint
  // with UI_Manager, ShowPFX with ParticlesFX_Manager and TeleportPlayer with GameManager. They
  // are separate entries bound to this class's own methods, so renaming one does not rename its
  // namesake. SetAction needs no cast here, unlike in the action triggers; adding a second
  // overload to this class would make the plain member pointer ambiguous.
  registry.component<InstanceManager>("Mowl.InstanceManager")
      .field("gameplayMusic", &InstanceManager::gameplayMusic)
      .op("GiveHint", &InstanceManager::GiveHint)
      .op("BonusLevelTrigger", &InstanceManager::BonusLevelTrigger)
      .op("ParkModeTrigger", &InstanceManager::ParkModeTrigger)
      .op("LerpToTransform", &InstanceManager::LerpToTransform)
      .op("ActivateCatItem", &InstanceManager::ActivateCatItem)
      .op("DeactivateCatItems", &InstanceManager::DeactivateCatItems)
      .op("ActivateGirlItem", &InstanceManager::ActivateGirlItem)
      .op("DeactivateGirlItems", &InstanceManager::DeactivateGirlItems)
      .op("GameplayMusicState", &InstanceManager::GameplayMusicState)
      .op("BoolToInt", &InstanceManager::BoolToInt)
      .op("SetAction", &InstanceManager::SetAction)
      .op("ChangeCharacter", &InstanceManager::ChangeCharacter)
      .op("SkipLevel", &InstanceManager::SkipLevel)
      .op("JoystickandRun", &InstanceManager::JoystickandRun)
      .op("ShowPFX", &InstanceManager::ShowPFX)
      .op("TeleportPlayer", &InstanceManager::TeleportPlayer);

  registry.component<ItemsManager>("ItemsManager")
      .field("catItems", &ItemsManager::catItems)
      .field("girlItems", &ItemsManager::girlItems)
      .op("ActivateCatItem", &ItemsManager::ActivateCatItem)
      .op("DeactivateCatItems", &ItemsManager::DeactivateCatItems)
      .op("ActivateGirlItem", &ItemsManager::ActivateGirlItem)
      .op("DeactivateGirlItems", &ItemsManager::DeactivateGirlItems);

  registry.component<CharacterAttributes>("CharacterAttributes")
      .field("key", &CharacterAttributes::key)
      .field("name", &CharacterAttributes::name)
      .field("skinNames", &CharacterAttributes::skinNames)
      .field("icon", &CharacterAttributes::icon)
      .field("animator", &CharacterAttributes::animator)
      .field("avatar", &CharacterAttributes::avatar)
      .field("camTargetOffset", &CharacterAttributes::camTargetOffset)
      .field("charCntrCenter", &CharacterAttributes::charCntrCenter)
      .field("charCntrRadius", &CharacterAttributes::charCntrRadius)
      .field("charCntrHeight", &CharacterAttributes::charCntrHeight)
      .field("runIcon", &CharacterAttributes::runIcon)
      .field("jumpIcon", &CharacterAttributes::jumpIcon);

  // CharacterAttributes is the name of a component type and also of a member of CharacterManager.
  // The qualified expression refers to the member, so this line registers a field and has nothing
  // to do with the type registered just above.
  registry.component<CharacterManager>("Mowl.CharacterManager")
      .field("playerParent", &CharacterManager::playerParent)
      .field("camTarget", &CharacterManager::camTarget)
      .field("CharacterAttributes", &CharacterManager::CharacterAttributes)
      .op("ChangeCharacter", &CharacterManager::ChangeCharacter);

  // There are no fields, so a level has nothing to configure here by name and can only call the
  // two operations.
  registry.component<AudioManager>("Mowl.AudioManager")
      .op("Init", &AudioManager::Init)
      .op("PlayClip", &AudioManager::PlayClip);

  registry.component<ParticlesFX_Manager>("ParticlesFX_Manager")
      .field("PFX", &ParticlesFX_Manager::PFX)
      .op("ShowPFX", &ParticlesFX_Manager::ShowPFX)
      .op("DisableAllPFX", &ParticlesFX_Manager::DisableAllPFX);

  // A bare registration makes the type known under its name without exposing any settings or
  // operations.
  registry.component<BackgroundMusic>("BackgroundMusic");

  // TimelineController::TimelineBindings reads this brain each time a cutscene is played and binds
  // it to the outputs called "Camera". If the field is empty, those outputs are bound to null.
  registry.component<CameraManager>("Mowl.CameraManager").field("brain", &CameraManager::brain);

  registry.component<IK_MakeChild>("Mowl.IK_MakeChild")
      .field("makeChild", &IK_MakeChild::makeChild)
      .field("makeChildOfBone", &IK_MakeChild::makeChildOfBone)
      .field("bone", &IK_MakeChild::bone)
      .op("_MakeChild", &IK_MakeChild::_MakeChild);

  // makeChild is also the name of a field on IK_MakeChild above; the two are registered separately
  // and have to be filled in separately.
  registry.component<InteractionIK>("Mowl.InteractionIK")
      .field("Manual", &InteractionIK::Manual)
      .field("isPlayer", &InteractionIK::isPlayer)
      .field("effectPosition", &InteractionIK::effectPosition)
      .field("effectRotation", &InteractionIK::effectRotation)
      .field("Body", &InteractionIK::Body)
      .field("rightHand", &InteractionIK::rightHand)
      .field("leftHand", &InteractionIK::leftHand)
      .field("rightHandPoser", &InteractionIK::rightHandPoser)
      .field("leftHandPoser", &InteractionIK::leftHandPoser)
      .field("rightHandPoseTransform", &InteractionIK::rightHandPoseTransform)
      .field("leftHandPoseTransform", &InteractionIK::leftHandPoseTransform)
      .field("makeChild", &InteractionIK::makeChild)
      .op("_SetIK", &InteractionIK::_SetIK)
      .op("Reset", &InteractionIK::Reset);

  // TimelineEvents relies on several members listed here. For a skippable cutscene it removes the
  // listeners of skipButton and adds its own, so a listener added in code earlier does not
  // survive. It shows and hides the button through SkipButtonState and reports a missing rewarded
  // video through RewardedAdNotAvailable. OnCatReward, OnPaused and OnResumed are event fields,
  // but OnInit is an operation despite its similar name.
  registry.component<UI_Manager>("Mowl.UI_Manager")
      .field("PlayerControls", &UI_Manager::PlayerControls)
      .field("moveJoystick", &UI_Manager::moveJoystick)
      .field("runButton", &UI_Manager::runButton)
      .field("jumpButton", &UI_Manager::jumpButton)
      .field("trackPad", &UI_Manager::trackPad)
      .field("lookJoystick", &UI_Manager::lookJoystick)
      .field("useLookJoystick", &UI_Manager::useLookJoystick)
      .field("skipButton", &UI_Manager::skipButton)
      .field("actionButton", &UI_Manager::actionButton)
      .field("bonusLevelHeader", &UI_Manager::bonusLevelHeader)
      .field("parkModeHeader", &UI_Manager::parkModeHeader)
      .field("cineFocusUI", &UI_Manager::cineFocusUI)
      .field("playerTitle", &UI_Manager::playerTitle)
      .field("playerIcon", &UI_Manager::playerIcon)
      .field("hintPanel", &UI_Manager::hintPanel)
      .field("hintText", &UI_Manager::hintText)
      .field("parkObjsPanel", &UI_Manager::parkObjsPanel)
      .field("item1", &UI_Manager::item1)
      .field("item2", &UI_Manager::item2)
      .field("item3", &UI_Manager::item3)
      .field("item1Text", &UI_Manager::item1Text)
      .field("item2Text", &UI_Manager::item2Text)
      .field("item3Text", &UI_Manager::item3Text)
      .field("loadingPanel", &UI_Manager::loadingPanel)
      .field("pausePanel", &UI_Manager::pausePanel)
      .field("homeConfirmPanel", &UI_Manager::homeConfirmPanel)
      .field("completePanel", &UI_Manager::completePanel)
      .field("completepanel_2xRewardBtn", &UI_Manager::completepanel_2xRewardBtn)
      .field("ProgressRewardText", &UI_Manager::ProgressRewardText)
      .field("RewardSlider", &UI_Manager::RewardSlider)
      .field("CatAnimPopUp", &UI_Manager::CatAnimPopUp)
      .field("coinsCompleteText", &UI_Manager::coinsCompleteText)
      .field("coinsFailText", &UI_Manager::coinsFailText)
      .field("failPanel", &UI_Manager::failPanel)
      .field("rewardNotAvailableDialogue", &UI_Manager::rewardNotAvailableDialogue)
      .field("rewardInterScript", &UI_Manager::rewardInterScript)
      .field("sceneAgainstModeNum", &UI_Manager::sceneAgainstModeNum)
      .field("OnCatReward", &UI_Manager::OnCatReward)
      .field("OnPaused", &UI_Manager::OnPaused)
      .field("OnResumed", &UI_Manager::OnResumed)
      .op("OnInit", &UI_Manager::OnInit)
      .op("_UseLookJoystick", &UI_Manager::_UseLookJoystick)
      .op("GameplayUIState", &UI_Manager::GameplayUIState)
      .op("JoystickandRun", &UI_Manager::JoystickandRun)
      .op("ActionButtonState", &UI_Manager::ActionButtonState)
      .op("CineFocusControlsState", &UI_Manager::CineFocusControlsState)
      .op("SkipButtonState", &UI_Manager::SkipButtonState)
      .op("GiveHint", &UI_Manager::GiveHint)
      .op("ShowLastHint", &UI_Manager::ShowLastHint)
      .op("TotalObjectives", &UI_Manager::TotalObjectives)
      .op("UpdateParkModeObjectives", &UI_Manager::UpdateParkModeObjectives)
      .op("UpdateParkObjectivesComplete", &UI_Manager::UpdateParkObjectivesComplete)
      .op("PauseGame", &UI_Manager::PauseGame)
      .op("ResumeGame", &UI_Manager::ResumeGame)
      .op("ShowHomeConfirm", &UI_Manager::ShowHomeConfirm)
      .op("HideHomeConfirm", &UI_Manager::HideHomeConfirm)
      .op("LevelComplete", &UI_Manager::LevelComplete)
      .op("LevelFail", &UI_Manager::LevelFail)
      .op("ShowProgress", &UI_Manager::ShowProgress)
      .op("CheckReward", &UI_Manager::CheckReward)
      .op("RewardShown", &UI_Manager::RewardShown)
      .op("AddCoinsReward", &UI_Manager::AddCoinsReward)
      .op("RefreshCoins", &UI_Manager::RefreshCoins)
      .op("RewardedAdNotAvailable", &UI_Manager::RewardedAdNotAvailable)
      .op("NoThanks_RewardedInter", &UI_Manager::NoThanks_RewardedInter)
      .op("_GrantReward", &UI_Manager::_GrantReward)
      .op("_NoThanks", &UI_Manager::_NoThanks)
      .op("_DenyReward", &UI_Manager::_DenyReward)
      .op("_RewardedInterAdInvoke", &UI_Manager::_RewardedInterAdInvoke)
      .op("NextLevel", &UI_Manager::NextLevel)
      .op("LoadRandomLevel", &UI_Manager::LoadRandomLevel)
      .op("RestartGame", &UI_Manager::RestartGame)
      .op("GoToHome", &UI_Manager::GoToHome);

  // The strings repeat the members' spelling letter for letter, Enviornment included. Changing a
  // string here without changing the levels that use it would cut them off from the field.
  registry.component<LoadMowlController>("LoadMowlController")
      .field("Enviornment", &LoadMowlController::Enviornment)
      .field("Testing", &LoadMowlController::Testing)
      .op("BGM", &LoadMowlController::BGM)
      .op("ShowInterstitial", &LoadMowlController::ShowInterstitial)
      .op("_LoadScene", &LoadMowlController::_LoadScene);

  // These calls bring in the remaining groups. Dropping the cutscene or prop call still compiles
  // and links, but the types of that group are then missing from the registry at run time.
  registerTriggerTypes(registry);
  registerCutsceneTypes(registry);
  registerPropTypes(registry);

  // The five control fields, from moveJoystick to jumpButton, have namesakes on UI_Manager. Each
  // component holds its own references, and this registration does not link them, so replacing a
  // control in a level means checking both. The speeds and the other numbers have no bounds here,
  // unlike LerpThisTransform's speed, which is registered with 0 and 1000.
  registry.component<PlayerController>("Mowl.PlayerController")
      .field("walkSpeed", &PlayerController::walkSpeed)
      .field("runSpeed", &PlayerController::runSpeed)
      .field("jumpHeight", &PlayerController::jumpHeight)
      .field("gravity", &PlayerController::gravity)
      .field("acceleration", &PlayerController::acceleration)
      .field("turnSpeed", &PlayerController::turnSpeed)
      .field("lookSpeed", &PlayerController::lookSpeed)
      .field("trackPadSensitivity", &PlayerController::trackPadSensitivity)
      .field("followCamera", &PlayerController::followCamera)
      .field("moveJoystick", &PlayerController::moveJoystick)
      .field("lookJoystick", &PlayerController::lookJoystick)
      .field("trackPad", &PlayerController::trackPad)
      .field("runButton", &PlayerController::runButton)
      .field("jumpButton", &PlayerController::jumpButton)
      .op("SnapCamera", &PlayerController::SnapCamera);

  // The registered name and the method differ: levels call LerpToTransform and reach LerpToObject.
  // Search for both names before changing either one.
  registry.component<MowlFx>("MowlFx")
      .field("speed", &MowlFx::speed)
      .op("LerpToTransform", &MowlFx::LerpToObject);
}

}  // namespace story
