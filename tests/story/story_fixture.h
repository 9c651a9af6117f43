#pragma once
// A small story scene: a player, the session objects and three levels (reward 25, start poses
// at x = 10, 20, 30), each marking its completion and failure on an object of its own.
#include <string>

namespace Mowl::testing {

inline std::string levelObject(int n) {
  const std::string name = "L" + std::to_string(n);
  const std::string x = std::to_string(10 * (n + 1));
  return R"({"name": ")" + name + R"(", "components": [{"type": "Level1", "position": "Levels/)" +
         name + R"(/Start", "reward": 25,
      "OnLevelComplete": [{"target": "Levels/)" +
         name + R"(/Completed", "call": "GameObject.SetActive", "arg": true}],
      "OnLevelFail": [{"target": "Levels/)" +
         name + R"(/Failed", "call": "GameObject.SetActive", "arg": true}]}],
    "children": [{"name": "Start", "position": [)" +
         x + R"(, 0, 2], "rotation": [0, 90, 0]},
                 {"name": "Completed", "active": false}, {"name": "Failed", "active": false}]})";
}

inline std::string storyScene(const std::string& sceneName = "Story") {
  return R"({"objects": [
  {"name": "Player", "position": [0, 0, 0], "components": [{"type": "Animator"}, {"type": "MowlFx"},
                                                                 {"type": "CharacterController"}]},
  {"name": "Session", "components": [{"type": "Mowl.GameManager", "player": "Player"},
                                     {"type": "Mowl.InstanceManager"}]},
  {"name": "HUD", "components": [{"type": "Mowl.UI_Manager", "loadingPanel": "HUD/Loading",
      "completePanel": "HUD/Complete", "failPanel": "HUD/Fail",
      "coinsCompleteText": "HUD/Complete/Coins", "ProgressRewardText": "HUD/Complete/Progress",
      "sceneAgainstModeNum": [")" +
         sceneName + R"(", ")" + sceneName + R"("]}],
   "children": [{"name": "Loading", "active": false},
                {"name": "Complete", "active": false, "children": [
                   {"name": "Coins", "components": [{"type": "Text"}]},
                   {"name": "Progress", "components": [{"type": "Text"}]}]},
                {"name": "Fail", "active": false}]},
  {"name": "Levels", "components": [{"type": "LevelManager", "levels": [
      {"level": "Levels/L0", "index": 0}, {"level": "Levels/L1", "index": 1},
      {"level": "Levels/L2", "index": 2}]}],
   "children": [)" +
         levelObject(0) + "," + levelObject(1) + "," + levelObject(2) + R"(]}
]})";
}

// An ObjectivesCounter under "Tallies" used as a tally: how many times an event reached it.
inline std::string tally(const std::string& name) {
  return R"({"name": ")" + name +
         R"(", "components": [{"type": "ObjectivesCounter", "totalObjectives": 1000}]})";
}
// The scene-event call that counts one on the tally `name`.
inline std::string count(const std::string& name) {
  return R"({"target": "Tallies/)" + name +
         R"(", "call": "ObjectivesCounter.UpdateObjectiveCounter"})";
}

inline std::string menuScene() { return R"({"objects": [{"name": "Menu"}]})"; }

}  // namespace Mowl::testing
