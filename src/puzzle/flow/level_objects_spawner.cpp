/*
 * Turns the current level's records into pooled objects and keeps references to them in two lists
 * that the other methods query and edit. The plain spawns place elements at full size or at scale
 * zero; the bounce spawns start from zero and grow them one by one, and the bounce hides shrink
 * them, disable them and empty the list. A current level and the pools of LevelPoolHandler must
 * exist before a spawn, or nothing is placed. An animal is tied to its record by the record's
 * address inside the level, and indexes and board names are worked out from that.
 */
#include "puzzle/flow/level_objects_spawner.h"

#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/scene/object_pools.h"
#include "engine/singleton.h"
#include "engine/tween/shortcuts.h"
#include "puzzle/animal/movable_controller.h"
#include "puzzle/board/obstacle_controller.h"
#include "puzzle/flow/game_audio_controller.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/flow/level_controller.h"
#include "puzzle/flow/level_pool_handler.h"
#include "puzzle/hud/move_counter.h"

namespace puzzle {

using engine::Vec3;
namespace tween = engine::tween;

namespace {

// A copy from the element kind's pool carrying T; null, with an error line and the copy handed
// back, when the kind has no pool or its copies lack T.
template <class T, class Kind>
T* spawnFromPool(engine::Engine& engine, const std::string& pool, const Kind* element,
                 const char* what) {
  engine::GameObject* object = pool.empty() ? nullptr : engine.pools().spawn(pool);
  T* found = object ? object->getComponent<T>() : nullptr;
  if (!found) {
    engine::logError(std::string("LevelObjectsSpawner: no ") + what + " for " +
                     (element ? element->name : std::string("(no kind)")));
    // The copy has already left its pool, and no list will hold it, so it is returned here.
    if (object) engine.pools().release(object);
  }
  return found;
}

}  // namespace

LevelObjectsSpawner::State& LevelObjectsSpawner::state() { return engine::currentSlot<State>(); }

// References in the list can be null, so its size may exceed this count: three entries with one
// null give 2.
int LevelObjectsSpawner::MovablesCount() {
  int n = 0;
  for (const auto& m : state().movables) n += m.get() != nullptr;
  return n;
}

bool LevelObjectsSpawner::IsMovablesEmpty() { return MovablesCount() == 0; }

// Counts positions in the list, not level records: once RemoveCar drops entry 0, the former entry
// 1 answers to index 0. A null reference within range also gives null.
MovableController* LevelObjectsSpawner::GetCar(int index) {
  if (index < 0 || index >= static_cast<int>(state().movables.size())) return nullptr;
  return state().movables[static_cast<size_t>(index)].get();
}

MovableController* LevelObjectsSpawner::FindByDataIndex(int dataIndex) {
  const Level* level = LevelController::CurrentLevel();
  if (!level || dataIndex < 0 || dataIndex >= static_cast<int>(level->movableObjects.size()))
    return nullptr;
  // Records are matched by address, not content, so two records with equal fields stay distinct.
  const MovableObjectData* data = &level->movableObjects[static_cast<size_t>(dataIndex)];
  for (const auto& m : state().movables)
    if (m && m->Data == data) return m.get();
  return nullptr;
}

int LevelObjectsSpawner::DataIndexOf(const MovableController& movable) {
  const Level* level = LevelController::CurrentLevel();
  if (!level || !movable.Data) return -1;
  const auto& records = level->movableObjects;
  // The range check comes before the subtraction because a pointer difference only has meaning
  // inside one array. An animal whose record lies outside the current level gets -1; one pointing
  // at records.data() + 3 gets 3.
  if (movable.Data < records.data() || movable.Data >= records.data() + records.size()) return -1;
  return static_cast<int>(movable.Data - records.data());
}

void LevelObjectsSpawner::SpawnObstacles(bool scaled) {
  // Drops only the references, and does so even when the checks below end the call. The objects
  // themselves go back through LevelPoolHandler::ReturnObstaclesToPool.
  state().obstacles.clear();
  engine::Engine* engine = engine::Engine::current();
  const Level* level = LevelController::CurrentLevel();
  if (!engine || !level) return;
  for (const ObstacleData& data : level->obstacles) {
    auto* obstacle = spawnFromPool<ObstacleController>(
        *engine, LevelPoolHandler::GetObstaclePool(data.element), data.element, "obstacle");
    if (!obstacle) continue;
    engine::GameObject* object = &obstacle->gameObject();
    // Init runs at full scale; the entrance scale, possibly zero, is set only afterwards.
    object->transform().localScale = Vec3(1.0f);
    obstacle->Init(data);
    object->transform().localScale = Vec3(scaled ? 1.0f : 0.0f);
    state().obstacles.emplace_back(obstacle);
  }
}

void LevelObjectsSpawner::SpawnCars(bool scaled) {
  state().movables.clear();
  MoveCounter::Reset();
  engine::Engine* engine = engine::Engine::current();
  const Level* level = LevelController::CurrentLevel();
  if (!engine || !level) return;
  LevelController* controller = LevelController::instance();
  engine::Transform* board = controller ? controller->animals : nullptr;
  if (board) {
    // The last spawn's animals (left, hidden or replaced) go back to their pools, so each name
    // on the board is this spawn's.
    const std::vector<engine::Transform*> stale = board->children();
    // Walks a copy of the child list, so a release that moves a child off the board cannot disturb
    // the loop.
    for (engine::Transform* child : stale) engine->pools().release(&child->gameObject());
  }
  for (const MovableObjectData& data : level->movableObjects) {
    auto* movable = spawnFromPool<MovableController>(
        *engine, LevelPoolHandler::GetMovablePool(data.element), data.element, "animal");
    if (!movable) continue;
    engine::GameObject* object = &movable->gameObject();
    if (board) object->transform().setParent(board, false);
    movable->Init(data);
    // Naming waits for Init because DataIndexOf reads the animal's Data. The record index is used,
    // not the list position, so a skipped record leaves a gap: without a pool for record 1 the
    // board holds Animal0 and Animal2.
    if (board) object->name = "Animal" + std::to_string(DataIndexOf(*movable));
    object->transform().localScale = Vec3(scaled ? 1.0f : 0.0f);
    state().movables.emplace_back(movable);
  }
  if (GameController* game = GameController::instance(); game && game->trafficController) {
    // Switched off and on, so it gathers the animals of this spawn.
    game->trafficController->setActive(false);
    game->trafficController->setActive(true);
  }
}

void LevelObjectsSpawner::RemoveCar(MovableController* movable) {
  // Null references are swept out along with the given animal, so a null argument does just the
  // sweep.
  std::erase_if(state().movables, [movable](const engine::Ref<MovableController>& m) {
    return !m || m.get() == movable;
  });
  if (movable) movable->Disable();
}

void LevelObjectsSpawner::DisableMovables() {
  for (auto& m : state().movables)
    if (m) m->Disable();
}

// A null argument locks all the animals, since no live entry equals null; ResetInteractables
// unlocks them.
void LevelObjectsSpawner::SetInteractables(MovableController* interactableCar) {
  for (auto& m : state().movables)
    if (m) m->SetInteractable(m.get() == interactableCar);
}

void LevelObjectsSpawner::ResetInteractables() {
  for (auto& m : state().movables)
    if (m) m->SetInteractable(true);
}

// Shorter steps keep large sets quick: 4 objects take 0.2 s of steps, 9 take 0.27 s and 30 take
// 0.48 s.
float LevelObjectsSpawner::StepDelay(int count) {
  if (count <= 4) return 0.05f;
  if (count <= 9) return 0.03f;
  return 0.016f;
}

namespace {

// Rises from 0.75 and stays below 1.25: four elements get 0.75, 0.875, 1.0 and 1.125. The count
// must not be zero; the callers ask only from inside a loop over the list.
float pitchFor(size_t index, size_t count) {
  return 0.75f + 0.5f * static_cast<float>(index) / static_cast<float>(count);
}

void bounceIn(engine::Transform& transform) {
  engine::Transform* t = &transform;
  engine::Ref<engine::GameObject> object = &transform.gameObject();
  // The raw transform pointer is used only while the reference shows that the object still exists.
  tween::scale(transform, Vec3(0.5f), 0.15f).onComplete([t, object] {
    if (object) tween::scale(*t, Vec3(1.0f), 0.35f).setEase(tween::Ease::OutBack);
  });
}

template <class T, class Done>
void bounceOut(T* item, Done done) {
  engine::Ref<T> held = item;
  engine::Transform* t = &item->transform();
  tween::scale(*t, Vec3(0.5f), 0.35f).setEase(tween::Ease::InBack).onComplete([held, t, done] {
    if (!held) return;
    tween::scale(*t, Vec3(0.0f), 0.15f).onComplete([held, t, done] {
      if (!held) return;
      held->gameObject().setActive(false);
      // Restored after the object is switched off, so the jump back to full size is not seen and
      // the copy does not stay at zero.
      t->localScale = Vec3(1.0f);
      done(held.get());
    });
  });
}

}  // namespace

namespace {

// The spawned elements pop in one after another, each step a little higher in pitch.
template <class T>
engine::Routine bounceInAll(std::vector<engine::Ref<T>> list) {
  // The list is passed by value and lives in the routine, so a RemoveCar between two steps cannot
  // shift the indexes.
  const float delay = LevelObjectsSpawner::StepDelay(static_cast<int>(list.size()));
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i]) bounceIn(list[i]->transform());
    GameAudioController::PlayBounceSpawn(pitchFor(i, list.size()));
    co_await engine::wait(delay);
  }
  // The last element still needs its two tweens, 0.15 + 0.35 = 0.5 s. Four elements take 0.2 s of
  // steps and then wait 0.7 s; an empty list waits 0.5 s.
  co_await engine::wait(delay * static_cast<float>(list.size()) + 0.5f);
}

