/*
 * Finds objects under a GenerateColliders marker in scene and template JSON and reports, adds or
 * removes their colliders. runCollidersTool reads a document, walkDocument hands each object tree
 * to walkFile, and walkFile passes a marked object to walkMarked, which edits the JSON in place
 * and appends to a shared list of changes. A report runs the same walk over the files of both data
 * folders and writes nothing back. Add and remove work on one file and rewrite it after the walk
 * has found at least one marker.
 */
#include "app/colliders_tool.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/json_file.h"
#include "engine/core/math.h"

namespace app {

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// The component type that marks a tree; it is matched exactly and also printed when a file holds
// no marker.
constexpr const char* kMarker = "GenerateColliders";

// An object with one of these types keeps what it has: walkMarked adds nothing to it, whatever the
// collider's shape.
bool isCollider(const std::string& type) {
  return type == "BoxCollider" || type == "SphereCollider" || type == "CapsuleCollider" ||
         type == "MeshCollider";
}

bool isRenderer(const std::string& type) {
  return type == "MeshRenderer" || type == "SkinnedMeshRenderer";
}

// A component that is not an object, or whose type is missing or not a string, yields an empty
// name. None of the type tests accept that, so such an entry is passed over and survives when the
// array is rebuilt.
std::string typeOf(const Json& component) {
  return component.is_object() && component.contains("type") && component["type"].is_string()
             ? component["type"].get<std::string>()
             : std::string();
}

// Takes the test as a plain function, so the same search serves for markers and colliders. A true
// result also proves that "components" is an array, which walkFile relies on when it strips the
// marker.
bool hasComponent(const Json& object, bool (*kind)(const std::string&)) {
  if (!object.contains("components") || !object["components"].is_array()) return false;
  return std::any_of(object["components"].begin(), object["components"].end(),
                     [&](const Json& c) { return kind(typeOf(c)); });
}

bool isMarker(const std::string& type) { return type == kMarker; }

// Falls back as a whole: one element that is not a number, or a length other than three, discards
// the other values too.
engine::Vec3 vec3(const Json& value, engine::Vec3 fallback) {
  if (!value.is_array() || value.size() != 3) return fallback;
  for (const Json& v : value)
    if (!v.is_number()) return fallback;
  return {value[0].get<float>(), value[1].get<float>(), value[2].get<float>()};
}

// Rounds to three decimals, about 1.2346 to 1.235, to keep float noise from the corner arithmetic
// out of the data.
Json array(const engine::Vec3& v) {
  auto round = [](float x) { return std::round(x * 1000.0f) / 1000.0f; };
  return Json::array({round(v.x), round(v.y), round(v.z)});
}

// The collider a renderer stands for: its own primitive for a one-shape renderer, else a box
// around every part (in the object's space) as the convex stand-in of the whole model.
Json colliderFor(const Json& renderer) {
  const Json* parts = renderer.contains("parts") ? &renderer["parts"] : nullptr;
  // Without parts the collider names the renderer's own shape as its mesh, and "Box" when no shape
  // string is given.
  if (!parts || !parts->is_array() || parts->empty()) {
    const std::string shape =
        renderer.contains("shape") && renderer["shape"].is_string() ? renderer["shape"] : "Box";
    return Json{{"type", "MeshCollider"}, {"mesh", shape}};
  }
  // Starts inside out, so the first corner replaces both bounds.
  engine::Vec3 low(1e30f), high(-1e30f);
  for (const Json& part : *parts) {
    const engine::Vec3 offset = vec3(part.value("offset", Json()), engine::Vec3(0.0f));
    // A missing scale must fall back to one, not zero, or the part would shrink to a point and add
    // no volume to the box.
    const engine::Vec3 scale = vec3(part.value("scale", Json()), engine::Vec3(1.0f));
    const engine::Quat turn =
        engine::quatFromEuler(vec3(part.value("rotation", Json()), engine::Vec3(0.0f)));
    for (int corner = 0; corner < 8; ++corner) {
      // Each bit of the counter picks the sign on one axis, so 0 to 7 visits every corner of a
      // unit cube; 5 gives (0.5, -0.5, 0.5).
      const engine::Vec3 unit((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f,
                              (corner & 4) ? 0.5f : -0.5f);
      // Scale, then turn, then offset. Turning the corners themselves keeps a rotated part inside
      // the box. An unturned part with offset (0, 1, 0) and scale (1, 2, 1) spans y from 0 to 2,
      // giving center (0, 1, 0) and size (1, 2, 1).
      const engine::Vec3 p = offset + turn * (unit * scale);
      low = glm::min(low, p);
      high = glm::max(high, p);
    }
  }
  return Json{
      {"type", "BoxCollider"}, {"center", array((low + high) * 0.5f)}, {"size", array(high - low)}};
}

// One line of output: the slash-separated names down to the object, and either the collider's JSON
// or a note of the removal.
struct Change {
  std::string path;
  std::string what;
};

// Below a marker: adds (or removes) colliders, gathering what changed.
void walkMarked(Json& object, const std::string& path, CollidersAction action,
                std::vector<Change>& changes) {
  if (!object.is_object()) return;
  if (object.contains("components") && object["components"].is_array()) {
    Json& components = object["components"];
    // Removal goes by type alone, so a MeshCollider written by hand goes too, while box, sphere
    // and capsule colliders stay.
    if (action == CollidersAction::Remove) {
      const size_t before = components.size();
      Json kept = Json::array();
      for (Json& c : components)
        if (typeOf(c) != "MeshCollider") kept.push_back(std::move(c));
      components = std::move(kept);
      if (components.size() != before) changes.push_back({path, "MeshCollider removed"});
    } else if (!hasComponent(object, isCollider)) {
      for (const Json& c : components)
        if (isRenderer(typeOf(c))) {
          Json collider = colliderFor(c);
          // Recorded before the move below empties the collider, and for a report as well, which
          // stops here and leaves the document as it was.
          changes.push_back({path, collider.dump()});
          if (action == CollidersAction::Add) components.push_back(std::move(collider));
          // The first renderer decides, so an object gets at most one collider. Leaving at once
          // also matters because push_back may reallocate the array being looped over.
          break;
        }
    }
  }
  // Children that refer to a template are skipped with everything below them; the template's own
  // file is where their objects are described.
  if (object.contains("children") && object["children"].is_array())
    for (Json& child : object["children"])
      if (child.is_object() && !child.contains("template"))
        walkMarked(child, path + "/" + child.value("name", std::string("?")), action, changes);
}

// Finds the markers of one object tree; returns how many there were.
int walkFile(Json& object, const std::string& path, CollidersAction action,
             std::vector<Change>& changes) {
  if (!object.is_object()) return 0;
  int markers = 0;
  if (hasComponent(object, isMarker)) {
    ++markers;
    // Must come before the marker is stripped, since both edit the same "components" array.
    walkMarked(object, path, action, changes);
    if (action != CollidersAction::Report) {
      Json kept = Json::array();
      for (Json& c : object["components"])
        if (!isMarker(typeOf(c))) kept.push_back(std::move(c));
      object["components"] = std::move(kept);
    }
    return markers;  // the marker covers the whole tree below it
  }
  if (object.contains("children") && object["children"].is_array())
    for (Json& child : object["children"])
      markers +=
          walkFile(child, path + "/" + child.value("name", std::string("?")), action, changes);
  return markers;
}

// The object trees of a scene ("objects") or a template (the file is one object).
int walkDocument(Json& document, CollidersAction action, std::vector<Change>& changes) {
  int markers = 0;
  if (document.contains("objects") && document["objects"].is_array()) {
    for (Json& object : document["objects"])
      markers += walkFile(object, object.value("name", std::string("?")), action, changes);
  } else {
    markers += walkFile(document, document.value("name", std::string("?")), action, changes);
  }
  return markers;
}

// Gives ordered JSON, whose keys keep the order of the file, so a rewrite does not shuffle them.
// The first parse is there for its checks and its error text; its result is dropped.
bool readDocument(const std::string& file, Json& out, std::string& fault) {
  std::string text;
  if (engine::readFileText(file, text, fault) != engine::JsonFileStatus::Read) return false;
  nlohmann::json checked;  // the same depth and syntax checks as every data file gets
  if (!engine::parseJson(text, file, checked, fault)) return false;
  out = Json::parse(text, nullptr, false);
  return !out.is_discarded();
}

// The indent the file uses, so a rewrite keeps its look as far as it can.
int indentOf(const std::string& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  // The second line is normally the first nested one: four leading spaces there give 4. A one-line
  // file, or a second line that starts with a tab or no space, gives 2.
  if (!std::getline(in, line)) return 2;
  const size_t spaces = line.find_first_not_of(' ');
  return spaces == std::string::npos || spaces == 0 ? 2 : static_cast<int>(spaces);
}

bool writeDocument(const std::string& file, const Json& document, std::string& fault) {
  const std::string temporary = file + ".colliders-tmp";
  {
    // The inner scope closes the stream, so the text is flushed before the rename. The original is
    // still in place here, which indentOf needs to read its indent.
    std::ofstream out(temporary, std::ios::trunc);
    out << document.dump(indentOf(file)) << "\n";
    if (!out) {
      fault = file + ": cannot write " + temporary;
      return false;
    }
  }
  std::error_code ec;
  // The temporary file sits beside the target, so the rename stays within one folder and swaps the
  // whole content in one step.
  fs::rename(temporary, file, ec);
  if (ec) {
    fs::remove(temporary, ec);
    fault = file + ": cannot replace the file: " + ec.message();
    return false;
  }
  return true;
}

// Lists the .json files of the scenes folder and its "templates" folder, without going deeper. A
// missing folder is skipped, and sorting gives the report a stable order, as directory iteration
// promises none.
std::vector<std::string> dataFiles(const std::string& scenesFolder) {
  std::vector<std::string> files;
  for (const fs::path& folder : {fs::path(scenesFolder), fs::path(scenesFolder) / "templates"}) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) continue;
    for (auto& entry : fs::directory_iterator(folder, ec))
      if (entry.path().extension() == ".json") files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

int runCollidersTool(CollidersAction action, const std::string& scenesFolder,
                     const std::string& file, std::ostream& out) {
  if (action == CollidersAction::Report) {
    int faults = 0, wanted = 0;
    for (const std::string& path : dataFiles(scenesFolder)) {
      Json document;
      std::string fault;
      if (!readDocument(path, document, fault)) {
        out << fault << "\n";
        // An unreadable file is counted and the report goes on. The result is this count, so
        // wanted colliders alone still return 0.
        ++faults;
        continue;
      }
      std::vector<Change> changes;
      walkDocument(document, action, changes);
      const std::string name = fs::path(path).lexically_relative(scenesFolder).string();
      for (const Change& change : changes)
        out << name << ": " << change.path << ": " << change.what << "\n";
      wanted += static_cast<int>(changes.size());
    }
    out << wanted << " collider(s) would be added\n";
    return faults;
  }
  Json document;
  std::string fault;
  if (!readDocument(file, document, fault)) {
    out << fault << "\n";
    return 1;
  }
  std::vector<Change> changes;
  // Returns before the write, so a file without a marker is not even reformatted.
  if (walkDocument(document, action, changes) == 0) {
    out << file << ": no " << kMarker << " marker\n";
    return 1;
  }
  // Written even when no collider changed, because the markers have gone from the document.
  if (!writeDocument(file, document, fault)) {
    out << fault << "\n";
    return 1;
  }
  // Printed after the write has succeeded, so the lines describe what is in the file.
  for (const Change& change : changes) out << change.path << ": " << change.what << "\n";
  out << file << ": " << changes.size() << " change(s), markers removed\n";
  return 0;
}

}  // namespace app
