/*
 * Reads the options of a headless run, sets the game up from them and steps it frame by frame
 * until the options say it has run long enough. Start must succeed before Run, since it hooks up
 * the files, callbacks and preferences and loads the scene. Each scene load opens a round, and
 * Step feeds touches, advances one frame and looks for that round's end. A finished round goes
 * into results_, which Done counts to decide when to stop and Run prints as it grows.
 */
#include "tools/sim/sim_runner.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string_view>

#include "content/scene/game_scene.h"
#include "game/GameManager.h"
#include "game/GameResources.h"
#include "platform/parse.h"
#include "player/PlayerController.h"
#include "progress/PlayerprefsManager.h"
#include "ui/InGameUIManager.h"

namespace content {

using engine::ParseWhole;

// Stops at the first bad argument with error set, and out then still holds what was read before
// it. An option given twice keeps its last value.
bool ParseSimOptions(int argc, const char* const* argv, SimOptions& out, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Moves i on to the value, so the loop's own ++i then lands on the next option: with "--seed
    // 7", i goes from "--seed" to "7" and then past it.
    auto value = [&](std::string& into) {
      // An empty path would quietly mean "none" (progress in memory, no trace).
      if (i + 1 >= argc || !*argv[i + 1]) {
        error = std::string(arg) + " needs a value";
        return false;
      }
      into = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--bot") {
      out.bot = true;
    } else if (arg == "--rounds") {
      if (!value(v)) return false;
      if (!ParseWhole(v, out.rounds) || out.rounds <= 0) {
        error = "--rounds needs a positive whole number, not \"" + v + "\"";
        return false;
      }
    } else if (arg == "--until-round") {
      if (!value(v)) return false;
      if (!ParseWhole(v, out.untilRound) || out.untilRound < 1 ||
          out.untilRound > horde::kLastRound) {
        error = "--until-round needs a round from 1 to " + std::to_string(horde::kLastRound) +
                ", not \"" + v + "\"";
        return false;
      }
    } else if (arg == "--shop") {
      if (!value(v)) return false;
      if (!ParseShopStrategy(v, out.shop)) {
        error = "--shop needs none or greedy, not \"" + v + "\"";
        return false;
      }
    } else if (arg == "--start-round") {
      if (!value(v)) return false;
      // Read into a local, so that startRound stays unset when the value is refused. Zero is
      // allowed here, unlike for --until-round.
      int won = 0;
      if (!ParseWhole(v, won) || won < 0 || won > horde::kLastRound) {
        error = "--start-round needs a round from 0 to " + std::to_string(horde::kLastRound) +
                ", not \"" + v + "\"";
        return false;
      }
      out.startRound = won;
    } else if (arg == "--seed") {
      if (!value(v)) return false;
      std::uint64_t seed = 0;
      if (!ParseWhole(v, seed)) {
        error = "--seed needs a whole number, not \"" + v + "\"";
        return false;
      }
      out.seed = seed;
    } else if (arg == "--prefs") {
      if (!value(out.prefsPath)) return false;
    } else if (arg == "--assets") {
      if (!value(out.assetsDir)) return false;
    } else if (arg == "--replay") {
      if (!value(out.replayPath)) return false;
    } else if (arg == "--trace") {
      if (!value(out.tracePath)) return false;
    } else if (arg == "--record") {
      if (!value(out.recordPath)) return false;
    } else {
      error = "unknown option " + std::string(arg);
      return false;
    }
  }
  return true;
}

std::string FormatRound(const RoundResult& r) {
  char line[128];
  // A line too long for the buffer is cut at 127 characters, not written past its end.
  std::snprintf(line, sizeof line, "round %d: %s, %d kills, %.2f s, %d gold", r.round,
                r.won ? "won" : "lost", r.kills, r.seconds, r.gold);
  return line;
}

Simulation::Simulation(SimOptions options) : options_(std::move(options)) {}

Simulation::~Simulation() {
  // The trace listens to the engine; it goes before the engine's own teardown.
  trace_.reset();
}

