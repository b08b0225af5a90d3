#include "content/scene/game_scene.h"

#include <cstdlib>

#include "content/art/art.h"
#include "content/audio/sounds.h"
#include "content/models/catalogue_content.h"
#include "content/models/opponent_models.h"
#include "content/models/road_templates.h"
#include "content/models/weapon_models.h"
#include "content/scene/services.h"
#include "content/scene/ui_layout.h"
#include "environment/EnvironmentManager.h"
#include "game/GameLayers.h"
#include "game/GameManager.h"
#include "game/GameResources.h"
#include "game/LevelManager.h"
#include "game/StaticsParent.h"
#include "opponents/OpponentManager.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "player/PlayerController.h"
#include "progress/PlayerprefsManager.h"
#include "services/SoundManager.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Vec3;

GameObject& Child(GameObject& parent, const std::string& name) {
  return parent.scene().CreateObject(name, &parent.transform());
}

// The player's body: a trigger volume about a person's size from the feet up. Its kinematic
// body is what makes the physics report the contacts with packs, opponents and the finish line.
const Vec3 kPlayerBoxCentre(0, 0.9f, 0);
const Vec3 kPlayerBoxSize(0.6f, 1.8f, 0.6f);
// Where the gun sits in the camera's space: right of centre, below the eyes, an arm's length
// ahead, so the barrel points down the road from the lower right of the screen.
const Vec3 kWeaponHolderAtEye(0.15f, -0.15f, 0.38f);
// Smaller than life: at full size the gun hid a quarter of a narrow portrait screen.
constexpr float kWeaponHolderScale = 0.72f;
// Light from high up, slightly from the left and behind the player.
const Vec3 kLightDirection(-0.35f, -1.0f, 0.45f);
const engine::Color kAmbient(0.5f, 0.5f, 0.55f, 1);

// The managers that outlive a reload: sound, advertising and the social SDK under the
// application-level object. A reload finds them alive and builds none again.
void BuildStatics(engine::Scene& scene) {
  if (horde::StaticsParent::Instance) return;
  GameObject& statics = scene.CreateObject("StaticsParent");
  statics.AddComponent<horde::StaticsParent>();
  statics.DontDestroyOnLoad();
  horde::AddSoundManager(Child(statics, "SoundManager"), ManagerClips(GameSounds()));
  BuildAdsManager(scene, statics.transform());
  BuildFacebookManager(scene, statics.transform());
}

void FillResources(horde::GameResources& r, const horde::Catalogues& catalogues) {
  r.weapons = catalogues.weapons;
  r.opponents = catalogues.opponents;
  r.themes = catalogues.themes;
  r.masks = catalogues.masks;
  r.finishLine = FindTemplate("finish_line");
  r.ammoPackPrefab = FindTemplate("ammo_pack");
  r.grenade = FindTemplate("grenade");
  r.spriteFogMat = SpriteFogMaterial();
  r.soundOnImage = FindSprite("icon_sound_on");
  r.soundOffImage = FindSprite("icon_sound_off");
  r.currencyImage = FindSprite("icon_gold");
  r.bloodSplash = FindTemplate("blood_splash");
  r.explosion = FindTemplate("explosion");
}

engine::Ref<horde::PlayerController> BuildPlayer(engine::Scene& scene) {
  GameObject& body = scene.CreateObject("Player");
  body.tag = "Player";
  // Never the opponents' layer: the grenade's blast hits whatever its query reports there.
  body.layer = engine::NameToLayer("Player");
  auto& trigger = body.AddComponent<engine::BoxCollider>();
  trigger.isTrigger = true;
  trigger.center = kPlayerBoxCentre;
  trigger.size = kPlayerBoxSize;
  auto& rigid = body.AddComponent<engine::Rigidbody>();
  rigid.isKinematic = true;
  rigid.useGravity = false;

  auto player = body.AddComponentRef<horde::PlayerController>();
  player->playercol = engine::Component::RefOf(&trigger);
  player->sideWayWalkLimitation = kLaneHalfWidth;

  GameObject& eye = Child(body, "MainCamera");
  eye.transform().localPosition = Vec3(0, kEyeHeight, 0);
  auto& camera = eye.AddComponent<engine::Camera>();
  camera.isMain = true;
  camera.fieldOfView = kCameraFieldOfView;
  camera.farClip = kCameraFarClip;

  GameObject& holder = Child(eye, "WeaponParent");
  holder.transform().localPosition = kWeaponHolderAtEye;
  holder.transform().localScale = Vec3(kWeaponHolderScale);
  player->weaponParent = holder.ref();
  return player;
}

