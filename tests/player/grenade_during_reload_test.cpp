// A grenade thrown while the gun reloads, in the real game scene and through touches: the throw
// cuts the reload's animation short, and the held finger must not fire an empty magazine.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/scene/game_scene.h"
#include "game/GameManager.h"
#include "opponents/OpponentManager.h"
#include "player/PlayerController.h"
#include "progress/PlayerprefsManager.h"
#include "tests/support/scene_support.h"
#include "tools/sim/sim_runner.h"
#include "ui/InGameUIManager.h"

namespace {

using content::testing::CentreOf;

horde::GameManager& Game() { return *horde::GameManager::Instance; }

constexpr std::int32_t kSmg = 1;  // Auto, 30 rounds, a shot every 0.16 s

class GrenadeDuringReload : public testing::Test {
 protected:
  GrenadeDuringReload() {
    content::SimOptions options;  // nobody plays: the test holds the finger itself
    options.seed = 7;
    sim = std::make_unique<content::Simulation>(options);
    EXPECT_FALSE(sim->Start());
    h().Step();
    // A long round with the smg equipped.
    horde::PlayerprefsManager& progress = *horde::PlayerprefsManager::Instance;
    progress.CurrentRound(30);
    progress.SelectedWeapon(kSmg);
    sim->engine().RequestSceneLoad(content::kGameSceneName);
    h().Step();
  }
  engine::Headless& h() { return sim->headless(); }
  horde::PlayerController& Player() { return *Game().playerController; }

  // One frame. This test is about the gun: nobody is let near enough to kill the player.
  void Step() {
    engine::Transform& crowd = Game().opponentManager->opponentsParent->transform();
    for (int i = 0; i < crowd.childCount(); ++i) crowd.GetChild(i).gameObject().Destroy();
    h().Step();
    const horde::PlayerController& p = Player();
    lowestLoaded = std::min(lowestLoaded, p.leftAmmoInCurrentMag);
    lowestSpares = std::min(lowestSpares, p.weaponMagsLeft);
    if (Game().inGameUIManager->ammoStatus->text.find('-') != std::string::npos)
      negativeShown = Game().inGameUIManager->ammoStatus->text;
    for (engine::GameObject* root : sim->engine().scene().Roots()) {
      if (root->tag != "Ammo") continue;
      const bool known =
          std::any_of(packs.begin(), packs.end(),
                      [&](const engine::Ref<engine::GameObject>& r) { return r.get() == root; });
      if (!known) packs.push_back(root->ref());
    }
  }
  template <class F>
  bool StepUntil(F done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }
  int PacksMade() const { return static_cast<int>(packs.size()); }

  std::unique_ptr<content::Simulation> sim;
  std::int32_t lowestLoaded = 1 << 30;
  std::int32_t lowestSpares = 1 << 30;
  std::string negativeShown;
  std::vector<engine::Ref<engine::GameObject>> packs;
};

TEST_F(GrenadeDuringReload, HeldFireNeverEmptiesBelowZeroAndADryGunGetsPacks) {
  const engine::Vec2 fire(static_cast<float>(sim->engine().input().screenWidth()) * 0.75f,
                          static_cast<float>(sim->engine().input().screenHeight()) * 0.5f);
  ASSERT_TRUE(StepUntil(
      [&] {
        std::vector<engine::RaycastResult> hits;
        sim->engine().eventSystem().RaycastAll(fire, hits);
        return hits.empty();
      },
      10));
  ASSERT_EQ(Player().gunType, horde::GunType::Auto);

  // The finger stays down on the firing half for the rest of the test.
  h().touches.Down(0, fire);
  Step();
  ASSERT_EQ(Game().gameState, horde::GameState::Playing);

  // The grenade refills in 15 s; the first reload after that, with a spare to load, is the one.
  horde::InGameUIManager& display = *Game().inGameUIManager;
  engine::Button& grenade = *display.grenadeProgressImage->GetComponent<engine::Button>();
  ASSERT_TRUE(StepUntil(
      [&] {
        return grenade.interactable &&
               Player().playerAnimator->CurrentStateName() == "PlayerReload";
      },
      30))
      << "no reload under way after the grenade refilled";
  const std::int32_t sparesBefore = Player().weaponMagsLeft;
  ASSERT_GE(sparesBefore, 1);
  ASSERT_TRUE(Player().isGunProcessActive);

  h().touches.Down(1, CentreOf(grenade));
  Step();
  h().touches.Up(1);
  Step();
  ASSERT_FALSE(grenade.interactable) << "the grenade button was not pressed";

  // The throw ends the reload's animation: its spare is loaded at once, and only once, while
  // the finger that stayed down fired nothing with the magazine empty.
  EXPECT_EQ(Player().weaponMagsLeft, sparesBefore - 1);
  EXPECT_EQ(Player().leftAmmoInCurrentMag, Player().bulletCountInSingleMag);

  // Firing on until the gun runs dry: packs come every 2 s from then on.
  ASSERT_TRUE(StepUntil(
      [&] { return Player().weaponMagsLeft <= 0 && Player().leftAmmoInCurrentMag <= 4; }, 20));
  const int packsBefore = PacksMade();
  ASSERT_TRUE(StepUntil([&] { return PacksMade() > packsBefore; }, 2.1f))
      << "no pack came for the dry gun: " << Player().leftAmmoInCurrentMag << " loaded, "
      << Player().weaponMagsLeft << " spare";
  EXPECT_GE(lowestLoaded, 0);
  EXPECT_GE(lowestSpares, 0);
  EXPECT_EQ(negativeShown, "") << "the ammunition read-out showed a negative count";
}

}  // namespace
