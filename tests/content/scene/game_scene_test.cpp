// The game scene as built in code: every reference the components expect, the player's body,
// camera and weapon holder, the fog, the services that survive a reload, and content faults
// stopping the game before any scene object exists.
#include "content/scene/game_scene.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "content/art/art.h"
#include "content/audio/sounds.h"
#include "content/models/catalogue_content.h"
#include "content/models/road_templates.h"
#include "environment/EnvironmentManager.h"
#include "game/GameManager.h"
#include "game/GameResources.h"
#include "game/LevelManager.h"
#include "game/StaticsParent.h"
#include "opponents/OpponentManager.h"
#include "platform/headless/headless.h"
#include "platform/render.h"
#include "player/PlayerController.h"
#include "progress/PlayerprefsManager.h"
#include "services/AdsManager.h"
#include "services/FacebookManager.h"
#include "services/SoundManager.h"
#include "tests/support/scene_support.h"
#include "ui/FPSDisplay.h"
#include "ui/InGameUIManager.h"
#include "ui/InfoPanel.h"
#include "ui/MainMenuUIPanel.h"
#include "ui/TutorialManager.h"
#include "ui/WeaponsPanel.h"

namespace {

using content::testing::ScratchFile;

// Gives every test a freshly loaded game scene. No step has run when a test body starts, so a test
// that needs the first frame's work calls headless.Step() itself.
struct GameScene : ::testing::Test {
  engine::Engine engine;
  engine::Headless headless{engine};

  // A failed assertion in SetUp makes the framework skip the test body, so no test runs on a scene
  // that was not built. The set-up must succeed before LoadScene, because it registers the scene
  // under that name.
  void SetUp() override {
    auto fault = content::SetUpGame(engine, content::DefaultAssetsDir());
    ASSERT_FALSE(fault) << *fault;
    engine.LoadScene(content::kGameSceneName);
  }

  // Reads Instance on each call, so after a reload it gives the new controller. It dereferences
  // without a check and needs a loaded scene.
  horde::GameManager& game() { return *horde::GameManager::Instance; }

