#pragma once
// A state machine of animation states per layer, driven by named parameters, as scene data:
//   "CatMotion": { "type": "AnimatorController",
//     "parameters": [ {"name": "walk", "kind": "Bool"}, {"name": "Jump", "kind": "Trigger"} ],
//     "layers": [ { "name": "Base", "defaultState": "Idle",
//       "states": [ {"name": "Idle", "clip": "CatIdle"}, {"name": "Walk", "clip": "CatWalk",
//       "speed": 1.5} ], "transitions": [ {"from": "Idle", "to": "Walk", "conditions": [
//       {"parameter": "walk", "mode": "If"} ]},
//                        {"from": "Any", "to": "Jump", "conditions": [ {"parameter": "Jump",
//                        "mode": "If"} ]},
//                        {"from": "Jump", "to": "Idle", "exitTime": 1.0} ] } ] }
#include <string>
#include <vector>

#include "engine/registry/value.h"

namespace engine {

class AnimationClip;

enum class ParameterKind { Float, Int, Bool, Trigger };
// If / IfNot test bools and triggers; Greater / Less / Equals / NotEqual compare numbers.
enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorParameter {
  std::string name;
  ParameterKind kind = ParameterKind::Float;
  float defaultValue = 0;
};

struct AnimatorCondition {
  std::string parameter;
  ConditionMode mode = ConditionMode::If;
  float threshold = 0;
};

struct AnimatorState {
  std::string name;
  AnimationClip* clip = nullptr;  // none: a state that only waits
  float speed = 1.0f;
  float length = 1.0f;  // used when there is no clip
};

struct AnimatorTransition {
  std::string from;  // a state name, or "Any"
  std::string to;
  std::vector<AnimatorCondition> conditions;
  float exitTime = -1;  // >= 0: also needs this much of the state played (normalized)
};

struct AnimatorLayer {
  std::string name = "Base";
  std::string defaultState;
  float defaultWeight = 1.0f;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
};

class AnimatorController : public Asset {
 public:
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers;
};

// A character's skeleton: `rig` is the path from the animated object to the top of the bone
// tree, whose objects carry the standard humanoid bone names (animation/ik/human_bones.h).
class Avatar : public Asset {
 public:
  std::string rig;  // empty: the bones are below the animated object itself
};

}  // namespace engine
