/*
 * Builds a real Game on the given folder and counts everything that fails to load or check. Errors
 * logged during construction come first, then scenes, then templates, then the level and tutorial
 * databases among the loaded assets. Scene and template checks call back into a layout inspector,
 * whose findings are gathered aside and printed after the file's own faults. Every fault printed
 * adds one to the returned total.
 */
#include "app/validate.h"

#include <algorithm>
#include <filesystem>

#include "app/font_metrics.h"
#include "app/game.h"
#include "app/layout_check.h"
#include "engine/core/log.h"
#include "engine/ui/font_files.h"
#include "puzzle/hud/ui_controller.h"
#include "puzzle/input/tutorial_data.h"
#include "puzzle/level/level_data.h"

namespace app {

int validateScenes(const std::string& scenesFolder, std::ostream& out) {
  return validateScenes(scenesFolder, engine::ui::kFontFolder, out);
}

int validateScenes(const std::string& scenesFolder, const std::string& fontFolder,
                   std::ostream& out) {
  namespace fs = std::filesystem;
  // The log is shared by the whole process, so old lines are dropped first; otherwise earlier
  // errors would be counted against this folder.
  engine::Log::instance().clear();
  GameSettings settings;
  settings.scenesFolder = scenesFolder;
  Game game(settings, nullptr);
  int faults = 0;
  // Reads only what building the Game logged. The later checks hand back their faults as lists
  // instead.
  for (const auto& line : engine::Log::instance().lines())
    if (line.level == engine::LogLevel::Error) {
      out << line.text << "\n";
      ++faults;
    }
  // Names are sorted because directory order is unspecified, which keeps the report the same
  // between runs. A missing folder gives an empty list, so having no templates is not a fault.
  auto stems = [&](const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    if (fs::is_directory(folder, ec))
      for (auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  // The layout of every UI, measured with the renderer's font.
  FontMetrics fonts;
  std::string fontError;
  const bool measure = fonts.open(fontFolder, fontError);
  // A font that cannot be opened costs one fault and turns off the layout checks alone; the other
  // checks still run.
  if (!measure) {
    out << "the layout cannot be checked: " << fontError << "\n";
    ++faults;
  }
  LayoutCheckOptions layout;
  // The Animal Jam HUD's side buttons wait off the screen until play starts or a swipe is made.
  layout.slides = {{"HUD/SideButtons/Skip", puzzle::UIController::kSkipShown},
                   {"HUD/SideButtons/Replay", puzzle::UIController::kReplayShown}};
  std::vector<std::string> layoutFaults;
  const engine::Engine::Inspect inspect = [&](const std::vector<engine::GameObject*>& roots,
                                              const std::string& file) {
    if (!measure) return;
    for (auto& fault : checkLayout(roots, file, fonts, layout))
      layoutFaults.push_back(std::move(fault));
  };
  auto print = [&](const std::vector<std::string>& found) {
    for (const auto& fault : found) {
      out << fault << "\n";
      ++faults;
    }
  };
  int checked = 0;
  for (const auto& name : stems(scenesFolder)) {
    ++checked;
    // The inspector only appends, so without this clear the previous file's layout faults would be
    // printed and counted again.
    layoutFaults.clear();
    print(game.engine().validateScene(name, inspect));
    print(layoutFaults);
  }
  for (const auto& name : stems(fs::path(scenesFolder) / "templates")) {
    ++checked;
    layoutFaults.clear();
    print(game.engine().validateTemplate(name, inspect));
    print(layoutFaults);
  }
  // The data files the catalog's databases name (read here, as the game would on first use).
  for (const auto& [name, asset] : game.engine().assets().all()) {
    // Stays null for other asset types and for databases that load, so the loop below runs only
    // after a failed load.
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
