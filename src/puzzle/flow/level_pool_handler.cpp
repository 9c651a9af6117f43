/*
 * Builds an object pool for each element kind in the level database that has a template in the
 * selected skin, and remembers the pool's name under the kind's address. The spawner asks for that
 * name and spawns from the engine's pools with it. Returning and deleting walk the same name maps,
 * so a pool can be reached here only while its entry exists. Deleting must therefore come before
 * InitPools, which empties the maps.
 */
#include "puzzle/flow/level_pool_handler.h"

#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/scene/object_pools.h"
#include "engine/singleton.h"
#include "puzzle/flow/game_controller.h"
#include "puzzle/level/level_data.h"
#include "puzzle/template/skin_store.h"

namespace puzzle {

// The templates of the selected skins.
const engine::ObjectTemplate* MovableObject::Template() const {
  // The skin is looked up on each call, so the template follows the current selection; without a
  // skin it is null.
  CarSkinProduct* skin = GameController::CharacterSkinProduct();
  return skin ? skin->MovableTemplate(shopIndex) : nullptr;
}

const engine::ObjectTemplate* Obstacle::Template() const {
  auto* skin = GameController::EnvironmentSkinProduct();
  return skin ? skin->ObstacleTemplate(shopIndex) : nullptr;
}

LevelPoolHandler::State& LevelPoolHandler::state() { return engine::currentSlot<State>(); }

// Built from the size alone, x first: a kind of size 2 by 3 gets "Movable_2x3".
std::string LevelPoolHandler::MovablePoolName(const MovableObject& element) {
  return "Movable_" + std::to_string(element.Size().x) + "x" + std::to_string(element.Size().y);
}

void LevelPoolHandler::InitPools() {
  state().obstaclePools.clear();
  state().movablePools.clear();
  InitObstaclePools();
  InitMovablePools();
}

void LevelPoolHandler::InitObstaclePools() {
  engine::Engine* engine = engine::Engine::current();
  LevelDatabase* database = GameController::Database();
  if (!engine || !database) return;
  for (int i = 0; i < database->ObstaclesCount(); ++i) {
    const Obstacle* element = database->GetObstacle(i);
    const engine::ObjectTemplate* objectTemplate = element->Template();
    if (!objectTemplate) {
      engine::logError("LevelPoolHandler: the board skin has no obstacle template at shopIndex " +
                       std::to_string(element->shopIndex) + " (" + element->name + ")");
      // A missing template costs only this kind: it gets no map entry, its pool name comes back
      // empty, and the spawner logs and skips its records.
      continue;
    }
    // The number is the database index, so skipped kinds leave gaps: without a template for 1, the
    // pools are Obstacle_0 and Obstacle_2.
    const std::string name = "Obstacle_" + std::to_string(i);
    engine->pools().create(name, *objectTemplate, kInitialSize);
    state().obstaclePools[element] = name;
  }
}

void LevelPoolHandler::InitMovablePools() {
  engine::Engine* engine = engine::Engine::current();
  LevelDatabase* database = GameController::Database();
  if (!engine || !database) return;
  for (int i = 0; i < database->MovableObjectsCount(); ++i) {
    const MovableObject* element = database->GetMovableObject(i);
    const engine::ObjectTemplate* objectTemplate = element->Template();
    if (!objectTemplate) {
      engine::logError("LevelPoolHandler: the animal skin has no template at shopIndex " +
                       std::to_string(element->shopIndex) + " (" + element->name + ")");
      continue;
    }
    const std::string name = MovablePoolName(*element);
    engine->pools().create(name, *objectTemplate, kInitialSize);
    state().movablePools[element] = name;
  }
}

std::string LevelPoolHandler::GetObstaclePool(const Obstacle* element) {
  // Uses find because operator[] would add an empty name for an unknown kind.
  auto it = state().obstaclePools.find(element);
  return it == state().obstaclePools.end() ? std::string() : it->second;
}

std::string LevelPoolHandler::GetMovablePool(const MovableObject* element) {
  auto it = state().movablePools.find(element);
  return it == state().movablePools.end() ? std::string() : it->second;
}

// Takes back the copies but keeps the pools and their names, so the next spawn can use them again.
void LevelPoolHandler::returnPools(const std::map<const void*, std::string>& pools) {
  engine::Engine* engine = engine::Engine::current();
  if (!engine) return;
  for (const auto& [element, name] : pools) engine->pools().releaseAll(name);
}

void LevelPoolHandler::ReturnObstaclesToPool() { returnPools(state().obstaclePools); }
void LevelPoolHandler::ReturnMovablesToPool() { returnPools(state().movablePools); }

void LevelPoolHandler::ReturnEverythingToPool() {
  ReturnObstaclesToPool();
  ReturnMovablesToPool();
}

void LevelPoolHandler::deletePools(std::map<const void*, std::string>& pools) {
  engine::Engine* engine = engine::Engine::current();
  if (engine)
    for (const auto& [element, name] : pools) {
      // Copies in play can hang outside the pool, as animals do on the board, so they are called
      // back before the holder is destroyed.
      engine->pools().releaseAll(name);
      // The pool goes with its holder; at once, so a pool of the same name can be made now.
      if (engine::GameObject* holder = engine->findByPath("Pool " + name))
        engine->destroyImmediate(holder);
    }
  // Emptied even without an engine; from here the kinds have no pool until the matching Init runs.
  pools.clear();
}

void LevelPoolHandler::DeleteObstaclePools() { deletePools(state().obstaclePools); }
void LevelPoolHandler::DeleteMovablesPools() { deletePools(state().movablePools); }

}  // namespace puzzle
