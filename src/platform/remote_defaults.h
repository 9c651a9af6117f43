#pragma once
// Remote-configuration defaults as the app hands them to the service: typed values by key, in
// the order they were added.
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

// A default as the app registers it; integers go in as 32-bit values unless given as 64-bit.
using RemoteValue = std::variant<bool, int32_t, int64_t, double, std::string>;

// Defaults in the order they were added; adding a key again replaces its value in place.
class RemoteDefaults {
 public:
  void set(const std::string& key, RemoteValue value);
  const RemoteValue* find(const std::string& key) const;
  size_t size() const { return entries_.size(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::vector<std::pair<std::string, RemoteValue>> entries_;
};

// A value's text as the service keeps it: booleans "true"/"false", numbers in decimal.
std::string remoteText(const RemoteValue& value);

}  // namespace platform
