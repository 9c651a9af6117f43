/*
 * Runs the `pawprint levels` command, which verifies every level of a database, prints the
 * solution of one level, or generates a new database. runLevelsTool picks the job from the words
 * of the command line and returns the exit code: 0 for success, 1 for bad data or failed work, 2
 * for wrong usage. Verify and solve first load the databases through an asset catalog that must
 * stay alive while they run, whereas generate needs no scenes folder. Verify judges each level on
 * its own and then, in level order, compares its difficulty with a reference level, stopping at
 * the first bad one.
 */
#include "app/levels_tool.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <limits>
#include <sstream>

#include "app/game_types.h"
#include "engine/core/file_names.h"
#include "engine/scene/asset_catalog.h"
#include "puzzle/input/tutorial_data.h"
#include "puzzle/level/in_order.h"
#include "puzzle/level/level_checks.h"
#include "puzzle/level/level_difficulty.h"
#include "puzzle/level/level_generator.h"

namespace app {

namespace {

// From this level on none is easier than the curve's reference level.
constexpr int kCurveFrom = 21;
// Reachable states a level without dead ends may have (all are looked at).
constexpr size_t kSurveyStates = 200'000;

// The level database named by the asset catalog of the scenes folder, and its tutorials.
struct Databases {
  // Both point at assets of the catalog and own nothing. Null levels means the search failed and
  // the reason is already printed; null tutorials alone only means that none belong to this level
  // database.
  puzzle::LevelDatabase* levels = nullptr;
  puzzle::TutorialDatabase* tutorials = nullptr;
};

// Takes the first level database in the catalog's order, then the tutorials that refer to it.
// Every failure returns an empty result, even when the levels loaded and only the tutorials were
// bad, so the caller needs to test nothing but `levels`.
Databases findDatabases(engine::AssetCatalog& catalog, const std::string& scenes,
                        std::ostream& err) {
  // Kept aside rather than printed at once: a broken asset elsewhere in the catalog doesn't stop
  // the command as long as a level database is found.
  const auto catalogFaults = catalog.load(scenes + "/assets");
  Databases found;
  for (const auto& [name, asset] : catalog.all())
    if (auto* levels = dynamic_cast<puzzle::LevelDatabase*>(asset.get()); levels && !found.levels)
      found.levels = levels;
  if (!found.levels) {
    for (const auto& fault : catalogFaults) err << fault << "\n";
    err << "pawprint levels: no LevelDatabase asset in " << scenes << "/assets\n";
    return {};
  }
  if (!found.levels->ensureLoaded(scenes)) {
    for (const auto& fault : found.levels->faults()) err << fault << "\n";
    err << "pawprint levels: the level database " << found.levels->name << " has faults\n";
    return {};
  }
  // Tutorials are matched by the address of their level database, so those made for another one
  // are passed over and their faults don't count here. If several match, each is loaded and the
  // last is kept.
  for (const auto& [name, asset] : catalog.all())
    if (auto* tutorials = dynamic_cast<puzzle::TutorialDatabase*>(asset.get());
        tutorials && tutorials->levelDatabase == found.levels) {
      if (!tutorials->ensureLoaded(scenes)) {
        for (const auto& fault : tutorials->faults()) err << fault << "\n";
        err << "pawprint levels: the tutorials " << tutorials->name << " have faults\n";
        return {};
      }
      found.tutorials = tutorials;
    }
  return found;
}

// Indices count from 0 but players and messages count from 1: index 0 is "level 1".
std::string levelName(int index) { return "level " + std::to_string(index + 1); }

std::string oneDecimal(double value) {
  std::ostringstream text;
  text << std::fixed << std::setprecision(1) << value;
  return text.str();
}

// The position and angle come from the level's data, so they tell where the animal starts, not
// where it stands when this step is made. With 3 cells the text ends in ", 3 cells" or, if it
// leaves, ", 3 cells and off the board"; leaving with 0 cells reads ", straight off the board".
// `step.animal` must be a valid index into movableObjects.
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
  if (step.gate == puzzle::GateUse::Open) text += ", through the open gate";
  if (step.gate == puzzle::GateUse::Shut) text += ", stopped by the shut gate";
  return text;
}

// Worded to follow "one" in the dead end message of check: "one at the start" when no move is
// needed, otherwise "one after" and the moves joined by semicolons.
std::string describeMoves(const puzzle::Level& level,
                          const std::vector<puzzle::SolutionStep>& steps) {
  std::string text;
  for (const auto& step : steps) text += (text.empty() ? "" : "; ") + describeStep(level, step);
  return text.empty() ? "at the start" : "after " + text;
}

// The faults of a level's tutorial played on its board: every step moves its animal and the
// board can still be won afterwards.
std::vector<std::string> tutorialFaults(const puzzle::TutorialInfo& tutorial) {
  // The steps share this board, so each slide is worked out on what the earlier steps left behind.
  // The first step that moves nothing ends the replay, because the later ones build on it.
  puzzle::BoardModel board(*tutorial.level);
  for (int i = 0; i < tutorial.StepsCount(); ++i) {
    const auto& step = tutorial.GetStep(i);
    const auto slide = board.slide(step.carId, puzzle::boardDirectionOf(step.direction));
    if (!slide)
      return {"tutorial step " + std::to_string(i + 1) + " (animal " + std::to_string(step.carId) +
              " " + puzzle::swipeDirectionName(step.direction) + ") does not move its animal"};
    board.apply(*slide);
  }
  // Any answer other than Yes counts as a fault, so a tutorial passes only when a win is shown.
  if (puzzle::winnable(board, kSurveyStates) != puzzle::Winnable::Yes)
    return {"the board cannot be won after its tutorial"};
  return {};
}

// What verify finds on one level, on its own; the curve is checked in level order.
struct Checked {
  // `difficulty` is filled only for a sound report. `deadEnds` is the text for verify's summary
  // line and stays empty when the survey ended in a fault.
  puzzle::LevelReport report;
  puzzle::Difficulty difficulty;
  std::vector<std::string> faults;
  std::string deadEnds;
};

// Collects as many faults as it can instead of stopping at the first, except that an unsound level
// ends the check early. It leaves the curve alone, since that needs another level's score.
Checked check(const Databases& databases, const puzzle::Level& level) {
  const puzzle::LevelDatabase& database = *databases.levels;
  const int number = level.index + 1;
  Checked c;
  c.report = puzzle::checkLevel(level);
  c.faults = c.report.faults;
  // The difficulty measure below dereferences the solution, so nothing past this point may run on
  // an unsound level.
  if (!c.report.sound()) return c;
  c.difficulty = puzzle::measureDifficulty(level, *c.report.solution);
  if (puzzle::spawnOrderWins(level))
    c.faults.push_back("its spawn order is a solution: every animal leaves in turn");
  // The limit is a level number counted from 1, and 0 or less means dead ends are allowed nowhere.
  // With deadEndsFrom 30, level 29 is surveyed and level 30 is not.
  if (database.deadEndsFrom > 0 && number >= database.deadEndsFrom) {
    c.deadEnds = "dead ends allowed";
  } else {
    // A survey that hits the state limit is a fault in itself, even if it met no dead end so far,
    // because the states it didn't reach prove nothing.
    const puzzle::DeadEndSurvey survey = puzzle::surveyDeadEnds(level, kSurveyStates);
    if (!survey.complete)
      c.faults.push_back("more than " + std::to_string(kSurveyStates) +
                         " reachable states: cannot show that it has no dead end");
    else if (survey.deadEnds > 0)
      c.faults.push_back(std::to_string(survey.deadEnds) +
                         " reachable states cannot be won (dead ends come first at level " +
                         std::to_string(database.deadEndsFrom) + "), one " +
                         describeMoves(level, survey.toFirstDeadEnd));
    else
      c.deadEnds = "no dead end in " + std::to_string(survey.states) + " states";
  }
  // The tutorial is looked up by the level's address, so `level` must be the database's own
  // element and not a copy.
  if (databases.tutorials)
    if (const auto* tutorial = databases.tutorials->GetTutorial(&level))
      for (auto& fault : tutorialFaults(*tutorial)) c.faults.push_back(std::move(fault));
  return c;
}

// Work is split in two callbacks: the first does the costly check of one level, the second adds
// the curve fault and prints. State shared between levels, such as `reference` and `bad`, is
// touched only in the second.
int verify(const Databases& databases, std::ostream& out, std::ostream& err) {
  const puzzle::LevelDatabase& database = *databases.levels;
  const auto started = std::chrono::steady_clock::now();
  // Sized before the work starts, so each check writes to its own slot and the vector never
  // reallocates under another.
  std::vector<Checked> checked(database.levels.size());
  // Negative means the reference level hasn't been measured yet; until it is, no level is compared
  // with it.
  double reference = -1;
  bool bad = false;
  puzzle::inOrder(
      0, database.LevelsCount(), puzzle::levelThreads(0),
      [&](int i) {
        checked[static_cast<size_t>(i)] = check(databases, database.levels[static_cast<size_t>(i)]);
      },
      [&](int i) {
        const puzzle::Level& level = database.levels[static_cast<size_t>(i)];
        Checked& c = checked[static_cast<size_t>(i)];
        const int number = i + 1;
        if (c.report.sound()) {
          // With a reference score of 40, level 21 at 39 is a fault and at 40 it passes, while
          // level 20 may be easier.
          if (number == puzzle::kCurveReference) reference = c.difficulty.score;
          if (number >= kCurveFrom && reference >= 0 && c.difficulty.score < reference)
            c.faults.push_back("difficulty " + oneDecimal(c.difficulty.score) + " is below level " +
                               std::to_string(puzzle::kCurveReference) + "'s " +
                               oneDecimal(reference));
        }
        if (!c.faults.empty()) {
          for (const auto& fault : c.faults)
            err << levelName(i) << " (levels[" << i << "]): " << fault << "\n";
          err << "pawprint levels: " << levelName(i) << " is bad\n";
          bad = true;
          return false;
        }
        int gates = 0;
        // A gate is an obstacle whose element moves, and each adds 1 here. Of 5 obstacles with 2
        // moving, the line below says 3 obstacles and 2 gates.
        for (const auto& o : level.obstacles) gates += o.element->isMoving;
        out << levelName(i) << ": " << level.size.x << " x " << level.size.y << ", "
            << c.report.animals << " animals, " << level.obstacles.size() - gates << " obstacles, "
            << gates << (gates == 1 ? " gate" : " gates") << ", shortest solution "
            << c.report.solution->steps.size() << " moves; " << c.difficulty.describe() << "; "
            << c.deadEnds << "\n";
        return true;
      });
  if (bad) return 1;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  out << database.LevelsCount() << " levels verified in " << std::fixed << std::setprecision(3)
      << seconds << " s\n";
  return 0;
}

// Works on one level, given by its number from 1, and doesn't run verify's further checks: a level
// that only breaks the curve or has dead ends is still solved.
int solve(const puzzle::LevelDatabase& database, const std::string& number, std::ostream& out,
          std::ostream& err) {
  char* end = nullptr;
  const long n = std::strtol(number.c_str(), &end, 10);
  // The end pointer rejects trailing text such as "12x". A number too large for long is clamped to
  // its maximum and so fails the upper bound.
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

// A whole number in [minimum, maximum] from a flag's value.
bool readCount(const std::string& flag, const std::string& text, long long minimum,
               long long maximum, long long& value, std::ostream& err) {
  // `value` is written even when the text is refused, so callers must use it only after a true
  // result.
  char* end = nullptr;
  // strtoll sets errno on overflow but never clears it. The check matters for --seed, whose
  // maximum is the very value an overflow is clamped to, so the range test alone would let it
  // through.
  errno = 0;
  value = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno != 0 || value < minimum || value > maximum) {
    err << "pawprint levels generate: " << flag << " takes a whole number " << minimum << ".."
        << maximum << " (got \"" << engine::printable(text) << "\")\n";
    return false;
  }
  return true;
}

// words[0] is "generate" itself, so flags start at index 1. A repeated flag overrides the earlier
// one, and a flag left out keeps the default of GeneratorSettings.
int generate(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
  puzzle::GeneratorSettings settings;
  std::string path;
  for (size_t i = 1; i < words.size(); ++i) {
    const std::string& flag = words[i];
    if (i + 1 >= words.size() || (flag != "--count" && flag != "--seed" && flag != "--out")) {
      err << "usage: pawprint levels generate --count N --seed S [--out FILE]\n";
      return 2;
    }
    // Steps onto the value, and the loop's own increment then moves to the next flag. The test
    // above has made sure that a value follows.
    const std::string& value = words[++i];
    long long number = 0;
    if (flag == "--count") {
      if (!readCount(flag, value, 1, puzzle::kMaxLevels, number, err)) return 2;
      settings.count = static_cast<int>(number);
    } else if (flag == "--seed") {
      if (!readCount(flag, value, 0, std::numeric_limits<long long>::max(), number, err)) return 2;
      settings.seed = static_cast<uint64_t>(number);
    } else {
      // Inside the folder it is run in: a relative path of plain names.
      if (const std::string fault = engine::relativePathFault(value); !fault.empty()) {
        err << "pawprint levels generate: --out must name a file below this folder (got \""
            << engine::printable(value) << "\": " << fault << ")\n";
        return 2;
      }
      path = value;
    }
  }
  const auto started = std::chrono::steady_clock::now();
  puzzle::LevelDatabase database;
  // Without --out the database text goes to `out`, so progress moves to `err` to keep that text
  // free of other lines when it is piped to a file.
  std::ostream& log = path.empty() ? err : out;
  // Holds references to locals of this function, so `settings` must not outlive the call. The
  // number it receives counts from 1, and std::endl flushes so that each level shows up as soon as
  // it is made.
  settings.progress = [&](int number, const puzzle::Level& level,
                          const puzzle::GeneratedLevel& made) {
    log << levelName(number - 1) << ": " << level.size.x << " x " << level.size.y << ", "
        << level.movableObjects.size() << " animals, " << made.difficulty.moves << " moves; "
        << made.difficulty.describe() << " (" << made.tries << " tries)" << std::endl;
  };
  std::string error;
  if (!puzzle::generateLevels(settings, database, error)) {
    err << "pawprint levels generate: " << error << "\n";
    return 1;
  }
  const std::string text = puzzle::writeLevelDatabase(database);
  if (path.empty()) {
    out << text;
  } else {
    // Opened only after generation has succeeded, so a failed run leaves an existing file
    // untouched. Binary mode keeps the line ends the same on every platform.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    // Closed before the test because buffered text may be written only now, and a full disk would
    // show up here. A failed open is caught by the same test.
    file.close();
    if (!file) {
      err << "pawprint levels generate: cannot write " << path << "\n";
      return 1;
    }
  }
  log << settings.count << " levels generated in " << std::fixed << std::setprecision(3)
      << std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count()
      << " s\n";
  return 0;
}

}  // namespace

int runLevelsTool(const CommandLine& options, std::ostream& out, std::ostream& err) {
  const auto& words = options.files;
  if (!words.empty() && words[0] == "generate") return generate(words, out, err);
  const bool verifyWanted = words.size() == 1 && words[0] == "verify";
  const bool solveWanted = words.size() == 2 && words[0] == "solve";
  if (!verifyWanted && !solveWanted) {
    err << "usage: pawprint levels verify | solve N [--scenes DIR]\n"
           "       pawprint levels generate --count N --seed S [--out FILE]\n";
    return 2;
  }
  // Comes before the catalog is loaded, since the assets looked for are of the game's own types.
  registerGameTypes();
  // Owns what `databases` points to, so it has to live until verify or solve returns.
  engine::AssetCatalog catalog;
  const std::string scenes = options.scenesFolder.empty() ? "scenes" : options.scenesFolder;
  const Databases databases = findDatabases(catalog, scenes, err);
  if (!databases.levels) return 1;
  return verifyWanted ? verify(databases, out, err) : solve(*databases.levels, words[1], out, err);
}

}  // namespace app
