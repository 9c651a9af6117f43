/*
 * Builds and runs the engine from a GameSettings. The constructor registers the types, creates the
 * engine and applies the time zone and platform settings; boot() then applies the stored player
 * settings and loads a scene, and quit() shuts the engine down.
 */
#include "app/game.h"

#include <cstdlib>
#include <filesystem>

#include "app/game_types.h"
#include "engine/core/log.h"
#include "platform/device.h"
#include "platform/platform_settings.h"
#include "progress/player_settings.h"

namespace app {

std::string profileFolder(const std::string& profile, std::string& error) {
  // With neither '.' nor '/' allowed, a name such as "../x" is refused and the profile stays one
  // folder deep.
  if (profile.empty() || profile.size() > 64 ||
      profile.find_first_not_of(
          "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-") !=
          std::string::npos) {
    error = "profile names use letters, digits, '-' and '_' (got \"" + profile + "\")";
    return {};
  }
  std::string base;
  // A variable set to an empty string counts as unset; with neither set, the path starts at the
  // working directory.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    base = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home)
    base = std::string(home) + "/.local/share";
  else
    base = ".";
  return base + "/pawprint/" + profile;
}

Game::Game(GameSettings settings, engine::Clock* clock) : settings_(std::move(settings)) {
  registerGameTypes();
  engine::EngineOptions options;
  options.scenesFolder = settings_.scenesFolder;
  options.storePath = settings_.dataFolder.empty() ? "" : settings_.dataFolder + "/store.db";
  // The caller still owns the clock: runDesktop declares its clocks before the Game, so they
  // outlive it.
  options.clock = clock;
  options.seed = settings_.seed;
  options.developer = settings_.developer;
  engine_ = std::make_unique<engine::Engine>(options);
  if (settings_.localOffsetMinutes)
    engine_->clock().localOffsetMinutes = *settings_.localOffsetMinutes;
  auto& platformSettings = engine_->system<platform::PlatformSettings>();
  // A refused value is logged and the remaining ones still apply.
  for (const auto& [key, value] : settings_.platformSettings)
    if (!platformSettings.set(key, value))
      engine::logError(platform::PlatformSettings::check(key, value));
  if (settings_.openLinksInBrowser)
    engine_->system<platform::Device>().setUrlOpener(platform::UrlOpener::SystemBrowser);
}

// After an explicit quit() this calls shutdown() a second time.
Game::~Game() { quit(); }

bool Game::boot(const std::string& scene) {
  const std::string name = scene.empty() ? settings_.firstScene : scene;
  progress::applyStoredSettings(*engine_);  // the player's sound and window, before any scene
  return engine_->loadSceneNow(name);
}

void Game::quit() {
  if (engine_) engine_->shutdown();
}

}  // namespace app
