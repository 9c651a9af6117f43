#include "app/validate.h"

#include <algorithm>
#include <filesystem>

#include "app/game.h"
#include "engine/core/log.h"
#include "puzzle/input/tutorial_data.h"
#include "puzzle/level/level_data.h"

namespace app {

int validateScenes(const std::string& scenesFolder, std::ostream& out) {
  namespace fs = std::filesystem;
  engine::Log::instance().clear();
  GameSettings settings;
  settings.scenesFolder = scenesFolder;
  Game game(settings, nullptr);
  int faults = 0;
  for (const auto& line : engine::Log::instance().lines())
    if (line.level == engine::LogLevel::Error) {
      out << line.text << "\n";
      ++faults;
    }
  auto stems = [&](const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    if (fs::is_directory(folder, ec))
      for (auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  int checked = 0;
  for (const auto& name : stems(scenesFolder)) {
    ++checked;
    for (const auto& fault : game.engine().validateScene(name)) {
      out << fault << "\n";
      ++faults;
    }
  }
  for (const auto& name : stems(fs::path(scenesFolder) / "templates")) {
    ++checked;
    for (const auto& fault : game.engine().validateTemplate(name)) {
      out << fault << "\n";
      ++faults;
    }
  }
  // The data files the catalog's databases name (read here, as the game would on first use).
  for (const auto& [name, asset] : game.engine().assets().all()) {
    const std::vector<std::string>* found = nullptr;
    if (auto* levels = dynamic_cast<puzzle::LevelDatabase*>(asset.get())) {
      ++checked;
      if (!levels->ensureLoaded(scenesFolder)) found = &levels->faults();
    } else if (auto* tutorials = dynamic_cast<puzzle::TutorialDatabase*>(asset.get())) {
      ++checked;
      if (!tutorials->ensureLoaded(scenesFolder)) found = &tutorials->faults();
    }
    if (found)
      for (const auto& fault : *found) {
        out << fault << "\n";
        ++faults;
      }
  }
  out << checked << " files checked, " << faults << " fault(s)\n";
  return faults;
}

}  // namespace app
