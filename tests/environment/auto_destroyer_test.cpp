// Objects that remove themselves: after a time from their first run, or once the player is more
// than 5 units past them, tested once a second.
#include <gtest/gtest.h>

#include "environment/AutoDestroyer.h"
#include "tests/environment/world_fixture.h"

namespace roadtest {
namespace {

class AutoDestroyerTest : public WorldFixture {
 protected:
  engine::Ref<GameObject> Make(Vec3 at, bool byTime, float seconds = 3) {
    GameObject& o = e.scene().CreateObject("transient");
    o.transform().localPosition = at;
    auto& remover = o.AddComponent<horde::AutoDestroyer>();
    remover.isDestroyWithTime = byTime;
    remover.autoDestroyTime = seconds;
    return o.ref();
  }
};

TEST_F(AutoDestroyerTest, DefaultsRemoveThreeSecondsAfterTheFirstRun) {
  horde::AutoDestroyer defaults;
  EXPECT_TRUE(defaults.isDestroyWithTime);
  EXPECT_FLOAT_EQ(defaults.autoDestroyTime, 3);
  GameObject& o = e.scene().CreateObject("transient");
  o.AddComponent<horde::AutoDestroyer>();
  const engine::Ref<GameObject> ref = o.ref();
  h.Step(10);  // time counts from the first run, not from creation
  const double started = 0.02;
  while (e.time().time < started + 3 - 0.03) {
    ASSERT_TRUE(ref) << "removed early at " << e.time().time;
    h.Step();
  }
  h.Step(3);
  EXPECT_FALSE(ref);
}

TEST_F(AutoDestroyerTest, AnotherTimeCountsTheSameWay) {
  const engine::Ref<GameObject> ref = Make({0, 0, 0}, true, 0.5f);
  h.Step(24);
  EXPECT_TRUE(ref);
  h.Step(3);
  EXPECT_FALSE(ref);
}

TEST_F(AutoDestroyerTest, ByPositionOnlyMoreThanFiveBehindAtTheNextTest) {
  PlacePlayer({0, 0, 15});
  const engine::Ref<GameObject> atFive = Make({0, 0, 10}, false);
  const engine::Ref<GameObject> past = Make({0, 0, 9.9f}, false);
  h.Step(49);  // the first test comes one second after the first run
  EXPECT_TRUE(past);
  h.Step(4);
  EXPECT_FALSE(past);
  EXPECT_TRUE(atFive);
  h.Step(300);
  EXPECT_TRUE(atFive) << "exactly 5 behind stays";
}

TEST_F(AutoDestroyerTest, ByPositionWaitsForTheOnceASecondTest) {
  const engine::Ref<GameObject> o = Make({0, 0, 10}, false);
  h.Step(55);  // first test at about 1.02 s, with the player far ahead of it
  PlacePlayer({0, 0, 15.1f});
  h.Step(45);  // just before the test at about 2.02 s
  EXPECT_TRUE(o);
  h.Step(5);
  EXPECT_FALSE(o);
}

TEST_F(AutoDestroyerTest, ByPositionNeverRemovesWhatIsAhead) {
  PlacePlayer({0, 0, 5});
  const engine::Ref<GameObject> o = Make({0, 0, 10}, false);
  h.Step(600);
  EXPECT_TRUE(o);
}

}  // namespace
}  // namespace roadtest
