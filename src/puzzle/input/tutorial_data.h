#pragma once
// The scripted tutorials of the Animal Jam mode: per level, the animals to swipe in order and
// the direction of each swipe. Read from a data file named by the catalog asset
// ("source", inside the scenes folder); levels are named by their index in the level database.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/registry/value.h"

namespace puzzle {

class LevelDatabase;
struct Level;

// Screen directions of a swipe. Left means the finger moved left.
enum class SwipeDirection { Left = 0, Top = 1, Right = 2, Down = 3 };

const char* swipeDirectionName(SwipeDirection direction);

// The direction of a swipe vector: press point minus current point in pixels with y growing
// upwards (see swipeDelta in ui_touch_handler.h). Mostly sideways gives Left (delta.x > 0) or
// Right, otherwise Down (delta.y > 0) or Top.
SwipeDirection swipeDirectionOf(engine::Vec2 delta);

// The board's way a swipe sends an animal (a swipe right sends one lying across to +x, a swipe
// up sends one lying along to +z), and back.
enum class BoardDirection;
BoardDirection boardDirectionOf(SwipeDirection direction);
SwipeDirection swipeDirectionOf(BoardDirection direction);

class TutorialInfo {
 public:
  struct TutorialStep {
    int carId = 0;  // index of the animal in the level's spawn order
    SwipeDirection direction = SwipeDirection::Left;
  };

  const Level* level = nullptr;
  int levelIndex = 0;  // in the level database
  std::vector<TutorialStep> steps;

  int StepsCount() const { return static_cast<int>(steps.size()); }
  // The index must be in range.
  const TutorialStep& GetStep(int index) const { return steps.at(static_cast<size_t>(index)); }
};

class TutorialDatabase : public engine::Asset {
 public:
  std::string source;                      // relative to the scenes folder
  LevelDatabase* levelDatabase = nullptr;  // the levels the tutorials name by index
  std::vector<TutorialInfo> tutorials;

  // The first tutorial of `level`, or null.
  const TutorialInfo* GetTutorial(const Level* level) const;

  // Reads `source` (and the level database) below `scenesFolder` unless already read. False
  // when either file has faults; the tutorials are then empty.
  bool ensureLoaded(const std::string& scenesFolder);
  bool loaded() const { return loaded_; }
  const std::vector<std::string>& faults() const { return faults_; }

  // Replaces the content with the document's, checked against `levels`: every level index,
  // animal index and direction must exist, and a direction must lie along its animal's axis.
  bool read(const nlohmann::json& document, const std::string& file, const LevelDatabase& levels);
  bool readFile(const std::string& path, const LevelDatabase& levels);

 private:
  bool loaded_ = false;
  std::vector<std::string> faults_;
};

}  // namespace puzzle
