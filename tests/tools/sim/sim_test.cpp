// horde-run-sim: its options, the round lines, the trace's format and reproducibility, replays
// that drive the game (by hand or recorded from the bot), the stored progress file, and the end
// of a stuck run.
#include "tools/sim/sim_runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <streambuf>
#include <string>
#include <variant>
#include <vector>

#include "game/GameManager.h"
#include "player/PlayerController.h"
#include "tests/support/scene_support.h"

namespace {

using content::testing::ReadLines;
using content::testing::ScratchFile;

// Runs a whole simulation; its trace lines come back.
std::vector<std::string> RunTraced(content::SimOptions options, const ScratchFile& trace,
                                   std::string* out = nullptr) {
  // The options come in by value, so a caller can run the same preset again; a trace path set by
  // the caller is replaced by the scratch file's.
  options.tracePath = trace.path();
  content::Simulation sim(options);
  // ADD_FAILURE rather than an ASSERT, since ASSERT macros need a function returning void. The
  // test goes on with an empty list, so callers that compare traces also check their size.
  if (auto fault = sim.Start()) {
    ADD_FAILURE() << *fault;
    return {};
  }
  std::ostringstream lines, errors;
  EXPECT_EQ(sim.Run(lines, errors), 0) << errors.str();
  if (out) *out = lines.str();
  // The simulation still exists while its trace is read back, so Run must have left every line in
  // the file by the time it returns.
  return ReadLines(trace.path());
}

content::SimOptions Bot(std::uint64_t seed, int rounds) {
  content::SimOptions o;
  o.bot = true;
  o.seed = seed;
  o.rounds = rounds;
  return o;
}

TEST(SimOptions, ReadsEveryOptionAndRefusesBadOnes) {
  // The count of 22 is the program's name, --bot, which takes no value, and ten options with one
  // value each. The parser checks options one by one: it accepts --bot beside --replay, and a
  // start round of 60 with an until round of 1.
  const char* good[] = {
      "horde-run-sim", "--bot",   "--rounds",      "5",       "--seed",   "42",
      "--prefs",       "p.db",    "--assets",      "dir",     "--replay", "in.txt",
      "--trace",       "t.jsonl", "--record",      "out.txt", "--shop",   "greedy",
      "--start-round", "60",      "--until-round", "1"};
  content::SimOptions o;
  std::string error;
  ASSERT_TRUE(content::ParseSimOptions(22, good, o, error)) << error;
  EXPECT_EQ(o.shop, content::ShopStrategy::Greedy);
  EXPECT_EQ(o.startRound, 60);
  EXPECT_EQ(o.untilRound, 1);
  EXPECT_TRUE(o.bot);
  EXPECT_EQ(o.rounds, 5);
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.prefsPath, "p.db");
  EXPECT_EQ(o.assetsDir, "dir");
  EXPECT_EQ(o.replayPath, "in.txt");
  EXPECT_EQ(o.tracePath, "t.jsonl");
  EXPECT_EQ(o.recordPath, "out.txt");

  struct Bad {
    std::vector<const char*> args;
    const char* says;
  };
  // The round limits are tried just outside their ends: 61 and -1 for --start-round, 0 for
  // --until-round, while 60 and 1 pass above. A missing value and an empty one get the same
  // "needs" message.
  for (const Bad& b :
       {Bad{{"--rounds", "0"}, "--rounds"}, Bad{{"--rounds", "two"}, "--rounds"},
        Bad{{"--seed", "-1"}, "--seed"}, Bad{{"--trace"}, "--trace needs"},
        Bad{{"--fast"}, "unknown option --fast"},
        Bad{{"--shop", "cheap"}, "--shop needs none or greedy"},
        Bad{{"--start-round", "61"}, "--start-round needs a round from 0 to 60"},
        Bad{{"--start-round", "-1"}, "--start-round"},
        Bad{{"--until-round", "0"}, "--until-round needs a round from 1 to 60"},
        Bad{{"--prefs", ""}, "--prefs needs"}, Bad{{"--trace", ""}, "--trace needs"}}) {
    // The list has no closing null pointer as a real argv has, so the parser must go by the count.
    // With --trace alone the count is 2, and it has to notice that no value follows before reading
    // one.
    std::vector<const char*> argv = {"horde-run-sim"};
    argv.insert(argv.end(), b.args.begin(), b.args.end());
    content::SimOptions bad;
    std::string message;
    EXPECT_FALSE(content::ParseSimOptions(static_cast<int>(argv.size()), argv.data(), bad, message))
        << b.args.front();
    EXPECT_NE(message.find(b.says), std::string::npos) << message;
  }
}

