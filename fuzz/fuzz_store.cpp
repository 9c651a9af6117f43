// A store.db as the game opens it: a damaged file is moved aside and reported, never trusted;
// a file that opens without a report keeps every value through a write and a reopen.
#include <bit>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/store/key_value_store.h"
#include "fuzz_support.h"

namespace {

bool same(const engine::KeyValueStore::Entry& a, const engine::KeyValueStore::Entry& b) {
  using Kind = engine::KeyValueStore::Kind;
  if (a.kind != b.kind) return false;
  if (a.kind == Kind::Int) return a.intValue == b.intValue;
  // Compared as bits: a stored NaN reads back as NaN.
  if (a.kind == Kind::Float)
    return std::bit_cast<uint32_t>(a.floatValue) == std::bit_cast<uint32_t>(b.floatValue);
  return a.stringValue == b.stringValue;
}

bool movedAside(const std::string& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().starts_with("store.db.damaged-")) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::resetLog();
  fuzz::TempFolder temp;
  const std::string folder = temp.path() + "/profile";
  const std::string path = folder + "/store.db";
  std::filesystem::create_directory(folder);
  fuzz::writeFile(path, fuzz::text(data, size));

  std::vector<std::string> reports;
  auto collect = [&](const std::string& line) { reports.push_back(line); };
  std::vector<std::pair<std::string, engine::KeyValueStore::Entry>> seen;
  {
    engine::KeyValueStore store(path, collect);
    for (const auto& key : store.keys())
      if (auto entry = store.entry(key)) seen.emplace_back(key, *entry);
    store.SetInt("fuzz.probe", 7);
    store.SetString("fuzz.text", "written");
    store.Flush();
  }
  if (movedAside(folder) && reports.empty()) fuzz::fail("a store file was moved aside unreported");
  const bool healthy = reports.empty();

  engine::KeyValueStore reopened(path, collect);
  if (!healthy || !reports.empty()) return 0;
  if (reopened.GetInt("fuzz.probe") != 7 || reopened.GetString("fuzz.text") != "written")
    fuzz::fail("a flushed value is gone after a reopen");
  for (const auto& [key, entry] : seen) {
    if (key == "fuzz.probe" || key == "fuzz.text") continue;
    const auto now = reopened.entry(key);
    if (!now || !same(*now, entry)) fuzz::fail("the value of \"" + key + "\" changed on reopen");
  }
  return 0;
}
