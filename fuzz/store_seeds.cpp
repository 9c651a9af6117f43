// Writes real store files for the store fuzz target to start from: fuzz_store_seeds DIR.
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/store/key_value_store.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_store_seeds DIR\n");
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path dir(argv[1]);
  fs::create_directories(dir);
  // Builds each store in DIR/name.work and copies out just its store.db as DIR/name.db, so
  // anything else in the work folder goes away with it.
  auto make = [&](const std::string& name, auto fill) {
    const fs::path work = dir / (name + ".work");
    {
      // The inner scope destroys the store before the copy, so the file is not read while a store
      // still has it open.
      engine::KeyValueStore store((work / "store.db").string());
      fill(store);
    }
    // Overwriting lets a second run into the same folder replace the earlier seeds.
    fs::copy_file(work / "store.db", dir / (name + ".db"), fs::copy_options::overwrite_existing);
    fs::remove_all(work);
  };
  make("empty", [](engine::KeyValueStore&) {});
  make("progress", [](engine::KeyValueStore& s) {
    s.SetInt("Coins", 1250);
    s.SetInt("CurrentLevelID", 3);
    s.SetFloat("Volume", 0.75f);
    s.SetString("CarSkinID", "0");
    s.SetString("DAILY_BONUS_LAST_TIME_", "2026-01-01T00:00:00Z");
  });
  make("extremes", [](engine::KeyValueStore& s) {
    s.SetInt("min", INT_MIN);
    s.SetInt("max", INT_MAX);
    s.SetFloat("nan", std::nanf(""));
    s.SetFloat("inf", INFINITY);
    s.SetString("", "empty key");
    s.SetString("long", std::string(3000, 'x'));
  });
  // Runs from key0 = 0 to key199 = 6169.
  make("many", [](engine::KeyValueStore& s) {
    for (int i = 0; i < 200; ++i) s.SetInt("key" + std::to_string(i), i * 31);
  });
  return 0;
}
