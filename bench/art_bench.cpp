// Cost of drawing the game's pictures. Each sprite is drawn on first use, so a round's start
// pays for the ones it shows; all of them together must stay well under a second.
#include <benchmark/benchmark.h>

#include <string>

#include "content/art/art.h"

namespace {

void BM_DrawEverySprite(benchmark::State& state) {
  const auto names = content::SpriteNames();
  for (auto _ : state)
    for (const std::string& name : names) benchmark::DoNotOptimize(content::DrawNamedSprite(name));
}
BENCHMARK(BM_DrawEverySprite)->Unit(benchmark::kMillisecond);

// The heaviest kinds one at a time: noisy full-screen skies and textures, a shadowed gun.
void BM_DrawSprite(benchmark::State& state, const char* name) {
  for (auto _ : state) benchmark::DoNotOptimize(content::DrawNamedSprite(name));
}
BENCHMARK_CAPTURE(BM_DrawSprite, theme_bg_0, "theme_bg_0")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawSprite, theme_bg_1, "theme_bg_1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawSprite, theme_bg_2, "theme_bg_2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawSprite, ground_2, "ground_2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawSprite, house_ad, "house_ad")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawSprite, weapon_laser_big, "weapon_laser_big")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawSprite, mask_9, "mask_9")->Unit(benchmark::kMillisecond);

}  // namespace