  // Collects the components of one type from the whole scene by walking down from every root. It
  // relies on each call adding to `out` and keeping what earlier roots gave.
  template <class T>
  std::vector<T*> All() {
    std::vector<T*> out;
    for (engine::GameObject* root : engine.scene().Roots())
      root->GetComponentsInChildren<T>(out, true);
    return out;
  }
};

// A reference that reads null names itself in the failure.
using Named = std::vector<std::pair<std::string, bool>>;

// Uses EXPECT so that one run lists every missing reference. It does not stop the test, so callers
// still need an ASSERT before they dereference one of them.
void ExpectAllSet(const Named& refs) {
  for (const auto& [name, set] : refs) EXPECT_TRUE(set) << name << " is not set";
}

// Runs without a step, so these references must come from building the scene and not from the
// first frame.
TEST_F(GameScene, EveryReferenceOfTheControllerAndItsResourcesIsSet) {
  ASSERT_TRUE(horde::GameManager::Instance);
  horde::GameManager& g = game();
  // The conversion to bool brings references of different types into one list; the lists further
  // down count as set when they are not empty.
  ExpectAllSet({{"GameManager.playerController", bool(g.playerController)},
                {"GameManager.inGameUIManager", bool(g.inGameUIManager)},
                {"GameManager.tutorialManager", bool(g.tutorialManager)},
                {"GameManager.mainMenuUIPanel", bool(g.mainMenuUIPanel)},
                {"GameManager.infoPanel", bool(g.infoPanel)},
                {"GameManager.environmentManager", bool(g.environmentManager)},
                {"GameManager.opponentManager", bool(g.opponentManager)},
                {"GameManager.levelManager", bool(g.levelManager)},
                {"GameManager.bgImage", bool(g.bgImage)}});

  ASSERT_TRUE(horde::GameResources::Instance);
  const horde::GameResources& r = *horde::GameResources::Instance;
  ExpectAllSet({{"GameResources.weapons", !r.weapons.weapons.empty()},
                {"GameResources.opponents", !r.opponents.opponents.empty()},
                {"GameResources.themes", !r.themes.themes.empty()},
                {"GameResources.masks", !r.masks.masks.empty()},
                {"GameResources.finishLine", bool(r.finishLine)},
                {"GameResources.ammoPackPrefab", bool(r.ammoPackPrefab)},
                {"GameResources.grenade", bool(r.grenade)},
                {"GameResources.spriteFogMat", bool(r.spriteFogMat)},
                {"GameResources.soundOnImage", bool(r.soundOnImage)},
                {"GameResources.soundOffImage", bool(r.soundOffImage)},
                {"GameResources.currencyImage", bool(r.currencyImage)},
                {"GameResources.bloodSplash", bool(r.bloodSplash)},
                {"GameResources.explosion", bool(r.explosion)}});
  EXPECT_EQ(r.spriteFogMat->name, "sprite_fog");
  // Being set is not enough: these compare with what the registry gives for the name, so two
  // swapped icons would be caught.
  EXPECT_EQ(r.finishLine, content::FindTemplate("finish_line"));
  EXPECT_EQ(r.soundOnImage, content::FindSprite("icon_sound_on"));
  EXPECT_EQ(r.soundOffImage, content::FindSprite("icon_sound_off"));
  EXPECT_EQ(r.currencyImage, content::FindSprite("icon_gold"));
  EXPECT_TRUE(horde::LevelManager::Instance);
  EXPECT_TRUE(horde::PlayerprefsManager::Instance);
}

// Goes one level deeper, from the controller's own references to those of the components it points
// at, again before any frame has run.
TEST_F(GameScene, TheComponentsTheControllerReachesHaveTheirReferencesToo) {
  horde::GameManager& g = game();
  const horde::InGameUIManager& ui = *g.inGameUIManager;
  const horde::MainMenuUIPanel& menu = *g.mainMenuUIPanel;
  const horde::TutorialManager& lessons = *g.tutorialManager;
  const horde::InfoPanel& info = *g.infoPanel;
  const horde::PlayerController& player = *g.playerController;
  ExpectAllSet(
      {{"InGameUIManager.gameOverPanel", bool(ui.gameOverPanel)},
       {"InGameUIManager.gameWonPanel", bool(ui.gameWonPanel)},
       {"InGameUIManager.mainMenuPanel", bool(ui.mainMenuPanel)},
       {"InGameUIManager.playingPanel", bool(ui.playingPanel)},
       {"InGameUIManager.headerText", bool(ui.headerText)},
       {"InGameUIManager.levelProgressBar", bool(ui.levelProgressBar)},
       {"InGameUIManager.currentRoundText", bool(ui.currentRoundText)},
       {"InGameUIManager.nextRoundText", bool(ui.nextRoundText)},
       {"InGameUIManager.grenadeProgressImage", bool(ui.grenadeProgressImage)},
       {"InGameUIManager.deadEffect", bool(ui.deadEffect)},
       {"InGameUIManager.gameWonBg", bool(ui.gameWonBg)},
       {"InGameUIManager.ammoStatus", bool(ui.ammoStatus)},
       {"InGameUIManager.currentKills", bool(ui.currentKills)},
       {"MainMenuUIPanel.loadingPanel", bool(menu.loadingPanel)},
       {"MainMenuUIPanel.weaponsPanel", bool(menu.weaponsPanel)},
       {"MainMenuUIPanel.soundButtonImage", bool(menu.soundButtonImage)},
       {"MainMenuUIPanel.currentRound", bool(menu.currentRound)},
       {"MainMenuUIPanel.buttons", bool(menu.buttons)},
       {"MainMenuUIPanel.selectWeaponButton", bool(menu.selectWeaponButton)},
       {"TutorialManager.fireTutorialPanel", bool(lessons.fireTutorialPanel)},
       {"TutorialManager.fireTutorialHand", bool(lessons.fireTutorialHand)},
       {"TutorialManager.moveTutorialPanel", bool(lessons.moveTutorialPanel)},
       {"TutorialManager.moveTutorialHand", bool(lessons.moveTutorialHand)},
       {"InfoPanel.panel", bool(info.panel)},
       {"InfoPanel.headerText", bool(info.headerText)},
       {"InfoPanel.relatedItemImage", bool(info.relatedItemImage)},
       {"PlayerController.playercol", bool(player.playercol)},
       {"PlayerController.weaponParent", bool(player.weaponParent)},
       {"OpponentManager.opponentsParent", bool(g.opponentManager->opponentsParent)},
       {"EnvironmentManager.environmentParent", bool(g.environmentManager->environmentParent)},
       {"EnvironmentManager.terrainPrefab", bool(g.environmentManager->terrainPrefab)}});
  // The list above has already checked this reference, but without stopping the test, and the next
  // line dereferences it.
  ASSERT_TRUE(menu.weaponsPanel);
  // The menu refers to the panel's object, so the shop's component has to be fetched from it
  // before its own references can be checked.
  auto* shop = menu.weaponsPanel->GetComponent<horde::WeaponsPanel>();
  ASSERT_NE(shop, nullptr) << "the shop's panel carries no WeaponsPanel";
  ExpectAllSet({{"WeaponsPanel.mainMenuUIPanel", bool(shop->mainMenuUIPanel)},
                {"WeaponsPanel.weaponsParent", bool(shop->weaponsParent)},
                {"WeaponsPanel.singleWeaponPrefab", bool(shop->singleWeaponPrefab)},
                {"WeaponsPanel.playerGold", bool(shop->playerGold)},
                {"WeaponsPanel.useButton", bool(shop->useButton)},
                {"WeaponsPanel.purchaseButton", bool(shop->purchaseButton)},
                {"WeaponsPanel.increaseDamagePriceText", bool(shop->increaseDamagePriceText)},
                {"WeaponsPanel.increaseDamageAmountText", bool(shop->increaseDamageAmountText)},
                {"WeaponsPanel.weaponPriceText", bool(shop->weaponPriceText)},
                {"WeaponsPanel.selectButtonText", bool(shop->selectButtonText)},
                {"WeaponsPanel.weaponImage", bool(shop->weaponImage)},
                {"WeaponsPanel.weaponDamage", bool(shop->weaponDamage)}});

  ASSERT_TRUE(horde::SoundManager::Instance);
  const horde::SoundManager& sound = *horde::SoundManager::Instance;
  ExpectAllSet({{"SoundManager.playerDeadClips", !sound.playerDeadClips.empty()},
                {"SoundManager.zombieDeadClips", !sound.zombieDeadClips.empty()}});
  // A source without a clip would play nothing, so both are checked. The assertion on the source
  // comes first because the clip is read through it.
  for (const auto& [name, source] :
       std::vector<std::pair<std::string, engine::Ref<engine::AudioSource>>>{
           {"buttonClick", sound.buttonClick},
           {"gameWon", sound.gameWon},
           {"walking", sound.walking},
           {"throwGrenade", sound.throwGrenade},
           {"explosion", sound.explosion},
           {"reloadWeapon", sound.reloadWeapon},
           {"playerDead", sound.playerDead},
           {"zombieDead", sound.zombieDead},
           {"mainBgMusic", sound.mainBgMusic},
           {"ambienceMusic", sound.ambienceMusic}}) {
    ASSERT_TRUE(source) << "SoundManager." << name << " is not set";
    EXPECT_TRUE(source->clip) << "SoundManager." << name << " has no clip";
  }
  EXPECT_EQ(sound.walking->clip->name, "footsteps");
  // Footsteps, music and ambience go on until they are stopped, so their sources must loop.
  EXPECT_TRUE(sound.walking->loop);
  EXPECT_TRUE(sound.mainBgMusic->loop);
  EXPECT_TRUE(sound.ambienceMusic->loop);
  // The expected number comes from the sound bank itself, so a clip added to a group but not
  // handed to the manager fails here.
  EXPECT_EQ(sound.zombieDeadClips.size(), content::GameSounds().Group("zombie_death_").size());
  EXPECT_EQ(sound.playerDeadClips.size(), content::GameSounds().Group("player_death_").size());

  ASSERT_TRUE(horde::AdsManager::Instance);
  const horde::AdsManager& ads = *horde::AdsManager::Instance;
  // Goes through pointers, so the strings are compared in place and not copied into the list.
  for (const std::string* id : {&ads.androidAppID, &ads.androidBannerID, &ads.androidInterstitialID,
                                &ads.androidRewardedAdID, &ads.iosAppID, &ads.iosBannerID,
                                &ads.iosInterstitialID, &ads.iosRewardedAdID})
    EXPECT_FALSE(id->empty()) << "an advertising identifier is empty";
  ASSERT_TRUE(horde::FacebookManager::Instance);
  const std::string& appId = horde::FacebookManager::Instance->appID;
  EXPECT_EQ(appId.size(), 15u);
  // The cast is needed because isdigit is undefined for negative values, which a plain char can
  // hold.
  for (char c : appId) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c))) << appId;
}

