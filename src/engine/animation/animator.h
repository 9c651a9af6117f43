#pragma once
// Plays an AnimatorController on its object: parameters in, current state per layer out.
// Evaluated after the frame's callbacks, so a parameter set in onFrame takes effect that frame.
#include <map>
#include <string>
#include <vector>

#include "engine/animation/animator_controller.h"
#include "engine/object/component.h"

namespace engine {

class Registry;

class Animator : public Component {
 public:
  AnimatorController* controller = nullptr;
  Avatar* avatar = nullptr;
  float speed = 1.0f;

  void SetFloat(const std::string& name, float value);
  void SetInteger(const std::string& name, int value);
  void SetBool(const std::string& name, bool value);
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  float GetFloat(const std::string& name) const;
  int GetInteger(const std::string& name) const;
  bool GetBool(const std::string& name) const;
  bool HasParameter(const std::string& name) const;

  // Jumps straight to a state of a layer (the first layer that has it when layer < 0).
  void Play(const std::string& state, int layer = -1);
  // Enters a state of a layer and blends into it from the state playing there, over
  // `normalizedDuration` of the new state's length (0.2: a fifth of it).
  void CrossFade(const std::string& state, float normalizedDuration, int layer = -1);
  // True while a layer is still blending out of its previous state.
  bool isInTransition(int layer = 0) const;
  void SetLayerWeight(int layer, float weight);
  float GetLayerWeight(int layer) const;
  int GetLayerIndex(const std::string& name) const;

  // What tests and game code read.
  std::string currentState(int layer = 0) const;
  float normalizedTime(int layer = 0) const;
  bool isInState(const std::string& state, int layer = 0) const {
    return currentState(layer) == state;
  }
  // Every state entered, in order, as "layer:state".
  const std::vector<std::string>& history() const { return history_; }

  // Swaps the controller (a character change) and starts its default states.
  void setController(AnimatorController* next);

  void onCreated() override;
  void onLateFrame() override;

 private:
  struct LayerState {
    int state = -1;
    float time = 0;  // seconds in the current state
    float weight = 1;
    int fadingFrom = -1;  // the state blended out of, while a cross-fade runs
    float fromTime = 0;
    float fadeLength = 0;  // seconds
    float faded = 0;
  };
  void reset();
  // The layer and state index of `state` (the first layer that has it when layer < 0).
  bool findState(const std::string& state, int layer, int& foundLayer, int& foundState) const;
  void enter(int layer, int state);
  bool conditionsHold(const AnimatorTransition& transition) const;
  void consumeTriggers(const AnimatorTransition& transition);
  void apply();
  void applyState(const AnimatorState& state, float time, float weight);
  float stateLength(const AnimatorState& state) const;

  AnimatorController* started_ = nullptr;
  std::map<std::string, float> values_;
  std::vector<LayerState> layers_;
  std::vector<std::string> history_;
};

void registerAnimationTypes(Registry& registry);

}  // namespace engine
