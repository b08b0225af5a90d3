/*
 * Builds a small but complete game scene in code and lets tests drive and inspect it. The
 * constructor creates the objects between BeginBuild and EndBuild, links the managers to each
 * other and then stores the chosen progress. It steps nothing, so a test can still swap the
 * catalogue or the stored values before its first frame. Frame hands an exact list of touches to
 * the input and runs one engine frame, with the touch helpers making the values. The Add functions
 * put opponents, tagged triggers and touch blockers into the scene, and Played counts sound
 * requests from the engine's own list.
 */
#include "tests/support/game_fixture.h"

#include <algorithm>
#include <memory>

#include "content/audio/sounds.h"
#include "content/models/opponent_models.h"
#include "content/models/weapon_models.h"
#include "game/GameLayers.h"
#include "platform/render.h"
#include "ui/GameWonPanel.h"
#include "ui/InfoPanel.h"

namespace horde::testing {

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// The build step is empty, so an instance is an object with a name and nothing to collide, draw or
// run.
engine::TemplateRef Bare(const std::string& name) {
  return std::make_shared<const engine::Template>(engine::Template{name, [](GameObject&) {}});
}

// A tagged body with a trigger volume a metre across.
engine::TemplateRef TaggedTrigger(const std::string& name, const std::string& tag) {
  // The tag is captured by value: the function runs at each instantiation, long after this call's
  // arguments are gone.
  return std::make_shared<const engine::Template>(
      engine::Template{name, [tag](GameObject& root) {
                         root.tag = tag;
                         auto& box = root.AddComponent<engine::BoxCollider>();
                         box.isTrigger = true;
                         // Raised by half its height, the metre-high box stands on the root's own
                         // level and spans heights 0 to 1.
                         box.center = Vec3(0, 0.5f, 0);
                       }});
}

// Gravity is off, so a thrown grenade is not pulled down on its way and its path depends on the
// velocity it is given.
engine::TemplateRef Grenade() {
  return std::make_shared<const engine::Template>(engine::Template{
      "grenade",
      [](GameObject& root) { root.AddComponent<engine::Rigidbody>().useGravity = false; }});
}

GameObject& Child(GameObject& parent, const std::string& name) {
  return parent.scene().CreateObject(name, &parent.transform());
}

// Fields not set here, such as the price and the unlocking round, keep the defaults of Weapon.
// Tests about the shop bring their own catalogue.
Weapon MakeWeapon(const std::string& style, GunType type, std::int32_t rounds, float damage,
                  float shotFreq) {
  Weapon w;
  w.weaponPrefab = content::WeaponTemplate(style);
  w.gunType = type;
  w.bulletNumberInSingleMug = rounds;
  w.damage = damage;
  w.damageOnUpgrade = 1;
  w.shotFreq = shotFreq;
  return w;
}

}  // namespace

