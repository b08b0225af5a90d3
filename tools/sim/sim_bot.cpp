#include "tools/sim/sim_bot.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/GameManager.h"
#include "game/GameResources.h"
#include "opponents/OpponentManager.h"
#include "opponents/SingleOpponent.h"
#include "platform/ads_client.h"
#include "player/PlayerController.h"
#include "progress/PlayerprefsManager.h"
#include "ui/InGameUIManager.h"
#include "ui/InfoPanel.h"
#include "ui/MainMenuUIPanel.h"
#include "ui/UISingleWeapon.h"
#include "ui/WeaponsPanel.h"

namespace content {

namespace {

using engine::Vec2;
using engine::Vec3;
using Direction = horde::PlayerController::PlayerSideWayMoveDirection;

// How close in x an opponent has to be to touch the player: half the player's width plus half
// an opponent's, and the lean of a steering player, whose body tips 10 degrees to the side.
constexpr float kContactHalfWidth = 0.75f;
// The same along the road: an opponent this near ahead or behind is level with the player, and
// steering into it is a touch.
constexpr float kContactDepth = 0.45f;
// The gun's box: half a unit to each side (plus half an opponent), ten units ahead.
constexpr float kShotHalfWidth = 0.6f;
constexpr float kShotReach = 10;
// Lined up closely enough to stop steering.
constexpr float kLinedUp = 0.12f;
// A steering finger moves this share of the width in one frame: more than the game's 1%.
constexpr float kSwipe = 0.02f;
// Grenades go into crowds: this many opponents this close ahead.
constexpr int kGrenadeCrowd = 4;
constexpr float kGrenadeReach = 15;
// Fetch a pack this far ahead at most.
constexpr float kPackReach = 14;
// Seconds a reload takes, about, for the time a crowd needs.
constexpr float kReloadSeconds = 1.2f;
// The player's own speeds: per physics step forward, per frame sideways.
constexpr float kStepsPerSecond = 50;
constexpr float kFramesPerSecond = 60;
// Frames an announcement stays up before the bot closes it: long enough to read it.
constexpr int kFramesToReadInfo = 60;

// Where a UI element is on screen, as a pixel.
std::optional<Vec2> Centre(const engine::Component& c) {
  auto* rect = c.GetComponent<engine::RectTransform>();
  if (!rect || !c.gameObject().activeInHierarchy()) return std::nullopt;
  const engine::Rect r = rect->screenRect();
  if (r.empty()) return std::nullopt;
  return Vec2(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
}

// The first interactable, showing button under `root` whose object name holds `name` (any
// button when `name` is empty).
engine::Button* FindButton(engine::GameObject& root, const std::string& name) {
  std::vector<engine::Button*> buttons;
  root.GetComponentsInChildren<engine::Button>(buttons);
  for (engine::Button* b : buttons) {
    if (!b->interactable) continue;
    if (!name.empty() && b->gameObject().name.find(name) == std::string::npos) continue;
    return b;
  }
  return nullptr;
}

// Whether a touch at the middle of `button` would reach it: the first button met walking up
// from the topmost element there is this one, so nothing covers it, and it is on the screen.
bool Reachable(engine::Engine& engine, engine::Button& button,
               std::vector<engine::RaycastResult>& hits) {
  auto at = Centre(button);
  const engine::Input& input = engine.input();
  // A panel slid away still answers ray casts beyond the screen's edge.
  if (!at || at->x < 0 || at->y < 0 || at->x >= static_cast<float>(input.screenWidth()) ||
      at->y >= static_cast<float>(input.screenHeight()))
    return false;
  engine.eventSystem().RaycastAll(*at, hits);
  engine::GameObject* o = hits.empty() ? nullptr : hits.front().gameObject.get();
  for (; o; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr)
    if (engine::Button* owner = o->GetComponent<engine::Button>()) return owner == &button;
  return false;
}

}  // namespace

struct SimBot::View {
  struct Foe {
    float x;
    float dz;       // ahead of the player
    float closing;  // units a second the gap shrinks
    float speed;    // its own units a second
    int shots;      // shots it takes
    bool homing;
  };
  horde::GameManager* game = nullptr;
  horde::PlayerController* player = nullptr;
  Vec3 at{0};
  float lane = 0;
  float run = 0;            // forward units a second
  float sideways = 0;       // sideways units a second
  std::vector<Foe> foes;    // living, not yet passed, nearest first
  std::vector<Vec3> packs;  // ahead, nearest first
};

void SimBot::Act(engine::Engine& engine, TouchFeed& touches) {
  if (engine.sceneLoadCount() != sceneLoad_) {
    // A new scene: a new round, and every finger was lifted for the restart tap already.
    sceneLoad_ = engine.sceneLoadCount();
    framesInScene_ = 0;
    framesSinceEnd_ = 0;
    infoFrames_ = 0;
    shopDone_ = shop_ == ShopStrategy::None;
    shopWait_ = 0;
    shopTaps_ = 0;
    steadyAt_.reset();
    fireSpot_.reset();
    steerSpot_.reset();
  }
  ++framesInScene_;

  // A tap lasts one frame: up in the frame after it went down.
  if (tapHeld_) {
    touches.Up(kTapFinger);
    tapHeld_ = false;
    return;
  }
  if (pendingTap_) {
    // The other fingers leave first, so the tap is the only touch when it goes down.
    if (touches.IsDown(kSteerFinger) || touches.IsDown(kFireFinger)) {
      LiftAll(touches);
      return;
    }
    touches.Down(kTapFinger, *pendingTap_);
    tapHeld_ = true;
    pendingTap_.reset();
    return;
  }

  if (CloseOverlays(engine, touches)) return;

  View view;
  view.game = horde::GameManager::Instance.get();
  view.player = view.game ? view.game->playerController.get() : nullptr;
  if (!view.player) {
    LiftAll(touches);
    return;
  }
  horde::PlayerController& player = *view.player;
  view.at = player.transform().position();
  view.lane = player.sideWayWalkLimitation;
  view.run = player.walkSpeed * kStepsPerSecond;
  view.sideways = player.sidewayWalkSpeed * kFramesPerSecond;

  if (player.isDead || view.game->gameState == horde::GameState::GameEnd) {
    EndOfRound(engine, view, touches);
    return;
  }

  const float damage = std::max(player.weaponDamage, 0.001f);
  if (horde::OpponentManager* spawner = view.game->opponentManager.get();
      spawner && spawner->opponentsParent) {
    for (engine::Transform* child : spawner->opponentsParent->transform().children()) {
      auto* foe = child->gameObject().GetComponent<horde::SingleOpponent>();
      if (!foe || foe->isDead || !foe->thisCollider || !foe->thisCollider->enabled) continue;
      const Vec3 p = child->position();
      const float dz = p.z - view.at.z;
      if (dz < -kContactDepth) continue;
      const int shots = std::max(1, static_cast<int>(std::ceil(foe->oppLife / damage)));
      const float speed = foe->walkSpeed * kStepsPerSecond;
      view.foes.push_back({p.x, dz, view.run + speed, speed, shots,
                           foe->opponentAttackType == horde::OpponentAttackType::Player});
    }
  }
  std::sort(view.foes.begin(), view.foes.end(),
            [](const View::Foe& a, const View::Foe& b) { return a.dz < b.dz; });
  for (engine::GameObject* root : engine.scene().Roots()) {
    if (root->tag != "Ammo") continue;
    const Vec3 p = root->transform().position();
    if (p.z - view.at.z > 0.2f) view.packs.push_back(p);
  }
  std::sort(view.packs.begin(), view.packs.end(),
            [](const Vec3& a, const Vec3& b) { return a.z < b.z; });

  Play(engine, view, touches);
}

bool SimBot::CloseOverlays(engine::Engine& engine, TouchFeed& touches) {
  // An advertisement covers everything until it is closed.
  if (engine::Ref<engine::GameObject> ad = engine::HouseAdsClient::Shared()->shownPanel()) {
    if (engine::Button* close = FindButton(*ad, "")) {
      if (auto at = Centre(*close)) {
        Tap(engine, *at, touches);
        return true;
      }
    }
  }
  horde::GameManager* game = horde::GameManager::Instance.get();
  horde::InfoPanel* info = game ? game->infoPanel.get() : nullptr;
  if (info && info->panel && info->panel->activeInHierarchy()) {
    if (++infoFrames_ < kFramesToReadInfo) return false;
    if (engine::Button* close = FindButton(*info->panel, "")) {
      if (auto at = Centre(*close)) {
        infoFrames_ = 0;
        Tap(engine, *at, touches);
        return true;
      }
    }
  } else {
    infoFrames_ = 0;
  }
  return false;
}

void SimBot::EndOfRound(engine::Engine& engine, const View& view, TouchFeed& touches) {
  LiftAll(touches);
  horde::InGameUIManager* display = view.game->inGameUIManager.get();
  if (!display) return;
  engine::GameObject* panel = nullptr;
  if (display->activePanel == horde::InGameUIPanels::GameOver) panel = display->gameOverPanel.get();
  if (display->activePanel == horde::InGameUIPanels::Gamewon) panel = display->gameWonPanel.get();
  if (!panel) return;
  // An announcement is read and closed before the next round.
  if (horde::InfoPanel* info = view.game->infoPanel.get();
      info && info->panel && info->panel->activeInHierarchy())
    return;
  if (++framesSinceEnd_ < kFramesBeforeRestart) return;
  if (engine::Button* restart = FindButton(*panel, "Restart")) {
    if (auto at = Centre(*restart)) Tap(engine, *at, touches);
  }
}

void SimBot::Play(engine::Engine& engine, const View& view, TouchFeed& touches) {
  horde::PlayerController& player = *view.player;
  if (view.game->gameState == horde::GameState::Start) {
    if (!shopDone_ && Shop(engine, view, touches)) return;
    // A moment to look at the menu, then the first shot starts the round.
    if (framesInScene_ < kFramesBeforeFirstShot) return;
    Fire(engine, view, true, touches);
    return;
  }

  // The steering lesson holds the game still until the player steers.
  const bool paused = engine.time().timeScale == 0;

  // Grenades into crowds, when the button has refilled.
  if (!paused) {
    int near = 0;
    for (const View::Foe& f : view.foes)
      if (f.dz > 0 && f.dz <= kGrenadeReach) ++near;
    horde::InGameUIManager* display = view.game->inGameUIManager.get();
    if (near >= kGrenadeCrowd && display && display->grenadeProgressImage) {
      if (auto* button = display->grenadeProgressImage->GetComponent<engine::Button>();
          button && button->interactable) {
        if (auto at = Centre(*button)) {
          Tap(engine, *at, touches);
          return;
        }
      }
    }
  }

  targetX_ = ChooseLine(view);
  Steer(engine, view, targetX_, paused, touches);

  bool inSights = false;
  for (const View::Foe& f : view.foes)
    if (f.dz > 0 && f.dz <= kShotReach && std::abs(f.x - view.at.x) < kShotHalfWidth)
      inSights = true;
  Fire(engine, view, inSights && !player.isOutOfAmmo, touches);
}

bool SimBot::Shop(engine::Engine& engine, const View& view, TouchFeed& touches) {
  const horde::GameResources* resources = horde::GameResources::Instance.get();
  const horde::PlayerprefsManager* progress = horde::PlayerprefsManager::Instance.get();
  horde::MainMenuUIPanel* menu = view.game->mainMenuUIPanel.get();
  horde::WeaponsPanel* shop = menu && menu->weaponsPanel
                                  ? menu->weaponsPanel->GetComponent<horde::WeaponsPanel>()
                                  : nullptr;
  // The tutorial's menu shows no buttons; a visit that does not settle is given up.
  if (!resources || !progress || !shop || shopTaps_ >= kMostShopTaps ||
      progress->CurrentRound() < resources->RoundCountFoTutorial()) {
    shopDone_ = true;
    return false;
  }
  engine::GameObject& panel = shop->gameObject();
  engine::Button* exit = FindButton(panel, "ExitButton");
  const bool open = exit && Reachable(engine, *exit, hits_);
  const ShopStep step = NextGreedyStep(*resources, *progress);
  // Nothing (more) to buy and the shop closed: play.
  if (!step.any() && !open) {
    shopDone_ = true;
    return false;
  }
  if (framesInScene_ < kFramesBeforeShopping) return true;
  if (shopWait_ > 0) {
    --shopWait_;
    return true;
  }

  bool tapped = false;
  if (!step.any()) {
    tapped = TapWhenSteady(engine, exit, touches);
  } else if (!open) {
    engine::Button* opener = menu->selectWeaponButton
                                 ? menu->selectWeaponButton->GetComponent<engine::Button>()
                                 : nullptr;
    tapped = TapWhenSteady(engine, opener, touches);
    // The shop opens on the equipped weapon.
    if (tapped) shownWeapon_ = progress->SelectedWeapon();
  } else {
    const std::int32_t want = step.equip ? *step.equip : progress->SelectedWeapon();
    if (want != shownWeapon_) {
      engine::Button* tile = nullptr;
      if (shop->weaponsParent) {
        const auto& tiles = shop->weaponsParent->transform().children();
        if (want >= 0 && static_cast<std::size_t>(want) < tiles.size())
          if (auto* t = tiles[static_cast<std::size_t>(want)]
                            ->gameObject()
                            .GetComponent<horde::UISingleWeapon>())
            tile = t->thisButton.get();
      }
      if (tile && !tile->gameObject().activeInHierarchy()) {
        // On another page of tiles: turn the page first (a tap like any other, so a page that
        // never shows the tile ends the visit after the most taps).
        tapped = TapWhenSteady(engine, FindButton(panel, "NextPage"), touches);
      } else {
        tapped = TapWhenSteady(engine, tile, touches);
        if (tapped) shownWeapon_ = want;
      }
    } else if (step.equip) {
      // Bought or chosen with the same control, whichever of the two the detail view shows.
      engine::GameObject* choice = shop->purchaseButton && shop->purchaseButton->activeInHierarchy()
                                       ? shop->purchaseButton.get()
                                       : shop->useButton.get();
      tapped =
          TapWhenSteady(engine, choice ? choice->GetComponent<engine::Button>() : nullptr, touches);
    } else {
      tapped = TapWhenSteady(engine, FindButton(panel, "UpgradeButton"), touches);
    }
  }
  if (tapped) {
    ++shopTaps_;
    shopWait_ = kFramesBetweenShopTaps;
  }
  return true;
}

bool SimBot::TapWhenSteady(engine::Engine& engine, engine::Button* button, TouchFeed& touches) {
  std::optional<Vec2> at;
  if (button && Reachable(engine, *button, hits_)) at = Centre(*button);
  const bool steady = at && steadyAt_ && *steadyAt_ == *at;
  steadyAt_ = at;
  if (!steady) return false;
  steadyAt_.reset();
  Tap(engine, *at, touches);
  return true;
}

float SimBot::ChooseLine(const View& view) const {
  const horde::PlayerController& player = *view.player;
  const float px = view.at.x;
  const float edge = std::max(0.0f, view.lane - 0.1f);
  // How far to the side of an opponent the player gets touched: a homing one reaches as far as
  // it can walk while the player runs up to it.
  auto Reach = [&view](const View::Foe& f) {
    if (!f.homing) return kContactHalfWidth;
    return kContactHalfWidth + f.speed * f.dz / std::max(view.run, 0.1f);
  };

  // A dry gun fetches the pack ahead.
  const bool dry =
      player.isOutOfAmmo || (player.weaponMagsLeft == 0 && player.leftAmmoInCurrentMag <= 4);
  if (dry) {
    for (const Vec3& p : view.packs)
      if (p.z - view.at.z < kPackReach) return std::clamp(p.x, -edge, edge);
  }

  // What each opponent's sums come to whatever line is chosen; worked out once, not per line.
  struct Ahead {
    const View::Foe* foe;
    float reach;
    float arrives;  // seconds until it is level with the player
    // Crossing it: seconds until the player's side reaches its line, and past it; seconds until
    // it has passed the player.
    float enters, passed, behind;
    float lastLands;  // seconds until its last shot can land, at the gun's pace
  };
  const float travel = std::max(view.sideways, 0.1f);
  std::vector<Ahead> ahead;
  ahead.reserve(view.foes.size());
  for (const View::Foe& f : view.foes) {
    // Shots only land once it is inside the gun's reach.
    const float inReach = std::max(0.0f, (f.dz - kShotReach) / f.closing);
    ahead.push_back({&f, Reach(f), std::max(0.0f, f.dz - kContactDepth) / f.closing,
                     std::max(0.0f, std::abs(f.x - px) - kContactHalfWidth) / travel,
                     (std::abs(f.x - px) + kContactHalfWidth) / travel,
                     (f.dz + kContactDepth) / f.closing,
                     inReach + static_cast<float>(f.shots - 1) * player.shotFreq});
  }

  // How many opponents would reach the player if it went to line x and fired at everything
  // coming along it: the ones it cannot kill before they arrive, and the ones it runs into on
  // the way there. The count stops at `enough`: the caller has no use for more.
  auto misses = [&](float x, int enough) {
    float busy = std::abs(x - px) / travel;
    int rounds = std::max(0, player.leftAmmoInCurrentMag);
    int spares = player.weaponMagsLeft;
    // A free gun fires its first shot at once; every later one waits the gun's period.
    bool gunFree = !player.isGunProcessActive;
    int missed = 0;
    const float lo = std::min(px, x) - kContactHalfWidth;
    const float hi = std::max(px, x) + kContactHalfWidth;
    for (const Ahead& a : ahead) {
      if (missed >= enough) break;
      const View::Foe& f = *a.foe;
      const bool inLine = std::abs(f.x - x) < a.reach;
      if (!inLine) {
        // Crossing its line on the way: it must not be level with the player while it passes.
        if (f.x > lo && f.x < hi && a.arrives < a.passed && a.enters < a.behind) ++missed;
        continue;
      }
      // Level with the player already: too late to shoot it.
      if (f.dz < kContactDepth) {
        ++missed;
        continue;
      }
      bool dry = false;
      for (int s = 0; s < f.shots && !dry; ++s) {
        if (rounds == 0) {
          if (spares == 0) {
            dry = true;
            break;
          }
          --spares;
          rounds = std::max(1, player.bulletCountInSingleMag);
          busy += kReloadSeconds;
        }
        --rounds;
        if (!gunFree) busy += player.shotFreq;
        gunFree = false;
      }
      busy = std::max(busy, a.lastLands);
      if (dry || busy > a.arrives) ++missed;
    }
    return missed;
  };

  // First the one that would reach the player where it is now, then the nearest ahead in the
  // lane: the one to line up with, when that is safe.
  std::optional<float> threat;
  std::optional<float> nearest;
  for (const View::Foe& f : view.foes) {
    if (f.dz <= 0) continue;
    if (!threat && std::abs(f.x - px) < Reach(f)) threat = std::clamp(f.x, -edge, edge);
    if (!nearest && std::abs(f.x) <= view.lane + 0.3f) nearest = std::clamp(f.x, -edge, edge);
  }
  for (const auto& line : {threat, nearest})
    if (line && misses(*line, 1) == 0) return *line;
  if (!threat && misses(px, 1) == 0) return px;

  // A crowd it cannot kill in time: the line where the fewest get through, near by.
  float best = px;
  float bestCost = 1e9f;
  for (float x = -edge; x <= edge + 1e-4f; x += 0.25f) {
    const float away = std::abs(x - px);
    if (away >= bestCost) continue;  // no count of misses brings it under the best
    // Counting stops once the cost can no longer come under the best (or at every opponent).
    int enough = 1;
    while (enough <= static_cast<int>(ahead.size()) &&
           static_cast<float>(enough) * 10 + away < bestCost)
      ++enough;
    const float cost = static_cast<float>(misses(x, enough)) * 10 + away;
    if (cost < bestCost) {
      bestCost = cost;
      best = x;
    }
  }
  return best;
}

void SimBot::Steer(engine::Engine& engine, const View& view, float toX, bool mustMove,
                   TouchFeed& touches) {
  const float px = view.at.x;
  Direction want = Direction::None;
  if (toX > px + kLinedUp) want = Direction::Right;
  if (toX < px - kLinedUp) want = Direction::Left;
  if (mustMove && want == Direction::None) want = px > 0 ? Direction::Left : Direction::Right;

  if (want == Direction::None) {
    if (touches.IsDown(kSteerFinger)) touches.Up(kSteerFinger);
    steerMoved_ = false;
    return;
  }
  if (!touches.IsDown(kSteerFinger)) {
    if (!steerSpot_) steerSpot_ = FreeSpot(engine, 0.12f, 0.38f);
    if (!steerSpot_) return;
    touches.Down(kSteerFinger, *steerSpot_);
    steerMoved_ = false;
    return;
  }
  const Direction now = view.player->currentMoveDirection;
  if (now == want) {
    // Held still, the finger keeps the player sliding that way.
    steerMoved_ = false;
    return;
  }
  if (steerMoved_ && now == Direction::None) {
    // Steering ended at the lane's edge: only a new touch steers again.
    touches.Up(kSteerFinger);
    steerMoved_ = false;
    return;
  }
  Vec2 at = touches.At(kSteerFinger);
  at.x += want == Direction::Right ? kSwipe : -kSwipe;
  if (at.x < 0.04f || at.x > 0.46f) {
    // The finger would leave its half: lift it and start again from the middle of the half.
    touches.Up(kSteerFinger);
    steerMoved_ = false;
    return;
  }
  touches.Move(kSteerFinger, at);
  steerMoved_ = true;
}

void SimBot::Fire(engine::Engine& engine, const View& view, bool wanted, TouchFeed& touches) {
  const horde::PlayerController& player = *view.player;
  if (player.gunType == horde::GunType::Auto) {
    // Held down, the gun keeps firing at its own pace.
    if (!wanted) {
      if (touches.IsDown(kFireFinger)) touches.Up(kFireFinger);
      return;
    }
    if (touches.IsDown(kFireFinger)) return;
  } else {
    // One shot a tap: lift, then tap again once the gun is ready.
    if (touches.IsDown(kFireFinger)) {
      touches.Up(kFireFinger);
      return;
    }
    if (!wanted || player.isGunProcessActive) return;
  }
  // The spot is looked for again when a panel has come over it.
  if (fireSpot_) engine.eventSystem().RaycastAll(Pixel(engine, *fireSpot_), hits_);
  if (!fireSpot_ || !hits_.empty()) fireSpot_ = FreeSpot(engine, 0.6f, 0.92f);
  if (fireSpot_) touches.Down(kFireFinger, *fireSpot_);
}

void SimBot::Tap(engine::Engine& engine, Vec2 pixel, TouchFeed& touches) {
  const engine::Input& input = engine.input();
  pendingTap_ = pixel / Vec2(static_cast<float>(input.screenWidth()),
                             static_cast<float>(input.screenHeight()));
  // Fingers leave this frame; the tap goes down in the next one.
  LiftAll(touches);
}

void SimBot::LiftAll(TouchFeed& touches) {
  for (int finger : {kSteerFinger, kFireFinger})
    if (touches.IsDown(finger)) touches.Up(finger);
  steerMoved_ = false;
}

Vec2 SimBot::Pixel(engine::Engine& engine, Vec2 fraction) {
  const engine::Input& input = engine.input();
  return fraction *
         Vec2(static_cast<float>(input.screenWidth()), static_cast<float>(input.screenHeight()));
}

std::optional<Vec2> SimBot::FreeSpot(engine::Engine& engine, float x0, float x1) {
  // Across the middle of the screen first, then further up and down.
  static constexpr float kRows[] = {0.5f, 0.42f, 0.58f, 0.34f, 0.66f, 0.26f, 0.74f};
  static constexpr int kColumns = 5;
  std::vector<Vec2> spots, pixels;
  for (float y : kRows) {
    for (int i = 0; i < kColumns; ++i) {
      // From the middle of the band outwards.
      const int k = (i + 1) / 2 * (i % 2 == 0 ? 1 : -1);
      const float x = (x0 + x1) * 0.5f + static_cast<float>(k) * (x1 - x0) / (kColumns - 1);
      spots.emplace_back(x, y);
      pixels.push_back(Pixel(engine, spots.back()));
    }
  }
  // While a panel covers the whole band this runs every frame: one walk of the interface.
  const std::optional<std::size_t> free = engine.eventSystem().FirstUncaught(pixels);
  if (!free) return std::nullopt;
  return spots[*free];
}

}  // namespace content
