/*
 * Turns requests for effects and music into plays on prepared audio sources. Each PlaySound
 * overload asks the stored mute flag first and drops the request when it is set, so a dropped
 * sound is not made up later. Death sounds get a randomly drawn clip before they play. MusicMuted
 * stores the flag, then brings the two music sources in line with it. AddSoundManager builds the
 * component with its sources as child objects.
 */
#include "services/SoundManager.h"

#include "platform/engine.h"
#include "progress/PlayerprefsManager.h"

namespace horde {

engine::Ref<SoundManager> SoundManager::Instance;

namespace {

// A source that was never set is passed over silently.
void PlaySource(const engine::Ref<engine::AudioSource>& source) {
  if (source) source->Play();
}

// Draws one clip of the kind, each equally likely; an empty list leaves the source's clip.
void DrawClip(engine::Random& random, const std::vector<engine::AudioClipRef>& clips,
              const engine::Ref<engine::AudioSource>& source) {
  if (clips.empty() || !source) return;
  // With three clips the draw is Range(0, 3), used as index 0, 1 or 2; the upper bound must stay
  // exclusive or the index would run past the list.
  source->clip = clips[static_cast<std::size_t>(random.Range(0, static_cast<int>(clips.size())))];
}

}  // namespace

// Without a progress component the game counts as not muted.
bool SoundManager::Muted() {
  return PlayerprefsManager::Instance && PlayerprefsManager::Instance->IsMuted();
}

void SoundManager::Awake() { engine::RegisterSingleInstance(*this, Instance); }

// A game started muted never starts its music here; MusicMuted(false) does that later.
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
      // The draw comes before the play, so the new clip is the one heard.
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
  // Stored first, so a request made from here on already sees the new setting. The progress
  // component must exist.
  PlayerprefsManager::Instance->IsMuted(isMuted);
  // Only the music is muted at the source; effects are refused at the request instead.
  for (const auto& music : {mainBgMusic, ambienceMusic}) {
    if (music) music->setMute(isMuted);
  }
  if (!isMuted) {
    // Start skips the music in a muted game, so lifting the mute has to start the sources as well
    // as unmute them.
    PlaySource(mainBgMusic);
    PlaySource(ambienceMusic);
  }
}

SoundManager& AddSoundManager(engine::GameObject& host, const SoundClips& clips) {
  engine::Scene& scene = host.scene();
  // Makes one named child of the host with its own source, so sounds with different sources do not
  // replace each other's clip.
  auto source = [&](const char* name, const engine::AudioClipRef& clip, bool loop) {
    engine::GameObject& holder = scene.CreateObject(name, &host.transform());
    auto s = holder.AddComponentRef<engine::AudioSource>();
    s->clip = clip;
    s->loop = loop;
    return s;
  };
  // An empty group gives a null clip, and DrawClip then leaves the source as it is.
  auto first = [](const std::vector<engine::AudioClipRef>& group) {
    return group.empty() ? nullptr : group.front();
  };
  SoundManager& manager = host.AddComponent<SoundManager>();
  manager.playerDeadClips = clips.playerDead;
  manager.zombieDeadClips = clips.zombieDead;
  manager.buttonClick = source("ButtonClick", clips.buttonClick, false);
  manager.gameWon = source("GameWon", clips.gameWon, false);
  manager.walking = source("Walking", clips.walking, true);
  manager.throwGrenade = source("ThrowGrenade", clips.throwGrenade, false);
  manager.explosion = source("Explosion", clips.explosion, false);
  manager.reloadWeapon = source("ReloadWeapon", clips.reloadWeapon, false);
  manager.playerDead = source("PlayerDead", first(clips.playerDead), false);
  manager.zombieDead = source("ZombieDead", first(clips.zombieDead), false);
  manager.mainBgMusic = source("MainBgMusic", clips.mainBgMusic, true);
  manager.ambienceMusic = source("AmbienceMusic", clips.ambienceMusic, true);
  return manager;
}

}  // namespace horde
