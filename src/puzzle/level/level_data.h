#pragma once
// The Animal Jam level data: element kinds with their footprints, placement records and levels,
// gathered in one database read from scenes/puzzle/*.json. The game reads it and never writes it.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/registry/value.h"

namespace engine {
class ObjectTemplate;
}

namespace puzzle {

// Bounds that keep every board small enough to model and search (the shipped levels are at most
// 8 x 10 cells with 24 animals); the solver keys a state by one byte per animal.
inline constexpr int kMaxBoardSide = 64;
inline constexpr int kMaxAnimals = 100;
inline constexpr int kMaxObstacles = kMaxBoardSide * kMaxBoardSide;
inline constexpr int kMaxKinds = 256;
inline constexpr int kMaxLevels = 10000;

// Whole-cell pairs: a board size (columns, rows), a cell (column, row) or a footprint.
struct Int2 {
  int x = 0;
  int y = 0;
  bool operator==(const Int2&) const = default;
};

// The footprint of an element: width w and length h in cells, measured at angle 0 with the
// length running along the board's depth. Texture and offsets only serve the level editor.
struct FieldElement {
  std::string texture;
  float horizontalOffset = 0;
  float verticalOffset = 0;
  Int2 size{1, 1};
};

// An animal kind. Its look is the template at `shopIndex` of the selected animal skin.
struct MovableObject {
  std::string name;
  int shopIndex = 0;
  FieldElement fieldElement;
  Int2 Size() const { return fieldElement.size; }
  // The template of the selected animal skin (null when the skin has none at shopIndex).
  const engine::ObjectTemplate* Template() const;
};

// An obstacle kind. `isMoving` marks gates whose template moves by script and opens the way
// from time to time; the solver treats their cells as passable after a wait.
struct Obstacle {
  std::string name;
  int shopIndex = 0;
  FieldElement fieldElement;
  bool isMoving = false;
  Int2 Size() const { return fieldElement.size; }
  const engine::ObjectTemplate* Template() const;
};

// Where an element stands: the cell of its anchor corner (column from the left, row from the
// far edge) and its heading about the vertical axis in degrees.
struct MovableObjectData {
  const MovableObject* element = nullptr;
  Int2 position;
  int angle = 0;
};

struct ObstacleData {
  const Obstacle* element = nullptr;
  Int2 position;
  int angle = 0;
};

struct Level {
  int index = 0;  // in LevelDatabase::levels
  Int2 size{1, 1};
  std::string note;  // what the level teaches or asks, for the people who make levels
  std::vector<ObstacleData> obstacles;
  std::vector<MovableObjectData> movableObjects;

  const std::vector<MovableObjectData>& MovableObjects() const { return movableObjects; }
  Int2 Size() const { return size; }
  int ObstaclesCount() const { return static_cast<int>(obstacles.size()); }
  const ObstacleData& GetObstacle(int index) const { return obstacles.at(index); }
};

// The database. As a catalog asset it names its data file ("source", relative to the scenes
// folder) and reads it on first use; a faulty file leaves it empty with its faults kept.
class LevelDatabase : public engine::Asset {
 public:
  LevelDatabase() = default;
  LevelDatabase(const LevelDatabase&) = delete;  // placements point into the kind lists
  LevelDatabase& operator=(const LevelDatabase&) = delete;

  std::string source;
  std::vector<Level> levels;
  // The first level number (1-based) where a player may get stuck and has to replay; 0 when the
  // file does not say, which allows it nowhere.
  int deadEndsFrom = 0;
  std::vector<Obstacle> obstacles;
  std::vector<MovableObject> movableObjects;
  // Editor pictures, kept only so the data round-trips.
  std::string placeholderTexture, greenTexture, redTexture, itemBackgroundTexture;

  int LevelsCount() const { return static_cast<int>(levels.size()); }
  int ObstaclesCount() const { return static_cast<int>(obstacles.size()); }
  int MovableObjectsCount() const { return static_cast<int>(movableObjects.size()); }
  // Null when the index is negative or not below the count.
  const Level* GetLevel(int index) const;
  const Obstacle* GetObstacle(int index) const;
  const MovableObject* GetMovableObject(int index) const;
  int IndexOf(const Obstacle* element) const;
  int IndexOf(const MovableObject* element) const;

  // Reads `source` below `scenesFolder` unless already read. False when the file has faults.
  bool ensureLoaded(const std::string& scenesFolder);
  bool loaded() const { return loaded_; }
  const std::vector<std::string>& faults() const { return faults_; }

  // Replaces the content with the document's; false with `faults` naming file, level and field.
  bool read(const nlohmann::json& document, const std::string& file);
  bool readFile(const std::string& path);

 private:
  bool loaded_ = false;
  std::vector<std::string> faults_;
};

// The angles an element may have.
bool isValidAngle(int angle);

}  // namespace puzzle
