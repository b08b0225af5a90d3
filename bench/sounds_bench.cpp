// Cost of synthesising the game's sounds. The bank itself is built at start-up and makes each
// clip when it is first played; the figures here are what that costs.
#include <benchmark/benchmark.h>

#include "content/audio/sounds.h"

namespace {

void BM_BuildSoundBank(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(content::BuildSoundBank());
}
BENCHMARK(BM_BuildSoundBank)->Unit(benchmark::kMillisecond);

// Every clip of a fresh bank played once.
void BM_SynthesiseTheWholeBank(benchmark::State& state) {
  for (auto _ : state) {
    const content::SoundBank bank = content::BuildSoundBank();
    for (const auto& [name, clip] : bank.clips) benchmark::DoNotOptimize(clip->samples().data());
  }
}
BENCHMARK(BM_SynthesiseTheWholeBank)->Unit(benchmark::kMillisecond);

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
