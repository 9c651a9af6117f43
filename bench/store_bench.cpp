// The engine flushes the store about once a second; a busy frame may have changed a couple of
// hundred keys, and writing them must stay well inside a frame budget (target: 5 ms or less).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/store/key_value_store.h"

namespace {

void BM_Flush200ChangedKeys(benchmark::State& state) {
  std::string folder = (std::filesystem::temp_directory_path() / "store-bench-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) {
    state.SkipWithError("cannot make a temporary folder");
    return;
  }
  {
    engine::KeyValueStore store(folder + "/store.db", [&state](const std::string& line) {
      state.SkipWithError(line.c_str());
    });
    std::vector<std::string> keys;
    for (int i = 0; i < 200; ++i) keys.push_back("progress.level." + std::to_string(i));
    for (const auto& key : keys) store.SetInt(key, -1);
    store.Flush();

    int round = 0;
    for (auto _ : state) {
      ++round;
      for (std::size_t i = 0; i < keys.size(); ++i)
        store.SetInt(keys[i], round * 1000 + static_cast<int>(i));
      store.Flush();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()));
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_Flush200ChangedKeys)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
