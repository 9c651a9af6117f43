#pragma once
// A script host of the window's kind without a window: no boot, inputs go nowhere. Enough to
// read and check window scripts (the script core refuses the headless-only commands for it).
#include <string>

#include "app/script/script_host.h"

namespace app {

class WindowLikeHost : public script::ScriptHost {
 public:
  std::string kind() const override { return "window script"; }
  engine::Engine* engine() override { return nullptr; }
  void frame() override {}
  void pointer(engine::PointerEvent::Type, engine::Vec2) override {}
  void key(const std::string&, bool) override {}
  void stick(engine::Input::Stick, engine::Vec2) override {}
  void shiftWallClock(double) override {}
  engine::Vec2 screenSize() override { return {1280, 720}; }
};

}  // namespace app
