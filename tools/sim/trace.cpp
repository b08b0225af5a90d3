/*
 * Turns a running game into trace lines by two routes. Listeners on the log, the audio, the
 * preference store and scene loads write their line at the moment something happens, while Poll
 * compares the game with what the last poll remembered and writes the differences. Both routes end
 * in Emit, which stamps the frame and time and hands the line to the sink. A scene load clears the
 * remembered values, so the next poll starts from nothing.
 */
#include "tools/sim/trace.h"

#include <cmath>

#include "game/GameManager.h"
#include "game/GameResources.h"
#include "opponents/OpponentManager.h"
#include "opponents/SingleOpponent.h"
#include "player/PlayerController.h"
#include "ui/InGameUIManager.h"
#include "ui/InfoPanel.h"

namespace content {

namespace {

using nlohmann::ordered_json;

// Thousandths are plenty to follow a game and keep the lines short.
double Rounded(double v) { return std::round(v * 1000.0) / 1000.0; }

const char* StateName(horde::GameState s) {
  switch (s) {
    case horde::GameState::Start:
      return "Start";
    case horde::GameState::Playing:
      return "Playing";
    case horde::GameState::GameEnd:
      return "GameEnd";
  }
  return "?";
}

const char* PanelName(horde::InGameUIPanels p) {
  switch (p) {
    case horde::InGameUIPanels::None:
      return "None";
    case horde::InGameUIPanels::GameOver:
      return "GameOver";
    case horde::InGameUIPanels::Gamewon:
      return "Gamewon";
    case horde::InGameUIPanels::MainMenu:
      return "MainMenu";
    case horde::InGameUIPanels::Playing:
      return "Playing";
  }
  // The switch names all five panels, so only a number outside the enum gets here.
  return "?";
}

const char* AttackName(horde::OpponentAttackType a) {
  switch (a) {
    case horde::OpponentAttackType::Forward:
      return "Forward";
    case horde::OpponentAttackType::Idle:
      return "Idle";
    case horde::OpponentAttackType::Player:
      return "Player";
  }
  return "?";
}

}  // namespace

// Each new listener keeps the one it replaces and calls it too. The lambdas hold `this`, so the
// trace must outlive its time as a listener; the destructor takes them out again.
Trace::Trace(engine::Engine& engine, Sink sink) : engine_(engine), sink_(std::move(sink)) {
  oldLog_ = engine_.log().listener;
  engine_.log().listener = [this](const std::string& line) {
    if (oldLog_) oldLog_(line);
    Emit("log", {{"line", line}});
  };
  oldAudio_ = engine_.audio().listener;
  engine_.audio().listener = [this](const engine::PlayedSound& s) {
    if (oldAudio_) oldAudio_(s);
    Emit("sound", {{"clip", s.clip}, {"source", s.source}, {"muted", s.muted}});
  };
  oldSceneLoaded_ = engine_.onSceneLoaded;
  // The old scene's memory is cleared and the scene line written before the earlier listener runs,
  // so whatever that listener sets off is traced after it.
  engine_.onSceneLoaded = [this](const std::string& name) {
    SceneLoaded(name);
    if (oldSceneLoaded_) oldSceneLoaded_(name);
  };
  ListenToPreferences();
}

// Puts back what the constructor found, whatever was hung on since. Two traces on one engine must
// therefore be destroyed in reverse order.
Trace::~Trace() {
  engine_.log().listener = oldLog_;
  engine_.audio().listener = oldAudio_;
  engine_.onSceneLoaded = oldSceneLoaded_;
  // If the store was replaced and not listened to again, prefs_ is just an old address: it is
  // compared here but not followed.
  if (prefs_ == &engine_.prefs()) prefs_->onWrite = oldPrefs_;
}

void Trace::ListenToPreferences() {
  // Hooking the same store twice would save this trace's own lambda as oldPrefs_, and it would
  // then call itself without end.
  if (prefs_ == &engine_.prefs()) return;
  prefs_ = &engine_.prefs();
  oldPrefs_ = prefs_->onWrite;
  prefs_->onWrite = [this](const std::string& key, std::int32_t value) {
    if (oldPrefs_) oldPrefs_(key, value);
    Emit("pref", {{"key", key}, {"value", value}});
  };
}

// The ordered object keeps frame, time and kind in front of the details. dump() without an indent
// escapes line breaks inside strings, so a header such as "Round 1\nComplete" still fits on one
// line. The sink must not write to the engine's log, since that would come straight back here.
void Trace::Emit(const char* kind, ordered_json details) {
  ordered_json line;
  line["frame"] = engine_.time().frameCount;
  line["time"] = Rounded(engine_.time().time);
  line["kind"] = kind;
  for (auto& [key, value] : details.items()) line[key] = std::move(value);
  ++lines_;
  sink_(line.dump());
}

void Trace::SceneLoaded(const std::string& name) {
  // Everything tracked belonged to the scene just removed.
  state_.reset();
  // With state_ and panel_ empty, the next poll writes both even if their values are the same as
  // before. nextId_ is left running, so an id stands for one opponent across the whole trace.
  panel_.reset();
  playerDead_ = false;
  player_.reset();
  infoShown_ = false;
  opponents_.clear();
  pickups_.clear();
  known_.clear();
  Emit("scene", {{"name", name}, {"load", engine_.sceneLoadCount()}});
}

// Sees only what the frame left behind: a value that changes and changes back between two polls
// leaves no line. The order of the checks fixes the order of the lines within a poll.
void Trace::Poll() {
  horde::GameManager* game = horde::GameManager::Instance.get();
  if (!game) return;
  const auto state = static_cast<std::int32_t>(game->gameState);
  if (state_ != state) {
    state_ = state;
    Emit("state", {{"state", StateName(game->gameState)}});
    // Only the finish line ends a round in GameEnd; a death leaves the game Playing.
    if (game->gameState == horde::GameState::GameEnd) EmitAct("win");
  }
  if (horde::InGameUIManager* display = game->inGameUIManager.get()) {
    const auto panel = static_cast<std::int32_t>(display->activePanel);
    if (panel_ != panel) {
      panel_ = panel;
      ordered_json details = {{"panel", PanelName(display->activePanel)}};
      if (display->activePanel == horde::InGameUIPanels::Gamewon && display->headerText)
        details["header"] = display->headerText->text;
      Emit("panel", std::move(details));
    }
  }
  if (horde::InfoPanel* info = game->infoPanel.get()) {
    // An info panel that is switched on under an inactive parent counts as hidden.
    const bool shown = info->panel && info->panel->activeInHierarchy();
    if (shown != infoShown_) {
      infoShown_ = shown;
      ordered_json details = {{"panel", "Info"}, {"shown", shown}};
      if (shown && info->headerText) details["header"] = info->headerText->text;
      Emit("panel", std::move(details));
    }
  }
  PollPlayer(*game);
  PollOpponents();
  PollPickups();
}

void Trace::EmitAct(const char* kind) {
  const horde::GameManager* game = horde::GameManager::Instance.get();
  const horde::PlayerController* player = game ? game->playerController.get() : nullptr;
  // Without a player there is no position to give, so the act gets no line.
  if (!player) return;
  const engine::Vec3 at = player->transform().position();
  Emit(kind, {{"x", Rounded(at.x)}, {"z", Rounded(at.z)}});
}

void Trace::PollPlayer(const horde::GameManager& game) {
  const horde::PlayerController* player = game.playerController.get();
  if (!player) return;
  const PlayerSeen now{player->leftAmmoInCurrentMag, player->bulletCountInSingleMag,
                       player->weaponMagsLeft};
  // Re-equipping in the shop refills the counters; only a running round counts acts.
  const bool running = game.gameState == horde::GameState::Playing && !playerDead_;
  // The first poll of a scene only stores the counters, as there is nothing to compare them with.
  if (player_ && running) {
    // Going from 30 loaded to 27 writes three shot lines. A reload raises the loaded count and so
    // writes none, and a changed magazine size means another weapon, whose count can't be
    // compared.
    if (now.magazine == player_->magazine)
      for (std::int32_t shots = player_->loaded - now.loaded; shots > 0; --shots) EmitAct("shot");
    for (std::int32_t packs = now.spare - player_->spare; packs > 0; --packs) EmitAct("pickup");
  }
  player_ = now;
  // Checked after the counters, so shots from the frame of the death are still written, ahead of
  // the death line.
  if (player->isDead && !playerDead_) {
    playerDead_ = true;
    EmitAct("death");
  }
}

void Trace::PollOpponents() {
  // Poll has already returned if there is no game, so the instance is there.
  horde::GameManager& game = *horde::GameManager::Instance;
  horde::OpponentManager* spawner = game.opponentManager.get();
  if (!spawner || !spawner->opponentsParent) return;
  // New ones in the order the spawner placed them.
  for (engine::Transform* child : spawner->opponentsParent->transform().children()) {
    engine::GameObject& obj = child->gameObject();
    if (known_.count(obj.life().get())) continue;
    auto* opponent = obj.GetComponent<horde::SingleOpponent>();
    // Not entered in known_, so the child is looked at again in the next poll.
    if (!opponent) continue;
    known_.insert(obj.life().get());
    // Life and death are taken as they stand now: damage from before this first sighting gives no
    // hit line, and an opponent already dead gives no kill line.
    Tracked t{engine::Component::RefOf(opponent), nextId_++, opponent->oppLife, opponent->isDead};
    const engine::Vec3 at = obj.transform().position();
    Emit("spawn", {{"what", "opponent"},
                   {"id", t.id},
                   {"name", opponent->thisOpponent.name},
                   {"attack", AttackName(opponent->opponentAttackType)},
                   {"life", opponent->oppLife},
                   {"x", Rounded(at.x)},
                   {"z", Rounded(at.z)}});
    opponents_.push_back(std::move(t));
  }
  for (Tracked& t : opponents_) {
    horde::SingleOpponent* opponent = t.opponent.get();
    if (!opponent) continue;
    // Several hits within one frame become one line: 100 down to 60 writes a single hit with life
    // 60. A rise in life is ignored and t.life stays at the lowest value seen.
    if (opponent->oppLife < t.life) {
      t.life = opponent->oppLife;
      Emit("hit", {{"id", t.id}, {"life", Rounded(t.life)}});
    }
    // Comes after the hit check, so a fatal hit is written before its kill.
    if (opponent->isDead && !t.dead) {
      t.dead = true;
      Emit("kill", {{"id", t.id}, {"name", opponent->thisOpponent.name}});
    }
  }
}

void Trace::PollPickups() {
  const horde::GameResources* resources = horde::GameResources::Instance.get();
  // Null when there is no grenade to compare with; packs and the finish line are still found.
  const std::string* grenade =
      resources && resources->grenade ? &resources->grenade->name : nullptr;
  // Only objects at the top of the scene are looked at, so one placed under a parent is not
  // reported.
  for (engine::GameObject* root : engine_.scene().Roots()) {
    // A grenade leaves the player's hand where the player stands.
    if (grenade && root->name == *grenade && !known_.count(root->life().get())) {
      known_.insert(root->life().get());
      // Holding the life token keeps its address taken after the object is gone; otherwise a later
      // object could get the same address and be passed over as known.
      pickups_.push_back(root->life());
      EmitAct("grenade");
      continue;
    }
    const bool pack = root->tag == "Ammo";
    if (!pack && root->tag != "FinishLine") continue;
    if (known_.count(root->life().get())) continue;
    known_.insert(root->life().get());
    pickups_.push_back(root->life());
    const engine::Vec3 at = root->transform().position();
    Emit(
        "spawn",
        {{"what", pack ? "ammo_pack" : "finish_line"}, {"x", Rounded(at.x)}, {"z", Rounded(at.z)}});
  }
}

}  // namespace content