TEST_F(GameScene, TheFirstFrameSetsTheGameUpWithTheWeaponInItsHolder) {
  // A single step has to be enough for the whole set-up checked below.
  headless.Step();
  horde::GameManager& g = game();
  EXPECT_EQ(g.gameState, horde::GameState::Start);
  const horde::PlayerController& player = *g.playerController;
  // These three are checked only here, after a step, while the controller's other references are
  // already checked on the freshly loaded scene.
  ExpectAllSet({{"PlayerController.playerAnimator", bool(player.playerAnimator)},
                {"PlayerController.fireAudioSource", bool(player.fireAudioSource)},
                {"PlayerController.shotEffect", bool(player.shotEffect)}});
  // Exactly one child: none would mean that no gun was equipped, two that one was equipped twice.
  EXPECT_EQ(player.weaponParent->transform().childCount(), 1);
  EXPECT_EQ(g.environmentManager->environmentParent->transform().childCount(), 2);
  EXPECT_GT(g.opponentManager->opponentsParent->transform().childCount(), 0);
  // The theme drawn at set-up gives the fog its colour and the background its picture.
  const horde::Theme& theme =
      horde::GameResources::Instance->themes.themes[static_cast<std::size_t>(g.RandomThemeOrder())];
  // The theme is looked up by the controller's own index, so whichever one was drawn, fog and
  // background must both match it. This needs RandomThemeOrder to keep returning the index used at
  // set-up.
  EXPECT_EQ(engine.renderSettings().fogColor, theme.fogColor);
  EXPECT_EQ(g.bgImage->sprite, theme.themeBg);
  EXPECT_EQ(g.inGameUIManager->activePanel, horde::InGameUIPanels::MainMenu);
}

