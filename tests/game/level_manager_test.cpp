// Round length from the stored round.
#include <gtest/gtest.h>

#include "game/LevelManager.h"
#include "platform/engine.h"
#include "progress/PlayerprefsManager.h"

namespace {

// The length is 40 plus 2 for each stored round, held at 100: round 10 gives 60, round 29 gives 98
// and round 30 reaches 100 exactly, so rounds 31 and 60 add nothing.
TEST(LevelLength, GrowsTwoUnitsARoundFromFortyAndStopsAtAHundred) {
  struct Case {
    std::int32_t storedRound;
    float distance;
  };
  const Case cases[] = {{0, 40},  {1, 42},   {2, 44},   {10, 60},
                        {29, 98}, {30, 100}, {31, 100}, {60, 100}};
  for (const Case& c : cases) {
    engine::Engine e;
    e.scene().CreateObject("Progress").AddComponent<horde::PlayerprefsManager>();
    auto& level = e.scene().CreateObject("Level").AddComponent<horde::LevelManager>();
    level.levelDistance = 7;  // whatever the scene stored is overwritten
    // Written after both components exist, so Init has to read the stored round at the moment it
    // is called.
    e.prefs().SetInt("CurrentRound", c.storedRound);
    level.Init();
    EXPECT_EQ(level.levelDistance, c.distance) << "stored round " << c.storedRound;
  }
}

TEST(LevelLength, IsTakenOnceWhenTheGameIsSetUp) {
  engine::Engine e;
  auto& progress = e.scene().CreateObject("Progress").AddComponent<horde::PlayerprefsManager>();
  auto& level = e.scene().CreateObject("Level").AddComponent<horde::LevelManager>();
  progress.CurrentRound(3);
  level.Init();
  // Init is not called again, so the length stays 40 + 2 * 3 = 46 and does not become 48.
  progress.CurrentRound(4);  // a win during the game
  EXPECT_EQ(level.levelDistance, 46);
}

}  // namespace
