/*
 * Runs one state machine per controller layer and writes the resulting pose into the transforms of
 * the object and its children. Callers set parameters or ask for a state; each late frame then
 * advances the clocks, lets each layer take at most one transition, and applies the clips in layer
 * order. The controller holds the definitions, while values_ and layers_ hold this animator's live
 * state. Both are built by reset for the controller kept in started_, so a changed controller must
 * go through reset before layers_ is indexed.
 */
#include "engine/animation/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/animation_clip.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/registry/type_builder.h"

namespace engine {

// Interpolates linearly and holds the end keys outside their range. With x = 0 at time 0 and x =
// 90 at time 2, time 0.5 gives f = 0.25 and x = 22.5. No keys gives a zero vector.
Vec3 AnimationCurve::sample(float time) const {
  if (keys.empty()) return Vec3(0.0f);
  if (time <= keys.front().x) return Vec3(keys.front().y, keys.front().z, keys.front().w);
  // Stops at the first key not yet passed, which relies on ascending times. Two keys at the same
  // time make a jump: that exact time gives the first, and any later time blends onward from the
  // second.
  for (size_t i = 1; i < keys.size(); ++i) {
    if (time <= keys[i].x) {
      const Vec4& a = keys[i - 1];
      const Vec4& b = keys[i];
      const float span = b.x - a.x;
      const float f = span > 0 ? (time - a.x) / span : 1.0f;
      return glm::mix(Vec3(a.y, a.z, a.w), Vec3(b.y, b.z, b.w), f);
    }
  }
  return Vec3(keys.back().y, keys.back().z, keys.back().w);
}

namespace {
// Returns null for a missing controller as well as an unknown name, so callers need no separate
// check.
const AnimatorParameter* findParameter(const AnimatorController* controller,
                                       const std::string& name) {
  if (!controller) return nullptr;
  for (const auto& p : controller->parameters)
    if (p.name == name) return &p;
  return nullptr;
}
}  // namespace

void Animator::onCreated() { reset(); }

// Resets at once, even for the same controller, so parameters set after this call keep their
// values. A controller assigned straight to the field is noticed at the next Play, CrossFade or
// late frame, and that reset restores the defaults.
void Animator::setController(AnimatorController* next) {
  controller = next;
  reset();
}

void Animator::reset() {
  // Recorded before the null return below; otherwise a cleared controller would look changed on
  // every frame.
  started_ = controller;
  values_.clear();
  layers_.clear();
  if (!controller) return;
  // Triggers start unset whatever default the data gives them.
  for (const auto& p : controller->parameters)
    values_[p.name] = p.kind == ParameterKind::Trigger ? 0 : p.defaultValue;
  for (size_t l = 0; l < controller->layers.size(); ++l) {
    const auto& layer = controller->layers[l];
    // The live entry must exist before enter writes to it. State -1 marks a layer with nothing to
    // play, which the frame update and apply skip.
    layers_.push_back({-1, 0, layer.defaultWeight});
    // A default name that matches nothing falls back to the first state; a layer without states
    // stays at -1.
    int state = layer.states.empty() ? -1 : 0;
    for (size_t s = 0; s < layer.states.size(); ++s)
      if (layer.states[s].name == layer.defaultState) state = static_cast<int>(s);
    if (state >= 0) enter(static_cast<int>(l), state);
  }
}

// All parameter kinds are stored as floats, so the integer, bool and trigger setters end up here.
// An unknown name is logged and changes nothing.
void Animator::SetFloat(const std::string& name, float value) {
  if (!findParameter(controller, name)) return debugLog("Animator: no parameter \"" + name + "\"");
  values_[name] = value;
}
void Animator::SetInteger(const std::string& name, int value) {
  SetFloat(name, static_cast<float>(value));
}
void Animator::SetBool(const std::string& name, bool value) { SetFloat(name, value ? 1.0f : 0.0f); }
void Animator::SetTrigger(const std::string& name) { SetFloat(name, 1.0f); }
// Unlike the setters, this ignores an unknown name without logging.
void Animator::ResetTrigger(const std::string& name) {
  if (findParameter(controller, name)) values_[name] = 0;
}
// An unknown name reads as 0, and conditions see that value too.
float Animator::GetFloat(const std::string& name) const {
  auto it = values_.find(name);
  return it == values_.end() ? 0.0f : it->second;
}
int Animator::GetInteger(const std::string& name) const {
  // Rounds to nearest instead of cutting off: 2.6 reads as 3.
  return static_cast<int>(std::lround(GetFloat(name)));
}
bool Animator::GetBool(const std::string& name) const { return GetFloat(name) != 0.0f; }
bool Animator::HasParameter(const std::string& name) const {
  return findParameter(controller, name) != nullptr;
}

// A negative layer searches all layers and takes the first match in layer order. The controller
// must not be null. The outputs are written only on success.
bool Animator::findState(const std::string& state, int layer, int& foundLayer,
                         int& foundState) const {
  for (size_t l = 0; l < controller->layers.size(); ++l) {
    if (layer >= 0 && static_cast<int>(l) != layer) continue;
    const auto& states = controller->layers[l].states;
    for (size_t s = 0; s < states.size(); ++s)
      if (states[s].name == state) {
        foundLayer = static_cast<int>(l);
        foundState = static_cast<int>(s);
        return true;
      }
  }
  return false;
}

void Animator::Play(const std::string& state, int layer) {
  // Brings layers_ in line with the current controller before findState's indices are used on it.
  if (controller != started_) reset();
  if (!controller) return;
  int l = 0, s = 0;
  if (!findState(state, layer, l, s)) return debugLog("Animator: no state \"" + state + "\"");
  enter(l, s);
}

// The duration is a fraction of the target state's length: 0.25 into a 2 second state fades for
// 0.5 seconds.
void Animator::CrossFade(const std::string& state, float normalizedDuration, int layer) {
  if (controller != started_) reset();
  if (!controller) return;
  int l = 0, s = 0;
  if (!findState(state, layer, l, s)) return debugLog("Animator: no state \"" + state + "\"");
  LayerState& live = layers_[l];
  // Saved first because enter overwrites the state and its time. If a fade was already running,
  // its older source is dropped and the new fade starts from the current state alone.
  const int from = live.state;
  const float fromTime = live.time;
  enter(l, s);
  const float length =
      std::max(0.0f, normalizedDuration) * stateLength(controller->layers[l].states[s]);
  // With nothing to fade from, or no fade time, the plain switch made by enter stands. This also
  // keeps fadeLength above zero, which apply divides by.
  if (from < 0 || length <= 0) return;
  live.fadingFrom = from;
  live.fromTime = fromTime;
  live.fadeLength = length;
  live.faded = 0;
}

// True only during a CrossFade. Transitions taken in the frame update switch through enter, which
// clears any fade.
bool Animator::isInTransition(int layer) const {
  return layer >= 0 && layer < static_cast<int>(layers_.size()) && layers_[layer].fadingFrom >= 0;
}

void Animator::SetLayerWeight(int layer, float weight) {
  if (layer >= 0 && layer < static_cast<int>(layers_.size()))
    layers_[layer].weight = std::clamp(weight, 0.0f, 1.0f);
}
float Animator::GetLayerWeight(int layer) const {
  return layer >= 0 && layer < static_cast<int>(layers_.size()) ? layers_[layer].weight : 0.0f;
}
int Animator::GetLayerIndex(const std::string& name) const {
  if (!controller) return -1;
  for (size_t l = 0; l < controller->layers.size(); ++l)
    if (controller->layers[l].name == name) return static_cast<int>(l);
  return -1;
}

std::string Animator::currentState(int layer) const {
  if (!controller || layer < 0 || layer >= static_cast<int>(layers_.size()) ||
      layers_[layer].state < 0)
    return "";
  return controller->layers[layer].states[layers_[layer].state].name;
}

// A clip's length wins over the state's own. A length of zero or less becomes 1, so callers can
// divide by the result.
float Animator::stateLength(const AnimatorState& state) const {
  const float length = state.clip ? state.clip->length : state.length;
  return length > 0 ? length : 1.0f;
}

// Not wrapped for looping states: 3 seconds into a 2 second state gives 1.5, so the whole part
// counts completed passes.
float Animator::normalizedTime(int layer) const {
  if (!controller || layer < 0 || layer >= static_cast<int>(layers_.size()) ||
      layers_[layer].state < 0)
    return 0;
  const auto& state = controller->layers[layer].states[layers_[layer].state];
  return layers_[layer].time / stateLength(state);
}

// Entering the current state again restarts it from zero. Any running fade ends here, so CrossFade
// must set up its own fade after this call.
void Animator::enter(int layer, int state) {
  layers_[layer].state = state;
  layers_[layer].time = 0;
  layers_[layer].fadingFrom = -1;
  history_.push_back(controller->layers[layer].name + ":" +
                     controller->layers[layer].states[state].name);
  // Bounds the log: the 257th entry drops the oldest 128 and leaves 129.
  if (history_.size() > 256) history_.erase(history_.begin(), history_.begin() + 128);
}

// All conditions must hold, so an empty list holds too; the frame update decides whether such a
// transition may fire.
bool Animator::conditionsHold(const AnimatorTransition& transition) const {
  for (const auto& c : transition.conditions) {
    const float v = GetFloat(c.parameter);
    bool ok = false;
    switch (c.mode) {
      case ConditionMode::If:
        ok = v != 0;
        break;
      case ConditionMode::IfNot:
        ok = v == 0;
        break;
      case ConditionMode::Greater:
        ok = v > c.threshold;
        break;
      case ConditionMode::Less:
        ok = v < c.threshold;
        break;
      case ConditionMode::Equals:
        // An exact float comparison, suited to whole numbers and bools rather than computed
        // fractions.
        ok = v == c.threshold;
        break;
      case ConditionMode::NotEqual:
        ok = v != c.threshold;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

// Called only once a transition is taken, so a trigger stays set until something uses it. Values
// are shared between layers, so an earlier layer can use up a trigger before a later one tests it
// in the same frame.
void Animator::consumeTriggers(const AnimatorTransition& transition) {
  for (const auto& c : transition.conditions) {
    const AnimatorParameter* p = findParameter(controller, c.parameter);
    if (p && p->kind == ParameterKind::Trigger) values_[c.parameter] = 0;
  }
}

void Animator::onLateFrame() {
  if (controller != started_) reset();
  if (!controller) return;
  // The animator's speed scales state clocks and fades alike. State speed is applied on top to the
  // clocks only, so a slow state does not lengthen a fade.
  const float dt = engine().time().deltaTime * speed;
  for (size_t l = 0; l < controller->layers.size() && l < layers_.size(); ++l) {
    const auto& layer = controller->layers[l];
    auto& live = layers_[l];
    if (live.state < 0) continue;
    const auto& state = layer.states[live.state];
    live.time += dt * state.speed;
    if (live.fadingFrom >= 0) {
      live.fromTime += dt * layer.states[live.fadingFrom].speed;
      live.faded += dt;
      // Ends the fade before the pose is applied, so from this frame on the current state is used
      // alone.
      if (live.faded >= live.fadeLength) live.fadingFrom = -1;
    }
    const float normalized = live.time / stateLength(state);
    for (const auto& transition : layer.transitions) {
      if (transition.from != "Any" && transition.from != state.name) continue;
      if (transition.from == "Any" && transition.to == state.name && transition.exitTime < 0 &&
          transition.conditions.empty())
        continue;
      // A negative exitTime means there is none. Otherwise it is a fraction of the state's length:
      // 0.9 in a 2 second state opens the transition at 1.8 seconds, and it stays open afterwards.
      if (transition.exitTime >= 0 && normalized < transition.exitTime) continue;
      // With neither a condition nor an exit time, a transition would fire on every frame, so it
      // is ignored.
      if (transition.conditions.empty() && transition.exitTime < 0) continue;
      if (!conditionsHold(transition)) continue;
      consumeTriggers(transition);
      int target = -1;
      for (size_t s = 0; s < layer.states.size(); ++s)
        if (layer.states[s].name == transition.to) target = static_cast<int>(s);
      if (target >= 0) enter(static_cast<int>(l), target);
      // The first transition that qualifies wins, so their order in the data is their priority.
      // Stopping is also needed because state and normalized still describe the state just left; a
      // chain of transitions moves one step per frame.
      break;
    }
  }
  // Runs after all layers have moved, so a state entered this frame already shows its pose at time
  // 0.
  apply();
}

// Later layers are written over earlier ones. At full weight a layer replaces the properties its
// clip animates, and properties without a curve keep what was there.
void Animator::apply() {
  for (size_t l = 0; l < controller->layers.size() && l < layers_.size(); ++l) {
    const auto& live = layers_[l];
    if (live.state < 0 || live.weight <= 0) continue;
    const auto& states = controller->layers[l].states;
    float blend = 1;
    if (live.fadingFrom >= 0) {
      // The outgoing pose goes down first at the full layer weight, then the incoming one is mixed
      // over it. At layer weight 1, with 0.1 of a 0.4 second fade done, blend is 0.25: a quarter
      // incoming and three quarters outgoing.
      applyState(states[live.fadingFrom], live.fromTime, live.weight);
      blend = std::clamp(live.faded / live.fadeLength, 0.0f, 1.0f);
    }
    applyState(states[live.state], live.time, live.weight * blend);
  }
}

// Mixes from whatever the transform holds now, so the order of calls matters. A state without a
// clip leaves the transforms alone.
void Animator::applyState(const AnimatorState& state, float time, float weight) {
  if (!state.clip || weight <= 0) return;
  const AnimationClip& clip = *state.clip;
  float t = time;
  // At 2.5 seconds a 2 second clip samples 0.5 if it loops and holds 2 if it does not. A clip
  // without a positive length is sampled at the raw time.
  if (clip.length > 0) t = clip.loop ? std::fmod(t, clip.length) : std::min(t, clip.length);
  for (const auto& curve : clip.curves) {
    GameObject* target = curve.path.empty() ? &gameObject() : gameObject().findChild(curve.path);
    // A path that matches no child skips that curve alone, so a clip can still drive an object
    // that lacks some of its parts.
    if (!target) continue;
    Transform& transform = target->transform();
    const Vec3 value = curve.sample(t);
    if (curve.property == "position") {
      transform.localPosition = glm::mix(transform.localPosition, value, weight);
    } else if (curve.property == "scale") {
      transform.localScale = glm::mix(transform.localScale, value, weight);
    } else {
      // Any property other than position or scale is treated as rotation. Keys are interpolated as
      // degrees first; only the layer or fade weight uses slerp between quaternions.
      transform.localRotation = glm::slerp(transform.localRotation, quatFromEuler(value), weight);
    }
  }
}

// The quoted names are the ones scene and asset data use, so renaming one breaks existing data
// even when the C++ member stays. They can differ from the member, as "default" does for
// defaultValue.
void registerAnimationTypes(Registry& registry) {
  registry.enumeration<ParameterKind>("ParameterKind", {{"Float", ParameterKind::Float},
                                                        {"Int", ParameterKind::Int},
                                                        {"Bool", ParameterKind::Bool},
                                                        {"Trigger", ParameterKind::Trigger}});
  registry.enumeration<ConditionMode>("ConditionMode", {{"If", ConditionMode::If},
                                                        {"IfNot", ConditionMode::IfNot},
                                                        {"Greater", ConditionMode::Greater},
                                                        {"Less", ConditionMode::Less},
                                                        {"Equals", ConditionMode::Equals},
                                                        {"NotEqual", ConditionMode::NotEqual}});
  registry.data<AnimationCurve>("AnimationCurve")
      .field("path", &AnimationCurve::path)
      .field("property", &AnimationCurve::property)
      .field("keys", &AnimationCurve::keys);
  registry.asset<AnimationClip>("AnimationClip")
      .field("length", &AnimationClip::length)
      .field("loop", &AnimationClip::loop)
      .field("curves", &AnimationClip::curves);
  registry.data<AnimatorParameter>("AnimatorParameter")
      .field("name", &AnimatorParameter::name)
      .field("kind", &AnimatorParameter::kind)
      .field("default", &AnimatorParameter::defaultValue);
  registry.data<AnimatorCondition>("AnimatorCondition")
      .field("parameter", &AnimatorCondition::parameter)
      .field("mode", &AnimatorCondition::mode)
      .field("threshold", &AnimatorCondition::threshold);
  registry.data<AnimatorState>("AnimatorState")
      .field("name", &AnimatorState::name)
      .field("clip", &AnimatorState::clip)
      .field("speed", &AnimatorState::speed)
      .field("length", &AnimatorState::length);
  registry.data<AnimatorTransition>("AnimatorTransition")
      .field("from", &AnimatorTransition::from)
      .field("to", &AnimatorTransition::to)
      .field("conditions", &AnimatorTransition::conditions)
      .field("exitTime", &AnimatorTransition::exitTime);
  registry.data<AnimatorLayer>("AnimatorLayer")
      .field("name", &AnimatorLayer::name)
      .field("defaultState", &AnimatorLayer::defaultState)
      .field("defaultWeight", &AnimatorLayer::defaultWeight)
      .field("states", &AnimatorLayer::states)
      .field("transitions", &AnimatorLayer::transitions);
  registry.asset<AnimatorController>("AnimatorController")
      .field("parameters", &AnimatorController::parameters)
      .field("layers", &AnimatorController::layers);
  registry.asset<Avatar>("Avatar").field("rig", &Avatar::rig);
  // Play is wrapped in a lambda that passes only the state name, leaving the layer at its default
  // argument.
  registry.component<Animator>("Animator")
      .field("controller", &Animator::controller)
      .field("avatar", &Animator::avatar)
      .field("speed", &Animator::speed)
      .op("SetTrigger", &Animator::SetTrigger)
      .opFn<std::string>("Play", [](Animator& a, std::string state) { a.Play(state); });
}

}  // namespace engine