GameFixture::GameFixture(FixtureOptions options) {
  RegisterGameLayers();
  // The size is fixed so that screen points are known in pixels: RightHalf is (360, 480) and
  // LeftHalf (120, 480).
  engine.input().SetScreenSize(kScreenWidth, kScreenHeight);
  engine::Scene& scene = engine.scene();
  scene.BeginBuild();

  GameObject& app = scene.CreateObject("App");
  resources = app.AddComponentRef<GameResources>();
  // The position in this list is the weapon's id, so the order must match kRifle = 0 and kPistol =
  // 1, and the numbers must match the description beside those constants.
  resources->weapons.weapons = {MakeWeapon("rifle", GunType::Auto, 5, 1, 0.1f),
                                MakeWeapon("pistol", GunType::Pistol, 3, 2, 0.25f)};
  Opponent opponent;
  opponent.name = options.realOpponents ? "walker" : "marker";
  opponent.opponentPrefab =
      options.realOpponents ? content::OpponentTemplate("walker") : Bare("marker");
  opponent.life = 1;
  opponent.speed = 0.05f;
  resources->opponents.opponents = {opponent};
  Theme theme;
  theme.terrainPrefab = Bare("strip");
  theme.fogColor = engine::Color(0.3f, 0.3f, 0.35f, 1);
  resources->themes.themes = {theme};
  resources->ammoPackPrefab = TaggedTrigger("ammo_pack", "Ammo");
  resources->grenade = Grenade();
  resources->explosion = Bare("explosion");
  progress = app.AddComponentRef<PlayerprefsManager>();
  // These are the game's own clips, so the names given to Played must be the ones in its sound
  // content.
  sound = engine::Component::RefOf(
      &AddSoundManager(Child(app, "Sound"), content::ManagerClips(content::GameSounds())));

  GameObject& controller = scene.CreateObject("GameManager");
  game = controller.AddComponentRef<GameManager>();
  level = controller.AddComponentRef<LevelManager>();

  GameObject& opponents = scene.CreateObject("Opponents");
  spawner = opponents.AddComponentRef<OpponentManager>();
  spawner->opponentsParent = Child(opponents, "OpponentsParent").ref();
  GameObject& road = scene.CreateObject("Environment");
  ground = road.AddComponentRef<EnvironmentManager>();
  ground->environmentParent = Child(road, "Strips").ref();

  // The display: every element the managers write to, outside any canvas so none catches a
  // touch.
  GameObject& ui = scene.CreateObject("UI");
  display = ui.AddComponentRef<InGameUIManager>();
  display->gameOverPanel = Child(ui, "GameOver").ref();
  GameObject& wonPanel = Child(ui, "GameWon");
  display->gameWonPanel = wonPanel.ref();
  auto won = wonPanel.AddComponentRef<GameWonPanel>();
  won->zombieBody = Child(wonPanel, "Body").ref();
  won->zombieArm = Child(wonPanel, "Arm").ref();
  display->mainMenuPanel = Child(ui, "MainMenu").ref();
  display->playingPanel = Child(ui, "Playing").ref();
  display->headerText = Child(ui, "Header").AddComponentRef<engine::Text>();
  display->levelProgressBar = Child(ui, "Progress").AddComponentRef<engine::UIImage>();
  display->currentRoundText = Child(ui, "CurrentRound").AddComponentRef<engine::Text>();
  display->nextRoundText = Child(ui, "NextRound").AddComponentRef<engine::Text>();
  GameObject& grenadeButton = Child(ui, "Grenade");
  // The image and the button share one object, so code that holds only the image can reach the
  // button beside it.
  display->grenadeProgressImage = grenadeButton.AddComponentRef<engine::UIImage>();
  grenadeButton.AddComponent<engine::Button>();
  display->deadEffect = Child(ui, "DeadEffect").AddComponentRef<engine::UIImage>();
  display->gameWonBg = Child(ui, "GameWonBg").AddComponentRef<engine::UIImage>();
  display->ammoStatus = Child(ui, "Ammo").AddComponentRef<engine::Text>();
  display->currentKills = Child(ui, "Kills").AddComponentRef<engine::Text>();

  GameObject& announcer = scene.CreateObject("InfoPanel");
  auto info = announcer.AddComponentRef<InfoPanel>();
  info->panel = Child(announcer, "Panel").ref();
  info->headerText = Child(announcer, "Header").AddComponentRef<engine::Text>();
  info->relatedItemImage = Child(announcer, "Item").AddComponentRef<engine::UIImage>();

  GameObject& lessons = scene.CreateObject("Tutorial");
  tutorial = lessons.AddComponentRef<TutorialManager>();
  tutorial->fireTutorialPanel = Child(lessons, "FirePanel").ref();
  tutorial->fireTutorialHand = Child(lessons, "FireHand").ref();
  tutorial->moveTutorialPanel = Child(lessons, "MovePanel").ref();
  tutorial->moveTutorialHand = Child(lessons, "MoveHand").AddComponentRef<engine::RectTransform>();

  // The menu component never wakes here: its intro is not what these games are about, but the
  // theme still tints its cover.
  GameObject& menuParts = scene.CreateObject("MenuParts");
  GameObject& menu = scene.CreateObject("Menu");
  // Switched off before the component is added, so there is no moment at which the component sits
  // on an active object.
  menu.SetActive(false);
  auto mainMenu = menu.AddComponentRef<MainMenuUIPanel>();
  // The parts hang under MenuParts rather than under the menu, which would make them inactive
  // along with it.
  GameObject& cover = Child(menuParts, "Cover");
  mainMenu->loadingPanel = cover.AddComponentRef<engine::RectTransform>();
  cover.AddComponent<engine::UIImage>();
  mainMenu->weaponsPanel = Child(menuParts, "Weapons").AddComponentRef<engine::RectTransform>();
  mainMenu->soundButtonImage = Child(menuParts, "SoundButton").AddComponentRef<engine::UIImage>();
  mainMenu->currentRound = Child(menuParts, "Round").AddComponentRef<engine::Text>();
  mainMenu->buttons = Child(menuParts, "Buttons").ref();
  mainMenu->selectWeaponButton = Child(menuParts, "SelectWeapon").ref();

  GameObject& body = scene.CreateObject("Player");
  auto& trigger = body.AddComponent<engine::BoxCollider>();
  trigger.isTrigger = true;
  // Centre 1 and height 2 make the volume reach from the feet at 0 to 2 above, and 0.3 to each
  // side.
  trigger.center = Vec3(0, 1, 0);
  trigger.size = Vec3(0.6f, 2, 0.6f);
  auto& rigid = body.AddComponent<engine::Rigidbody>();
  // Kinematic and without gravity: the body goes where code moves it and is not pushed or pulled
  // by the physics, yet still takes part in trigger contacts.
  rigid.isKinematic = true;
  rigid.useGravity = false;
  player = body.AddComponentRef<PlayerController>();
  player->playercol = engine::Component::RefOf(&trigger);
  player->weaponParent = Child(body, "WeaponHolder").ref();

  // These links must be in place before the first step, as the game is set up through them in that
  // frame.
  game->playerController = player;
  game->inGameUIManager = display;
  game->tutorialManager = tutorial;
  game->mainMenuUIPanel = mainMenu;
  game->environmentManager = ground;
  game->opponentManager = spawner;
  game->levelManager = level;
  game->infoPanel = info;
  game->bgImage = Child(ui, "Background").AddComponentRef<engine::UIImage>();
  scene.EndBuild();

  // Written after the build and before any step, so the set-up in the first frame already finds
  // this round, weapon and mute flag.
  progress->CurrentRound(options.currentRound);
  progress->SelectedWeapon(options.selectedWeapon);
  progress->IsMuted(options.muted);
}

