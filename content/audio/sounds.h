// The game's sound effects and music, synthesised from oscillators, seeded noise, envelopes and
// filters. Effects peak near -3 dBFS, music near -12 dBFS so effects sit on top.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "services/SoundManager.h"

namespace content {

inline constexpr int kSoundSampleRate = 22050;

// Weapon shots, one character each.
engine::AudioClipRef MakePistolShot();
engine::AudioClipRef MakeRifleShot();
engine::AudioClipRef MakeSmgShot();
engine::AudioClipRef MakeShotgunShot();
engine::AudioClipRef MakeHeavyShot();
engine::AudioClipRef MakeLaserShot();

engine::AudioClipRef MakeReload();
engine::AudioClipRef MakeGrenadeThrow();
engine::AudioClipRef MakeExplosion();
engine::AudioClipRef MakeButtonClick();
engine::AudioClipRef MakeGameWon();
// A seamless loop of running steps on gravel.
engine::AudioClipRef MakeFootsteps();
// variant 1 or 2.
engine::AudioClipRef MakePlayerDeath(int variant);
// variant 1 to 3: growls of different pitch and vowel.
engine::AudioClipRef MakeZombieDeath(int variant);

// Seamless music loops: the moody background track and the wind-and-drone ambience.
engine::AudioClipRef MakeBackgroundMusic();
engine::AudioClipRef MakeAmbience();

struct SoundBank {
  std::map<std::string, engine::AudioClipRef> clips;

  // The clip of that name, or null.
  engine::AudioClipRef Get(const std::string& name) const;
  // Every clip whose name starts with `prefix`, in name order ("zombie_death_" gives the
  // variants 1, 2, 3).
  std::vector<engine::AudioClipRef> Group(const std::string& prefix) const;
};

// A fresh bank; each clip is synthesised when it is first used.
SoundBank BuildSoundBank();
// The bank of the running game, built once on first use (safe from any thread).
const SoundBank& GameSounds();
// The bank's clips for the sound manager: "button_click", "game_won", "footsteps",
// "grenade_throw", "explosion", "reload", the "player_death_" and "zombie_death_" groups,
// "music_background" and "music_ambience".
horde::SoundClips ManagerClips(const SoundBank& bank);

// The shot for a weapon style such as "pistol", "rifle", "smg", "shotgun", "heavy" or "laser"
// (any case, "shot_" prefix allowed, a few common aliases); the pistol shot for anything else.
engine::AudioClipRef ShotFor(const std::string& weaponStyle);

}  // namespace content
