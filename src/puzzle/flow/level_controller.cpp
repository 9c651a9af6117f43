/*
 * Puts levels on the board and takes them off, tying together the environment, the object pools,
 * the spawner, the input switch and the camera. Init must come first, as it makes the environment
 * and the pools the rest works on. A level then starts at once (InitLevel), stays empty behind the
 * title until LoadObstaclesAndCars fills it (InitLevelWithLogo), or comes in with a transition.
 * MovableFinished takes animals off until none is left, which ends the level through FinishLevel.
 * The state lives in a slot of the engine, while routines and timers run on the registered
 * instance.
 */
#include "puzzle/flow/level_controller.h"

#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/singleton.h"
#include "puzzle/animal/movable_controller.h"
#include "puzzle/board/camera_controller.h"
#include "puzzle/board/environment_controller.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/flow/level_objects_spawner.h"
#include "puzzle/flow/level_pool_handler.h"
#include "puzzle/hud/ui_controller.h"
#include "puzzle/input/tutorial_controller.h"
#include "puzzle/input/ui_touch_handler.h"
#include "puzzle/template/skin_store.h"

namespace puzzle {

namespace {
EnvironmentController* makeEnvironment() {
  engine::Engine* engine = engine::Engine::current();
  auto* skin = GameController::EnvironmentSkinProduct();
  const engine::ObjectTemplate* environmentTemplate = skin ? skin->EnvironmentTemplate() : nullptr;
  if (!engine || !environmentTemplate) {
    engine::logError("LevelController: the board skin " +
                     (skin ? skin->name : std::string("(none)")) + " has no environment template");
    return nullptr;
  }
  engine::GameObject* object = engine->instantiate(*environmentTemplate);
  auto* environment = object ? object->getComponent<EnvironmentController>() : nullptr;
  // An object without the component is of no use to the caller and would stay in the scene, so it
  // is destroyed.
  if (object && !environment) {
    engine::logError("LevelController: the environment template " + skin->environment +
                     " has no EnvironmentController");
    engine->destroy(object);
  }
  return environment;
}
}  // namespace

LevelController* LevelController::instance() { return engine::Singleton<LevelController>::get(); }
LevelController::State& LevelController::state() { return engine::currentSlot<State>(); }
EnvironmentController* LevelController::Environment() { return state().environment.get(); }

void LevelController::onCreated() {
  engine::Singleton<LevelController>::set(*this);
  // A new scene: the lists of the last one only hold references to objects that are gone.
  engine().slot<LevelObjectsSpawner::State>() = {};
  State& s = engine().slot<State>();
  s.currentLevel = nullptr;
  s.isReplaying = false;
  s.replayRoutine = {};
  s.bumps = 0;
}

void LevelController::onDestroyed() {
  // A newer controller may have registered before this one is destroyed; its level and replay flag
  // must then be left alone.
  if (engine::Singleton<LevelController>::slot(engine()).get() != this) return;
  engine::Singleton<LevelController>::clear(*this);
  State& s = engine().slot<State>();
  s.currentLevel = nullptr;
  s.isReplaying = false;
}

void LevelController::Init() {
  state().environment = makeEnvironment();
  LevelPoolHandler::InitPools();
}

void LevelController::InitLevel(const Level* level) {
  state().currentLevel = level;
  state().bumps = 0;
  if (Environment()) Environment()->Init(level, false);
  LevelPoolHandler::ReturnEverythingToPool();
  LevelObjectsSpawner::SpawnObstacles(true);
  LevelObjectsSpawner::SpawnCars(true);
  TutorialController::Init(level);
}

void LevelController::InitLevelWithLogo(const Level* level) {
  state().currentLevel = level;
  state().bumps = 0;
  if (Environment()) Environment()->Init(level, true);
  LevelPoolHandler::ReturnEverythingToPool();
}

// Callers switch the input off first; it comes back after a fixed 1 s, not when the spawn routines
// end. The tutorial gets the level that is current when the timer fires.
void LevelController::EnableInputAfterSpawn() {
  if (LevelController* self = instance())
    self->invoke(1.0, [] {
      UITouchHandler::state().Enabled = true;
      TutorialController::Init(state().currentLevel);
    });
}

void LevelController::InitLevelWithTransition(const Level* level) {
  UITouchHandler::state().Enabled = false;
  state().currentLevel = level;
  state().bumps = 0;
  if (EnvironmentController* environment = Environment()) {
    if (environment->winPanel()) environment->winPanel()->HideWinCanvas();
    // This environment fits itself to every board, so it is laid out for the new size.
    if (level) environment->Layout(level->size);
    environment->NewLevelTransition(level);
  }
  if (LevelController* self = instance()) {
    self->startRoutine(LevelObjectsSpawner::SpawnBounceCars());
    self->startRoutine(LevelObjectsSpawner::SpawnBounceObstacles());
  }
  UIController::SetSkipButtonVisibility(true);
  CameraController::ChangeAngleToGamePosition(level);
  EnableInputAfterSpawn();
}

void LevelController::LoadObstaclesAndCars() {
  UITouchHandler::state().Enabled = false;
  if (Environment()) Environment()->FirstTap();
  if (LevelController* self = instance()) {
    self->startRoutine(LevelObjectsSpawner::SpawnBounceCars());
    self->startRoutine(LevelObjectsSpawner::SpawnBounceObstacles());
  }
  EnableInputAfterSpawn();
}

void LevelController::DestroyLevel() {
  LevelPoolHandler::ReturnEverythingToPool();
  LevelObjectsSpawner::DisableMovables();
}

// The awaits run one after the other, so the old animals are hidden before new ones appear; the
// obstacles stay as they are. isReplaying covers both steps.
engine::Routine LevelController::Replay() {
  state().isReplaying = true;
  state().bumps = 0;  // the board starts over
  co_await LevelObjectsSpawner::HideBounceCars();
  co_await LevelObjectsSpawner::SpawnBounceCars();
  state().isReplaying = false;
}

void LevelController::ReplayLevel() {
  LevelController* self = instance();
  if (!self) return;
  if (state().isReplaying && self->isRoutineRunning(state().replayRoutine)) {
    // A stopped routine doesn't reach its last line, so the flag is cleared by hand.
    self->stopRoutine(state().replayRoutine);
    state().isReplaying = false;
  }
  state().replayRoutine = self->startRoutine(self->Replay());
}

// The animal must be removed before the test, or the last one would keep the board from counting
// as empty.
void LevelController::MovableFinished(MovableController* movable) {
  LevelObjectsSpawner::RemoveCar(movable);
  if (LevelObjectsSpawner::IsMovablesEmpty()) {
    GameController::FinishLevel();
    FinishLevel();
  }
}

void LevelController::FinishLevel() {
  UITouchHandler::state().Enabled = false;
  if (LevelController* self = instance())
    self->startRoutine(LevelObjectsSpawner::HideBounceObstacles());
  EnvironmentController* environment = Environment();
  if (environment) environment->BlendToClear();
  // Without a level the animal count is 0, which WinCoins still turns into 14 or 15; 9 animals
  // give 18.
  const Level* level = state().currentLevel;
  const int animals = level ? static_cast<int>(level->movableObjects.size()) : 0;
  const int coins = GameController::WinCoins(animals, GameController::CurrentLevelId());
  if (environment) environment->ShowWinPanel(level, coins);
  UIController::SetReplayButtonVisibility(false);
  UIController::SetSkipButtonVisibility(false);
  CameraController::ChangeAngleToMenuPosition(level);
}

void LevelController::ResetEnvironment() {
  EnvironmentController* old = Environment();
  EnvironmentController* fresh = makeEnvironment();
  if (!fresh) return;
  // On the title or after a win the new environment is set up from the old one; during play it is
  // set up from the level. The old one may be needed here, so it is destroyed afterwards.
  if (old && (GameController::state().WinStage || GameController::state().StartStage))
    fresh->Init(*old);
  else
    fresh->Init(state().currentLevel, false);
  if (old) old->engine().destroy(&old->gameObject());
  state().environment = fresh;
}

engine::Vec3 LevelController::GetFinishPosition(engine::Transform* roadTransform) {
  EnvironmentController* environment = Environment();
  return environment ? environment->GetFinishPosition(roadTransform) : engine::Vec3(0.0f);
}

// Looks for another finishing animal on the same road that is too near to `current`. Those already
// waiting are passed over, so a waiting animal doesn't count as traffic.
bool LevelController::IsOtherFinishingMovableClose(const MovableController* current) {
  if (!current || !Environment()) return false;
  const engine::Vec3 end = GetFinishPosition(Environment()->rightRoad);
  const int currentLength = current->FootprintLength();
  for (const auto& ref : LevelObjectsSpawner::state().movables) {
    const MovableController* other = ref.get();
    if (!other || other == current) continue;
    if (!other->IsFinishing || other->IsWaitingForOtherCarToPass) continue;
    if (other->Road() != current->Road()) continue;
    const int otherLength = other->FootprintLength();
    const float currentToEnd = glm::distance(current->Position(), end);
    const float otherToEnd = glm::distance(other->Position(), end);
    // Skips an animal that is ahead by more than its own length: with the other 6 long and 40 from
    // the end, `current` at 47 ignores it and at 45 goes on to the distance test.
    if (currentToEnd > otherToEnd + static_cast<float>(otherLength)) continue;
    const float apart = glm::distance(other->Position(), current->Position());
    // Half the two lengths, in whole numbers, plus 10: lengths 6 and 5 give 5 + 10, so closer than
    // 15 counts.
    if (apart < static_cast<float>((otherLength + currentLength) / 2 + 10)) return true;
  }
  return false;
}

}  // namespace puzzle