TEST_F(GameScene, ThePlayerStandsAtTheStartWithATriggerBodyACameraAndTheGunHolder) {
  horde::PlayerController& player = *game().playerController;
  engine::GameObject& body = player.gameObject();
  EXPECT_EQ(body.transform().position(), engine::Vec3(0, 0, 0));
  EXPECT_EQ(body.layer, engine::NameToLayer("Player"));
  // If both layer names gave the same number, the check above would still pass, so the two layers
  // are also compared with each other.
  EXPECT_NE(body.layer, engine::NameToLayer("Opponent"));
  // The same constant places the walls in the road's tests, so the player's limit and the walls
  // stay in agreement.
  EXPECT_FLOAT_EQ(player.sideWayWalkLimitation, content::kLaneHalfWidth);
  EXPECT_TRUE(player.playercol->isTrigger);
  // The collider must sit on the controller's own object, not on a child.
  EXPECT_EQ(&player.playercol->gameObject(), &body);
  auto* rigid = body.GetComponent<engine::Rigidbody>();
  ASSERT_NE(rigid, nullptr);
  // Kinematic and without gravity, the body is moved by the game's code alone, and forces do not
  // push it or pull it down.
  EXPECT_TRUE(rigid->isKinematic);
  EXPECT_FALSE(rigid->useGravity);

  engine::Camera* camera = engine.mainCamera();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->gameObject().transform().parent(), &body.transform());
  // The player stands at height 0, so the camera's world height is the eye height itself.
  EXPECT_FLOAT_EQ(camera->transform().position().y, content::kEyeHeight);
  const engine::Vec3 ahead = camera->transform().forward();
  // The forward vector has length 1, so a z of 1 leaves nothing for x and y: the camera looks
  // level and straight down the road.
  EXPECT_NEAR(ahead.z, 1, 1e-5);
  EXPECT_FLOAT_EQ(camera->fieldOfView, content::kCameraFieldOfView);
  // Things must vanish in the fog before the far plane cuts them off, so the plane has to lie
  // beyond the fog's end.
  EXPECT_GT(camera->farClip, engine.renderSettings().fogEnd);

  // The gun sits right of, below and in front of the eye, in the camera's own space.
  engine::Transform& holder = player.weaponParent->transform();
  // The holder is a child of the camera, so the gun follows every movement of the view and its
  // local position is measured from the eye.
  EXPECT_EQ(holder.parent(), &camera->transform());
  EXPECT_GT(holder.localPosition.x, 0);
  EXPECT_LT(holder.localPosition.y, 0);
  EXPECT_GT(holder.localPosition.z, 0);

  const engine::RenderSettings& render = engine.renderSettings();
  EXPECT_TRUE(render.fog);
  EXPECT_FLOAT_EQ(render.fogStart, content::kFogStart);
  EXPECT_FLOAT_EQ(render.fogEnd, content::kFogEnd);
  // Compares the two values with each other, so changing both constants cannot turn the fog's
  // range around.
  EXPECT_LT(render.fogStart, render.fogEnd);
}