// Returns nothing on success, else the message to show. The preferences callback keeps a reference
// to err, so err must outlive the engine's use of it.
std::optional<std::string> Simulation::Start(std::ostream& err) {
  // Bad content stops the game before any scene object exists.
  auto setup =
      GameSetup::Load(options_.assetsDir.empty() ? DefaultAssetsDir() : options_.assetsDir);
  if (auto* fault = std::get_if<std::string>(&setup)) return *fault;

  if (!options_.replayPath.empty()) {
    auto script = ReplayScript::Load(options_.replayPath);
    if (auto* error = std::get_if<std::string>(&script)) return *error;
    replay_ = std::move(std::get<ReplayScript>(script));
  }
  if (!options_.tracePath.empty()) {
    traceFile_.open(options_.tracePath);
    if (!traceFile_) return "cannot write " + options_.tracePath;
  }
  if (!options_.recordPath.empty()) {
    recordFile_.open(options_.recordPath);
    if (!recordFile_) return "cannot write " + options_.recordPath;
    recordFile_ << "# touches of a horde-run-sim bot: frame down|move|up finger x y\n";
    // Only the bot plays through feed_; Step hands a replay's touches straight to headless_.
    feed_.RecordTo(&recordFile_);
  }

  // Tests whether a seed was given, not its value, so "--seed 0" seeds too.
  if (options_.seed) engine_.random().Seed(*options_.seed);
  // Progress is prepared on the first load only, so later loads keep what was earned since. It
  // comes before RoundStarted, which reads the round number from that progress.
  engine_.onSceneLoaded = [this](const std::string&) {
    // A prepared start is written before the first game reads the progress.
    if (options_.startRound && engine_.sceneLoadCount() == 1 && horde::GameResources::Instance &&
        horde::PlayerprefsManager::Instance)
      PrepareProgress(*options_.startRound, options_.shop, *horde::GameResources::Instance,
                      *horde::PlayerprefsManager::Instance);
    RoundStarted();
  };
  if (traceFile_.is_open()) {
    trace_ = std::make_unique<Trace>(
        engine_, [this](const std::string& line) { traceFile_ << line << '\n'; });
  }
  if (!options_.prefsPath.empty()) {
    // The store's own complaints (a damaged file moved aside, progress in memory only) are the
    // one thing a player of the headless game must hear of, so they go to standard error too.
    engine_.SetPreferences(
        engine::OpenSqlitePreferences(options_.prefsPath, [this, &err](const std::string& line) {
          err << "horde-run-sim: " << line << '\n';
          engine_.log().Write(line);
        }));
    if (trace_) trace_->ListenToPreferences();
  }
  if (options_.bot) bot_ = std::make_unique<SimBot>(options_.shop);

  // Loading comes last, so that the seed, the load callback, the trace and the preferences are in
  // place for the first scene.
  std::get<GameSetup>(setup).RegisterScene(engine_);
  engine_.LoadScene(kGameSceneName);
  return std::nullopt;
}

// The number is taken now, so progress saved during the round cannot change what is reported: a
// CurrentRound() of 4 is reported as round 5. Without a progress manager it is 0.
void Simulation::RoundStarted() {
  roundOpen_ = true;
  roundNumber_ = horde::PlayerprefsManager::Instance
                     ? horde::PlayerprefsManager::Instance->CurrentRound() + 1
                     : 0;
  roundStartTime_ = engine_.time().time;
  stuckClock_ = 0;
}

// Touches go in before the engine's frame so that this frame sees them; the trace and the round
// check come after it, to see its outcome.
void Simulation::Step() {
  if (replay_) replay_->Feed(engine_, headless_.touches);
  if (bot_) bot_->Act(engine_, feed_);
  headless_.Step();
  if (trace_) trace_->Poll();
  CheckRoundEnd();
  // A menu or an end panel may rightly wait for the replay's next touch, and after its last one
  // the run ends on its own unless rounds are counted. A round in play, or a menu nothing will
  // touch again, may last only so long.
  horde::GameManager* game = horde::GameManager::Instance.get();
  const bool playing = roundOpen_ && game && game->gameState == horde::GameState::Playing &&
                       game->playerController && !game->playerController->isDead;
  const bool waitingOnReplay = replay_ && (!replay_->finished() || options_.rounds == 0);
  // Unscaled time keeps counting when the game's own clock is slowed or paused. Without a replay
  // every frame counts, menus included, and only RoundStarted sets the clock back to zero.
  if (playing || !waitingOnReplay) stuckClock_ += engine_.time().unscaledDeltaTime;
  if (stuckClock_ > options_.roundLimitSeconds) stuck_ = true;
}

