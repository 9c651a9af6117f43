/*
 * Turns the tutorial data file into checked TutorialInfo records and converts between swipe
 * vectors, screen directions and board directions. ensureLoaded checks the source path, loads the
 * level database and goes through readFile to read, where a TutorialReader walks the JSON and
 * collects faults, going on to the next entry after a bad one. The result is all or nothing: a
 * single fault leaves the tutorials empty. Failure counts as loaded too, so ensureLoaded does not
 * try the file again.
 */
#include "puzzle/input/tutorial_data.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/file_names.h"
#include "engine/core/json_file.h"
#include "puzzle/level/board_coordinates.h"
#include "puzzle/level/level_data.h"
#include "puzzle/level/level_solver.h"

namespace puzzle {

// These names are also the spelling the data file must use, since directionFromName compares
// against them; changing one changes the file format.
const char* swipeDirectionName(SwipeDirection direction) {
  switch (direction) {
    case SwipeDirection::Left:
      return "Left";
    case SwipeDirection::Top:
      return "Top";
    case SwipeDirection::Right:
      return "Right";
    case SwipeDirection::Down:
      return "Down";
  }
  return "?";
}

SwipeDirection swipeDirectionOf(engine::Vec2 delta) {
  // A pointer going from x 300 to x 200 gives delta.x = 100 and so Left. An exact diagonal counts
  // as vertical, and a zero vector gives Top, so callers should first ask for a minimum length.
  if (std::abs(delta.x) > std::abs(delta.y))
    return delta.x > 0 ? SwipeDirection::Left : SwipeDirection::Right;
  return delta.y > 0 ? SwipeDirection::Down : SwipeDirection::Top;
}

// Has to stay the exact inverse of the BoardDirection overload below. The return after the switch
// only serves values outside the enum.
BoardDirection boardDirectionOf(SwipeDirection direction) {
  switch (direction) {
    case SwipeDirection::Left:
      return BoardDirection::MinusX;
    case SwipeDirection::Right:
      return BoardDirection::PlusX;
    case SwipeDirection::Top:
      return BoardDirection::PlusZ;
    case SwipeDirection::Down:
      return BoardDirection::MinusZ;
  }
  return BoardDirection::PlusX;
}

SwipeDirection swipeDirectionOf(BoardDirection direction) {
  switch (direction) {
    case BoardDirection::PlusX:
      return SwipeDirection::Right;
    case BoardDirection::MinusX:
      return SwipeDirection::Left;
    case BoardDirection::PlusZ:
      return SwipeDirection::Top;
    case BoardDirection::MinusZ:
      return SwipeDirection::Down;
  }
  return SwipeDirection::Right;
}

const TutorialInfo* TutorialDatabase::GetTutorial(const Level* level) const {
  if (!level) return nullptr;
  // Levels are compared by address, so a copy of a level finds nothing. The returned pointer leads
  // into the tutorials vector and is good only until the next read replaces it.
  for (const TutorialInfo& tutorial : tutorials)
    if (tutorial.level == level) return &tutorial;
  return nullptr;
}

namespace {

using nlohmann::json;

std::string describe(const json& value) { return engine::describeJson(value, 40); }

// The match is exact, including case; on failure `out` keeps its value.
bool directionFromName(const std::string& name, SwipeDirection& out) {
  for (SwipeDirection d :
       {SwipeDirection::Left, SwipeDirection::Top, SwipeDirection::Right, SwipeDirection::Down})
    if (name == swipeDirectionName(d)) {
      out = d;
      return true;
    }
  return false;
}

// Reads one document. The booleans of its methods say whether an entry can be kept, while `faults`
// holds the reasons and decides in the end whether the database accepts anything. It keeps a
// reference to the level database, which must live as long as the reader.
class TutorialReader {
 public:
  TutorialReader(std::string file, const LevelDatabase& levels)
      : file_(std::move(file)), levels_(levels) {}

  std::vector<std::string> faults;

  void fault(const std::string& where, const std::string& message) {
    // `where` is the path inside the document, such as "tutorials[0].steps[1].carId"; it is empty
    // for faults of the whole document.
    faults.push_back(file_ + ": " + (where.empty() ? "" : where + ": ") + message);
  }

  bool onlyKeys(const json& object, const std::string& where,
                std::initializer_list<const char*> allowed) {
    bool ok = true;
    for (auto it = object.begin(); it != object.end(); ++it) {
      bool known = false;
      for (const char* key : allowed) known = known || it.key() == key;
      // A misspelt key is a fault instead of being silently ignored, and the loop goes on so that
      // the other unknown keys are named as well.
      if (!known) {
        fault(where, "unknown field \"" + it.key() + "\"");
        ok = false;
      }
    }
    return ok;
  }

  std::vector<TutorialInfo> read(const json& document) {
    std::vector<TutorialInfo> out;
    if (!document.is_object() || !document.contains("tutorials") ||
        !document["tutorials"].is_array()) {
      fault("", "expected {\"tutorials\": [...]}");
      return out;
    }
    // The result can be dropped here, because the recorded fault alone makes
    // TutorialDatabase::read refuse the document.
    onlyKeys(document, "", {"tutorials"});
    const json& list = document["tutorials"];
    for (size_t i = 0; i < list.size(); ++i) {
      TutorialInfo info;
      // A bad tutorial is left out but the loop continues, so one run reports the faults of the
      // later ones too.
      if (readTutorial(list[i], "tutorials[" + std::to_string(i) + "]", info))
        out.push_back(std::move(info));
    }
    return out;
  }

