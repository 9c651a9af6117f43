/*
 * Binds the puzzle's C++ types to string names in the engine's registry, so that fields and
 * operations can be reached by name. One registry reference passes through the local register
 * functions and then the HUD's own, and each chain names a type, its member pointers and its
 * callable operations. The strings are independent of the C++ names: renaming a member leaves its
 * registered name as it was, and binding a name to the wrong member of a fitting type still
 * compiles. Apart from registration, the only work done here is turning a text command into a
 * swipe of one animal.
 */
#include "puzzle/puzzle_types.h"

#include <sstream>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/registry/type_builder.h"
#include "engine/scene/object_pools.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "puzzle/animal/movable_controller.h"
#include "puzzle/animal/traffic_controller.h"
#include "puzzle/board/camera_controller.h"
#include "puzzle/board/coins.h"
#include "puzzle/board/environment_controller.h"
#include "puzzle/board/obstacle_controller.h"
#include "puzzle/board/traffic_light.h"
#include "puzzle/flow/game_audio_controller.h"
#include "puzzle/flow/game_configurations.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/flow/level_controller.h"
#include "puzzle/flow/level_objects_spawner.h"
#include "puzzle/level/level_data.h"
#include "puzzle/settings/prefs_settings.h"
#include "puzzle/template/audio_controller.h"
#include "puzzle/template/skin_store.h"

