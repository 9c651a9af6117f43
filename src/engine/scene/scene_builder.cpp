/*
 * Builds game objects from JSON in two phases. build creates the object tree, going into children
 * and templates, sets the objects' own values and queues each component's data; decodeAll then
 * fills in component fields, when every object exists and a path can point to one described later.
 * Each piece of JSON has a Document that says where its paths start: the scene's roots or one
 * template instance's root. Faults are collected and building goes on where it can. The builder
 * owns the objects until takeObjects hands them over.
 */
#include "engine/scene/scene_builder.h"

#include <set>

#include "engine/core/file_names.h"
#include "engine/engine.h"
#include "engine/registry/field_codec.h"
#include "engine/registry/registry.h"
#include "engine/scene/object_template.h"

namespace engine {

namespace {

// Resolves the names met while decoding. Object paths start at the template root if one is given,
// otherwise at the scene's roots; with neither, only "." can resolve.
class BuildContext : public DecodeContext {
 public:
  BuildContext(Engine& engine, std::vector<GameObject*>* sceneRoots, GameObject* templateRoot,
               std::string templateRootName)
      : engine_(engine),
        sceneRoots_(sceneRoots),
        templateRoot_(templateRoot),
        templateRootName_(std::move(templateRootName)) {}

  GameObject* resolveObject(const std::string& path) override {
    GameObject* found = lookup(path);
    if (!found) error("no object at \"" + path + "\"");
    return found;
  }

  Asset* resolveAsset(const std::string& name, const TypeInfo* type) override {
    Asset* asset = engine_.assets().find(name);
    if (!asset) {
      error("no asset named \"" + name + "\"");
      return nullptr;
    }
    if (type && asset->type && !asset->type->isA(*type)) {
      error("asset \"" + name + "\" is a " + asset->type->name + ", not a " + type->name);
      return nullptr;
    }
    return asset;
  }

  const ObjectTemplate* resolveTemplate(const std::string& name) override {
    std::vector<std::string> faults;
    const ObjectTemplate* found = engine_.findTemplate(name, &faults);
    if (!found)
      error("no usable template \"" + printable(name) + "\"" +
            (faults.empty() ? "" : ": " + faults[0]));
    return found;
  }

 private:
  // "Door/Hinge/Pin" splits into "Door", matched against a root, and "Hinge/Pin", passed to
  // findChild. "Door" alone leaves the rest empty and gives the root itself. Among scene roots of
  // the same name the first wins.
  GameObject* lookup(const std::string& path) {
    if (path == ".") return owner;
    const size_t slash = path.find('/');
    const std::string first = path.substr(0, slash);
    const std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
    GameObject* root = nullptr;
    if (templateRoot_) {
      if (first == templateRootName_) root = templateRoot_;
    } else if (sceneRoots_) {
      for (GameObject* candidate : *sceneRoots_)
        if (candidate->name == first) {
          root = candidate;
          break;
        }
    }
    if (!root) return nullptr;
    return rest.empty() ? root : root->findChild(rest);
  }

  Engine& engine_;
  std::vector<GameObject*>* sceneRoots_;
  GameObject* templateRoot_;
  std::string templateRootName_;
};

// The fallback must stay the same as the default name in build, or paths in a template without a
// name would not match its root.
std::string rootName(const nlohmann::json& description) {
  if (description.is_object() && description.contains("name") && description["name"].is_string())
    return description["name"].get<std::string>();
  return "GameObject";
}

// Used only to report unknown keys. A key newly handled in build must be added here too, or each
// use of it counts as an error.
const std::set<std::string> kObjectKeys = {"name",     "tag",      "layer", "active",
                                           "position", "rotation", "scale", "components",
                                           "children", "template"};

}  // namespace

SceneBuilder::~SceneBuilder() = default;

// True only if no error has been recorded, and even an unknown key is one. Objects built before a
// fault stay with the builder.
bool SceneBuilder::buildScene(const nlohmann::json& document, const std::string& file) {
  if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array()) {
    errors_.push_back(file + ": expected {\"objects\": [...]}");
    return false;
  }
  for (auto it = document.begin(); it != document.end(); ++it)
    if (it.key() != "objects") errors_.push_back(file + ": unknown key \"" + it.key() + "\"");
  auto doc = std::make_unique<Document>();
  doc->file = file;
  // Points at the live list, which is still empty here; by the time decodeAll reads it, every root
  // has been added.
  doc->sceneRoots = &roots_;
  Document& ref = *doc;
  documents_.push_back(std::move(doc));
  for (const auto& description : document["objects"]) {
    GameObject* root = build(description, nullptr, ref, "", 0);
    if (root) roots_.push_back(root);
  }
  decodeAll();
  return errors_.empty();
}

