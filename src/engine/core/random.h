#pragma once
// The one source of random draws, seeded so a run can be replayed.
#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 1) : generator_(seed) {}
  void seed(uint64_t seed) { generator_.seed(seed); }
  // Whole numbers in [minimum, maximumExclusive); minimum when the range is empty.
  int range(int minimum, int maximumExclusive) {
    if (maximumExclusive <= minimum) return minimum;
    return std::uniform_int_distribution<int>(minimum, maximumExclusive - 1)(generator_);
  }
  // Numbers in [minimum, maximum].
  float range(float minimum, float maximum) {
    if (maximum <= minimum) return minimum;
    return std::uniform_real_distribution<float>(minimum, maximum)(generator_);
  }
  float value() { return range(0.0f, 1.0f); }

 private:
  std::mt19937_64 generator_;
};

}  // namespace engine
