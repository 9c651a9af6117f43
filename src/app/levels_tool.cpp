#include "app/levels_tool.h"

#include <chrono>
#include <cstdlib>
#include <iomanip>

#include "app/game_types.h"
#include "engine/scene/asset_catalog.h"
#include "puzzle/level/level_checks.h"

namespace app {

namespace {

// The level database named by the asset catalog of the scenes folder.
puzzle::LevelDatabase* findDatabase(engine::AssetCatalog& catalog, const std::string& scenes,
                                    std::ostream& err) {
  const auto catalogFaults = catalog.load(scenes + "/assets");
  puzzle::LevelDatabase* database = nullptr;
  for (const auto& [name, asset] : catalog.all())
    if (auto* found = dynamic_cast<puzzle::LevelDatabase*>(asset.get())) {
      database = found;
      break;
    }
  if (!database) {
    for (const auto& fault : catalogFaults) err << fault << "\n";
    err << "pawprint levels: no LevelDatabase asset in " << scenes << "/assets\n";
    return nullptr;
  }
  if (!database->ensureLoaded(scenes)) {
    for (const auto& fault : database->faults()) err << fault << "\n";
    err << "pawprint levels: the level database " << database->name << " has faults\n";
    return nullptr;
  }
  return database;
}

std::string levelName(int index) { return "level " + std::to_string(index + 1); }

std::string describeStep(const puzzle::Level& level, const puzzle::SolutionStep& step) {
  const auto& data = level.movableObjects[static_cast<size_t>(step.animal)];
  std::string text = "animal " + std::to_string(step.animal) + " (" + data.element->name + " at (" +
                     std::to_string(data.position.x) + ", " + std::to_string(data.position.y) +
                     "), angle " + std::to_string(data.angle) + ") " +
                     puzzle::directionName(step.direction);
  if (step.leaves)
    text += step.cells > 0 ? ", " + std::to_string(step.cells) + " cells and off the board"
                           : ", straight off the board";
  else
    text += ", " + std::to_string(step.cells) + (step.cells == 1 ? " cell" : " cells");
  return text;
}

int verify(const puzzle::LevelDatabase& database, std::ostream& out, std::ostream& err) {
  const auto started = std::chrono::steady_clock::now();
  for (const auto& level : database.levels) {
    const puzzle::LevelReport report = puzzle::checkLevel(level);
    if (!report.sound()) {
      for (const auto& fault : report.faults)
        err << levelName(level.index) << " (levels[" << level.index << "]): " << fault << "\n";
      err << "pawprint levels: " << levelName(level.index) << " is bad\n";
      return 1;
    }
    out << levelName(level.index) << ": " << level.size.x << " x " << level.size.y << ", "
        << report.animals << " animals, " << level.obstacles.size()
        << " obstacles, shortest solution " << report.solution->steps.size() << " moves\n";
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  out << database.LevelsCount() << " levels verified in " << std::fixed << std::setprecision(3)
      << seconds << " s\n";
  return 0;
}

int solve(const puzzle::LevelDatabase& database, const std::string& number, std::ostream& out,
          std::ostream& err) {
  char* end = nullptr;
  const long n = std::strtol(number.c_str(), &end, 10);
  if (number.empty() || *end != '\0' || n < 1 || n > database.LevelsCount()) {
    err << "pawprint levels solve: the level number must be 1.." << database.LevelsCount()
        << " (got \"" << number << "\")\n";
    return 2;
  }
  const puzzle::Level& level = *database.GetLevel(static_cast<int>(n - 1));
  const puzzle::LevelReport report = puzzle::checkLevel(level);
  if (!report.sound()) {
    for (const auto& fault : report.faults) err << levelName(level.index) << ": " << fault << "\n";
    return 1;
  }
  out << levelName(level.index) << ": " << report.animals << " animals, "
      << report.solution->steps.size() << " moves\n";
  int i = 0;
  for (const auto& step : report.solution->steps)
    out << std::setw(3) << ++i << ". " << describeStep(level, step) << "\n";
  return 0;
}

}  // namespace

int runLevelsTool(const CommandLine& options, std::ostream& out, std::ostream& err) {
  const auto& words = options.files;
  const bool verifyWanted = words.size() == 1 && words[0] == "verify";
  const bool solveWanted = words.size() == 2 && words[0] == "solve";
  if (!verifyWanted && !solveWanted) {
    err << "usage: pawprint levels verify | solve N [--scenes DIR]\n";
    return 2;
  }
  registerGameTypes();
  engine::AssetCatalog catalog;
  const std::string scenes = options.scenesFolder.empty() ? "scenes" : options.scenesFolder;
  puzzle::LevelDatabase* database = findDatabase(catalog, scenes, err);
  if (!database) return 1;
  return verifyWanted ? verify(*database, out, err) : solve(*database, words[1], out, err);
}

}  // namespace app
