#pragma once
// LevelPoolHandler: one object pool per element kind, "Obstacle_" + index for obstacles and
// "Movable_WxH" for animals, filled from the templates of the selected skins.
#include <map>
#include <string>

namespace engine {
class GameObject;
}

namespace puzzle {

struct MovableObject;
struct Obstacle;

class LevelPoolHandler {
 public:
  static constexpr int kInitialSize = 5;

  static void InitPools();
  static void InitObstaclePools();
  static void InitMovablePools();
  // The pool name of a kind; empty when the kind has no pool.
  static std::string GetObstaclePool(const Obstacle* element);
  static std::string GetMovablePool(const MovableObject* element);
  static void ReturnObstaclesToPool();
  static void ReturnMovablesToPool();
  static void ReturnEverythingToPool();
  static void DeleteObstaclePools();
  static void DeleteMovablesPools();

  static std::string MovablePoolName(const MovableObject& element);

 private:
  static void deletePools(std::map<const void*, std::string>& pools);
  static void returnPools(const std::map<const void*, std::string>& pools);
  // Pool names by element kind, kept by the running engine (whose pools they name).
  struct State {
    std::map<const void*, std::string> obstaclePools;
    std::map<const void*, std::string> movablePools;
  };
  static State& state();
};

}  // namespace puzzle
