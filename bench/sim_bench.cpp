// How fast the headless game runs: the bot plays fresh installs in the real scene. The counter
// game_s_per_wall_s is simulated game time over wall time.
#include <benchmark/benchmark.h>

#include "content/scene/game_scene.h"
#include "tools/sim/sim_runner.h"

namespace {

std::unique_ptr<content::Simulation> StartedBot(benchmark::State& state, int rounds) {
  content::SimOptions options;
  options.bot = true;
  options.rounds = rounds;
  options.seed = 1;
  auto sim = std::make_unique<content::Simulation>(options);
  if (auto fault = sim->Start()) {
    state.SkipWithError(fault->c_str());
    return nullptr;
  }
  return sim;
}

// With `withStartUp` the clock also runs while the game is set up and its scene first loaded.
void BotRun(benchmark::State& state, int rounds, bool withStartUp) {
  double gameSeconds = 0;
  std::uint64_t frames = 0;
  for (auto _ : state) {
    if (!withStartUp) state.PauseTiming();
    auto sim = StartedBot(state, rounds);
    if (!sim) return;
    if (!withStartUp) state.ResumeTiming();
    while (!sim->Done()) sim->Step();
    state.PauseTiming();
    gameSeconds += sim->engine().time().unscaledTime;
    frames += sim->engine().time().frameCount;
    if (sim->stuck() || sim->rounds().size() < static_cast<std::size_t>(rounds)) {
      state.SkipWithError("the rounds did not end");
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

void BM_BotPlaysTheFirstRound(benchmark::State& state) { BotRun(state, 1, false); }
BENCHMARK(BM_BotPlaysTheFirstRound)->Unit(benchmark::kMillisecond)->UseRealTime();

// A whole session as horde-run-sim plays it: start-up, then twenty rounds.
void BM_BotPlaysTwentyRoundsFromStartUp(benchmark::State& state) { BotRun(state, 20, true); }
BENCHMARK(BM_BotPlaysTwentyRoundsFromStartUp)->Unit(benchmark::kMillisecond)->UseRealTime();

// The restart: the scene is taken down and built again, then its first frame runs (every new
// object's Start), as when the player taps to play again.
void BM_SceneReloadAndItsFirstFrame(benchmark::State& state) {
  auto sim = StartedBot(state, 0);
  if (!sim) return;
  sim->Step();
  for (auto _ : state) {
    sim->engine().LoadScene(content::kGameSceneName);
    sim->Step();
  }
}
BENCHMARK(BM_SceneReloadAndItsFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