TEST_F(GameScene, TheBackgroundLiesUnderTheScreensAndCatchesNoTouch) {
  headless.Step();
  horde::GameManager& g = game();
  engine::RectTransform* bg = g.bgImage->GetComponent<engine::RectTransform>();
  ASSERT_NE(bg, nullptr);
  ASSERT_NE(bg->canvas(), nullptr);
  // Canvases with a lower order are drawn first, so -10 puts the picture behind the screens, which
  // are checked to be at 0.
  EXPECT_EQ(bg->canvas()->sortingOrder, -10);
  // The picture must cover the whole screen, so its size is compared with the size the input
  // reports and not with fixed numbers.
  const engine::Rect screen = bg->screenRect();
  EXPECT_FLOAT_EQ(screen.width, static_cast<float>(engine.input().screenWidth()));
  EXPECT_FLOAT_EQ(screen.height, static_cast<float>(engine.input().screenHeight()));
  // A touch on the background has to fire.
  EXPECT_FALSE(g.bgImage->raycastTarget);

  // Every screen is on the main canvas, over the background.
  std::vector<const engine::Component*> screens = {g.inGameUIManager.get(), g.mainMenuUIPanel.get(),
                                                   g.tutorialManager.get(), g.infoPanel.get()};
  // The frame counter is not reached through the controller here, so it is searched for in the
  // scene. Asserting one result also makes front() valid.
  const auto fps = All<horde::FPSDisplay>();
  ASSERT_EQ(fps.size(), 1u);
  screens.push_back(fps.front());
  for (const engine::Component* c : screens) {
    // Climbs to the topmost parent, because the canvas is expected on the root object. A screen
    // placed outside any canvas ends at a root without one and is named in the failure.
    const engine::Transform* t = &c->transform();
    while (t->parent()) t = t->parent();
    auto* canvas = t->gameObject().GetComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr) << c->gameObject().name << " is not on a canvas";
    EXPECT_EQ(canvas->sortingOrder, 0) << c->gameObject().name;
  }
}

