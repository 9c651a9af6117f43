// Scene data: fields, references, templates, scene events, and the errors bad data gets.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/file_names.h"
#include "engine/ui/graphic.h"
#include "engine_test_support.h"

namespace engine::testing {
namespace {

namespace fs = std::filesystem;

TEST(SceneData, FieldsReferencesAndEventsAreRead) {
  TestEngine t;
  ASSERT_TRUE(t->loadSceneNow("Two"));
  auto* b = t->findByPath("B")->getComponent<Recorder>();
  EXPECT_EQ(b->label, "b");
  EXPECT_EQ(b->buddy, t->findByPath("A/Child"));
  ASSERT_EQ(b->onPoke.calls.size(), 3u);

  // Loading the scene may have written entries of its own; clearing them leaves just what the
  // event causes.
  journal().clear();
  // The three calls run in the order of the data: add 2 on A, switch on A/Off, let B speak. A/Off
  // was inactive until then, so its component logs its creation now, just before it turns active.
  b->onPoke.invoke();
  EXPECT_EQ(t->findByPath("A")->getComponent<Recorder>()->count, 2);
  EXPECT_TRUE(t->findByPath("A/Off")->activeSelf());
  EXPECT_EQ(journal(),
            (std::vector<std::string>{"a.add2", "off.created", "off.active", "b.say:hi"}));
}

TEST(SceneData, ListenersRunAfterPersistentCallsAndGoWithoutTouchingThem) {
  TestEngine t;
  ASSERT_TRUE(t->loadSceneNow("Two"));
  auto* b = t->findByPath("B")->getComponent<Recorder>();
  std::vector<int> order;
  // The returned id is what removes this one listener later, while the second one stays.
  const int first = b->onPoke.addListener([&] { order.push_back(1); });
  b->onPoke.addListener([&] { order.push_back(2); });
  b->onPoke.invoke();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  // The listeners write to the local vector and not to the journal, so the last journal line still
  // belongs to the persistent calls.
  EXPECT_EQ(journal().back(), "b.say:hi") << "persistent calls ran";
  b->onPoke.removeListener(first);
  b->onPoke.invoke();
  // The second invoke reaches just the listener that is left and appends one 2. After
  // removeAllListeners the third invoke appends nothing, so the size stays at 3.
  EXPECT_EQ(order, (std::vector<int>{1, 2, 2}));
  b->onPoke.removeAllListeners();
  journal().clear();
  b->onPoke.invoke();
  EXPECT_EQ(order.size(), 3u);
  EXPECT_EQ(journal().back(), "b.say:hi");
}

TEST(SceneData, TemplateInstancesResolveTheirOwnPathsAndTakeOverrides) {
  TestEngine t;
  ASSERT_TRUE(t->loadSceneNow("WithTemplate"));
  GameObject* first = t->findByPath("Holder/First");
  GameObject* second = t->findByPath("Holder/Second");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->transform().localPosition, Vec3(1, 2, 3));
  // The reference inside the template is resolved from the instance, so each copy points at its
  // own Tail and not at that of a sibling.
  EXPECT_EQ(first->getComponent<Recorder>()->buddy, first->findChild("Tail"));
  EXPECT_EQ(second->getComponent<Recorder>()->label, "second");
  // An override changes the component that came with the template; a count of two would mean it
  // had been added beside it.
  EXPECT_EQ(second->getComponents<Recorder>().size(), 1u);
}

// One row of the error table. The scene must hold exactly one mistake, as the test expects a
// single fault from validation. The extra files default to none, so most rows leave them out.
struct BadScene {
  const char* name;
  std::string json;
  const char* message;                                          // a part of the one fault expected
  std::vector<std::pair<std::string, std::string>> files = {};  // templates it uses
};
// GoogleTest finds this by argument lookup and prints the short case name in place of the raw
// bytes of the struct.
void PrintTo(const BadScene& c, std::ostream* out) { *out << c.name; }

// Nine templates, each holding eight copies of the next: 8^9 objects if nothing stopped it.
std::vector<std::pair<std::string, std::string>> fanningTemplates() {
  std::vector<std::pair<std::string, std::string>> files;
  for (int level = 1; level <= 9; ++level) {
    std::string children;
    // The last level gets no children, so the chain ends at Fan9 and no file asks for a Fan10. The
    // limit is met long before that: the levels down to Fan6 alone would make 1 + 8 + 64 + 512 +
    // 4096 + 32768 = 37449 objects, more than the 20000 allowed.
    for (int i = 0; level < 9 && i < 8; ++i)
      children +=
          std::string(i ? ", " : "") + R"({"template": "Fan)" + std::to_string(level + 1) + R"("})";
    files.push_back({"templates/Fan" + std::to_string(level) + ".json",
                     R"({"name": "F", "children": [)" + children + "]}"});
  }
  return files;
}

class SceneDataErrors : public ::testing::TestWithParam<BadScene> {};

// Checks both ways to meet a bad scene: loading it must fail and leave the scene shown untouched,
// and validating it must return the same message as a list entry.
TEST_P(SceneDataErrors, NameTheFileObjectAndFieldAndKeepTheCurrentScene) {
  const auto& c = GetParam();
  TempScenes scenes;
  scenes.write("Good.json",
               R"({"objects": [{"name": "Keep", "components": [{"type": "Recorder"}]}]})");
  scenes.write("Bad.json", c.json);
  for (const auto& [file, json] : c.files) scenes.write(file, json);
  // The engine is built after the files are written and is declared after the folder, so it is
  // destroyed before the folder object.
  TestEngine t(scenes.folder);
  ASSERT_TRUE(t->loadSceneNow("Good"));
  // Drops what loading the good scene logged, so the checks below can be met just by the failed
  // load.
  Log::instance().clear();
  EXPECT_FALSE(t->loadSceneNow("Bad"));
  EXPECT_EQ(t->activeScene()->name, "Good");
  EXPECT_NE(t->findByPath("Keep"), nullptr);
  EXPECT_TRUE(Log::instance().contains(c.message)) << "log lacks: " << c.message;
  EXPECT_TRUE(Log::instance().contains("Bad.json"));
  const auto faults = t->validateScene("Bad");
  // Fatal on purpose: the next line reads the first entry. The exact count also catches one
  // mistake being reported twice.
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].find(c.message), std::string::npos) << faults[0];
}