// Calls the engine directly instead of the headless driver, whose tracker would supply its own
// touches. An empty list is a frame with no finger down.
void GameFixture::Frame(std::vector<engine::Touch> touches) {
  engine.input().SetTouches(std::move(touches));
  engine.Frame(kFrameTime);
}

// The phase is repeated as well: a Began touch with a count of 3 arrives as three beginnings. To
// hold a finger, send Began once and then Stationary for the rest.
void GameFixture::Frames(int count, const std::vector<engine::Touch>& touches) {
  for (int i = 0; i < count; ++i) Frame(touches);
}

engine::Touch GameFixture::Began(int finger, Vec2 at) {
  return {finger, at, {0, 0}, engine::TouchPhase::Began};
}
// The delta is taken as given and not worked out from an earlier point, so the caller has to keep
// position and delta consistent.
engine::Touch GameFixture::Moved(int finger, Vec2 at, Vec2 delta) {
  return {finger, at, delta, engine::TouchPhase::Moved};
}
engine::Touch GameFixture::Stationary(int finger, Vec2 at) {
  return {finger, at, {0, 0}, engine::TouchPhase::Stationary};
}
engine::Touch GameFixture::Ended(int finger, Vec2 at) {
  return {finger, at, {0, 0}, engine::TouchPhase::Ended};
}
engine::Touch GameFixture::Canceled(int finger, Vec2 at) {
  return {finger, at, {0, 0}, engine::TouchPhase::Canceled};
}

SingleOpponent& GameFixture::AddOpponent(Vec3 at, float life, OpponentAttackType attack) {
  GameObject& body = engine.scene().CreateObject("Opponent");
  body.transform().setPosition(at);
  // Half a turn about the vertical axis, so it faces against the direction of an unrotated body.
  body.transform().setLocalEulerAngles(Vec3(0, 180, 0));
  auto& opponent = body.AddComponent<SingleOpponent>();
  Opponent record;
  record.name = "test";
  record.life = life;
  record.speed = 0.05f;
  opponent.Init(attack, record);
  // Set again after Init, so the opponent has exactly the life asked for, whatever Init made of
  // the record.
  opponent.oppLife = life;
  return opponent;
}

GameObject& GameFixture::AddTagged(const std::string& tag, Vec3 at) {
  // The tag doubles as the object's name. The template is a temporary that lives to the end of
  // this statement, which covers the whole Instantiate call.
  return engine.scene().Instantiate(*TaggedTrigger(tag, tag), at, engine::Quat(1, 0, 0, 0));
}

GameObject& GameFixture::AddTouchBlocker(engine::Rect screen) {
  // The canvas is made for the first blocker and shared by later ones; a test that adds none has
  // no canvas at all.
  if (!canvas_) {
    GameObject& c = engine.scene().CreateObject("Canvas");
    c.AddComponent<engine::Canvas>();
    canvas_ = c.ref();
  }
  // One layout unit is one pixel on this screen.
  GameObject& element = engine.scene().CreateObject("Blocker", &canvas_->transform());
  auto& rect = element.AddComponent<engine::RectTransform>();
  // With both anchors and the pivot at the corner (0, 0), the position is the blocker's own corner
  // and the size delta its full size. A Rect of 240, 0, 240, 960 covers the right half of the
  // screen.
  rect.anchorMin = rect.anchorMax = rect.pivot = Vec2(0, 0);
  rect.anchoredPosition = Vec2(screen.x, screen.y);
  rect.sizeDelta = Vec2(screen.width, screen.height);
  element.AddComponent<engine::UIImage>();
  return element;
}

// Names are compared exactly, and an unknown one gives 0, so a misspelled clip would pass a check
// that nothing played.
int GameFixture::Played(const std::string& clip) {
  const auto& played = engine.audio().played();
  return static_cast<int>(
      std::count_if(played.begin(), played.end(), [&](const auto& p) { return p.clip == clip; }));
}

}  // namespace horde::testing
