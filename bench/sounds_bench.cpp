// Start-up cost of synthesising the game's sounds: the whole bank is built before the first
// frame, so it must stay well under half a second.
#include <benchmark/benchmark.h>

#include "content/audio/sounds.h"

namespace {

void BM_BuildSoundBank(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(content::BuildSoundBank());
}
BENCHMARK(BM_BuildSoundBank)->Unit(benchmark::kMillisecond);

// The longest clips, one at a time.
void BM_Synthesise(benchmark::State& state, engine::AudioClipRef (*make)()) {
  for (auto _ : state) benchmark::DoNotOptimize(make());
}
BENCHMARK_CAPTURE(BM_Synthesise, music_background, &content::MakeBackgroundMusic)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Synthesise, music_ambience, &content::MakeAmbience)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Synthesise, explosion, &content::MakeExplosion)->Unit(benchmark::kMillisecond);

}  // namespace