 private:
  bool readTutorial(const json& data, const std::string& where, TutorialInfo& info) {
    if (!data.is_object()) {
      fault(where, "expected an object, got " + describe(data));
      return false;
    }
    bool ok = onlyKeys(data, where, {"level", "steps"});
    if (!data.contains("level") || !data["level"].is_number_integer()) {
      fault(where + ".level", data.contains("level")
                                  ? "expected a level index, got " + describe(data["level"])
                                  : "missing (the level's index in the level database)");
      return false;
    }
    if (!index(data["level"], where + ".level", info.levelIndex)) return false;
    info.level = levels_.GetLevel(info.levelIndex);
    if (!info.level) {
      fault(where + ".level", "no level " + std::to_string(info.levelIndex) +
                                  " in the level database (it has " +
                                  std::to_string(levels_.LevelsCount()) + ")");
      return false;
    }
    if (!data.contains("steps") || !data["steps"].is_array() || data["steps"].empty()) {
      fault(where + ".steps", "expected a list of at least one step");
      return false;
    }
    const json& steps = data["steps"];
    // readStep stands left of && so that it runs even after an earlier step failed; the other way
    // round, the remaining steps would go unchecked.
    for (size_t s = 0; s < steps.size(); ++s)
      ok = readStep(steps[s], where + ".steps[" + std::to_string(s) + "]", *info.level, info) && ok;
    return ok;
  }

  bool readStep(const json& data, const std::string& where, const Level& level,
                TutorialInfo& info) {
    if (!data.is_object()) {
      fault(where, "expected {\"carId\": N, \"direction\": \"Left|Top|Right|Down\"}");
      return false;
    }
    bool ok = onlyKeys(data, where, {"carId", "direction"});
    TutorialInfo::TutorialStep step;
    const int animals = static_cast<int>(level.MovableObjects().size());
    if (!data.contains("carId") || !data["carId"].is_number_integer()) {
      fault(where + ".carId", "expected the index of an animal of the level");
      return false;
    }
    if (!index(data["carId"], where + ".carId", step.carId)) return false;
    // With three animals the ids 0 to 2 pass. The check must precede the lookup of the animal's
    // angle below, which indexes the list directly.
    if (step.carId < 0 || step.carId >= animals) {
      fault(where + ".carId", "the level has animals 0.." + std::to_string(animals - 1) + ", not " +
                                  std::to_string(step.carId));
      return false;
    }
    if (!data.contains("direction") || !data["direction"].is_string() ||
        !directionFromName(data["direction"].get<std::string>(), step.direction)) {
      fault(where + ".direction",
            "expected one of \"Left\", \"Top\", \"Right\", \"Down\", got " +
                (data.contains("direction") ? describe(data["direction"]) : "nothing"));
      return false;
    }
    // Both flags have to agree: an animal lying across goes with Left or Right, one lying along
    // with Top or Down. Across with "Top" gives true against false and is refused, since Approve
    // would then wait for a swipe off the animal's axis.
    const bool across = liesAcross(level.MovableObjects()[static_cast<size_t>(step.carId)].angle);
    const bool sideways =
        step.direction == SwipeDirection::Left || step.direction == SwipeDirection::Right;
    if (across != sideways) {
      fault(where + ".direction", std::string("animal ") + std::to_string(step.carId) +
                                      (across ? " lies across the board and moves left or right"
                                              : " lies along the board and moves up or down"));
      return false;
    }
    // An unknown field alone still gets this far, so the step's other values are checked too; `ok`
    // carries the failure up.
    info.steps.push_back(step);
    return ok;
  }

  bool index(const json& value, const std::string& where, int& out) {
    // readNumber answers with the reason for refusing, or an empty string once `out` is set.
    const std::string refused = engine::readNumber(value, out);
    if (!refused.empty()) fault(where, refused);
    return refused.empty();
  }

  std::string file_;
  const LevelDatabase& levels_;
};

}  // namespace

bool TutorialDatabase::read(const json& document, const std::string& file,
                            const LevelDatabase& levels) {
  TutorialReader reader(file, levels);
  // Parsed into a local list first; the members change only afterwards, and faults replace the old
  // content with an empty list. The records keep the Level pointers that `levels` handed out.
  std::vector<TutorialInfo> read = reader.read(document);
  loaded_ = true;
  faults_ = std::move(reader.faults);
  tutorials = faults_.empty() ? std::move(read) : std::vector<TutorialInfo>{};
  return faults_.empty();
}

bool TutorialDatabase::readFile(const std::string& path, const LevelDatabase& levels) {
  json document;
  std::string fault;
  if (engine::readJsonFile(path, document, fault) != engine::JsonFileStatus::Read) {
    loaded_ = true;
    tutorials.clear();
    faults_ = {fault};
    return false;
  }
  return read(document, path, levels);
}

bool TutorialDatabase::ensureLoaded(const std::string& scenesFolder) {
  // Repeated calls return the first outcome, so init can ask at every level start without reading
  // the file again.
  if (loaded_) return faults_.empty();
  auto refuse = [&](std::string fault) {
    loaded_ = true;
    tutorials.clear();
    faults_ = {std::move(fault)};
    return false;
  };
  // The path is checked before it is joined to the folder, so a refused one is never opened. The
  // level database comes next because the tutorials' level and animal indices are checked against
  // it.
  if (const std::string fault = engine::relativePathFault(source); !fault.empty())
    return refuse(name + ": \"source\" must name a file inside the scenes folder (got \"" +
                  engine::printable(source) + "\": " + fault + ")");
  if (!levelDatabase) return refuse(name + ": \"levelDatabase\" is not set");
  if (!levelDatabase->ensureLoaded(scenesFolder))
    return refuse(name + ": the level database \"" + levelDatabase->name + "\" has faults");
  return readFile(scenesFolder + "/" + source, *levelDatabase);
}

}  // namespace puzzle
