// The headless game behind horde-run-sim: the real game scene in frames of 1/60 s without any
// waiting, driven by the bot, a replay file or nobody, with the event trace, a touch recording
// and one result line per round (docs/formats.md).
#pragma once

#include <cstdint>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "tools/sim/replay.h"
#include "tools/sim/sim_bot.h"
#include "tools/sim/sim_shop.h"
#include "tools/sim/trace.h"

namespace content {

struct SimOptions {
  bool bot = false;
  int rounds = 0;  // stop once this many rounds have ended; 0: the bot plays 1, others none
  // Stop once this round (as the player counts) has been won; 0: no such end.
  int untilRound = 0;
  // How the bot spends gold in the menu; also how a prepared start spent it.
  ShopStrategy shop = ShopStrategy::None;
  // Start as a fresh player who has won this many rounds, shopping by `shop` before each.
  std::optional<int> startRound;
  std::optional<std::uint64_t> seed;
  std::string prefsPath;  // a SQLite file; empty keeps progress in memory
  std::string assetsDir;  // empty: DefaultAssetsDir()
  std::string replayPath;
  std::string tracePath;
  std::string recordPath;  // the touches of the run, written as a replay file
  // A round played for longer than this, in frame time, is a stuck game. Time on a menu or an
  // end panel counts only once no replay touch is still to come.
  float roundLimitSeconds = 600;
  // With neither bot nor replay nor a round count: how long the game sits untouched.
  float idleSeconds = 30;
  // With a replay and no round count: how long the game runs on after the last touch.
  float afterReplaySeconds = 5;
};

// The command line: --bot, --rounds N, --until-round N, --shop none|greedy, --start-round N,
// --seed N, --prefs PATH, --assets DIR, --replay FILE, --trace FILE, --record FILE. False with a
// message on an unknown option or a bad value.
bool ParseSimOptions(int argc, const char* const* argv, SimOptions& out, std::string& error);

struct RoundResult {
  int round = 0;  // as the player counts: the stored round at its start plus 1
  bool won = false;
  int kills = 0;
  double seconds = 0;  // game time from the scene load to the end
  int gold = 0;        // after the round's reward
};
// "round 1: won, 9 kills, 18.62 s, 30 gold"
std::string FormatRound(const RoundResult& r);

class Simulation {
 public:
  explicit Simulation(SimOptions options);
  ~Simulation();
  Simulation(const Simulation&) = delete;

  // Sets the game up and loads its scene; the message of the first thing that failed. The
  // progress store's complaints go to `err` as well as to the log (and so to the trace).
  std::optional<std::string> Start(std::ostream& err = std::cerr);
  // One frame: this frame's touches (replay, then bot), the frame, the trace, the round books.
  void Step();
  // Steps until the run is over; round lines to `out`, a stuck round's message to `err`.
  // The exit code: 0, 1 for a stuck round, 2 when `out`, the trace or the recording could not
  // be written (the file is named on `err`).
  int Run(std::ostream& out, std::ostream& err);

  // Whether the run has reached its end (rounds played, replay over, idle time up).
  bool Done();
  // A round ran past roundLimitSeconds.
  bool stuck() const { return stuck_; }

  engine::Engine& engine() { return engine_; }
  engine::Headless& headless() { return headless_; }
  const std::vector<RoundResult>& rounds() const { return results_; }
  // Rounds ended since the last call, for printing as they come.
  std::vector<RoundResult> TakeNewRounds();
  const SimBot* bot() const { return bot_.get(); }
  const SimOptions& options() const { return options_; }

 private:
  void RoundStarted();
  bool OutputFailed() const;
  void CheckRoundEnd();
  int RoundsWanted() const;

  SimOptions options_;
  engine::Engine engine_;
  engine::Headless headless_{engine_};
  TouchFeed feed_{engine_, headless_.touches};
  std::unique_ptr<SimBot> bot_;
  std::optional<ReplayScript> replay_;
  std::ofstream traceFile_;
  std::ofstream recordFile_;
  std::unique_ptr<Trace> trace_;

  bool roundOpen_ = false;
  int roundNumber_ = 0;
  double roundStartTime_ = 0;
  double stuckClock_ = 0;  // frame time counted toward roundLimitSeconds since the scene load
  std::vector<RoundResult> results_;
  std::size_t printed_ = 0;
  bool stuck_ = false;
  std::uint64_t replayEndFrame_ = 0;
};

}  // namespace content