GameObject* SceneBuilder::buildObject(const nlohmann::json& description, const std::string& file) {
  auto doc = std::make_unique<Document>();
  doc->file = file;
  Document& ref = *doc;
  documents_.push_back(std::move(doc));
  // A template's own paths start at its root's name, whatever the instance is called.
  ref.templateRootName = rootName(description);
  GameObject* root = build(description, nullptr, ref, "", 0);
  // Known only once build returns. Queued components hold a pointer to this Document, so they see
  // the root when decodeAll runs.
  ref.templateRoot = root;
  if (root) roots_.push_back(root);
  decodeAll();
  // Any fault gives null, even if the root was built; the object then still belongs to the
  // builder.
  return errors_.empty() ? root : nullptr;
}

// Returns null when this object cannot be made, with the reason in errors_; a parent ignores that
// and goes on with the next child. Children and template contents each add one to the depth.
GameObject* SceneBuilder::build(const nlohmann::json& description, GameObject* parent,
                                Document& document, const std::string& parentPath, int depth) {
  if (tooMany_) return nullptr;  // said once
  const std::string where = document.file + ": " + (parentPath.empty() ? "" : parentPath + "/");
  // Counts all objects of this builder, nested templates included. Depth alone would not stop a
  // template that holds many copies of another, since the number multiplies at each level.
  if (objects_.size() >= kMaxObjects) {
    // Said of the file being built, which is where the fan-out starts.
    errors_.push_back(documents_.front()->file + ": more than " + std::to_string(kMaxObjects) +
                      " objects (templates that fan out?); the next would be at " + where +
                      "<object>");
    tooMany_ = true;
    return nullptr;
  }
  // The root is at depth 0, so depth 64 is still built and 65 is refused. This is what ends a
  // template that contains itself.
  if (depth > 64) {
    errors_.push_back(where + ": objects nested too deep (a template that contains itself?)");
    return nullptr;
  }
  if (!description.is_object()) {
    errors_.push_back(where + "<object>: expected an object description, got " +
                      describeJson(description));
    return nullptr;
  }
  // A name that is not a string is reported, and the object is still built under this default.
  std::string name = "GameObject";
  if (description.contains("name")) {
    if (description["name"].is_string())
      name = description["name"].get<std::string>();
    else
      errors_.push_back(where + "<object>: name must be a string");
  }
  const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
  auto fail = [&](const std::string& message) {
    errors_.push_back(document.file + ": " + path + ": " + message);
  };
  for (auto it = description.begin(); it != description.end(); ++it)
    if (!kObjectKeys.count(it.key())) fail("unknown key \"" + it.key() + "\"");

  GameObject* object = nullptr;
  Document* componentDocument = &document;
  if (description.contains("template")) {
    if (!description["template"].is_string()) {
      fail("template must be a template name");
      return nullptr;
    }
    const std::string templateName = description["template"].get<std::string>();
    std::vector<std::string> faults;
    const ObjectTemplate* objectTemplate = engine_.findTemplate(templateName, &faults);
    if (!objectTemplate) {
      fail("no usable template \"" + printable(templateName) + "\"" +
           (faults.empty() ? "" : ": " + faults[0]));
      return nullptr;
    }
    // The template's own paths resolve inside the instance.
    auto templateDocument = std::make_unique<Document>();
    templateDocument->file = objectTemplate->file;
    Document& inner = *templateDocument;
    documents_.push_back(std::move(templateDocument));
    inner.templateRootName = rootName(objectTemplate->data);
    // The template's root takes the place of this object under the same parent, so no extra object
    // is made for the instance. The empty path makes faults inside read from the template's own
    // root.
    object = build(objectTemplate->data, parent, inner, "", depth + 1);
    if (!object) return nullptr;
    inner.templateRoot = object;
    // An instance without a name keeps the template root's name: "Coin" stays "Coin", while an
    // instance named "Coin 2" is renamed.
    object->name = name == "GameObject" ? object->name : name;
  } else {
    objects_.push_back(std::make_unique<GameObject>(engine_, name));
    object = objects_.back().get();
    if (parent) object->transform().setParent(&parent->transform(), false);
  }

  // These values are decoded at once, after any template was built, so a key given on an instance
  // overrides the template's value and an absent key leaves it.
  BuildContext context(engine_, nullptr, nullptr, "");
  context.file = document.file;
  context.objectPath = path;
  if (description.contains("tag")) {
    DecodeContext::Field f(context, "tag");
    decodeField(description["tag"], object->tag, context);
  }
  if (description.contains("layer")) {
    DecodeContext::Field f(context, "layer");
    decodeField(description["layer"], object->layer, context);
    if (object->layer < 0 || object->layer > 31) context.error("layer must be 0..31");
  }
  if (description.contains("active")) {
    DecodeContext::Field f(context, "active");
    bool active = true;
    decodeField(description["active"], active, context);
    object->activeSelf_ = active;
  }
  if (description.contains("position")) {
    DecodeContext::Field f(context, "position");
    decodeField(description["position"], object->transform().localPosition, context);
  }
  if (description.contains("rotation")) {
    DecodeContext::Field f(context, "rotation");
    decodeField(description["rotation"], object->transform().localRotation, context);
  }
  if (description.contains("scale")) {
    DecodeContext::Field f(context, "scale");
    decodeField(description["scale"], object->transform().localScale, context);
  }
  for (auto& e : context.errors) errors_.push_back(e);

  if (description.contains("components")) {
    const auto& list = description["components"];
    if (!list.is_array()) fail("components must be a list");
    // The is_array test guards the loop as well, because a JSON object also has a size but cannot
    // be indexed by number.
    for (size_t i = 0; list.is_array() && i < list.size(); ++i) {
      const auto& data = list[i];
      const std::string at = "components[" + std::to_string(i) + "]";
      if (!data.is_object() || !data.contains("type") || !data["type"].is_string()) {
        fail(at + ": expected {\"type\": NAME, ...fields}");
        continue;
      }
      const std::string typeName = data["type"].get<std::string>();
      const TypeInfo* type = Registry::global().find(typeName);
      if (!type || type->kind != TypeInfo::Kind::Component) {
        fail(at + ": unknown component type \"" + typeName + "\"");
        continue;
      }
      // A template instance that names a component its template has already sets its fields.
      Component* component = nullptr;
      // Only the exact type matches, and the last match wins. As components added by this same
      // list are found too, naming a new type twice on an instance gives one component, while on a
      // plain object it gives two.
      if (componentDocument != nullptr && description.contains("template"))
        for (auto& existing : object->components())
          if (existing->type() == type) component = existing.get();
      if (!component) {
        // Reached only when a new component is needed, so a type without a creator can still have
        // its fields set on a template's existing component.
        if (!type->createComponent) {
          fail(at + ": component type \"" + typeName + "\" cannot be created from data");
          continue;
        }
        component = object->attachComponent(type->createComponent(), type);
      }
      // The data is pointed to, not copied, so the JSON must outlive decodeAll. Order matters: a
      // template's components were queued during the inner build, so the instance's fields are
      // decoded later and win. A template speed of 2 and an instance speed of 5 end as 5.
      pending_.push_back(std::make_unique<PendingComponent>(
          PendingComponent{component, type, &data, &document, path}));
    }
  }
  if (description.contains("children")) {
    const auto& list = description["children"];
    if (!list.is_array()) fail("children must be a list");
    // On a template instance these are added to the template's own children. They belong to the
    // outer document, so their paths start where that document's do, not at the instance.
    for (size_t i = 0; list.is_array() && i < list.size(); ++i)
      build(list[i], object, document, path, depth + 1);
  }
  return object;
}

