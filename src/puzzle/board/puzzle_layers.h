#pragma once
// Physics layers and tags of the Animal Jam board.
namespace engine {
class Engine;
}

namespace puzzle {

inline constexpr int kAnimalLayer = 8;
inline constexpr int kObstacleLayer = 9;
inline constexpr int kWorldButtonLayer = 10;
inline constexpr int kFloorLayer = 11;
inline constexpr int kCoinLayer = 12;
inline constexpr int kPropLayer = 13;
inline constexpr int kRoadLayer = 14;
inline constexpr int kGatherLayer = 15;

inline constexpr const char* kFloorTag = "Floor";
inline constexpr const char* kGatherTag = "CoinsGatherPoint";
inline constexpr const char* kBarrierTag = "BarrierTrigger";
inline constexpr const char* kWorldButtonTag = "WorldSpaceButton";

// Animals meet animals, obstacles, walls, buttons and roads but not the floor or coins; coins
// meet only the floor and the gather point.
void configurePuzzleLayers(engine::Engine& engine);

}  // namespace puzzle