TEST(SimRounds, OneLinePerRoundWithRoundResultKillsSecondsAndGold) {
  // The fields are round, won, kills, seconds and gold. Seconds are given with two decimals:
  // 18.624 becomes 18.62, and 4.5 is padded to 4.50.
  EXPECT_EQ(content::FormatRound({1, true, 9, 18.624, 30}),
            "round 1: won, 9 kills, 18.62 s, 30 gold");
  EXPECT_EQ(content::FormatRound({12, false, 0, 4.5, 330}),
            "round 12: lost, 0 kills, 4.50 s, 330 gold");

  std::string out;
  ScratchFile trace("rounds.jsonl");
  RunTraced(Bot(3, 2), trace, &out);
  std::istringstream lines(out);
  int count = 0;
  // The count goes up only after a line was read, so it ends as the number of lines. rfind with
  // position 0 looks at the start of the line alone.
  for (std::string line; std::getline(lines, line); ++count)
    EXPECT_EQ(line.rfind("round ", 0), 0u) << line;
  EXPECT_EQ(count, 2);
}

TEST(SimTrace, EveryLineIsAnObjectWithFrameTimeAndKindFirst) {
  ScratchFile trace("kinds.jsonl");
  const auto lines = RunTraced(Bot(2, 2), trace);
  ASSERT_FALSE(lines.empty());
  std::set<std::string> kinds;
  std::uint64_t lastFrame = 0;
  for (const std::string& text : lines) {
    // ordered_json keeps the keys as they stand in the file; plain json would sort them and hide a
    // wrong order. With exceptions off, bad text comes back as a discarded value, which the next
    // check reports together with the line.
    auto line = nlohmann::ordered_json::parse(text, nullptr, false);
    ASSERT_FALSE(line.is_discarded()) << text;
    ASSERT_TRUE(line.is_object()) << text;
    auto it = line.begin();
    // This must hold before the iterator moves on twice below, since a shorter object would carry
    // it past the end.
    ASSERT_GE(line.size(), 3u) << text;
    EXPECT_EQ(it.key(), "frame");
    EXPECT_EQ((++it).key(), "time");
    EXPECT_EQ((++it).key(), "kind");
    const auto frame = line["frame"].get<std::uint64_t>();
    // Equal frames are allowed, because several things can happen in one frame.
    EXPECT_GE(frame, lastFrame) << "frames go forward";
    lastFrame = frame;
    kinds.insert(line["kind"].get<std::string>());
  }
  // These kinds have to turn up in two rounds with this seed. Lines for a win or a death are not
  // asked for, as either may end a round.
  for (const char* kind :
       {"log", "scene", "state", "panel", "spawn", "hit", "kill", "sound", "pref", "shot"})
    EXPECT_TRUE(kinds.count(kind)) << "no \"" << kind << "\" line in two rounds";
  // The first line is the first scene load, before any frame ran.
  EXPECT_EQ(lines.front(), R"({"frame":0,"time":0.0,"kind":"scene","name":"Game","load":1})");
}

// Opponent ids name one opponent in the whole file: they count on over scene reloads, and a hit
// or a kill names an opponent of its own scene.
TEST(SimTrace, OpponentIdsCountOnOverTheWholeRun) {
  ScratchFile trace("ids.jsonl");
  const auto lines = RunTraced(Bot(5, 3), trace);
  // The expected id starts at 1 and is not set back when a scene loads. If the first scene spawns
  // opponents 1 to 9, the second has to begin with 10.
  int scenes = 0, next = 1;
  std::set<int> inScene;
  bool continued = false;  // a scene after the first began past id 1
  for (const std::string& text : lines) {
    const auto line = nlohmann::json::parse(text);
    const std::string kind = line["kind"];
    if (kind == "scene") {
      ++scenes;
      // Ids of the scene before are forgotten here, so a later hit or kill that names one of them
      // fails the check below.
      inScene.clear();
    } else if (kind == "spawn" && line["what"] == "opponent") {
      const int id = line["id"];
      // A fatal check: after one gap or repeat, every later id would be reported as well.
      ASSERT_EQ(id, next) << text;
      // Tested before the id is inserted, so that only the first opponent of a scene can set the
      // flag.
      if (scenes > 1 && inScene.empty() && id > 1) continued = true;
      inScene.insert(id);
      ++next;
    } else if (kind == "hit" || kind == "kill") {
      // A kill leaves its id in the set, so a further hit on the same opponent within the scene is
      // still accepted.
      EXPECT_TRUE(inScene.count(line["id"].get<int>())) << text;
    }
  }
  EXPECT_EQ(scenes, 3) << "three rounds, three scenes";
  EXPECT_TRUE(continued) << "the ids of a reloaded scene follow the last one's";
}