// The theme's picture behind the world, on its own canvas under every screen. It catches no
// touch: a touch on the background has to fire.
engine::Ref<engine::UIImage> BuildBackground(engine::Scene& scene) {
  GameObject& canvas = scene.CreateObject("BackgroundCanvas");
  canvas.AddComponent<engine::Canvas>().sortingOrder = -10;
  GameObject& picture = Child(canvas, "BgImage");
  picture.AddComponent<engine::RectTransform>().Stretch();
  auto image = picture.AddComponentRef<engine::UIImage>();
  image->raycastTarget = false;
  return image;
}

void SetUpRenderSettings(engine::RenderSettings& render, const horde::Catalogues& catalogues) {
  render.fog = true;
  // The theme drawn at set-up replaces the colour; this one only shows before the first frame.
  render.fogColor = catalogues.themes.themes.front().fogColor;
  render.fogStart = kFogStart;
  render.fogEnd = kFogEnd;
  render.lightDirection = kLightDirection;
  render.ambient = kAmbient;
}

}  // namespace

std::variant<GameSetup, std::string> GameSetup::Load(const std::string& assetsDir) {
  horde::RegisterGameLayers();
  // The catalogues name templates, so every template has to be known before they are read.
  RegisterWeaponTemplates();
  RegisterOpponentTemplates();
  RegisterRoadTemplates();
  auto loaded = horde::LoadCatalogues(assetsDir, {FindTemplate, FindSprite});
  if (auto* fault = std::get_if<std::string>(&loaded)) return std::move(*fault);
  GameSetup setup;
  setup.catalogues_ =
      std::make_shared<const horde::Catalogues>(std::move(std::get<horde::Catalogues>(loaded)));
  return setup;
}

void GameSetup::RegisterScene(engine::Engine& engine) const {
  engine.RegisterScene(kGameSceneName, [catalogues = catalogues_](engine::Engine& e) {
    BuildGameScene(e, *catalogues);
  });
}

std::optional<std::string> SetUpGame(engine::Engine& engine, const std::string& assetsDir) {
  auto setup = GameSetup::Load(assetsDir);
  if (auto* fault = std::get_if<std::string>(&setup)) return *fault;
  std::get<GameSetup>(setup).RegisterScene(engine);
  return std::nullopt;
}

std::string DefaultAssetsDir() {
  if (const char* dir = std::getenv("HORDE_ASSETS_DIR"); dir && *dir) return dir;
  return HORDE_ASSETS_DIR;
}

void BuildGameScene(engine::Engine& engine, const horde::Catalogues& catalogues) {
  engine::Scene& scene = engine.scene();
  BuildStatics(scene);

  GameObject& controller = scene.CreateObject("GameManager");
  auto game = controller.AddComponentRef<horde::GameManager>();
  FillResources(controller.AddComponent<horde::GameResources>(), catalogues);
  auto level = controller.AddComponentRef<horde::LevelManager>();
  controller.AddComponent<horde::PlayerprefsManager>();

  auto player = BuildPlayer(scene);

  GameObject& spawnerObject = scene.CreateObject("OpponentManager");
  auto spawner = spawnerObject.AddComponentRef<horde::OpponentManager>();
  spawner->opponentsParent = Child(spawnerObject, "OpponentsParent").ref();

  GameObject& roadObject = scene.CreateObject("EnvironmentManager");
  auto road = roadObject.AddComponentRef<horde::EnvironmentManager>();
  road->environmentParent = Child(roadObject, "EnvironmentParent").ref();
  // The theme drawn at set-up replaces it before the first strip is laid.
  road->terrainPrefab = catalogues.themes.themes.front().terrainPrefab;

  SetUpRenderSettings(engine.renderSettings(), catalogues);

  auto background = BuildBackground(scene);
  ScreensRefs screens = BuildScreens(scene);

  game->playerController = player;
  game->inGameUIManager = screens.inGame.manager;
  game->tutorialManager = screens.tutorial;
  game->mainMenuUIPanel = screens.mainMenu.menu;
  game->infoPanel = screens.info;
  game->environmentManager = road;
  game->opponentManager = spawner;
  game->levelManager = level;
  game->bgImage = background;
}

}  // namespace content
