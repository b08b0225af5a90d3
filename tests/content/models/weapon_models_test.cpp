// The procedural guns: one per catalogue style, their object tree, shot sound, muzzle flash and
// animation states, and the reload state's exit hook that frees the gun.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <variant>

#include "content/art/art.h"
#include "content/audio/sounds.h"
#include "content/models/catalogue_content.h"
#include "content/models/weapon_models.h"
#include "game/CatalogueLoader.h"
#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "platform/render.h"
#include "player/WeaponAnimation.h"
#include "tests/support/game_fixture.h"

namespace {

// The two lookups through which the loader turns names in the catalogue files into templates and
// sprites.
const horde::CatalogueNames kContentNames{content::FindTemplate, content::FindSprite};

using content::WeaponStyles;
using content::WeaponTemplate;

TEST(WeaponModels, TheCatalogueNamesResolveToOurGuns) {
  // Registration comes before the loading below, because the catalogue's weapon names are resolved
  // through FindTemplate.
  content::RegisterWeaponTemplates();
  for (const std::string& style : WeaponStyles())
    EXPECT_EQ(content::FindTemplate("weapon_" + style), WeaponTemplate(style)) << style;
  auto loaded = horde::LoadCatalogues(HORDE_ASSETS_DIR, kContentNames);
  // The loader returns either the catalogues or an error text. The text is read only when the
  // assertion fails, which is exactly when the variant holds it.
  ASSERT_TRUE(std::holds_alternative<horde::Catalogues>(loaded)) << std::get<std::string>(loaded);
  const auto& weapons = std::get<horde::Catalogues>(loaded).weapons.weapons;
  // Starts with every style; each catalogue weapon strikes out its own, so whatever is left at the
  // end is used by no weapon.
  std::set<std::string> styles(WeaponStyles().begin(), WeaponStyles().end());
  for (const horde::Weapon& w : weapons) {
    ASSERT_TRUE(w.weaponPrefab);
    const std::string name = w.weaponPrefab->name;
    // rfind with position 0 returns 0 only when the name begins with the prefix. The prefix is 7
    // characters long, so this also guarantees that substr(7) below cannot throw on a shorter
    // name.
    ASSERT_EQ(name.rfind("weapon_", 0), 0u) << name;
    EXPECT_EQ(w.weaponPrefab, WeaponTemplate(name.substr(7))) << name;
    styles.erase(name.substr(7));
  }
  EXPECT_TRUE(styles.empty()) << "a look no catalogue weapon uses";
}

// Builds one gun per style in an engine of its own. Child 0 of the root is the model that carries
// the animator, and child 1 is the muzzle flash, so the order of the children matters to these
// tests.
class EachGun : public testing::TestWithParam<std::string> {
 protected:
  EachGun() {
    root = &e.scene().Instantiate(*WeaponTemplate(GetParam()), nullptr);
    model = &root->transform().GetChild(0).gameObject();
    animator = model->GetComponent<engine::Animator>();
  }
  engine::Engine e;
  // Declared after the engine because it is constructed from it, and so it is also destroyed
  // first.
  engine::Headless h{e};
  engine::GameObject* root = nullptr;
  engine::GameObject* model = nullptr;
  engine::Animator* animator = nullptr;
};

TEST_P(EachGun, HasItsShotItsViewSpaceModelAndAFlashAtTheBarrelsTip) {
  ASSERT_GE(root->transform().childCount(), 2);
  const auto* shot = root->GetComponent<engine::AudioSource>();
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->clip, content::ShotFor(GetParam()));
  EXPECT_EQ(shot->clip->name, "shot_" + GetParam());

  std::vector<engine::MeshRenderer*> renderers;
  root->GetComponentsInChildren(renderers);
  ASSERT_FALSE(renderers.empty());
  for (const auto* r : renderers) {
    EXPECT_TRUE(r->viewSpace);
    // A single box takes 36 indices (12 triangles of 3), so every mesh must be more than one box.
    EXPECT_GT(r->mesh->indices.size(), 36u);
  }

  engine::GameObject& muzzle = root->transform().GetChild(1).gameObject();
  ASSERT_NE(muzzle.GetComponent<engine::ParticleSystem>(), nullptr);
  // The flash sits at the front of the model, beyond every vertex but the barrel's end.
  float front = -1;
  for (const auto& v : renderers[0]->mesh->vertices) front = std::max(front, v.position.z);
  // The mesh's own z is compared directly with the muzzle's z under the root, which fits only
  // while the model's transform adds no offset.
  EXPECT_NEAR(muzzle.transform().localPosition.z, front, 0.02f);
}

