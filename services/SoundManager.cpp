#include "services/SoundManager.h"

#include "content/audio/sounds.h"
#include "platform/engine.h"
#include "progress/PlayerprefsManager.h"

namespace horde {

engine::Ref<SoundManager> SoundManager::Instance;

namespace {

void PlaySource(const engine::Ref<engine::AudioSource>& source) {
  if (source) source->Play();
}

// Draws one clip of the kind, each equally likely; an empty list leaves the source's clip.
void DrawClip(engine::Random& random, const std::vector<engine::AudioClipRef>& clips,
              const engine::Ref<engine::AudioSource>& source) {
  if (clips.empty() || !source) return;
  source->clip = clips[static_cast<std::size_t>(random.Range(0, static_cast<int>(clips.size())))];
}

}  // namespace

bool SoundManager::Muted() {
  return PlayerprefsManager::Instance && PlayerprefsManager::Instance->IsMuted();
}

void SoundManager::Awake() { engine::RegisterSingleInstance(*this, Instance); }

void SoundManager::Start() {
  if (Muted()) return;
  PlaySound(MusicTypes::BgMusic);
  PlaySound(MusicTypes::Ambience);
}

void SoundManager::PlaySound(SoundTypes currSound) {
  if (Muted()) return;
  switch (currSound) {
    case SoundTypes::Gamewon:
      PlaySource(gameWon);
      break;
    case SoundTypes::ButtonClick:
      PlaySource(buttonClick);
      break;
    case SoundTypes::Walking:
      PlaySource(walking);
      break;
    case SoundTypes::ThrowGreneade:
      PlaySource(throwGrenade);
      break;
    case SoundTypes::Explosion:
      PlaySource(explosion);
      break;
    case SoundTypes::ReloadWeapon:
      PlaySource(reloadWeapon);
      break;
    case SoundTypes::PlayerDead:
      DrawClip(engine().random(), playerDeadClips, playerDead);
      PlaySource(playerDead);
      break;
    case SoundTypes::ZombieDead:
      DrawClip(engine().random(), zombieDeadClips, zombieDead);
      PlaySource(zombieDead);
      break;
  }
}

void SoundManager::PlaySound(MusicTypes currMusic) {
  if (Muted()) return;
  switch (currMusic) {
    case MusicTypes::BgMusic:
      PlaySource(mainBgMusic);
      break;
    case MusicTypes::Ambience:
      PlaySource(ambienceMusic);
      break;
  }
}

void SoundManager::PlaySound(const engine::Ref<engine::AudioSource>& curAudioSource) {
  if (Muted()) return;
  PlaySource(curAudioSource);
}

void SoundManager::MusicMuted(bool isMuted) {
  PlayerprefsManager::Instance->IsMuted(isMuted);
  // Only the music is muted at the source; effects are refused at the request instead.
  for (const auto& music : {mainBgMusic, ambienceMusic}) {
    if (music) music->setMute(isMuted);
  }
  if (!isMuted) {
    PlaySource(mainBgMusic);
    PlaySource(ambienceMusic);
  }
}

SoundManager& AddSoundManager(engine::GameObject& host, const content::SoundBank& bank) {
  engine::Scene& scene = host.scene();
  auto source = [&](const char* name, const std::string& clip, bool loop) {
    engine::GameObject& holder = scene.CreateObject(name, &host.transform());
    auto& s = holder.AddComponent<engine::AudioSource>();
    s.clip = bank.Get(clip);
    s.loop = loop;
    return engine::Component::RefOf(&s);
  };
  SoundManager& manager = host.AddComponent<SoundManager>();
  manager.playerDeadClips = bank.Group("player_death_");
  manager.zombieDeadClips = bank.Group("zombie_death_");
  manager.buttonClick = source("ButtonClick", "button_click", false);
  manager.gameWon = source("GameWon", "game_won", false);
  manager.walking = source("Walking", "footsteps", true);
  manager.throwGrenade = source("ThrowGrenade", "grenade_throw", false);
  manager.explosion = source("Explosion", "explosion", false);
  manager.reloadWeapon = source("ReloadWeapon", "reload", false);
  manager.playerDead = source("PlayerDead", "player_death_1", false);
  manager.zombieDead = source("ZombieDead", "zombie_death_1", false);
  manager.mainBgMusic = source("MainBgMusic", "music_background", true);
  manager.ambienceMusic = source("AmbienceMusic", "music_ambience", true);
  return manager;
}

}  // namespace horde
