/*
 * Collects key, stick and pointer input as it arrives and turns the queued part into one frame's
 * state. Presses and pointer events wait in queues until beginFrame swaps them in, while held keys
 * and sticks change at once.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cctype>

#include "engine/input/key_names.h"

namespace engine {

namespace {
// Sticks rarely rest at exactly zero; below this a stick is at rest.
constexpr float kStickDeadZone = 0.08f;

std::string lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}
}  // namespace

void Input::setKey(const std::string& key, bool held) {
  // Only a change from released to held counts as a press, so key repeats add none. A tap released
  // before the next frame is still reported as pressed.
  if (held && !keys_.count(key)) pressedQueued_.insert(key);
  if (held)
    keys_.insert(key);
  else
    keys_.erase(key);
}

bool Input::keyEvent(const std::string& keyName, bool down) {
  const std::string action = actionForKey(keyName);
  if (action.empty()) return false;
  auto& holders = heldBy_[action];
  if (down)
    holders.insert(lowered(keyName));
  else
    holders.erase(lowered(keyName));
  setKey(action, !holders.empty());
  return true;
}

void Input::setStick(Stick stick, Vec2 value) {
  value = glm::clamp(value, Vec2(-1.0f), Vec2(1.0f));
  if (glm::length(value) < kStickDeadZone) value = Vec2(0.0f);
  (stick == Stick::Move ? moveStick_ : lookStick_) = value;
}

void Input::beginFrame() {
  events_ = std::move(queued_);
  queued_.clear();
  pressed_ = std::move(pressedQueued_);
  pressedQueued_.clear();
  down_ = up_ = false;
  for (const auto& e : events_) {
    // Other pointers stay in events_ but do not move the main one.
    if (e.pointerId != 0) continue;
    position_ = e.position;
    if (e.type == PointerEvent::Type::Down) {
      down_ = true;
      held_ = true;
    } else if (e.type == PointerEvent::Type::Up) {
      up_ = true;
      held_ = false;
    }
  }
}

}  // namespace engine