// Messages give the object path, then component and field, then the problem. Syntax errors give
// line and column instead: 1e999 starts at column 41. In DeepNesting the first 13 characters
// already open two levels, so the 255th extra bracket, at column 13 + 255 = 268, opens level 257.
// The values 4294967296 and -4294967296 are plus and minus 2^32, which would turn into 0 if cut to
// 32 bits instead of being refused. The function at the end supplies the test names, which must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Engine, SceneDataErrors,
    ::testing::Values(
        BadScene{"NotJson", R"({"objects": [)", "not valid JSON"},
        BadScene{"UnknownType", R"({"objects": [{"name": "R", "children": [{"name": "S",
                 "components": [{"type": "Nope"}]}]}]})",
                 "R/S: components[0]: unknown component type \"Nope\""},
        BadScene{"UnknownField", R"({"objects": [{"name": "R", "components": [{"type": "Recorder",
                 "colour": 1}]}]})",
                 "R: Recorder.colour: unknown field of Recorder"},
        BadScene{"WrongFieldType", R"({"objects": [{"name": "R", "components": [{"type": "Recorder",
                 "count": "three"}]}]})",
                 "R: Recorder.count: expected a whole number, got \"three\""},
        BadScene{"DanglingReference",
                 R"({"objects": [{"name": "R", "components": [{"type": "Recorder",
                 "buddy": "R/Missing"}]}]})",
                 "R: Recorder.buddy: no object at \"R/Missing\""},
        BadScene{"UnknownOperation",
                 R"({"objects": [{"name": "R", "components": [{"type": "Recorder",
                 "onPoke": [{"target": "R", "call": "Recorder.Jump"}]}]}]})",
                 "R: Recorder.onPoke[0]: Recorder has no operation \"Jump\""},
        BadScene{"WrongArgument", R"({"objects": [{"name": "R", "components": [{"type": "Recorder",
                 "onPoke": [{"target": "R", "call": "Recorder.Add", "arg": true}]}]}]})",
                 "R: Recorder.onPoke[0].arg: expected a whole number, got true"},
        BadScene{"MissingTemplate", R"({"objects": [{"name": "R", "template": "Ghost"}]})",
                 "R: no usable template \"Ghost\""},
        BadScene{"EnumOutOfRange", R"({"objects": [{"name": "R", "components": [{"type": "Recorder",
                 "mood": 7}]}]})",
                 "R: Recorder.mood: expected one of Mood (Calm, Playful), got 7"},
        BadScene{"UnknownObjectKey", R"({"objects": [{"name": "R", "colour": 1}]})",
                 "R: unknown key \"colour\""},
        BadScene{"NumberOverflow", R"({"objects": [{"name": "R", "position": [1e999, 0, 0]}]})",
                 "Bad.json:1:41: not valid JSON: number overflow parsing '1e999'"},
        BadScene{"DeepNesting",
                 R"({"objects": [)" + std::string(70000, '[') + std::string(70000, ']') + "]}",
                 "Bad.json:1:268: not valid JSON: nested deeper than 256 levels"},
        BadScene{"WholeNumberOutOfRange",
                 R"({"objects": [{"name": "R", "components": [{"type": "Recorder",
                 "count": 4294967296}]}]})",
                 "R: Recorder.count: 4294967296 is out of range (-2147483648..2147483647)"},
        BadScene{"HugeWholeNumber",
                 R"({"objects": [{"name": "R", "components": [{"type": "Recorder",
                 "count": 1e300}]}]})",
                 "R: Recorder.count: 1e+300 is out of range"},
        BadScene{"FloatOutOfRange", R"({"objects": [{"name": "R", "position": [0, 1e300, 0]}]})",
                 "R: position[1]: 1e+300 is out of range"},
        BadScene{"EnumBeyondInt", R"({"objects": [{"name": "R", "components": [{"type": "Recorder",
                 "mood": -4294967296}]}]})",
                 "R: Recorder.mood: expected one of Mood (Calm, Playful), got -4294967296"},
        BadScene{"ControlCharacterInTemplateName",
                 R"({"objects": [{"name": "R", "template": "Cat\u0000"}]})",
                 "R: no usable template \"Cat\\x00\": bad template name \"Cat\\x00\": it has a "
                 "control character"},
        BadScene{"TemplateFanOut", R"({"objects": [{"name": "R", "template": "Fan1"}]})",
                 "more than 20000 objects", fanningTemplates()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SceneData, BadSceneNamesAndFilesAreErrorsNotCrashes) {
  TempScenes scenes;
  // A directory with the name of a scene file: the path exists, so this must fail as not a regular
  // file and not as missing.
  std::filesystem::create_directories(std::filesystem::path(scenes.folder) / "Folder.json");
  TestEngine t(scenes.folder);
  // The names are std::string because one of them is a lone zero byte, which a C string would turn
  // into the empty name, a separate case with another message. Messages show such bytes escaped,
  // as \x00 or \xFF.
  const std::pair<std::string, const char*> cases[] = {
      {"DoesNotExist", "DoesNotExist.json: no such scene file"},
      {"../etc/passwd", "bad scene name \"../etc/passwd\""},
      {std::string(1, '\0'), "bad scene name \"\\x00\": it has a control character"},
      {"Main\x01Menu", "bad scene name \"Main\\x01Menu\": it has a control character"},
      {"Main\xff", "bad scene name \"Main\\xFF\": it is not UTF-8 text"},
      {"", "bad scene name \"\": it is empty"},
      {"Folder", "Folder.json: not a regular file"},
  };
  for (const auto& [name, message] : cases) {
    Log::instance().clear();
    EXPECT_FALSE(t->loadSceneNow(name)) << message;
    EXPECT_TRUE(Log::instance().contains(message)) << "log lacks: " << message;
  }
}

