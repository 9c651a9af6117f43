#pragma once
// Named assets (materials, sprites, sounds, animation controllers, timelines, ...) read from
// every scenes/assets/*.json file: { "Name": { "type": "Material", ...fields } }.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/registry/value.h"

namespace engine {

class AssetCatalog {
 public:
  // Reads every catalog file of `folder`; returns the fault list (empty when all is well).
  std::vector<std::string> load(const std::string& folder);
  Asset* find(const std::string& name) const;
  template <class T>
  T* find(const std::string& name) const {
    return dynamic_cast<T*>(find(name));
  }
  // Adds an asset made in code (built-in meshes, generated sounds).
  Asset* add(std::unique_ptr<Asset> asset);
  const std::map<std::string, std::unique_ptr<Asset>>& all() const { return assets_; }

 private:
  std::map<std::string, std::unique_ptr<Asset>> assets_;
};

}  // namespace engine
