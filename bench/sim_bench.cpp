// How fast the headless game runs: the bot plays the whole first round of a fresh install in
// the real scene. The counter game_s_per_wall_s is simulated game time over wall time.
#include <benchmark/benchmark.h>

#include "content/audio/sounds.h"
#include "content/scene/game_scene.h"
#include "tools/sim/sim_runner.h"

namespace {

void BM_BotPlaysTheFirstRound(benchmark::State& state) {
  // Sounds are synthesised once per run of the game, not per round.
  content::GameSounds();
  double gameSeconds = 0;
  std::uint64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    content::SimOptions options;
    options.bot = true;
    options.rounds = 1;
    options.seed = 1;
    auto sim = std::make_unique<content::Simulation>(options);
    if (auto fault = sim->Start()) {
      state.SkipWithError(fault->c_str());
      return;
    }
    state.ResumeTiming();
    while (!sim->Done()) sim->Step();
    state.PauseTiming();
    gameSeconds += sim->engine().time().unscaledTime;
    frames += sim->engine().time().frameCount;
    if (sim->stuck() || sim->rounds().empty()) {
      state.SkipWithError("the round did not end");
      return;
    }
    sim.reset();
    state.ResumeTiming();
  }
  state.counters["game_s_per_wall_s"] =
      benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
  state.counters["frames_per_s"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BotPlaysTheFirstRound)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