TEST(SimTrace, TheSameSeedPlaysTheSameGameAndAnotherSeedAnotherOne) {
  ScratchFile a("a.jsonl"), b("b.jsonl"), c("c.jsonl");
  const auto first = RunTraced(Bot(7, 2), a);
  const auto second = RunTraced(Bot(7, 2), b);
  const auto other = RunTraced(Bot(8, 2), c);
  // Two runs that failed to start would both give empty lists and compare equal; the minimum
  // length rules that out.
  ASSERT_GT(first.size(), 100u);
  EXPECT_EQ(first, second);
  EXPECT_NE(first, other);
}

TEST(SimReplay, TheBotsRecordedTouchesReplayTheSameGame) {
  ScratchFile record("touches.txt"), played("played.jsonl"), replayed("replayed.jsonl");
  content::SimOptions bot = Bot(21, 2);
  // The recording is written beside the trace during the same run. That simulation is gone when
  // RunTraced returns, and only then does the second run open the file.
  bot.recordPath = record.path();
  const auto original = RunTraced(bot, played);

  content::SimOptions replay;
  // The recording holds touches only, so the seed has to be given again: with another one the same
  // touches would meet a different game. The round count matches too, so both runs end at the same
  // point.
  replay.seed = 21;
  replay.rounds = 2;
  replay.replayPath = record.path();
  const auto again = RunTraced(replay, replayed);
  ASSERT_GT(original.size(), 100u);
  EXPECT_EQ(again, original);
}

TEST(SimReplay, AHandWrittenReplayStartsTheRoundAndSteers) {
  // A script line gives the frame, the act, the finger, then x and y as parts of the screen, so
  // 0.75 lies on the right, firing half. A # starts a comment, on its own line or after an act.
  ScratchFile script("script.txt");
  // After the menu's cover has gone, a tap on the firing half, then a swipe on the steering half.
  content::testing::WriteText(script.path(),
                              "# start, then steer right\n"
                              "200 down 0 0.75 0.5\n"
                              "201 up 0 0.75 0.5\n"
                              "230 down 1 0.2 0.5   # steering finger\n"
                              "231 move 1 0.23 0.5\n"
                              "260 up 1 0.23 0.5\n");
  content::SimOptions options;
  options.seed = 4;
  options.replayPath = script.path();
  // With no time added after the last touch, the run ends in that touch's frame, which is why the
  // frame count below is exactly 260.
  options.afterReplaySeconds = 0;
  ScratchFile trace("script.jsonl");
  content::Simulation sim([&] {
    options.tracePath = trace.path();
    return options;
  }());
  ASSERT_FALSE(sim.Start());
  std::ostringstream out, err;
  ASSERT_EQ(sim.Run(out, err), 0) << err.str();
  EXPECT_EQ(sim.engine().time().frameCount, 260u);
  // Instance is the game of the simulation above, which must still be alive here.
  ASSERT_TRUE(horde::GameManager::Instance);
  horde::GameManager& game = *horde::GameManager::Instance;
  EXPECT_EQ(game.gameState, horde::GameState::Playing);
  EXPECT_GT(game.playerController->transform().position().x, 0) << "the swipe steered right";

  // The last matching line is kept, so the exact comparison also shows that the round did not
  // start again later. Frame 200 at 60 frames a second is 3.333 s.
  std::string started;
  for (const std::string& line : ReadLines(trace.path()))
    if (line.find(R"("kind":"state","state":"Playing")") != std::string::npos) started = line;
  EXPECT_EQ(started, R"({"frame":200,"time":3.333,"kind":"state","state":"Playing"})")
      << "the tap in frame 200 starts the round";

  ScratchFile broken("broken.txt");
  // The y value is missing. Start, not Run, reports the fault, and it counts lines from 1.
  content::testing::WriteText(broken.path(), "10 down 0 0.5\n");
  content::SimOptions bad;
  bad.replayPath = broken.path();
  content::Simulation refused(bad);
  auto fault = refused.Start();
  ASSERT_TRUE(fault);
  EXPECT_NE(fault->find("line 1"), std::string::npos) << *fault;
}

