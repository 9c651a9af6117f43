#include "engine/input/input.h"

namespace engine {

void Input::setKey(const std::string& key, bool held) {
  if (held && !keys_.count(key)) pressedQueued_.insert(key);
  if (held)
    keys_.insert(key);
  else
    keys_.erase(key);
}

void Input::beginFrame() {
  events_ = std::move(queued_);
  queued_.clear();
  pressed_ = std::move(pressedQueued_);
  pressedQueued_.clear();
  down_ = up_ = false;
  for (const auto& e : events_) {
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
