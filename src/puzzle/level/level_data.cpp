/*
 * Loads the level database from JSON and answers lookups by index. ensureLoaded checks the path
 * and calls readFile, which parses the file and hands the document to read. There a Reader walks
 * the document and notes faults without stopping, so one run reports as many as it can. Kinds are
 * read before levels, because each placement names a kind and is given a pointer to it inside the
 * kind vectors. Any fault empties all three vectors at the end, so callers get a whole database or
 * none.
 */
#include "puzzle/level/level_data.h"

#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/file_names.h"
#include "engine/core/json_file.h"

namespace puzzle {

// Angles are matched as written, not folded: 360 or 450 is refused, although either would
// normalise to a proper heading.
bool isValidAngle(int angle) {
  switch (angle) {
    case 0:
    case 90:
    case 180:
    case 270:
    case -90:
    case -180:
    case -270:
      return true;
    default:
      return false;
  }
}

// The pointer leads into the vector, so it holds only until the next read, which clears the
// levels. The same goes for the two lookups below.
const Level* LevelDatabase::GetLevel(int index) const {
  if (index < 0 || index >= LevelsCount()) return nullptr;
  return &levels[static_cast<size_t>(index)];
}

const Obstacle* LevelDatabase::GetObstacle(int index) const {
  if (index < 0 || index >= ObstaclesCount()) return nullptr;
  return &obstacles[static_cast<size_t>(index)];
}

const MovableObject* LevelDatabase::GetMovableObject(int index) const {
  if (index < 0 || index >= MovableObjectsCount()) return nullptr;
  return &movableObjects[static_cast<size_t>(index)];
}

// Compares addresses, not names: the element must be one of this database's own kinds, as a
// placement's `element` is. A copy of a kind, or null, gives -1.
int LevelDatabase::IndexOf(const Obstacle* element) const {
  for (size_t i = 0; i < obstacles.size(); ++i)
    if (&obstacles[i] == element) return static_cast<int>(i);
  return -1;
}

int LevelDatabase::IndexOf(const MovableObject* element) const {
  for (size_t i = 0; i < movableObjects.size(); ++i)
    if (&movableObjects[i] == element) return static_cast<int>(i);
  return -1;
}

namespace {

using nlohmann::json;

// Collects faults with the place they were found: "file: levels[3].movableObjects[0].angle: ...".
class Reader {
 public:
  explicit Reader(std::string file) : file_(std::move(file)) {}

  // An empty `where` stands for the document itself and drops the middle part, as in "file:
  // expected an object, got ...".
  void fault(const std::string& where, const std::string& message) {
    faults.push_back(file_ + ": " + (where.empty() ? "" : where + ": ") + message);
  }

  // Rejects keys the format does not know (typos would otherwise be silently ignored).
  void onlyKeys(const json& object, const std::string& where, std::set<std::string> allowed) {
    for (auto it = object.begin(); it != object.end(); ++it)
      if (!allowed.count(it.key())) fault(where, "unknown field \"" + it.key() + "\"");
  }

  bool object(const json& value, const std::string& where) {
    if (value.is_object()) return true;
    fault(where, "expected an object, got " + describe(value));
    return false;
  }

  // Null stands for an absent key as well as a refused one, and callers skip the list either way.
  // Only an absent optional key passes without a fault. The length is checked here, before callers
  // size their vectors by it.
  const json* list(const json& parent, const std::string& key, const std::string& where,
                   bool required, int maximum) {
    // The const operator[] of nlohmann::json must not be asked for an absent key, so contains
    // comes first, here and in the readers below.
    if (!parent.contains(key)) {
      if (required) fault(where, "missing \"" + key + "\"");
      return nullptr;
    }
    const json& value = parent[key];
    if (!value.is_array()) {
      fault(join(where, key), "expected a list, got " + describe(value));
      return nullptr;
    }
    if (value.size() > static_cast<size_t>(maximum)) {
      fault(join(where, key), "at most " + std::to_string(maximum) + " entries (got " +
                                  std::to_string(value.size()) + ")");
      return nullptr;
    }
    return &value;
  }

  // True only when a number was read, so callers can chain a range check with &&. False is not
  // always a fault: an optional key may just be absent.
  bool integer(const json& parent, const std::string& key, const std::string& where, int& out,
               bool required) {
    if (!parent.contains(key)) {
      if (required) fault(where, "missing \"" + key + "\"");
      return false;
    }
    return whole(parent[key], join(where, key), out);
  }

