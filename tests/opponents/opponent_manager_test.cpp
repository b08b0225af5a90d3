// The spawner: pack rows by round and lane width, who may home in, the opening set, the pace of
// packs during play, and the end of spawning when the player dies.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/environment/world_fixture.h"

namespace roadtest {
namespace {

using horde::OpponentAttackType;

// One possible row: its count and spacing fields, and each member's x relative to the player.
struct Row {
  float count;
  float spacing;
  std::vector<float> offsets;
};

// Builds the expected x offsets from the left edge rightwards: Spaced(3, 8/3, -4, 3) gives -4,
// -4/3 and 4/3. The member count is passed separately because the count field can be a fraction,
// and a count of 8/3 still places three members.
Row Spaced(float count, float spacing, float from, int members) {
  Row r{count, spacing, {}};
  for (int i = 0; i < members; ++i) r.offsets.push_back(from + spacing * static_cast<float>(i));
  return r;
}

struct PackCase {
  const char* name;
  float limit;  // the player's sideWayWalkLimitation
  int round;
  std::vector<Row> rows;  // every row the draw can give
};

// The lane is twice the limit wide. Before round 5 the count is 3 or 4 and the spacing is the
// width divided by it: 8 / 4 = 2 for a limit of 4. From round 5 the spacing is 3 or 4 and the
// count is the width divided by that: 50 / 3 is about 16.7, which places 17 members. A limit of 0
// therefore stacks the members on one spot before round 5 and gives an empty row from round 5 on.
const PackCase kPackCases[] = {
    {"L4_round0", 4, 0, {Spaced(4, 2, -4, 4), Spaced(3, 8.0f / 3, -4, 3)}},
    {"L4_round4", 4, 4, {Spaced(4, 2, -4, 4), Spaced(3, 8.0f / 3, -4, 3)}},
    {"L4_round5", 4, 5, {Spaced(8.0f / 3, 3, -4, 3), Spaced(2, 4, -4, 2)}},
    {"L4_round30", 4, 30, {Spaced(8.0f / 3, 3, -4, 3), Spaced(2, 4, -4, 2)}},
    {"L25_round0", 25, 0, {Spaced(3, 50.0f / 3, -25, 3), Spaced(4, 12.5f, -25, 4)}},
    {"L25_round5", 25, 5, {Spaced(50.0f / 3, 3, -25, 17), Spaced(12.5f, 4, -25, 13)}},
    {"L0_round0", 0, 0, {Spaced(3, 0, 0, 3), Spaced(4, 0, 0, 4)}},
    {"L0_round5", 0, 5, {Row{0, 0, {}}}},
};

class PackRows : public WorldFixture, public ::testing::WithParamInterface<PackCase> {};

// Draws 40 packs from fixed seeds. Each must match one row of the case in member count, count
// field and positions, and by the end each row must have been drawn at least once, so a draw stuck
// on one choice fails too.
TEST_P(PackRows, EveryDrawGivesOneOfTheRowsAndEachRowComesUp) {
  const PackCase& c = GetParam();
  player->sideWayWalkLimitation = c.limit;
  SetRound(c.round);
  // The pack is spawned directly here, without SpawnOpponents, which would otherwise set this
  // count to 4.
  spawner->totalOppCount = 4;
  const Vec3 playerAt(1.5f, 0, 10);
  PlacePlayer(playerAt);
  std::vector<int> seen(c.rows.size(), 0);
  for (int seed = 1; seed <= 40; ++seed) {
    e.random().Seed(static_cast<std::uint64_t>(seed));
    spawner->SpawnOpponentPack(11.25f);
    const std::vector<horde::SingleOpponent*> row = LiveOpponents();
    int matched = -1;
    for (std::size_t r = 0; r < c.rows.size() && matched < 0; ++r) {
      const Row& want = c.rows[r];
      if (row.size() != want.offsets.size()) continue;
      // Compared apart from the member count because a field of 8/3 and a field of 3 both place
      // three members.
      if (std::abs(spawner->opponentCountOnSingleSpawn - want.count) > 1e-4f) continue;
      bool same = true;
      for (std::size_t i = 0; i < row.size(); ++i)
        same = same &&
               std::abs(row[i]->transform().position().x - (playerAt.x + want.offsets[i])) < 1e-4f;
      if (same) matched = static_cast<int>(r);
    }
    ASSERT_GE(matched, 0) << "seed " << seed << " gave a row of " << row.size();
    ++seen[static_cast<std::size_t>(matched)];
    // An empty row has no gaps to measure, so the 0 in its table entry is not compared with the
    // field.
    if (!row.empty()) {
      EXPECT_NEAR(spawner->opponentDistanceToEachOtherOnSingleSpawn,
                  c.rows[static_cast<std::size_t>(matched)].spacing, 1e-4f);
    }
    for (horde::SingleOpponent* o : row) {
      const Vec3 p = o->transform().position();
      EXPECT_FLOAT_EQ(p.y, 0);
      EXPECT_FLOAT_EQ(p.z, playerAt.z + 11.25f);
      EXPECT_NEAR(o->transform().forward().z, -1, 1e-5f);  // turned towards the player
      EXPECT_EQ(&o->transform().parent()->gameObject(), opponentsParent);
      EXPECT_EQ(o->gameObject().tag, "Opponent");  // set up
      o->gameObject().Destroy();
    }
    // Lets the requested destruction take effect, so the next seed starts without this row's
    // members.
    h.Step();
  }
  for (std::size_t r = 0; r < c.rows.size(); ++r)
    EXPECT_GT(seen[r], 0) << "row " << r << " never came up";
}

INSTANTIATE_TEST_SUITE_P(OpponentManager, PackRows, ::testing::ValuesIn(kPackCases),
                         [](const auto& info) { return std::string(info.param.name); });

class OpponentManagerTest : public WorldFixture {};

// With a limit of 4 the rows stand at -4, -2, 0, 2 or at -4, -4/3, 4/3 from the player. Distances
// of exactly 2 fall on the forbidden side of the rule, while 0 and 4/3 fall on the allowed side.
TEST_F(OpponentManagerTest, OnlyMembersStrictlyNearerThanTwoUnitsMayHome) {
  // L = 4 before round 5: members 4 or 2 units to a side, or 4/3, or on the player's line.
  player->sideWayWalkLimitation = 4;
  spawner->totalOppCount = 4;
  PlacePlayer({3, 0, 0});
  std::map<int, std::set<OpponentAttackType>> typesByOffset;
  for (int seed = 1; seed <= 60; ++seed) {
    e.random().Seed(static_cast<std::uint64_t>(seed));
    spawner->SpawnOpponentPack(20);
    for (horde::SingleOpponent* o : LiveOpponents()) {
      const float dx = o->transform().position().x - 3;
      // Three times the offset is a whole number for both rows, which gives a dependable map key:
      // -4/3 becomes -4 and -2 becomes -6. Rounding is needed because a plain cast would turn
      // -3.9999 into -3.
      typesByOffset[static_cast<int>(std::lround(dx * 3))].insert(o->opponentAttackType);
      o->gameObject().Destroy();
    }
    h.Step();
  }
  const std::set<OpponentAttackType> forwardOnly = {OpponentAttackType::Forward};
  const std::set<OpponentAttackType> either = {OpponentAttackType::Forward,
                                               OpponentAttackType::Player};
  EXPECT_EQ(typesByOffset[-12], forwardOnly);  // 4 to the left
  EXPECT_EQ(typesByOffset[-6], forwardOnly);   // exactly 2 to the left
  EXPECT_EQ(typesByOffset[6], forwardOnly);    // exactly 2 to the right
  EXPECT_EQ(typesByOffset[0], either);         // on the player's line
  EXPECT_EQ(typesByOffset[-4], either);        // 4/3 to the left
  EXPECT_EQ(typesByOffset[4], either);         // 4/3 to the right
}

// The generator is seeded once and runs on through 200 draws, so the homing count is repeatable.
// It must lie strictly between 70 and 130, a wide band around the expected 100.
TEST_F(OpponentManagerTest, ASingleOpponentStandsOnThePlayersLineAndHomesHalfTheTime) {
  spawner->totalOppCount = 4;
  PlacePlayer({-2, 0, 30});
  e.random().Seed(7);
  int homing = 0;
  const int draws = 200;
  for (int i = 0; i < draws; ++i) {
    spawner->SpawnSingleOpponent(7.5f);
    horde::SingleOpponent* o = LiveOpponents().back();
    // A tolerance of 0 works because 30 + 7.5 is exact in a float.
    EXPECT_TRUE(Near(o->transform().position(), Vec3(-2, 0, 37.5f), 0));
    EXPECT_NE(o->opponentAttackType, OpponentAttackType::Idle);
    homing += o->opponentAttackType == OpponentAttackType::Player;
    EXPECT_EQ(spawner->lastSpawnedOpponent.get(), &o->gameObject());
    o->gameObject().Destroy();
    h.Step();
  }
  EXPECT_GT(homing, draws * 35 / 100);
  EXPECT_LT(homing, draws * 65 / 100);
}

TEST_F(OpponentManagerTest, DrawsEveryCatalogueEntryAsAnEqualCopy) {
  spawner->totalOppCount = 4;
  e.random().Seed(3);
  std::map<std::string, int> counts;
  for (int i = 0; i < 400; ++i) {
    const horde::Opponent o = spawner->GetRandomOpponent();
    bool inCatalogue = false;
    // Entries are compared by value, so a copy that lost or changed a compared field matches
    // nothing in the catalogue.
    for (const horde::Opponent& entry : resources->opponents.opponents) inCatalogue |= entry == o;
    EXPECT_TRUE(inCatalogue);
    ++counts[o.name];
  }
  ASSERT_EQ(counts.size(), 4u);
  // An even draw gives about 100 of each in 400, so more than 60 leaves room for chance but
  // catches an entry that is clearly neglected.
  for (const auto& [name, n] : counts) EXPECT_GT(n, 60) << name;
}

// The first leftover has a child of its own, so the clean-up also meets a nested object. The
// object outside the parent shows that the clearing does not reach the rest of the scene.
TEST_F(OpponentManagerTest, ClearsOnlyWhatHangsUnderTheParent) {
  GameObject& a = e.scene().CreateObject("leftover", &opponentsParent->transform());
  e.scene().CreateObject("leftover child", &a.transform());
  e.scene().CreateObject("leftover", &opponentsParent->transform());
  GameObject& elsewhere = e.scene().CreateObject("elsewhere");
  spawner->DestroyDummyOpponents();
  h.Step();
  EXPECT_EQ(opponentsParent->transform().childCount(), 0);
  EXPECT_TRUE(elsewhere.life()->alive);
}

TEST_F(OpponentManagerTest, OpeningSetReplacesLeftoversAtOnce) {
  player->sideWayWalkLimitation = 4;
  PlacePlayer({1, 0, 5});
  GameObject& leftover = e.scene().CreateObject("leftover", &opponentsParent->transform());
  // The Ref turns false once the object is gone, so it can still be tested after the frame that
  // destroys it.
  const engine::Ref<GameObject> leftoverRef = leftover.ref();
  e.random().Seed(11);
  game->StartCoroutine(spawner->SpawnOpponents());

  // All inside the call: count, clean-up, one opponent 7.5 ahead, packs at 11.25 and 15.
  EXPECT_EQ(spawner->totalOppCount, 4);
  EXPECT_TRUE(leftover.destroyRequested());
  const std::vector<horde::SingleOpponent*> opening = LiveOpponents();
  // One single opponent plus two packs of 3 or 4 gives between 7 and 9.
  ASSERT_GE(opening.size(), 7u);
  ASSERT_LE(opening.size(), 9u);
  EXPECT_TRUE(Near(opening[0]->transform().position(), Vec3(1, 0, 12.5f), 0));
  std::map<float, std::vector<float>> rows;
  // Groups the packs by z, skipping the single opponent at index 0. Exact float keys are fine
  // because 5 + 11.25 and 5 + 15 have no rounding error.
  for (std::size_t i = 1; i < opening.size(); ++i)
    rows[opening[i]->transform().position().z].push_back(opening[i]->transform().position().x);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows.begin()->first, 16.25f);
  EXPECT_EQ(rows.rbegin()->first, 20.0f);
  // Each pack starts at the left limit, 1 - 4 = -3, and stops short of the right one at 5: the
  // last member stands at 3 in a row of four and at about 2.33 in a row of three.
  for (const auto& [z, xs] : rows) {
    EXPECT_FLOAT_EQ(xs.front(), 1 - 4.0f);
    EXPECT_LT(xs.back(), 1 + 4.0f);
  }

