#include "platform/random.h"

namespace engine {

Random::Random() : gen_(std::random_device{}()) {}

int Random::Range(int a, int b) {
  if (b <= a) return a;
  std::uniform_int_distribution<int> d(a, b - 1);
  return d(gen_);
}

float Random::Range(float a, float b) {
  if (b <= a) return a;
  // Inclusive at both ends: draw on a grid that contains both a and b.
  std::uniform_int_distribution<std::uint32_t> d(0, 1u << 24);
  const float t = static_cast<float>(d(gen_)) / static_cast<float>(1u << 24);
  return a + (b - a) * t;
}

}  // namespace engine