  bool whole(const json& value, const std::string& where, int& out) {
    // readNumber answers with its reason for refusing the value; an empty text means success.
    const std::string refused = engine::readNumber(value, out);
    if (!refused.empty()) fault(where, refused);
    return refused.empty();
  }

  // A count or size in [minimum, maximum], said as `what` in the fault.
  bool within(int value, int minimum, int maximum, const std::string& where, const char* what) {
    if (value >= minimum && value <= maximum) return true;
    fault(where, std::string(what) + " " + std::to_string(minimum) + ".." +
                     std::to_string(maximum) + " (got " + std::to_string(value) + ")");
    return false;
  }

  // The key is optional: when absent, `out` keeps what the caller had in it. flag works the same
  // way.
  void number(const json& parent, const std::string& key, const std::string& where, float& out) {
    if (!parent.contains(key)) return;
    if (const std::string refused = engine::readNumber(parent[key], out); !refused.empty())
      fault(join(where, key), refused);
  }

  // An absent key or a wrong type leaves `out` untouched, so a name that starts empty stays empty,
  // and the callers use that to skip their name handling.
  void text(const json& parent, const std::string& key, const std::string& where, std::string& out,
            bool required) {
    if (!parent.contains(key)) {
      if (required) fault(where, "missing \"" + key + "\"");
      return;
    }
    const json& value = parent[key];
    if (!value.is_string())
      return fault(join(where, key), "expected a text, got " + describe(value));
    out = value.get<std::string>();
  }

  void flag(const json& parent, const std::string& key, const std::string& where, bool& out) {
    if (!parent.contains(key)) return;
    const json& value = parent[key];
    if (!value.is_boolean())
      return fault(join(where, key), "expected true or false, got " + describe(value));
    out = value.get<bool>();
  }

  bool pair(const json& parent, const std::string& key, const std::string& where, Int2& out,
            bool required) {
    if (!parent.contains(key)) {
      if (required) fault(where, "missing \"" + key + "\"");
      return false;
    }
    const json& value = parent[key];
    // nlohmann::json keeps 4.0 as a floating-point number, so [3, 4.0] is refused here, as is a
    // list of one or three numbers.
    if (!value.is_array() || value.size() != 2 || !value[0].is_number_integer() ||
        !value[1].is_number_integer()) {
      fault(join(where, key), "expected two whole numbers [x, y], got " + describe(value));
      return false;
    }
    // The && stops at a refused first number, so there is one fault at most, and out.y then keeps
    // its old value.
    return whole(value[0], join(where, key) + "[0]", out.x) &&
           whole(value[1], join(where, key) + "[1]", out.y);
  }

  // A "size" of 1..kMaxBoardSide cells each way.
  void extent(const json& parent, const std::string& where, const std::string& what, Int2& out) {
    // pair has already reported an absent or malformed size, so the range is tested only on two
    // numbers that were read.
    if (!pair(parent, "size", where, out, true)) return;
    if (out.x < 1 || out.y < 1)
      fault(join(where, "size"), what + " is at least one cell each way");
    else if (out.x > kMaxBoardSide || out.y > kMaxBoardSide)
      fault(join(where, "size"),
            what + " is at most " + std::to_string(kMaxBoardSide) + " cells each way");
  }

  // "levels[3]" and "size" give "levels[3].size"; at the top level the key stands alone.
  static std::string join(const std::string& where, const std::string& key) {
    return where.empty() ? key : where + "." + key;
  }
  static std::string item(const std::string& where, size_t index) {
    return where + "[" + std::to_string(index) + "]";
  }
  static std::string describe(const json& value) { return engine::describeJson(value, 40); }

  std::vector<std::string> faults;

