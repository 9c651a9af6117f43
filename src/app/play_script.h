#pragma once
// `pawprint play`: the real game, headless, on a virtual clock at 60 frames per game second,
// driven by the script core (app/script). Each script gets a fresh profile unless one is given.
#include <map>
#include <memory>
#include <ostream>
#include <string>

#include "app/game.h"
#include "app/script/script_host.h"
#include "engine/core/clock.h"

namespace app {

struct RunnerSettings {
  std::string scenesFolder = "scenes";
  std::string firstScene = "Splash";  // the start-up scene, with the ad layer
  std::string dataFolder;             // empty: a fresh temporary profile per script
  uint64_t seed = 1;
  int utcOffsetMinutes = 0;  // scripts run in UTC unless told otherwise
  bool verbose = false;
  std::map<std::string, std::string> platformSettings;  // stand-in behaviours for every boot
  bool developer = false;  // --developer: the game shows the developer's tools
};

// The headless game as a script host: input goes straight into the engine's input state, the
// same state the window fills from its events.
class HeadlessHost : public script::ScriptHost {
 public:
  explicit HeadlessHost(RunnerSettings settings);
  ~HeadlessHost() override;

  // Makes the profile folder (a temporary one unless the settings give one).
  bool prepare(std::string& error);

  std::string kind() const override { return "play script"; }
  engine::Engine* engine() override { return game_ ? &game_->engine() : nullptr; }
  bool canBoot() const override { return true; }
  bool boot(const std::string& scene, std::string& error) override;
  bool restart(std::string& error) override;
  engine::KeyValueStore* storeWithoutGame() override;
  void setPlatformBeforeBoot(const std::string& key, const std::string& value) override;
  void frame() override;
  void pointer(engine::PointerEvent::Type type, engine::Vec2 screenPoint) override;
  void key(const std::string& keyName, bool down) override;
  void stick(engine::Input::Stick stick, engine::Vec2 value) override;
  void shiftWallClock(double seconds) override;
  engine::Vec2 screenSize() override;

 private:
  void stop();

  RunnerSettings settings_;
  std::string dataFolder_;
  bool ownsDataFolder_ = false;
  std::unique_ptr<engine::VirtualClock> clock_;
  std::unique_ptr<Game> game_;
  std::unique_ptr<engine::KeyValueStore> storeWithoutGame_;
  std::map<std::string, std::string> platform_;  // stand-in settings for every boot
  std::string bootScene_;
};

// Runs one script (text named `name`, or a file); true when every line passed.
bool runPlayScript(const std::string& text, const std::string& name, const RunnerSettings& settings,
                   std::ostream& out);
bool runPlayScriptFile(const std::string& file, const RunnerSettings& settings, std::ostream& out);

}  // namespace app
