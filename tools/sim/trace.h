// The event trace of a game: one JSON object a line,
//   {"frame":N,"time":T,"kind":K,...details}
// for every log line, game-state and panel change, spawn, hit, kill, sound, preference write and
// scene load (docs/formats.md lists every kind and its fields). Two runs with the same seed and
// the same touches write the same lines.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine.h"

namespace horde {
class GameManager;
class SingleOpponent;
}  // namespace horde

namespace content {

class Trace {
 public:
  using Sink = std::function<void(const std::string& line)>;

  // Listens to the engine's log, audio, preference writes and scene loads from now on (earlier
  // listeners keep being called). Lines go to `sink` without their line break.
  Trace(engine::Engine& engine, Sink sink);
  ~Trace();
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;

  // Once after every frame: state and panel changes, new opponents, packs and finish line, hits
  // and kills, as the frame left them.
  void Poll();
  // Listens to the engine's preference store again (after the store was replaced).
  void ListenToPreferences();

  std::uint64_t lineCount() const { return lines_; }

 private:
  struct Tracked {
    engine::Ref<horde::SingleOpponent> opponent;
    int id = 0;
    float life = 0;
    bool dead = false;
  };

  void Emit(const char* kind, nlohmann::ordered_json details);
  void SceneLoaded(const std::string& name);
  void PollOpponents();
  void PollPickups();
  void PollPlayer(const horde::GameManager& game);
  // One line of the player's own acts, with where the player stands.
  void EmitAct(const char* kind);

  engine::Engine& engine_;
  Sink sink_;
  std::uint64_t lines_ = 0;

  std::function<void(const std::string&)> oldLog_;
  std::function<void(const engine::PlayedSound&)> oldAudio_;
  std::function<void(const std::string&)> oldSceneLoaded_;
  engine::PreferenceStore* prefs_ = nullptr;
  std::function<void(const std::string&, std::int32_t)> oldPrefs_;

  // What the last poll saw in the current scene.
  std::optional<std::int32_t> state_;
  std::optional<std::int32_t> panel_;
  bool playerDead_ = false;
  // The player's counters at the last poll: fewer loaded rounds are shots, more spare
  // magazines a pack taken.
  struct PlayerSeen {
    std::int32_t loaded = 0;
    std::int32_t magazine = 0;
    std::int32_t spare = 0;
  };
  std::optional<PlayerSeen> player_;
  bool infoShown_ = false;
  // Kept for the whole scene, so a removed object's life token (and its address, the key of
  // known_) is never reused for a new object while the scene lasts.
  std::vector<Tracked> opponents_;  // in the order they appeared
  std::vector<engine::LifeToken> pickups_;
  std::unordered_set<const engine::Life*> known_;
  int nextId_ = 1;
};

}  // namespace content