TEST(SimReplay, AFolderOrAFileAboveTheLimitIsRefusedWithItsName) {
  ScratchFile folder("folder");
  std::filesystem::create_directories(folder.path());
  ScratchFile big("big.txt");
  // Comment lines only: the size alone is at fault.
  content::testing::WriteText(big.path(),
                              std::string(content::ReplayScript::kMaxFileBytes + 1, '#'));
  // Exactly the limit is still accepted, and one byte more is refused, so the two files pin the
  // comparison from both sides.
  ScratchFile atLimit("limit.txt");
  content::testing::WriteText(atLimit.path(),
                              std::string(content::ReplayScript::kMaxFileBytes, '#'));
  struct Case {
    const std::string& path;
    const char* says;  // empty: accepted
  };
  for (const Case& c : {Case{folder.path(), "cannot read"}, Case{big.path(), "larger than 16 MiB"},
                        Case{atLimit.path(), ""}}) {
    auto script = content::ReplayScript::Load(c.path);
    // Load returns either a script or an error text; the pointer is null when it holds a script.
    const auto* error = std::get_if<std::string>(&script);
    if (!*c.says) {
      // The message after << is evaluated only when the check fails, so a null pointer is not read
      // here.
      EXPECT_FALSE(error) << *error;
      continue;
    }
    ASSERT_TRUE(error) << c.path;
    EXPECT_NE(error->find(c.path), std::string::npos) << *error;
    EXPECT_NE(error->find(c.says), std::string::npos) << *error;
  }
}

// Takes nothing: every write fails, as on a full disk.
class FullDevice : public std::streambuf {
 protected:
  // The buffer has no room of its own, so each character written ends up here. The eof result
  // makes the stream go bad, which is how the writer can notice.
  int_type overflow(int_type) override { return traits_type::eof(); }
};

TEST(SimOutput, DataThatCannotBeWrittenEndsTheRunWithTwoNamingWhere) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  struct Case {
    const char* what;
    bool fullOut;
    const char* trace;
    const char* record;
  };
  // Each case makes one output fail: the round lines, the trace or the recording.
  for (const Case& c :
       {Case{"standard output", true, "", ""}, Case{"/dev/full", false, "/dev/full", ""},
        Case{"/dev/full", false, "", "/dev/full"}}) {
    content::SimOptions options = Bot(1, 1);
    options.tracePath = c.trace;
    options.recordPath = c.record;
    content::Simulation sim(options);
    // Opening /dev/full succeeds and only writing to it fails, so Start has nothing to report and
    // the fault appears in Run.
    ASSERT_FALSE(sim.Start());
    FullDevice full;
    std::ostream fullOut(&full);
    std::ostringstream out, err;
    // The code 2 keeps failed output apart from a stuck run, which ends with 1. The error stream
    // itself still works and takes the message.
    EXPECT_EQ(sim.Run(c.fullOut ? fullOut : out, err), 2) << c.what;
    EXPECT_NE(err.str().find(std::string("cannot write ") + c.what), std::string::npos)
        << err.str();
  }
}

TEST(SimPrefs, TheStoresComplaintsGoToStandardErrorAndTheTrace) {
  ScratchFile prefs("damaged.db");
  // A file of 3000 letters is no valid store. It is moved aside and the run goes on, so the damage
  // is a complaint and not a fault of Start.
  content::testing::WriteText(prefs.path(), std::string(3000, 'x'));
  ScratchFile trace("complaints.jsonl");
  content::SimOptions options;
  options.prefsPath = prefs.path();
  options.tracePath = trace.path();
  options.idleSeconds = 0.5f;
  content::Simulation sim(options);
  std::ostringstream startErr;
  ASSERT_FALSE(sim.Start(startErr));
  std::ostringstream out, err;
  ASSERT_EQ(sim.Run(out, err), 0) << err.str();
  const std::string said = startErr.str();
  EXPECT_EQ(said.rfind("horde-run-sim: Preferences file \"" + prefs.path() + "\"", 0), 0u) << said;
  EXPECT_NE(said.find("moved it to"), std::string::npos) << said;
  int traced = 0;
  // Each comparison adds 0 or 1, so the sum is the number of log lines that carry the complaint;
  // it must be traced once, not repeated.
  for (const std::string& line : ReadLines(trace.path()))
    traced += line.find(R"("kind":"log")") != std::string::npos &&
              line.find("moved it to") != std::string::npos;
  EXPECT_EQ(traced, 1);
  // The moved file gets an ending that the test does not know beforehand, so it is found by the
  // start of its name and removed.
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(prefs.path()).parent_path())) {
    if (entry.path().string().rfind(prefs.path() + ".corrupt-", 0) == 0)
      std::filesystem::remove(entry.path());
  }
}