// Runs after the whole tree is built and the roots are recorded, in the order the components were
// queued.
void SceneBuilder::decodeAll() {
  for (auto& pending : pending_) {
    Document& document = *pending->document;
    BuildContext context(engine_, document.sceneRoots, document.templateRoot,
                         document.templateRootName);
    context.file = document.file;
    context.objectPath = pending->objectPath;
    // The object that "." stands for in a path.
    context.owner = &pending->component->gameObject();
    DecodeContext::Field typeField(context, pending->type->name);
    for (auto it = pending->data->begin(); it != pending->data->end(); ++it) {
      if (it.key() == "type") continue;
      DecodeContext::Field field(context, it.key());
      // Handled for every component type before the field lookup, so a registered field of this
      // name would not be reached.
      if (it.key() == "enabled") {
        bool enabled = true;
        decodeField(it.value(), enabled, context);
        pending->component->enabled_ = enabled;
        continue;
      }
      const FieldInfo* info = pending->type->findField(it.key());
      if (!info) {
        context.error("unknown field of " + pending->type->name);
        continue;
      }
      info->decode(pending->component, it.value(), context);
    }
    for (auto& e : context.errors) errors_.push_back(e);
  }
  // The entries point into the caller's JSON, which need not live past this point.
  pending_.clear();
}

// Call it after building: ownership passes to the caller, and the root list is emptied because it
// points at objects the builder no longer holds. In the result a parent comes before its children.
std::vector<std::unique_ptr<GameObject>> SceneBuilder::takeObjects() {
  roots_.clear();
  return std::move(objects_);
}

}  // namespace engine
