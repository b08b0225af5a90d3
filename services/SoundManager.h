// The one player of sound effects and music; the stored mute flag silences every request.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/object.h"

namespace horde {

enum class SoundTypes : std::int32_t {
  Gamewon = 0,
  ButtonClick = 1,
  Walking = 2,
  ThrowGreneade = 3,
  Explosion = 4,
  ReloadWeapon = 5,
  PlayerDead = 6,
  ZombieDead = 7,
};

enum class MusicTypes : std::int32_t { BgMusic = 0, Ambience = 1 };

class SoundManager : public engine::Component {
 public:
  static engine::Ref<SoundManager> Instance;

  std::vector<engine::AudioClipRef> playerDeadClips;
  std::vector<engine::AudioClipRef> zombieDeadClips;
  engine::Ref<engine::AudioSource> buttonClick;
  engine::Ref<engine::AudioSource> gameWon;
  engine::Ref<engine::AudioSource> walking;
  engine::Ref<engine::AudioSource> throwGrenade;
  engine::Ref<engine::AudioSource> explosion;
  engine::Ref<engine::AudioSource> reloadWeapon;
  engine::Ref<engine::AudioSource> playerDead;
  engine::Ref<engine::AudioSource> zombieDead;
  engine::Ref<engine::AudioSource> mainBgMusic;
  engine::Ref<engine::AudioSource> ambienceMusic;

  void PlaySound(SoundTypes currSound);
  void PlaySound(MusicTypes currMusic);
  // Plays a caller's own source (the weapon's shot) unless muted.
  void PlaySound(const engine::Ref<engine::AudioSource>& curAudioSource);
  // Stores the mute flag and applies it to the music.
  void MusicMuted(bool isMuted);

  void Awake() override;
  void Start() override;

 private:
  // Read from the store at every request, so a toggle in the menu counts at once.
  static bool Muted();
};

// The clips a SoundManager plays, named after the source each goes to.
struct SoundClips {
  engine::AudioClipRef buttonClick;
  engine::AudioClipRef gameWon;
  engine::AudioClipRef walking;
  engine::AudioClipRef throwGrenade;
  engine::AudioClipRef explosion;
  engine::AudioClipRef reloadWeapon;
  // Each death draws one of these; the first is also the source's own clip.
  std::vector<engine::AudioClipRef> playerDead;
  std::vector<engine::AudioClipRef> zombieDead;
  engine::AudioClipRef mainBgMusic;
  engine::AudioClipRef ambienceMusic;
};

// Puts a SoundManager on `host` with one child object per source playing `clips`. The walking
// source and both music sources loop.
SoundManager& AddSoundManager(engine::GameObject& host, const SoundClips& clips);

}  // namespace horde
