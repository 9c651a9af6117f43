/*
 * Runs the real game without a window and feeds it the input of a script. runPlayScriptFile reads
 * the text, runPlayScript prepares a host and hands it to a ScriptRunner, and the runner calls
 * back into HeadlessHost to boot, send input and step frames. The host keeps one virtual clock for
 * the script, while a boot makes the Game on top of it anew. prepare must come before boot, since
 * it picks the folder that holds the game's data and store.db.
 */
#include "app/play_script.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/script/script_runner.h"
#include "engine/core/log.h"
#include "engine/store/key_value_store.h"
#include "platform/platform_settings.h"

namespace app {

namespace {
constexpr double kFrame = 1.0 / 60.0;
}

HeadlessHost::HeadlessHost(RunnerSettings settings)
    : settings_(std::move(settings)), platform_(settings_.platformSettings) {}

HeadlessHost::~HeadlessHost() {
  // The game and the store go first because both work in this folder. A folder given in the
  // settings is left in place.
  stop();
  storeWithoutGame_.reset();
  if (ownsDataFolder_) {
    std::error_code ec;
    std::filesystem::remove_all(dataFolder_, ec);
  }
}

bool HeadlessHost::prepare(std::string& error) {
  if (!settings_.dataFolder.empty()) {
    dataFolder_ = settings_.dataFolder;
    return true;
  }
  std::string pattern = (std::filesystem::temp_directory_path() / "pawprint-play-XXXXXX").string();
  // mkdtemp replaces the X's in the string itself, so afterwards pattern holds the real folder
  // name.
  if (!mkdtemp(pattern.data())) {
    error = "cannot make a temporary profile folder";
    return false;
  }
  dataFolder_ = pattern;
  ownsDataFolder_ = true;
  return true;
}

bool HeadlessHost::boot(const std::string& scene, std::string& error) {
  // stop also copies the old game's platform settings into platform_, which the new game receives
  // below, so it must run before gameSettings is filled.
  stop();
  storeWithoutGame_.reset();  // the game opens the same file
  // One clock for the whole script: a restart after `clock +30h` is the next day's app run.
  if (!clock_) clock_ = std::make_unique<engine::VirtualClock>();
  GameSettings gameSettings;
  gameSettings.scenesFolder = settings_.scenesFolder;
  gameSettings.dataFolder = dataFolder_;
  gameSettings.firstScene = settings_.firstScene;
  gameSettings.seed = settings_.seed;
  gameSettings.localOffsetMinutes = settings_.utcOffsetMinutes;
  gameSettings.platformSettings = platform_;
  gameSettings.developer = settings_.developer;
  game_ = std::make_unique<Game>(gameSettings, clock_.get());
  bootScene_ = scene;
  if (!game_->boot(scene)) {
    error = "the scene \"" + (scene.empty() ? settings_.firstScene : scene) + "\" did not load:";
    for (const auto& line : engine::Log::instance().lines())
      if (line.level == engine::LogLevel::Error) error += "\n    " + line.text;
    return false;
  }
  return true;
}

bool HeadlessHost::restart(std::string& error) { return boot(bootScene_, error); }

engine::KeyValueStore* HeadlessHost::storeWithoutGame() {
  // Needs the folder chosen by prepare. The store is kept between calls until a boot or the
  // destructor drops it.
  if (!storeWithoutGame_)
    storeWithoutGame_ = std::make_unique<engine::KeyValueStore>(dataFolder_ + "/store.db");
  return storeWithoutGame_.get();
}

void HeadlessHost::setPlatformBeforeBoot(const std::string& key, const std::string& value) {
  platform_[key] = value;
}

void HeadlessHost::stop() {
  if (!game_) return;
  // Settings made while the game ran hold for the next start as well, as a device keeps them.
  if (auto* settings = game_->engine().findSystem<platform::PlatformSettings>())
    for (const auto& key : settings->keys()) {
      const auto& declared = platform::PlatformSettings::declarations();
      auto it = declared.find(key);
      if (it != declared.end() && settings->get(key) == it->second.first)
        platform_.erase(key);  // set back to its default while the game ran
      else
        platform_[key] = settings->get(key);
    }
  game_->quit();
  game_.reset();
}

void HeadlessHost::frame() {
  if (!game_) return;
  clock_->advance(kFrame);
  game_->engine().step();
  // A quit destroys the game here, so engine() is null from now on, and pointers into the engine
  // taken before this frame are dangling.
  if (game_->engine().quitRequested()) stop();
}

void HeadlessHost::pointer(engine::PointerEvent::Type type, engine::Vec2 screenPoint) {
  if (game_) game_->engine().input().queue({type, screenPoint, 0});
}

void HeadlessHost::key(const std::string& keyName, bool down) {
  if (game_) game_->engine().input().keyEvent(keyName, down);
}

void HeadlessHost::stick(engine::Input::Stick stick, engine::Vec2 value) {
  if (game_) game_->engine().input().setStick(stick, value);
}

void HeadlessHost::shiftWallClock(double seconds) {
  if (!clock_) clock_ = std::make_unique<engine::VirtualClock>();
  clock_->shiftWall(seconds);
}

engine::Vec2 HeadlessHost::screenSize() {
  // Before a boot there is no input state to ask, so a fixed size stands in.
  return game_ ? game_->engine().input().screenSize : engine::Vec2(1920.0f, 1080.0f);
}

bool runPlayScript(const std::string& text, const std::string& name, const RunnerSettings& settings,
                   std::ostream& out) {
  HeadlessHost host(settings);
  std::string error;
  if (!host.prepare(error)) {
    out << name << ": " << error << "\n";
    return false;
  }
  script::ScriptRunner runner(host, out);
  runner.verbose = settings.verbose;
  // A script with one bad line runs none of its lines.
  if (!runner.load(text, name)) return false;
  return runner.run();
}

bool runPlayScriptFile(const std::string& file, const RunnerSettings& settings, std::ostream& out) {
  std::ifstream in(file);
  if (!in) {
    out << file << ": cannot read the script\n";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  return runPlayScript(text.str(), file, settings, out);
}

}  // namespace app