// The check works on the text of the path, so none of these files has to exist. It accepts plain
// relative paths with forward slashes; parent, dot and empty parts, a leading slash, a drive
// prefix, backslashes, control characters and the empty path are refused. The explicit length 8
// keeps the zero byte and what follows it in the string.
TEST(SceneData, OnlyPathsInsideTheScenesFolderReachTheDisk) {
  const std::pair<std::string, bool> cases[] = {
      {"ui/paw.png", true},    {"paw.png", true},
      {"../paw.png", false},   {"ui/../../x", false},
      {"/etc/passwd", false},  {"ui//paw.png", false},
      {"ui/./paw.png", false}, {"C:paw.png", false},
      {"ui\\paw.png", false},  {std::string("paw\0.png", 8), false},
      {"paw\x1b.png", false},  {"", false},
  };
  for (const auto& [path, safe] : cases) {
    ui::Sprite sprite;
    sprite.texture = path;
    EXPECT_EQ(sprite.hasSafeTexturePath(), safe) << printable(path);
  }
}

TEST(SceneData, BackgroundLoadCompletesOnALaterFrame) {
  TestEngine t;
  ASSERT_TRUE(t->loadSceneNow("Two"));
  std::vector<std::string> loaded;
  // Added after Two was loaded, so the list holds just the scene that comes later.
  t->addSceneLoadedListener([&](Scene& s, LoadMode) { loaded.push_back(s.name); });
  // Asks from inside a frame, as game code would. The kept pointer makes it ask once, and the test
  // reads the progress of the load through it.
  struct Requester : Component {
    std::shared_ptr<SceneLoad> load;
    void onFrame() override {
      if (!load) load = engine().loadSceneInBackground("Other", LoadMode::Additive);
    }
  };
  auto* requester = t->findByPath("B")->addComponent<Requester>();
  t.frame();
  ASSERT_TRUE(requester->load);
  auto load = requester->load;
  EXPECT_FALSE(load->done) << "nothing waits for the load in the frame that asked";
  EXPECT_EQ(t->findByPath("Other:O"), nullptr);
  // The first frame made the request and left it open; this one finishes it and puts the objects
  // in the scene.
  t.frame();
  EXPECT_TRUE(load->done);
  EXPECT_NE(t->findByPath("Other:O"), nullptr);
  EXPECT_EQ(t->activeScene()->name, "Two") << "additive loads keep the active scene";
  EXPECT_EQ(loaded, (std::vector<std::string>{"Other"}));
  EXPECT_NE(t->findByPath("A"), nullptr);
}

