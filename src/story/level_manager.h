#pragma once
// The levels of a story scene: shows the stored selected level, places the player at its
// start, and completes or fails it.
#include <vector>

#include "engine/object/component.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Mowl {

class Level1;

struct LevelClass {
  Level1* level = nullptr;
  int index = 0;  // the level number this entry answers to
};

class LevelManager : public engine::Component {
 public:
  static LevelManager* Instance();

  std::vector<LevelClass> levels;  // entry k answers to level k
  engine::GameObject* player = nullptr;
  int selectedLevel = 0;

  void Init();  // on InitBehaviour: loads the stored level
  void LoadSelectedLevel(int lvl);
  void AlignPlayer(engine::Transform& t);
  void DeactivateAllLevels();
  void _LevelComplete();
  void _LevelFail();
  // Waits 7.3 s of game time, then offers the review prompt for the 1-based level number.
  engine::Routine DelayInRateUs();

  void onCreated() override;
  void onFirstFrame() override;

 private:
  bool hasLevel(int lvl) const;
  // The entry at position `selectedLevel`; null (with a debug line) when there is none.
  Level1* playedLevel(const char* doing) const;
  bool duplicate_ = false;
};

}  // namespace Mowl