// Clearing roundOpen_ records a round once, though the won or dead state may last many frames; the
// next scene load opens it again.
void Simulation::CheckRoundEnd() {
  if (!roundOpen_) return;
  horde::GameManager* game = horde::GameManager::Instance.get();
  horde::PlayerController* player = game ? game->playerController.get() : nullptr;
  if (!player) return;
  const bool won = game->gameState == horde::GameState::GameEnd;
  if (!won && !player->isDead) return;
  roundOpen_ = false;
  RoundResult r;
  r.round = roundNumber_;
  r.won = won;
  // Kills are read off the display's text; atoi gives 0 when the text does not begin with a
  // number.
  if (horde::InGameUIManager* display = game->inGameUIManager.get();
      display && display->currentKills)
    r.kills = std::atoi(display->currentKills->text.c_str());
  r.seconds = engine_.time().time - roundStartTime_;
  r.gold = horde::PlayerprefsManager::Instance->PlayerGold();
  results_.push_back(r);
}

// Zero means that rounds are not counted. A bot with neither --rounds nor --until-round plays one
// round.
int Simulation::RoundsWanted() const {
  if (options_.rounds > 0) return options_.rounds;
  return options_.bot && options_.untilRound == 0 ? 1 : 0;
}

// A file that was never opened is no failure, hence the is_open tests.
bool Simulation::OutputFailed() const {
  return (traceFile_.is_open() && !traceFile_) || (recordFile_.is_open() && !recordFile_);
}

// The checks run in order of precedence: with "--until-round 3 --rounds 10" the run ends once
// round 3 or later is won, or after ten rounds, whichever comes first.
bool Simulation::Done() {
  // Nothing more is written where writing has already failed.
  if (stuck_ || OutputFailed()) return true;
  if (options_.untilRound > 0 && !results_.empty() && results_.back().won &&
      results_.back().round >= options_.untilRound)
    return true;
  if (const int wanted = RoundsWanted(); wanted > 0)
    return static_cast<int>(results_.size()) >= wanted;
  // The bot plays on until that round is won.
  if (options_.untilRound > 0 && bot_) return false;
  const engine::Time& time = engine_.time();
  if (replay_) {
    // Turns seconds into frames at 60 a second: 2.5 s after a last frame of 1000 ends the run at
    // frame 1150.
    const auto after = static_cast<std::uint64_t>(options_.afterReplaySeconds * 60);
    return replay_->finished() && time.frameCount >= replay_->lastFrame() + after;
  }
  return time.unscaledTime >= options_.idleSeconds;
}

// printed_ counts the results already handed out: with three results and printed_ at 2, only the
// third is returned.
std::vector<RoundResult> Simulation::TakeNewRounds() {
  std::vector<RoundResult> fresh(results_.begin() + static_cast<std::ptrdiff_t>(printed_),
                                 results_.end());
  printed_ = results_.size();
  return fresh;
}

// Returns 0 for a normal end, 1 for a stuck round and 2 for lost output, which wins over 1 when
// both happen.
int Simulation::Run(std::ostream& out, std::ostream& err) {
  while (!Done()) {
    Step();
    for (const RoundResult& r : TakeNewRounds()) out << FormatRound(r) << '\n';
  }
  // Data that did not reach its file is a failed run, whatever the game did (a full disk).
  bool ok = true;
  const auto lost = [&err, &ok](const std::string& name) {
    err << "horde-run-sim: cannot write " << name << " (the data is lost)\n";
    ok = false;
  };
  if (!out.flush()) lost("standard output");
  // The pairs hold pointers because file streams cannot be copied. Both files are closed and
  // checked before returning, so each loss is reported.
  for (const auto& [file, name] : {std::pair{&traceFile_, &options_.tracePath},
                                   std::pair{&recordFile_, &options_.recordPath}}) {
    if (!file->is_open()) continue;
    file->close();  // flushes; a write or the close that failed leaves the stream failed
    if (file->fail()) lost(*name);
  }
  if (!ok) return 2;
  if (stuck_) {
    char line[160];
    std::snprintf(line, sizeof line,
                  "horde-run-sim: round %d has not ended after %.0f s; stopping (a stuck game?)",
                  roundNumber_, static_cast<double>(options_.roundLimitSeconds));
    err << line << '\n';
    return 1;
  }
  return 0;
}

}  // namespace content
