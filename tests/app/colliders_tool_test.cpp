// The author's collider tool: what the GenerateColliders marker stands for, reported, written
// into a file and taken out again; a file without a marker is left as it was.
#include "app/colliders_tool.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "../support/game_engine.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// A shed marked for colliders: a walled body of two parts, a plain box door, an object that has
// its collider already and a template instance (its own file answers for it). The fence beside
// it has no marker.
const char* kScene = R"({
  "objects": [
    {"name": "Shed", "components": [{"type": "GenerateColliders"}], "children": [
      {"name": "Body", "components": [{"type": "MeshRenderer", "parts": [
         {"shape": "Box", "offset": [0, 1, 0], "scale": [2, 2, 2]},
         {"shape": "Box", "offset": [0, 2.5, 0], "scale": [3, 1, 3]}]}]},
      {"name": "Door", "active": false, "components": [{"type": "MeshRenderer", "shape": "Cylinder"}]},
      {"name": "Post", "components": [{"type": "MeshRenderer"}, {"type": "BoxCollider"}]},
      {"name": "Plain", "template": "Plain"}]},
    {"name": "Fence", "components": [{"type": "MeshRenderer"}]}
  ]
})";

// Gives a test its own scenes folder under the temp directory. The process id keeps parallel runs
// apart, but two Folders in one process share a path, so only one may live at a time: a second
// would wipe the first one's files.
struct Folder {
  Folder() {
    root = fs::temp_directory_path() / ("pawprint-colliders-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "templates");
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // tool opens the file.
    std::ofstream(root / "Yard.json") << kScene;
    std::ofstream(root / "templates" / "Plain.json") << R"({"name": "Plain"})";
  }
  ~Folder() { fs::remove_all(root); }
  // ordered_json keeps the keys in file order, where plain json would sort them; the key order
  // check below rests on that. Broken JSON throws and so fails the test.
  nlohmann::ordered_json read(const std::string& name) {
    std::ifstream in(root / name);
    return nlohmann::ordered_json::parse(in);
  }
  fs::path root;
};

// Indices follow kScene: under object 0 (Shed), 0 is Body, 1 Door, 2 Post and 3 Plain. The
// reference points into `scene`, so it must not be kept across a new assignment to it.
nlohmann::ordered_json& child(nlohmann::ordered_json& scene, int object, int index) {
  return scene["objects"][object]["children"][index];
}

TEST(CollidersTool, ReportsWhatTheMarkerStandsForAndChangesNothing) {
  Folder folder;
  std::ostringstream out;
  EXPECT_EQ(runCollidersTool(CollidersAction::Report, folder.root.string(), "", out), 0);
  const std::string text = out.str();
  // One box encloses both parts: the first spans y 0 to 2, the second y 2 to 3 and is the wider at
  // 3 by 3. Together that is y 0 to 3, so centre 1.5 and size 3 on each axis.
  EXPECT_NE(text.find("Yard.json: Shed/Body: {\"type\":\"BoxCollider\",\"center\":[0.0,1.5,0.0],"
                      "\"size\":[3.0,3.0,3.0]}"),
            std::string::npos)
      << text;
  // Door is inactive and still reported. Its Cylinder shape gets a mesh collider that names the
  // shape, not a box.
  EXPECT_NE(text.find("Yard.json: Shed/Door: {\"type\":\"MeshCollider\",\"mesh\":\"Cylinder\"}"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("Post"), std::string::npos) << "it has a collider";
  EXPECT_EQ(text.find("Fence"), std::string::npos) << "not marked";
  // Body and Door make the two. Post has a collider, Plain is a template instance and Fence lies
  // outside the marked object.
  EXPECT_NE(text.find("2 collider(s) would be added"), std::string::npos);
  std::ifstream in(folder.root / "Yard.json");
  // Compared as raw text, so even rewriting the same data with other spacing would fail.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kScene);
}

TEST(CollidersTool, AddWritesTheCollidersAndDropsTheMarkerThenRemoveTakesThemOut) {
  Folder folder;
  const std::string file = (folder.root / "Yard.json").string();
  std::ostringstream out;
  ASSERT_EQ(runCollidersTool(CollidersAction::Add, folder.root.string(), file, out), 0)
      << out.str();
  nlohmann::ordered_json scene = folder.read("Yard.json");
  // The marker was Shed's only component. Taking it out leaves an empty array, not a missing key.
  EXPECT_EQ(scene["objects"][0]["components"], nlohmann::ordered_json::array());
  // The collider is appended: index 0 is still the MeshRenderer.
  EXPECT_EQ(child(scene, 0, 0)["components"][1]["type"], "BoxCollider");
  EXPECT_EQ(child(scene, 0, 1)["components"][1]["mesh"], "Cylinder");
  EXPECT_EQ(child(scene, 0, 2)["components"].size(), 2u);
  EXPECT_EQ(scene["objects"][1]["components"].size(), 1u);
  EXPECT_EQ(scene["objects"][0].begin().key(), "name") << "the keys keep their order";

  // The data loads and the colliders are live.
  testsupport::GameEngine game(testsupport::GameEngine::OverFolder{}, folder.root.string());
  EXPECT_TRUE(game->validateScene("Yard").empty());

  std::ostringstream again;
  // The first add dropped the marker, so a second has nothing to work from and returns 1.
  EXPECT_EQ(runCollidersTool(CollidersAction::Add, folder.root.string(), file, again), 1);
  EXPECT_NE(again.str().find("no GenerateColliders marker"), std::string::npos);

  // Marked again, remove takes out the mesh colliders, inactive objects' too.
  scene["objects"][0]["components"].push_back({{"type", "GenerateColliders"}});
  // `scene` was read after the add, so the file now holds the colliders and the marker together,
  // the state remove needs.
  std::ofstream(file) << scene.dump(2);
  std::ostringstream removed;
  ASSERT_EQ(runCollidersTool(CollidersAction::Remove, folder.root.string(), file, removed), 0);
  scene = folder.read("Yard.json");
  // Only the MeshRenderer is left on Door, while the BoxCollider on Body stays; the marker goes in
  // both cases.
  EXPECT_EQ(child(scene, 0, 1)["components"].size(), 1u);
  EXPECT_EQ(child(scene, 0, 0)["components"][1]["type"], "BoxCollider") << "only mesh colliders";
  EXPECT_EQ(scene["objects"][0]["components"], nlohmann::ordered_json::array());
}

TEST(CollidersTool, ABadFileIsNamedAndLeftAlone) {
  Folder folder;
  const fs::path bad = folder.root / "Broken.json";
  // Neither the array nor the object is closed, so parsing must fail. The tool has to parse before
  // it opens the file for writing, or the text compared below would be lost.
  std::ofstream(bad) << "{\"objects\": [";
  std::ostringstream out;
  EXPECT_EQ(runCollidersTool(CollidersAction::Add, folder.root.string(), bad.string(), out), 1);
  EXPECT_NE(out.str().find("Broken.json"), std::string::npos) << out.str();
  std::ifstream in(bad);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "{\"objects\": [");
  std::ostringstream missing;
  // A file that does not exist is answered with 1 as well, not with an exception.
  EXPECT_EQ(runCollidersTool(CollidersAction::Remove, folder.root.string(),
                             (folder.root / "None.json").string(), missing),
            1);
}

}  // namespace
}  // namespace app