namespace puzzle {

// The HUD, swipe input and tutorial (puzzle/hud/hud_types.cpp).
void registerPuzzleHudTypes(engine::Registry& registry);

namespace {

// A base-class member as a member of the derived type, so the registry can bind it.
template <class Derived, class Field, class Base>
Field Derived::*inherited(Field Base::*member) {
  // Needed because &CarSkinProduct::id still has the type "member of SkinProduct" when id is
  // declared in the base, and template deduction does not convert it. Callers give only Derived;
  // Field and Base come from the argument. For inherited<CarSkinProduct>(&SkinProduct::id) the
  // result points to the same id, typed as a member of CarSkinProduct. An unrelated Derived fails
  // to compile.
  return static_cast<Field Derived::*>(member);
}

void registerDataTypes(engine::Registry& registry) {
  // The database registers a single field, source, so no other member of it is bound by name here.
  registry.asset<LevelDatabase>("LevelDatabase").field("source", &LevelDatabase::source);

  using Key = PrefsSettings::Key;
  // The name and value pairs are written by hand. An enumerator added to PrefsSettings::Key has no
  // registered name until it gets a pair here, and the compiler does not point out the gap.
  registry.enumeration<Key>("PrefsSettings.Key",
                            {{"Vibration", Key::Vibration},
                             {"Volume", Key::Volume},
                             {"CurrentLevelID", Key::CurrentLevelID},
                             {"ActualLevelID", Key::ActualLevelID},
                             {"CarSkinID", Key::CarSkinID},
                             {"EnvironmentSkinID", Key::EnvironmentSkinID},
                             {"CoinsCountID", Key::CoinsCountID},
                             {"KeysCountID", Key::KeysCountID},
                             {"LastKeyPickedLevelID", Key::LastKeyPickedLevelID}});
  // An entry is a key and value pair, registered as plain data rather than as an asset of its own;
  // PrefsSettingsAsset below is the asset, with its entries field.
  registry.data<PrefsSettingsEntry>("PrefsSettingsEntry")
      .field("key", &PrefsSettingsEntry::key)
      .field("value", &PrefsSettingsEntry::value);
  registry.asset<PrefsSettingsAsset>("PrefsSettingsAsset")
      .field("entries", &PrefsSettingsAsset::entries);

  // Follows the same order as the settings above: the data type first, then the asset with the
  // field named after it.
  registry.data<CollisionData>("CollisionData")
      .field("easeFunction", &CollisionData::easeFunction)
      .field("duration", &CollisionData::duration)
      .field("offset", &CollisionData::offset);
  registry.asset<GameConfigurations>("GameConfigurations")
      .field("collisionData", &GameConfigurations::collisionData);
}

void registerTemplateTypes(engine::Registry& registry) {
  // Registered ahead of the two skin types below, which name it as their base.
  registry.asset<SkinProduct>("SkinProduct")
      .field("id", &SkinProduct::id)
      .field("price", &SkinProduct::price)
      .field("title", &SkinProduct::title);
  // The base's three fields are listed again besides the base link, each passed through inherited
  // so that its pointer type matches CarSkinProduct. When a field is added to SkinProduct's own
  // list, look at this list and the one for EnvironmentSkinProduct too, since each is written out
  // separately.
  registry.asset<CarSkinProduct>("CarSkinProduct")
      .base<SkinProduct>()
      .field("id", inherited<CarSkinProduct>(&SkinProduct::id))
      .field("price", inherited<CarSkinProduct>(&SkinProduct::price))
      .field("title", inherited<CarSkinProduct>(&SkinProduct::title))
      .field("movables", &CarSkinProduct::movables);
  // Repeats the three base fields as CarSkinProduct does, but adds two fields of its own,
  // environment and obstacles, where the other adds only movables.
  registry.asset<EnvironmentSkinProduct>("EnvironmentSkinProduct")
      .base<SkinProduct>()
      .field("id", inherited<EnvironmentSkinProduct>(&SkinProduct::id))
      .field("price", inherited<EnvironmentSkinProduct>(&SkinProduct::price))
      .field("title", inherited<EnvironmentSkinProduct>(&SkinProduct::title))
      .field("environment", &EnvironmentSkinProduct::environment)
      .field("obstacles", &EnvironmentSkinProduct::obstacles);

  // The operations are given as member function pointers, so their argument types come from the
  // functions and are not spelled out. A second overload of Open, Close or Choose would make its
  // pointer ambiguous, and the line would then need a cast to pick one.
  registry.component<SkinStoreScreen>("SkinStoreScreen")
      .field("panel", &SkinStoreScreen::panel)
      .field("animalList", &SkinStoreScreen::animalList)
      .field("boardList", &SkinStoreScreen::boardList)
      .field("itemTemplate", &SkinStoreScreen::itemTemplate)
      .field("coinsText", &SkinStoreScreen::coinsText)
      .field("messageText", &SkinStoreScreen::messageText)
      .op("Open", &SkinStoreScreen::Open)
      .op("Close", &SkinStoreScreen::Close)
      .op("Choose", &SkinStoreScreen::Choose);

  // The data type for one named clip stands before AudioController, whose sounds field is
  // registered next.
  registry.data<NamedSound>("NamedSound")
      .field("name", &NamedSound::name)
      .field("clip", &NamedSound::clip);
  registry.component<AudioController>("AudioController")
      .field("sounds", &AudioController::sounds)
      .field("music", &AudioController::music)
      .field("musicVolume", &AudioController::musicVolume)
      .field("shortVibration", &AudioController::shortVibration)
      .field("levelFinishVibration", &AudioController::levelFinishVibration)
      .op("PlayMusic", &AudioController::PlayMusic);
}

// "INDEX DX DY": the animal of the level's record INDEX gets the swipe (DX, DY).
void swipeAnimal(GameController&, std::string words) {
  // Reading through a stream splits the text at any whitespace, so "3 0 -40" gives index 3, dx 0
  // and dy -40, and extra spaces between the numbers do no harm.
  std::istringstream in(words);
  int index = -1;
  float dx = 0, dy = 0;
  // The reads run left to right, and once one fails the later ones do nothing, so a single test
  // covers all three. An empty text fails at the index and "3 40" fails at dy; an index too large
  // for an int fails as well. Text after the third number is not looked at.
  if (!(in >> index >> dx >> dy)) {
    // The whole text is quoted in the message, so a wrong command can be recognised in the log.
    engine::logError("GameController.SwipeAnimal: expected \"INDEX DX DY\", got \"" + words + "\"");
    return;
  }
  // The number is matched against the level's record, so it is not a position in a list of the
  // animals still in play. The lookup can come back null, which has to be ruled out before the
  // pointer is used.
  MovableController* animal = LevelObjectsSpawner::FindByDataIndex(index);
  if (!animal) {
    // A well-formed command for an animal that is not found ends here with its own message, which
    // tells it apart from a command that could not be read.
    engine::logError("GameController.SwipeAnimal: no animal " + std::to_string(index) +
                     " on the board");
    return;
  }
  // Both numbers are handed on unscaled, dx first. Whether the animal then moves is not reported
  // from here.
  animal->TryMove({dx, dy});
}

void registerFlowTypes(engine::Registry& registry) {
  // Most operations here are static functions, which have no object and so cannot be bound as
  // member pointers. Each lambda takes the component the registry supplies, ignores it and
  // forwards the call. The type in opFn<bool>, opFn<int> or opFn<std::string> is that of the one
  // argument: CollectCoins gets an int n and passes it on unchanged. A new static operation needs
  // the same kind of wrapper; swipeAnimal already has the required form, so it is passed directly.
  registry.component<GameController>("GameController")
      .field("levelDatabase", &GameController::levelDatabase)
      .field("gameConfigurations", &GameController::gameConfigurations)
      .field("settings", &GameController::settings)
      .field("trafficController", &GameController::trafficController)
      .opFn("StartGame", [](GameController&) { GameController::StartGame(); })
      .opFn<bool>("NextLevel", [](GameController&, bool t) { GameController::NextLevel(t); })
      .opFn<bool>("CalculateNextLevel",
                  [](GameController&, bool t) { GameController::CalculateNextLevel(t); })
      .opFn("PreviousLevel", [](GameController&) { GameController::PreviousLevel(); })
      .opFn("FirstLevel", [](GameController&) { GameController::FirstLevel(); })
      .opFn("PrevLevelDev", [](GameController&) { GameController::PrevLevelDev(); })
      .opFn("FirstLevelDev", [](GameController&) { GameController::FirstLevelDev(); })
      .opFn("SkipLevel", [](GameController&) { GameController::SkipLevel(); })
      .opFn("ReplayLevel", [](GameController&) { GameController::ReplayLevel(); })
      .opFn("FinishLevel", [](GameController&) { GameController::FinishLevel(); })
      .opFn<int>("CollectCoins", [](GameController&, int n) { GameController::CollectCoins(n); })
      .opFn<int>("SpendCoins", [](GameController&, int n) { GameController::SpendCoins(n); })
      .opFn<std::string>("SwipeAnimal", swipeAnimal);
  registry.component<LevelController>("LevelController")
      .field("animals", &LevelController::animals);
  // Only an operation is registered for this component, no fields.
  registry.component<GameAudioController>("GameAudioController")
      .op("SettingsChanged", &GameAudioController::SettingsChanged);
}

void registerAnimalTypes(engine::Registry& registry) {
  // Registered names are spelled exactly like the members, including the capital in Particle, so
  // use that spelling when looking a field up by name. Particle and hitParticle are two separate
  // fields.
  registry.component<MovableController>("MovableController")
      .field("acceleration", &MovableController::acceleration)
      .field("maxSpeed", &MovableController::maxSpeed)
      .field("movableRenderer", &MovableController::movableRenderer)
      .field("collidablePart", &MovableController::collidablePart)
      .field("playerAnimator", &MovableController::playerAnimator)
      .field("Particle", &MovableController::Particle)
      .field("hitParticle", &MovableController::hitParticle)
      .field("happyParticles", &MovableController::happyParticles)
      .op("SetInteractable", &MovableController::SetInteractable)
      .op("Disable", &MovableController::Disable);
  registry.component<TrafficController>("TrafficController")
      .field("nearDistanceThreshold", &TrafficController::nearDistanceThreshold);
}

void registerBoardTypes(engine::Registry& registry) {
  // The growth and shrinkage settings come in pairs of duration, scale and easing. Swapping the
  // two members of a pair would still compile if their types agree, so check each string against
  // its pointer when editing.
  registry.component<EnvironmentStartPanel>("EnvironmentStartPanel")
      .field("startCanvas", &EnvironmentStartPanel::startCanvas)
      .field("startCanvasGroup", &EnvironmentStartPanel::startCanvasGroup)
      .field("startCanvasRect", &EnvironmentStartPanel::startCanvasRect)
      .field("titleImage", &EnvironmentStartPanel::titleImage)
      .field("tapToPlayText", &EnvironmentStartPanel::tapToPlayText)
      .field("tapToPlayPanel", &EnvironmentStartPanel::tapToPlayPanel)
      .field("growthDuration", &EnvironmentStartPanel::growthDuration)
      .field("shrinkageDuration", &EnvironmentStartPanel::shrinkageDuration)
      .field("growthScale", &EnvironmentStartPanel::growthScale)
      .field("shrinkageScale", &EnvironmentStartPanel::shrinkageScale)
      .field("growthEasing", &EnvironmentStartPanel::growthEasing)
      .field("shrinkageEasing", &EnvironmentStartPanel::shrinkageEasing)
      .op("ShowStartPanel", &EnvironmentStartPanel::ShowStartPanel);
  // The two operations are bound straight to member functions, unlike GameController's, because
  // they act on this panel object.
  registry.component<EnvironmentWinPanel>("EnvironmentWinPanel")
      .field("winCanvas", &EnvironmentWinPanel::winCanvas)
      .field("winCanvasGroup", &EnvironmentWinPanel::winCanvasGroup)
      .field("winCanvasRect", &EnvironmentWinPanel::winCanvasRect)
      .field("perfectText", &EnvironmentWinPanel::perfectText)
      .field("coinImage", &EnvironmentWinPanel::coinImage)
      .field("coinsText", &EnvironmentWinPanel::coinsText)
      .field("getX3Button", &EnvironmentWinPanel::getX3Button)
      .field("getX3ButtonText", &EnvironmentWinPanel::getX3ButtonText)
      .field("videoImage", &EnvironmentWinPanel::videoImage)
      .field("noThanksText", &EnvironmentWinPanel::noThanksText)
      .field("buttonCollider", &EnvironmentWinPanel::buttonCollider)
      .field("gatherDistance", &EnvironmentWinPanel::gatherDistance)
      .op("ShowButtons", &EnvironmentWinPanel::ShowButtons)
      .op("HideWinCanvas", &EnvironmentWinPanel::HideWinCanvas);
  using E = EnvironmentController;
  // The alias E only shortens the pointers; the registered type name stays EnvironmentController.
  // The left road's points are called leftOutRoadEndPoint and leftOutRoadStartPoint, while the
  // other three sides have no "Out", so a name built from the side alone would miss them.
  // CollectCoins is also an operation of GameController, but there it takes an int and here it is
  // this class's own member function.
  registry.component<EnvironmentController>("EnvironmentController")
      .field("topEnvironment", &E::topEnvironment)
      .field("rightEnvironment", &E::rightEnvironment)
      .field("bottomEnvironment", &E::bottomEnvironment)
      .field("leftEnvironment", &E::leftEnvironment)
      .field("leftBorder", &E::leftBorder)
      .field("topBorder", &E::topBorder)
      .field("rightBorder", &E::rightBorder)
      .field("bottomBorder", &E::bottomBorder)
      .field("topRoad", &E::topRoad)
      .field("rightRoad", &E::rightRoad)
      .field("bottomRoad", &E::bottomRoad)
      .field("leftRoad", &E::leftRoad)
      .field("topRoadEndPoint", &E::topRoadEndPoint)
      .field("rightRoadEndPoint", &E::rightRoadEndPoint)
      .field("bottomRoadEndPoint", &E::bottomRoadEndPoint)
      .field("leftOutRoadEndPoint", &E::leftOutRoadEndPoint)
      .field("topRoadStartPoint", &E::topRoadStartPoint)
      .field("rightRoadStartPoint", &E::rightRoadStartPoint)
      .field("bottomRoadStartPoint", &E::bottomRoadStartPoint)
      .field("leftOutRoadStartPoint", &E::leftOutRoadStartPoint)
      .field("bottomParking", &E::bottomParking)
      .field("middleParking", &E::middleParking)
      .field("topParking", &E::topParking)
      .field("topFreeParking", &E::topFreeParking)
      .field("bottomFreeParking", &E::bottomFreeParking)
      .field("MidPoint", &E::MidPoint)
      .field("MidPoint2", &E::MidPoint2)
      .field("MidPointLeft", &E::MidPointLeft)
      .field("MidPoint2Left", &E::MidPoint2Left)
      .field("MidPointBottom", &E::MidPointBottom)
      .field("barrier", &E::barrier)
      .field("floor", &E::floor)
      .field("props", &E::props)
      .field("parkingPatternMaterial", &E::parkingPatternMaterial)
      .field("blendDuration", &E::blendDuration)
      .field("coinsGatherTrigger", &E::coinsGatherTrigger)
      .op("FirstTap", &E::FirstTap)
      .op("BlendToClear", &E::BlendToClear)
      .op("CollectCoins", &E::CollectCoins)
      .op("OnRewardedGiven", &E::OnRewardedGiven)
      .op("GetX3Click", &E::GetX3Click);

  // Shares the names easeFunction and duration with CollisionData but is a separate type with its
  // own list, so a change to one does not reach the other.
  registry.data<MovementData>("MovementData")
      .field("easeFunction", &MovementData::easeFunction)
      .field("duration", &MovementData::duration)
      .field("position", &MovementData::position)
      .field("isInteractable", &MovementData::isInteractable);
  registry.component<ObstacleCollisionParticle>("ObstacleCollisionParticle")
      .field("particle", &ObstacleCollisionParticle::particle)
      .field("changeRotation", &ObstacleCollisionParticle::changeRotation)
      .field("initialRotation", &ObstacleCollisionParticle::initialRotation);
  // Its Disable is bound to this class's own function; MovableController registers an operation of
  // the same name, so the name alone does not identify the code that runs.
  registry.component<ObstacleController>("ObstacleController")
      .field("collidablePart", &ObstacleController::collidablePart)
      .field("collisionAnimation", &ObstacleController::collisionAnimation)
      .field("collisionParticle", &ObstacleController::collisionParticle)
      .field("isMoving", &ObstacleController::isMoving)
      .field("movablePart", &ObstacleController::movablePart)
      .field("blockingCollider", &ObstacleController::blockingCollider)
      .field("movementData", &ObstacleController::movementData)
      .op("Disable", &ObstacleController::Disable);

  // Each of the three positions has a coloured and a gray light, giving six fields that differ
  // only in a word. Keep the string and the member in step when copying a line.
  registry.component<TrafficLight>("TrafficLight")
      .field("topColoredLight", &TrafficLight::topColoredLight)
      .field("middleColoredLight", &TrafficLight::middleColoredLight)
      .field("bottomColoredLight", &TrafficLight::bottomColoredLight)
      .field("topGrayLight", &TrafficLight::topGrayLight)
      .field("middleGrayLight", &TrafficLight::middleGrayLight)
      .field("bottomGrayLight", &TrafficLight::bottomGrayLight)
      .field("animator", &TrafficLight::animator)
      .op("Tap", &TrafficLight::Tap);

  registry.component<Coin>("Coin").field("coinRigidbody", &Coin::coinRigidbody);
  // The pool size carries the bounds 0 and the pools' own kMaxSize. Using that constant rather
  // than a copied number keeps the upper bound in line when the pool limit changes.
  registry.component<CoinsRain>("CoinsRain")
      .field("coinTemplate", &CoinsRain::coinTemplate)
      .field("initialPoolSize", &CoinsRain::initialPoolSize, 0, engine::ObjectPools::kMaxSize)
      .op("RainCoins", &CoinsRain::RainCoins);
  // The numeric fields carry a lower and an upper bound after the member, for example 10 to 90 for
  // both pitches and 0 to 20 for both margins. boardArea has none. A default value set in the
  // class should lie within its bounds.
  registry.component<CameraController>("CameraController")
      .field("boardArea", &CameraController::boardArea)
      .field("gamePitch", &CameraController::gamePitch, 10.0f, 90.0f)
      .field("gameFieldOfView", &CameraController::gameFieldOfView, 10.0f, 120.0f)
      .field("gameMargin", &CameraController::gameMargin, 0.0f, 20.0f)
      .field("menuPitch", &CameraController::menuPitch, 10.0f, 90.0f)
      .field("menuMargin", &CameraController::menuMargin, 0.0f, 20.0f);
}

}  // namespace

// Registers this folder's component and data types with the engine.
void registerPuzzleTypes(engine::Registry& registry) {
  // Each group is registered only because it is called here, so a new register function needs its
  // own call as well.
  registerDataTypes(registry);
  registerTemplateTypes(registry);
  registerFlowTypes(registry);
  registerAnimalTypes(registry);
  registerBoardTypes(registry);
  // Defined in another source file, which is why its declaration stands outside the unnamed
  // namespace: inside it, the name would be local to this file and would not link to that
  // definition.
  registerPuzzleHudTypes(registry);
}

}  // namespace puzzle