  h.Step();
  EXPECT_FALSE(leftoverRef);
  EXPECT_EQ(LiveOpponents().size(), opening.size());
}

TEST_F(OpponentManagerTest, PacksComeOnlyWhilePlayingTwentyAheadAtTheirPace) {
  player->sideWayWalkLimitation = 4;
  PlacePlayer({0, 0, 0});
  e.random().Seed(5);
  game->StartCoroutine(spawner->SpawnOpponents());
  const engine::Ref<GameObject> lastOpening = spawner->lastSpawnedOpponent;
  h.Step(100);
  EXPECT_EQ(spawner->lastSpawnedOpponent, lastOpening) << "no pack before the round starts";

  Play();
  h.Step();
  ASSERT_NE(spawner->lastSpawnedOpponent, lastOpening) << "the first frame end places a pack";
  EXPECT_FLOAT_EQ(spawner->lastSpawnedOpponent->transform().position().z, 20);

  // The player walks on, as it does in a round; every pack is 20 ahead of where it is.
  std::vector<double> packTimes = {e.time().time};
  engine::Ref<GameObject> last = spawner->lastSpawnedOpponent;
  // At 0.02 seconds a frame this covers 30 seconds, enough for about 30 packs at an average gap of
  // one second.
  for (int frame = 0; frame < 1500; ++frame) {
    player->transform().localPosition.z += 0.05f;
    h.Step();
    if (spawner->lastSpawnedOpponent != last) {
      last = spawner->lastSpawnedOpponent;
      packTimes.push_back(e.time().time);
      EXPECT_NEAR(last->transform().position().z, player->transform().position().z + 20, 1e-3f);
    }
  }
  ASSERT_GT(packTimes.size(), 20u);
  // Both start outside the permitted range of gaps, so the first gap replaces them.
  double shortest = 10, longest = 0;
  for (std::size_t i = 1; i < packTimes.size(); ++i) {
    const double gap = packTimes[i] - packTimes[i - 1];
    EXPECT_GE(gap, 0.5 - 0.021);
    EXPECT_LE(gap, 1.5 + 0.021);  // at most one frame late
    shortest = std::min(shortest, gap);
    longest = std::max(longest, gap);
  }
  // Gaps near both ends must occur; a steady pace of one second would pass the range checks but
  // fail here.
  EXPECT_LT(shortest, 0.75);
  EXPECT_GT(longest, 1.25);
}

TEST_F(OpponentManagerTest, TheRoutineEndsOnceThePlayerIsDead) {
  Play();
  engine::RoutineHandle spawning = game->StartCoroutine(spawner->SpawnOpponents());
  h.Step(30);
  ASSERT_TRUE(spawning.IsRunning());
  player->isDead = true;
  const engine::Ref<GameObject> last = spawner->lastSpawnedOpponent;
  // Four seconds is longer than the longest gap of 1.5, so a wait already under way at the death
  // has time to finish and the routine to end.
  h.Step(200);
  EXPECT_FALSE(spawning.IsRunning());
  EXPECT_EQ(spawner->lastSpawnedOpponent, last);
}

// Unlike death, a win leaves the routine alive: it must still be running after 200 frames, with no
// new opponent placed in that time.
TEST_F(OpponentManagerTest, AfterAWinTheRoutineWaitsWithoutPlacing) {
  Play();
  engine::RoutineHandle spawning = game->StartCoroutine(spawner->SpawnOpponents());
  h.Step(5);
  game->gameState = horde::GameState::GameEnd;
  h.Step(2);
  // Taken after the state change has had two frames to take effect, so only a later spawn can make
  // the final comparison fail.
  const engine::Ref<GameObject> last = spawner->lastSpawnedOpponent;
  h.Step(200);
  EXPECT_TRUE(spawning.IsRunning());
  EXPECT_EQ(spawner->lastSpawnedOpponent, last);
}

}  // namespace
}  // namespace roadtest