TEST(SimPrefs, AProgressFileCarriesTheRoundsIntoTheNextRun) {
  ScratchFile prefs("prefs.sqlite");
  int storedAfterFirst = 0;
  for (int run = 0; run < 2; ++run) {
    content::SimOptions o = Bot(31, 1);
    o.prefsPath = prefs.path();
    // Each pass destroys its simulation before the next one opens the same file, so the round can
    // reach the second run only through what was stored.
    content::Simulation sim(o);
    ASSERT_FALSE(sim.Start());
    std::ostringstream out, err;
    ASSERT_EQ(sim.Run(out, err), 0) << err.str();
    ASSERT_EQ(sim.rounds().size(), 1u);
    const content::RoundResult& r = sim.rounds().front();
    if (run == 0) {
      EXPECT_EQ(r.round, 1);
      // A lost first round would store nothing and leave the second run nothing to show.
      ASSERT_TRUE(r.won) << "the bot lost its first round with this seed";
      storedAfterFirst = 1;
    } else {
      // A won round 1 leaves 1 in the store, so the second run must play round 2.
      EXPECT_EQ(r.round, storedAfterFirst + 1) << "the second run began where the first ended";
    }
  }
}

TEST(SimRun, IdleWithoutBotOrReplayAndAStuckRoundEndsTheRunWithOne) {
  content::SimOptions idle;
  idle.idleSeconds = 2;
  content::Simulation quiet(idle);
  ASSERT_FALSE(quiet.Start());
  std::ostringstream out, err;
  EXPECT_EQ(quiet.Run(out, err), 0);
  EXPECT_EQ(out.str(), "");
  // Two idle seconds at 60 frames each make 120 frames. No round was asked for, so waiting on the
  // menu is a normal end here and not a stuck run.
  EXPECT_EQ(quiet.engine().time().frameCount, 120u);
  EXPECT_EQ(horde::GameManager::Instance->gameState, horde::GameState::Start);

  content::SimOptions waiting;
  waiting.rounds = 1;  // nobody plays, so the round never ends
  waiting.roundLimitSeconds = 3;
  content::Simulation stuck(waiting);
  ASSERT_FALSE(stuck.Start());
  std::ostringstream none, message;
  EXPECT_EQ(stuck.Run(none, message), 1);
  // Asking for a round is what makes the wait count as stuck: after 3 s without an end, Run gives
  // 1 and prints no round line.
  EXPECT_TRUE(stuck.stuck());
  EXPECT_NE(message.str().find("round 1 has not ended after 3 s"), std::string::npos)
      << message.str();
  EXPECT_EQ(none.str(), "");
}

TEST(SimRun, AReplayMayWaitOnTheMenuLongerThanTheRoundLimit) {
  ScratchFile script("slow.txt");
  // A touch on the steering half after 5 s on the menu: it does not start the round.
  content::testing::WriteText(script.path(), "300 down 0 0.25 0.5\n301 up 0 0.25 0.5\n");
  content::SimOptions options;
  options.replayPath = script.path();
  options.roundLimitSeconds = 3;
  content::Simulation sim(options);
  ASSERT_FALSE(sim.Start());
  std::ostringstream out, err;
  EXPECT_EQ(sim.Run(out, err), 0) << err.str();
  EXPECT_FALSE(sim.stuck());
  // Frame 300 is 5 s on the menu, past the limit of 3 s, yet the run goes on. The default wait
  // after the last touch adds 300 frames to frame 301.
  EXPECT_EQ(sim.engine().time().frameCount, 301u + 300u) << "5 s after the last touch";
  EXPECT_EQ(horde::GameManager::Instance->gameState, horde::GameState::Start);
}

}  // namespace