TEST(SceneData, FindByTypeAndTagSkipInactiveObjects) {
  TestEngine t;
  ASSERT_TRUE(t->loadSceneNow("Two"));
  t->findByPath("A")->tag = "Player";
  EXPECT_EQ(t->findWithTag("Player"), t->findByPath("A"));
  EXPECT_EQ(t->findAll<Recorder>().size(), 3u);
  // Passing true also counts inactive objects, which adds A/Off to the three active ones.
  EXPECT_EQ(t->findAll<Recorder>(true).size(), 4u);
  t->findByPath("A")->setActive(false);
  EXPECT_EQ(t->findWithTag("Player"), nullptr);
  // With A switched off, the search passes over its Recorder and B's is the first one left.
  EXPECT_EQ(t->findFirst<Recorder>()->label, "b");
}

TEST(ObjectPools, GiveOutCopiesAndGrowOnDemand) {
  TestEngine t;
  ASSERT_TRUE(t->loadSceneNow("Other"));
  const ObjectTemplate* critter = t->findTemplate("Critter");
  ASSERT_NE(critter, nullptr);
  ASSERT_TRUE(t->pools().create("critters", *critter, 2));
  EXPECT_EQ(t->pools().size("critters"), 2);
  EXPECT_EQ(t->pools().activeCount("critters"), 0);
  GameObject* a = t->pools().spawn("critters", Vec3(1, 0, 0));
  GameObject* b = t->pools().spawn("critters");
  // The pool was made with two copies and both are out, so the third spawn has to add one.
  GameObject* c = t->pools().spawn("critters");
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(t->pools().size("critters"), 3);
  EXPECT_EQ(a->transform().position(), Vec3(1, 0, 0));
  t->pools().release(b);
  EXPECT_FALSE(b->activeSelf());
  // The other two copies are still out, so the one just released is the only free one; the pool
  // need not grow.
  EXPECT_EQ(t->pools().spawn("critters"), b) << "a returned copy is reused";
  t->loadScene("Two");
  // loadScene asks for the change and the frame carries it out, unlike loadSceneNow.
  t.frame();
  EXPECT_FALSE(t->pools().exists("critters")) << "the pool went with its scene";
}

TEST(Transforms, ParentingKeepsOrResetsTheWorldPose) {
  TestEngine t;
  GameObject* parent = t->createObject("Parent");
  parent->transform().localPosition = Vec3(10, 0, 0);
  parent->transform().setLocalEulerAngles(Vec3(0, 90, 0));
  parent->transform().localScale = Vec3(2);
  GameObject* kept = t->createObject("Kept");
  kept->transform().localPosition = Vec3(1, 2, 3);
  // With true the world pose is kept, so the local values must absorb the parent's offset, turn
  // and scale: world scale stays 1 under a parent of scale 2.
  kept->transform().setParent(&parent->transform(), true);
  EXPECT_NEAR(glm::distance(kept->transform().position(), Vec3(1, 2, 3)), 0, 1e-4);
  EXPECT_NEAR(kept->transform().lossyScale().x, 1, 1e-5);

  GameObject* moved = t->createObject("Moved");
  moved->transform().localPosition = Vec3(1, 0, 0);
  moved->transform().setParent(&parent->transform(), false);
  // The local values are kept here, so the parent acts on them: (1, 0, 0) is scaled to (2, 0, 0),
  // turned 90 degrees about y to (0, 0, -2), then moved by 10 along x.
  EXPECT_NEAR(glm::distance(moved->transform().position(), Vec3(10, 0, -2)), 0, 1e-4);
  EXPECT_EQ(parent->findChild("Moved"), moved);
  EXPECT_EQ(moved->path(), "Parent/Moved");

  parent->setActive(false);
  EXPECT_FALSE(moved->activeInHierarchy());
  // The object's own switch is left alone; it is inactive just through its parent.
  EXPECT_TRUE(moved->activeSelf());
}

}  // namespace
}  // namespace engine::testing