 private:
  std::string file_;
};

void readFieldElement(Reader& reader, const json& parent, const std::string& where,
                      FieldElement& out) {
  // Leaving early keeps the defaults in `out`. They never reach the game, since the fault makes
  // read drop the kinds.
  if (!parent.contains("fieldElement")) return reader.fault(where, "missing \"fieldElement\"");
  const json& value = parent["fieldElement"];
  const std::string at = Reader::join(where, "fieldElement");
  if (!reader.object(value, at)) return;
  reader.onlyKeys(value, at, {"texture", "horizontalOffset", "verticalOffset", "size"});
  reader.text(value, "texture", at, out.texture, false);
  reader.number(value, "horizontalOffset", at, out.horizontalOffset);
  reader.number(value, "verticalOffset", at, out.verticalOffset);
  reader.extent(value, at, "a footprint", out.size);
}

template <class Kind>
void readKinds(Reader& reader, const json& document, const std::string& key, bool obstacles,
               std::vector<Kind>& out, std::map<std::string, size_t>& byName) {
  const json* list = reader.list(document, key, "", true, kMaxKinds);
  if (!list) return;
  // Sized once, before any address is taken: readPlacements later stores pointers into this
  // vector, and growing it afterwards could leave them dangling. A refused entry keeps its slot,
  // so index i matches the file.
  out.resize(list->size());
  for (size_t i = 0; i < list->size(); ++i) {
    const json& entry = (*list)[i];
    const std::string where = Reader::item(key, i);
    if (!reader.object(entry, where)) continue;
    if (obstacles)
      reader.onlyKeys(entry, where, {"name", "shopIndex", "fieldElement", "isMoving"});
    else
      reader.onlyKeys(entry, where, {"name", "shopIndex", "fieldElement"});
    Kind& kind = out[i];
    reader.text(entry, "name", where, kind.name, true);
    if (reader.integer(entry, "shopIndex", where, kind.shopIndex, true) && kind.shopIndex < 0)
      reader.fault(Reader::join(where, "shopIndex"), "must not be negative");
    readFieldElement(reader, entry, where, kind.fieldElement);
    // A compile-time test, so the other kind needs no isMoving member. The `obstacles` argument
    // must agree with Kind, or the key would be read here and yet reported as unknown above.
    if constexpr (std::is_same_v<Kind, Obstacle>)
      reader.flag(entry, "isMoving", where, kind.isMoving);
    if (kind.name.empty()) continue;
    // emplace keeps the first entry, so after a duplicate the name still leads to the earlier
    // kind, and placements using it raise no further faults.
    if (!byName.emplace(kind.name, i).second)
      reader.fault(Reader::join(where, "name"), "\"" + kind.name + "\" is named twice");
  }
}

template <class Data, class Kind>
void readPlacements(Reader& reader, const json& level, const std::string& key,
                    const std::string& where, const char* kindWord, const std::vector<Kind>& kinds,
                    const std::map<std::string, size_t>& byName, int maximum,
                    std::vector<Data>& out) {
  // Not required, as a level may have no obstacles; read itself reports a level that ends up
  // without animals.
  const json* list = reader.list(level, key, where, false, maximum);
  if (!list) return;
  out.resize(list->size());
  for (size_t i = 0; i < list->size(); ++i) {
    const json& entry = (*list)[i];
    const std::string at = Reader::item(Reader::join(where, key), i);
    if (!reader.object(entry, at)) continue;
    reader.onlyKeys(entry, at, {"element", "position", "angle"});
    Data& data = out[i];
    std::string name;
    reader.text(entry, "element", at, name, true);
    // No lookup for an empty name: an absent "element" has its fault already and should not get a
    // second one.
    if (!name.empty()) {
      auto found = byName.find(name);
      if (found == byName.end())
        reader.fault(Reader::join(at, "element"),
                     std::string("no ") + kindWord + " kind named \"" + name + "\"");
      else
        data.element = &kinds[found->second];
    }
    // Stops at the first coordinate out of range, so [-1, -1] gives one fault. The limit is the
    // largest board allowed, not this level's own size; whether the piece fits its board is for
    // layoutFaults to say.
    if (reader.pair(entry, "position", at, data.position, true))
      for (const int coordinate : {data.position.x, data.position.y})
        if (!reader.within(coordinate, 0, kMaxBoardSide - 1, Reader::join(at, "position"),
                           "a cell of a board is"))
          break;
    // The angle is optional, and an absent one leaves the initial value of the placement.
    if (reader.integer(entry, "angle", at, data.angle, false) && !isValidAngle(data.angle))
      reader.fault(Reader::join(at, "angle"),
                   std::to_string(data.angle) + " is not one of 0, 90, 180, 270, -90, -180, -270");
  }
}

}  // namespace

bool LevelDatabase::read(const json& document, const std::string& file) {
  Reader reader(file);
  levels.clear();
  obstacles.clear();
  movableObjects.clear();
  // Set before the first return, so that a failed read counts as done too: ensureLoaded then
  // answers from faults_ and does not open the file again.
  loaded_ = true;
  if (!reader.object(document, "")) {
    faults_ = reader.faults;
    return false;
  }
  reader.onlyKeys(document, "",
                  {"levels", "obstacles", "movableObjects", "placeholderTexture", "greenTexture",
                   "redTexture", "itemBackgroundTexture", "deadEndsFrom"});
  // Put back first, because the key is optional and an earlier read may have left its own value
  // here.
  deadEndsFrom = 0;
  if (reader.integer(document, "deadEndsFrom", "", deadEndsFrom, false))
    reader.within(deadEndsFrom, 0, kMaxLevels, "deadEndsFrom", "a level number is");
  reader.text(document, "placeholderTexture", "", placeholderTexture, false);
  reader.text(document, "greenTexture", "", greenTexture, false);
  reader.text(document, "redTexture", "", redTexture, false);
  reader.text(document, "itemBackgroundTexture", "", itemBackgroundTexture, false);

  // These maps hold indices into the kind vectors and live only for this read. Both must be filled
  // before the levels, whose placements look their names up in them.
  std::map<std::string, size_t> obstacleNames, movableNames;
  readKinds(reader, document, "obstacles", true, obstacles, obstacleNames);
  readKinds(reader, document, "movableObjects", false, movableObjects, movableNames);

  if (const json* list = reader.list(document, "levels", "", true, kMaxLevels)) {
    levels.resize(list->size());
    for (size_t i = 0; i < list->size(); ++i) {
      const json& entry = (*list)[i];
      const std::string where = Reader::item("levels", i);
      Level& level = levels[i];
      // The number is the place in the list, counted from 0, the same one GetLevel takes.
      level.index = static_cast<int>(i);
      if (!reader.object(entry, where)) continue;
      reader.onlyKeys(entry, where, {"size", "obstacles", "movableObjects", "note"});
      reader.text(entry, "note", where, level.note, false);
      reader.extent(entry, where, "a board", level.size);
      readPlacements(reader, entry, "obstacles", where, "obstacle", obstacles, obstacleNames,
                     kMaxObstacles, level.obstacles);
      readPlacements(reader, entry, "movableObjects", where, "animal", movableObjects, movableNames,
                     kMaxAnimals, level.movableObjects);
      // Also catches an absent list, which readPlacements lets pass.
      if (level.movableObjects.empty())
        reader.fault(where, "a level needs at least one animal in \"movableObjects\"");
    }
  }
  faults_ = reader.faults;
  // One fault in one level empties everything. Levels must go along with the kinds, since their
  // placements point into those vectors.
  if (!faults_.empty()) {
    levels.clear();
    obstacles.clear();
    movableObjects.clear();
  }
  return faults_.empty();
}

bool LevelDatabase::readFile(const std::string& path) {
  json document;
  std::string fault;
  const engine::JsonFileStatus status = engine::readJsonFile(path, document, fault);
  // The same end state as a failed read: nothing loaded, the fault kept, and no second try by
  // ensureLoaded.
  if (status != engine::JsonFileStatus::Read) {
    loaded_ = true;
    levels.clear();
    obstacles.clear();
    movableObjects.clear();
    // Only an absent file gets its text here; for other failures readJsonFile has supplied the
    // fault.
    faults_ = {status == engine::JsonFileStatus::Missing ? path + ": cannot open the level database"
                                                         : fault};
    return false;
  }
  return read(document, path);
}

bool LevelDatabase::ensureLoaded(const std::string& scenesFolder) {
  // Later calls repeat the first result, good or bad. To load again, call read or readFile, which
  // do not look at loaded_.
  if (loaded_) return faults_.empty();
  // A source that relativePathFault refuses is not opened at all, and the refusal is remembered
  // like a failed read.
  if (const std::string fault = engine::relativePathFault(source); !fault.empty()) {
    loaded_ = true;
    faults_ = {name + ": \"source\" must name a file inside the scenes folder (got \"" +
               engine::printable(source) + "\": " + fault + ")"};
    return false;
  }
  return readFile(scenesFolder + "/" + source);
}

}  // namespace puzzle
