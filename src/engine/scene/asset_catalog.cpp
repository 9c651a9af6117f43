/*
 * Loads assets in two passes over sorted files: the first creates every asset with its name and
 * type, the second decodes fields into those assets. A faulty file, entry or field adds a line to
 * the returned fault list and is skipped, while the rest still loads. The catalog's map owns the
 * assets; everything handed out is a plain pointer into it. Assets made in code join the same map
 * through add, so load sees them as taken names and as targets for references.
 */
#include "engine/scene/asset_catalog.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/json_file.h"
#include "engine/registry/field_codec.h"
#include "engine/registry/registry.h"

namespace engine {

namespace {

// Turns the names inside asset fields into pointers while load decodes. Only other assets can be
// named; a scene object or a template gives an error and null.
class CatalogContext : public DecodeContext {
 public:
  explicit CatalogContext(AssetCatalog& catalog) : catalog_(catalog) {}
  GameObject* resolveObject(const std::string& path) override {
    error("assets cannot refer to scene objects (\"" + path + "\")");
    return nullptr;
  }
  // The kind is compared only when both the field and the asset have a type; otherwise the asset
  // is returned as found.
  Asset* resolveAsset(const std::string& name, const TypeInfo* type) override {
    Asset* asset = catalog_.find(name);
    if (!asset)
      error("no asset named \"" + name + "\"");
    else if (type && asset->type && !asset->type->isA(*type)) {
      error("asset \"" + name + "\" is a " + asset->type->name + ", not a " + type->name);
      return nullptr;
    }
    return asset;
  }
  const ObjectTemplate* resolveTemplate(const std::string& name) override {
    error("assets cannot refer to templates (\"" + name + "\")");
    return nullptr;
  }

 private:
  AssetCatalog& catalog_;
};

}  // namespace

std::vector<std::string> AssetCatalog::load(const std::string& folder) {
  std::vector<std::string> faults;
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  std::error_code ec;
  // A folder that does not exist gives no files, and so an empty fault list.
  if (fs::is_directory(folder, ec))
    for (auto& entry : fs::directory_iterator(folder, ec))
      if (entry.path().extension() == ".json") files.push_back(entry.path());
  // Directory order is unspecified. Sorting fixes which of two equal names is kept: with a.json
  // and b.json, the one in a.json.
  std::sort(files.begin(), files.end());

  // The entry's JSON is copied because its document is gone by the second pass. The asset pointer
  // is borrowed from the map.
  struct Pending {
    Asset* asset;
    nlohmann::json data;
    std::string file;
  };
  std::vector<Pending> pending;
  for (const auto& path : files) {
    const std::string file = path.string();
    nlohmann::json document;
    std::string fault;
    if (readJsonFile(file, document, fault) != JsonFileStatus::Read) {
      faults.push_back(fault);
      continue;
    }
    if (!document.is_object()) {
      faults.push_back(file + ": not a JSON object of assets");
      continue;
    }
    for (auto it = document.begin(); it != document.end(); ++it) {
      const std::string& name = it.key();
      const auto& data = it.value();
      if (!data.is_object() || !data.contains("type") || !data["type"].is_string()) {
        faults.push_back(file + ": " + name + ": expected {\"type\": KIND, ...fields}");
        continue;
      }
      const TypeInfo* type = Registry::global().find(data["type"].get<std::string>());
      if (!type || type->kind != TypeInfo::Kind::Asset || !type->createAsset) {
        faults.push_back(file + ": " + name + ": unknown asset type \"" +
                         data["type"].get<std::string>() + "\"");
        continue;
      }
      if (assets_.count(name)) {
        faults.push_back(file + ": " + name + ": an asset of this name already exists");
        continue;
      }
      auto asset = type->createAsset();
      asset->name = name;
      asset->type = type;
      pending.push_back({asset.get(), data, file});
      assets_[name] = std::move(asset);
    }
  }
  // Fields second, so assets can name each other in any order.
  for (auto& p : pending) {
    CatalogContext context(*this);
    context.file = p.file;
    context.objectPath = p.asset->name;
    for (auto it = p.data.begin(); it != p.data.end(); ++it) {
      if (it.key() == "type") continue;
      DecodeContext::Field field(context, it.key());
      const FieldInfo* info = p.asset->type->findField(it.key());
      if (!info) {
        context.error("unknown field of " + p.asset->type->name);
        continue;
      }
      info->decode(p.asset, it.value(), context);
    }
    // An asset with bad fields stays in the catalog, with whatever was decoded into it.
    for (auto& e : context.errors) faults.push_back(e);
  }
  return faults;
}

Asset* AssetCatalog::find(const std::string& name) const {
  auto it = assets_.find(name);
  return it == assets_.end() ? nullptr : it->second.get();
}

Asset* AssetCatalog::add(std::unique_ptr<Asset> asset) {
  // typeid on a reference gives the class the object was made as, not Asset, so the registry finds
  // the right entry.
  if (!asset->type) {
    const Asset& made = *asset;
    asset->type = Registry::global().find(std::type_index(typeid(made)));
  }
  // A name already in use gets the new asset and the old one is destroyed, where load would keep
  // the first.
  auto& slot = assets_[asset->name];
  slot = std::move(asset);
  return slot.get();
}

}  // namespace engine