TEST_P(EachGun, PlaysTheWeaponStatesAndOnlyTheReloadFreesTheGun) {
  ASSERT_NE(animator, nullptr);
  EXPECT_EQ(animator->CurrentStateName(), "PlayerIdle");
  for (const char* state :
       {"PlayerIdle", "PlayerRun", "PlayerFire", "PlayerReload", "PlayerThrowGrenade"}) {
    const engine::AnimationState* s = animator->controller->Find(state);
    ASSERT_NE(s, nullptr) << state;
    // The emptiness check must come first, since behaviours[0] does not exist in a state without
    // hooks. Only the first behaviour is looked at, so the reload's hook has to stay in front.
    const bool hooked = !s->behaviours.empty() && dynamic_cast<const horde::WeaponAnimation*>(
                                                      s->behaviours[0].get()) != nullptr;
    EXPECT_EQ(hooked, std::string(state) == "PlayerReload") << state;
  }
  const engine::AnimationState* reload = animator->controller->Find("PlayerReload");
  // The next test's waiting times depend on these lengths: 0.6 seconds must fall inside the reload
  // and 0.4 seconds must outlast a shot.
  EXPECT_GE(reload->length, 1.0f);
  EXPECT_LE(reload->length, 1.5f);
  EXPECT_LT(animator->controller->Find("PlayerFire")->length, 0.3f);
}

TEST_P(EachGun, AOneShotStateGoesBackToTheLoopTheGunWasIn) {
  // The loop is entered and stepped before the shot, so that there is a state to return to. The
  // second half repeats this with PlayerIdle, which shows that the way back is not fixed to one
  // loop.
  animator->Play("PlayerRun");
  h.Step();
  animator->Play("PlayerFire");
  h.RunSeconds(0.4f);
  EXPECT_EQ(animator->CurrentStateName(), "PlayerRun");
  // Pulled back by the recoil, then home again.
  EXPECT_NEAR(model->transform().localPosition.z, 0, 0.02f);

  animator->Play("PlayerIdle");
  h.Step();
  animator->Play("PlayerReload");
  h.RunSeconds(0.6f);
  EXPECT_EQ(animator->CurrentStateName(), "PlayerReload");
  EXPECT_LT(model->transform().localPosition.y, -0.05f);  // down, out of the way
  // Together with the 0.6 seconds above this makes 1.4, by which time the reload has to be over.
  h.RunSeconds(0.8f);
  EXPECT_EQ(animator->CurrentStateName(), "PlayerIdle");
}

INSTANTIATE_TEST_SUITE_P(Styles, EachGun, testing::ValuesIn(WeaponStyles()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });

TEST(WeaponModels, EveryStyleHasItsOwnLook) {
  // Size and reach of each model's mesh.
  std::set<std::pair<std::size_t, float>> shapes;
  // Sets drop duplicates, so their sizes equal the number of styles only if no two styles share a
  // shape or a clip. Shapes count as different when either the vertex count or the reach differs.
  std::set<const engine::AudioClip*> shots;
  for (const std::string& style : WeaponStyles()) {
    engine::Engine e;
    engine::GameObject& gun = e.scene().Instantiate(*WeaponTemplate(style), nullptr);
    const auto* renderer =
        gun.transform().GetChild(0).gameObject().GetComponent<engine::MeshRenderer>();
    float front = 0;
    for (const auto& v : renderer->mesh->vertices) front = std::max(front, v.position.z);
    shapes.insert({renderer->mesh->vertices.size(), front});
    shots.insert(gun.GetComponent<engine::AudioSource>()->clip.get());
  }
  EXPECT_EQ(shapes.size(), WeaponStyles().size());
  EXPECT_EQ(shots.size(), WeaponStyles().size());
}

TEST(WeaponModels, LeavingTheReloadFreesThePlayersGunWhateverEndsIt) {
  horde::testing::GameFixture g;
  // The player's animator is dereferenced next, so the game first needs a step to equip the gun.
  g.Step();
  engine::Animator& animator = *g.player->playerAnimator;
  // The flag is raised by hand and no step runs between the two Play calls, so leaving the reload
  // must clear it within Play itself.
  g.player->isGunProcessActive = true;
  animator.Play("PlayerReload");
  animator.Play("PlayerThrowGrenade");  // a throw cuts the reload short
  EXPECT_FALSE(g.player->isGunProcessActive);
  // Raised again outside the reload: going from the throw to the shot and on to the run leaves no
  // reload state, so the flag must stay up.
  g.player->isGunProcessActive = true;
  animator.Play("PlayerFire");
  animator.Play("PlayerRun");
  EXPECT_TRUE(g.player->isGunProcessActive);
}

}  // namespace