// The elements pop out one after another and are switched off once shrunk.
template <class T>
engine::Routine bounceOutAll(std::vector<engine::Ref<T>> list) {
  const float delay = LevelObjectsSpawner::StepDelay(static_cast<int>(list.size()));
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i]) bounceOut(list[i].get(), [](T* element) { element->Disable(); });
    GameAudioController::PlayBounceHide(pitchFor(i, list.size()));
    co_await engine::wait(delay);
  }
  // Outlasts the last shrink, so the callers empty their lists only after the elements are
  // disabled.
  co_await engine::wait(delay * static_cast<float>(list.size()) + 0.5f);
}

}  // namespace

engine::Routine LevelObjectsSpawner::SpawnBounceCars() {
  SpawnCars(false);
  co_await bounceInAll(state().movables);
}

engine::Routine LevelObjectsSpawner::SpawnBounceObstacles() {
  SpawnObstacles(false);
  co_await bounceInAll(state().obstacles);
}

engine::Routine LevelObjectsSpawner::HideBounceCars() {
  co_await bounceOutAll(state().movables);
  state().movables.clear();
}

engine::Routine LevelObjectsSpawner::HideBounceObstacles() {
  co_await bounceOutAll(state().obstacles);
  state().obstacles.clear();
  // Comes after the wait, so the obstacles have shrunk before their copies are taken back.
  LevelPoolHandler::ReturnObstaclesToPool();
}

}  // namespace puzzle