TEST_F(GameScene, AReloadKeepsOneOfEachServiceAndStartsTheSdkOnce) {
  headless.Step(10);
  // Counted ten steps after the load, the same moment as after each reload below, so objects made
  // during the first frames are in both numbers.
  auto sources = All<engine::AudioSource>().size();
  const engine::Ref<horde::StaticsParent> statics = horde::StaticsParent::Instance;
  // Both are held as Refs because one object must survive and the other must not: the controller's
  // Ref has to read false after the reloads, while the services' Ref has to equal the current
  // Instance.
  const engine::Ref<horde::GameManager> first = horde::GameManager::Instance;
  ASSERT_TRUE(statics);

  // Two reloads, so that a service added once per load would show up as three and not just two.
  for (int reload = 0; reload < 2; ++reload) {
    engine.RequestSceneLoad(content::kGameSceneName);
    headless.Step(10);
  }
  // One load from SetUp and two from the loop.
  EXPECT_EQ(engine.sceneLoadCount(), 3);
  EXPECT_FALSE(first) << "the first game's controller outlived the reload";
  EXPECT_TRUE(horde::GameManager::Instance);
  EXPECT_EQ(horde::StaticsParent::Instance, statics) << "the application object was replaced";
  // The search starts from the current scene's roots, so the surviving object has to be among them
  // after a reload, and a second copy would be counted too.
  EXPECT_EQ(All<horde::StaticsParent>().size(), 1u);
  EXPECT_EQ(All<horde::SoundManager>().size(), 1u);
  EXPECT_EQ(All<horde::AdsManager>().size(), 1u);
  EXPECT_EQ(All<horde::FacebookManager>().size(), 1u);
  // A duplicate of the application object would bring its own sound sources along, so their total
  // must not grow.
  EXPECT_EQ(All<engine::AudioSource>().size(), sources) << "sound sources were built again";
  // The services report their start in the log, so one entry after three loads means one start.
  // The texts must stay in step with what the services write, spelling included.
  EXPECT_EQ(engine.log().Count("Facebook Init Completed"), 1);
  EXPECT_EQ(engine.log().Count("Advertesment platfrom is ready to be used. Initing ids"), 1);
}

// A copy of the game's catalogue folder with one file replaced.
struct BrokenAssets {
  // Owns the temporary folder, so the path is good only while this object lives; the engine has to
  // be set up within that time.
  ScratchFile dir{"assets"};
  BrokenAssets(const std::string& file, const std::string& text) {
    // The whole folder is copied first and the one file overwritten afterwards, so any fault can
    // come only from that file and the game's own assets stay untouched.
    std::filesystem::copy(content::DefaultAssetsDir(), dir.path(),
                          std::filesystem::copy_options::recursive);
    content::testing::WriteText(dir.path() + "/" + file, text);
  }
};

TEST(GameSetup, AContentFaultStopsTheGameBeforeAnySceneObjectExists) {
  struct Case {
    const char* file;
    const char* text;
  };
  // Three kinds of fault: well-formed JSON with an empty list, a number where a picture's name
  // belongs, and text that is not JSON at all.
  for (const Case& c :
       {Case{"weapons.json", R"({"weapons": []})"},
        Case{"themes.json", R"({"themes": [{"themeBg": 3}]})"}, Case{"masks.json", "not json"}}) {
    // Adds the file's name to every failure inside the loop, since all cases share the same lines.
    SCOPED_TRACE(c.file);
    BrokenAssets assets(c.file, c.text);
    // A new engine for each case, so nothing registered by an earlier one can hide a fault.
    engine::Engine engine;
    auto fault = content::SetUpGame(engine, assets.dir.path());
    ASSERT_TRUE(fault);
    // The message has to name the broken file, so that whoever reads it knows where to look.
    EXPECT_NE(fault->find(c.file), std::string::npos) << *fault;
    EXPECT_EQ(engine.scene().ObjectCount(), 0u);
    // Loading after the fault shows that the scene was not registered either: the object count
    // must still be 0.
    engine.LoadScene(content::kGameSceneName);
    EXPECT_EQ(engine.scene().ObjectCount(), 0u) << "the scene was registered after a fault";
  }
  engine::Engine engine;
  // A folder that does not exist must come back as a fault too, again without leaving any object
  // in the scene.
  EXPECT_TRUE(content::SetUpGame(engine, "/nonexistent/horde-assets"));
  EXPECT_EQ(engine.scene().ObjectCount(), 0u);
}

}  // namespace
