#pragma once
// Builds objects from scene data without bringing them to life: every object, component and
// field is made and checked first, so a faulty scene is rejected whole and the running one stays.
//
// An object:   { "name": "Door", "tag": "Untagged", "layer": 0, "active": true,
//                "position": [x,y,z], "rotation": [ex,ey,ez] (degrees), "scale": [x,y,z],
//                "components": [ { "type": "Door", "enabled": true, "openAngle": 90 } ],
//                "children": [ ... ],
//                "template": "Cat" }   // an instance of scenes/templates/Cat.json; the other
//                                      // keys override or add to it
// References are paths from the scene's roots ("Canvas/Panel"), "." for the object itself; in a
// template, paths start at the template's root name.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {

class Engine;
class Component;
class GameObject;
struct TypeInfo;

class SceneBuilder {
 public:
  // Objects one scene or template instance may make: far more than any scene has, few enough
  // that templates fanning out into each other are refused rather than built for hours.
  static constexpr size_t kMaxObjects = 20000;

  explicit SceneBuilder(Engine& engine) : engine_(engine) {}
  ~SceneBuilder();

  // Builds the roots of a scene file's "objects" list.
  bool buildScene(const nlohmann::json& document, const std::string& file);
  // Builds one object tree (a template instance at run time).
  GameObject* buildObject(const nlohmann::json& description, const std::string& file);

  const std::vector<std::string>& errors() const { return errors_; }
  // Hands the built objects over (roots in order); the builder keeps nothing.
  std::vector<std::unique_ptr<GameObject>> takeObjects();
  const std::vector<GameObject*>& roots() const { return roots_; }

 private:
  struct Document {
    std::string file;
    std::vector<GameObject*>* sceneRoots = nullptr;
    GameObject* templateRoot = nullptr;
    std::string templateRootName;
  };
  struct PendingComponent {
    Component* component;
    const TypeInfo* type;
    const nlohmann::json* data;  // in the document being built, alive until decodeAll
    Document* document;
    std::string objectPath;
  };
  GameObject* build(const nlohmann::json& description, GameObject* parent, Document& document,
                    const std::string& parentPath, int depth);
  void decodeAll();

  Engine& engine_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  std::vector<std::unique_ptr<PendingComponent>> pending_;
  std::vector<std::unique_ptr<Document>> documents_;
  std::vector<std::string> errors_;
  bool tooMany_ = false;
};

}  // namespace engine
