// Start-up cost of synthesising the game's sounds: the whole bank is built before the first
// frame, so it must stay well under half a second.
#include <benchmark/benchmark.h>

#include "content/sounds.h"

namespace {

void BM_BuildSoundBank(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(content::BuildSoundBank());
}
BENCHMARK(BM_BuildSoundBank)->Unit(benchmark::kMillisecond);

void BM_BackgroundMusic(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(content::MakeBackgroundMusic());
}
BENCHMARK(BM_BackgroundMusic)->Unit(benchmark::kMillisecond);

void BM_Ambience(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(content::MakeAmbience());
}
BENCHMARK(BM_Ambience)->Unit(benchmark::kMillisecond);

void BM_Explosion(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(content::MakeExplosion());
}
BENCHMARK(BM_Explosion)->Unit(benchmark::kMillisecond);

}  // namespace
