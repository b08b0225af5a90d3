// The engine's random source: unseeded by default, seedable for tests and replays.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  Random();
  void Seed(std::uint64_t seed) { gen_.seed(seed); }
  // An integer from a up to but not including b (a when b <= a).
  int Range(int a, int b);
  // A real number from a to b, both included.
  float Range(float a, float b);

 private:
  std::mt19937_64 gen_;
};

}  // namespace engine
