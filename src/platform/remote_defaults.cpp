/*
 * Stores typed defaults in insertion order and turns them into the text form the configuration
 * service keeps; lookups scan the list from the front.
 */
#include "platform/remote_defaults.h"

#include <charconv>

namespace platform {

void RemoteDefaults::set(const std::string& key, RemoteValue value) {
  for (auto& entry : entries_)
    if (entry.first == key) {
      entry.second = std::move(value);
      return;
    }
  entries_.emplace_back(key, std::move(value));
}

// The pointer refers into the vector, so a later set() that adds a key may invalidate it.
const RemoteValue* RemoteDefaults::find(const std::string& key) const {
  for (const auto& entry : entries_)
    if (entry.first == key) return &entry.second;
  return nullptr;
}

std::string remoteText(const RemoteValue& value) {
  if (auto* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
  if (auto* i = std::get_if<int32_t>(&value)) return std::to_string(*i);
  if (auto* l = std::get_if<int64_t>(&value)) return std::to_string(*l);
  if (auto* s = std::get_if<std::string>(&value)) return *s;
  char buffer[32];
  // Writes the shortest text that parses back to the same double: 0.5 gives "0.5" and 1.0 gives
  // "1", which asLong() can read too.
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, std::get<double>(value));
  return error == std::errc() ? std::string(buffer, end) : std::string();
}

}  // namespace platform
