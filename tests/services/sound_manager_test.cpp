// The sound manager: which source each kind plays, the stored mute flag read at every request,
// the music at first run and on the sound button, and the drawn death clips.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "progress/PlayerprefsManager.h"
#include "services/SoundManager.h"

namespace {

using horde::MusicTypes;
using horde::PlayerprefsManager;
using horde::SoundManager;
using horde::SoundTypes;

// The samples are all zero, so a clip is silence of the given length: seconds times the clip's
// sample rate, cut to a whole count. The checks look at names and play times, not at sound.
engine::AudioClipRef Clip(const std::string& name, float seconds = 0.01f) {
  auto c = std::make_shared<engine::AudioClip>();
  c->name = name;
  c->setSamples(std::vector<std::int16_t>(
      static_cast<std::size_t>(seconds * static_cast<float>(c->sampleRate)), 0));
  return c;
}

// Short clips under the game's names: what the manager picks is what is checked here.
horde::SoundClips SmallClips() {
  horde::SoundClips c;
  c.buttonClick = Clip("button_click");
  c.gameWon = Clip("game_won");
  c.walking = Clip("footsteps");
  c.throwGrenade = Clip("grenade_throw");
  c.explosion = Clip("explosion");
  c.reloadWeapon = Clip("reload");
  c.playerDead = {Clip("player_death_1"), Clip("player_death_2")};
  c.zombieDead = {Clip("zombie_death_1"), Clip("zombie_death_2"), Clip("zombie_death_3")};
  // Two seconds, not a hundredth: the sound button's test plays this looping clip for half a
  // second and reads its play time, which must still lie in the first pass.
  c.mainBgMusic = Clip("music_background", 2);
  c.ambienceMusic = Clip("music_ambience", 2);
  return c;
}

class Sound : public testing::Test {
 protected:
  explicit Sound(bool muted = false) {
    e.scene().BeginBuild();
    progress = &e.scene().CreateObject("Progress").AddComponent<PlayerprefsManager>();
    sound = &horde::AddSoundManager(e.scene().CreateObject("Sound"), SmallClips());
    e.scene().EndBuild();
    // Stored before the step, since the manager starts the music at its first run. Set any later,
    // a muted test would already have both music requests in the list.
    progress->IsMuted(muted);
    h.Step();  // the manager's first run
  }
  int Played(const std::string& clip) {
    int n = 0;
    for (const auto& p : e.audio().played()) n += p.clip == clip;
    return n;
  }
  std::size_t Requests() { return e.audio().played().size(); }

  engine::Engine e;
  engine::Headless h{e};
  PlayerprefsManager* progress = nullptr;
  SoundManager* sound = nullptr;
};

TEST_F(Sound, TheMusicStartsAtFirstRunAndLoops) {
  EXPECT_EQ(Played("music_background"), 1);
  EXPECT_EQ(Played("music_ambience"), 1);
  EXPECT_TRUE(sound->mainBgMusic->loop);
  EXPECT_TRUE(sound->ambienceMusic->loop);
  EXPECT_TRUE(sound->walking->loop);
  EXPECT_FALSE(sound->buttonClick->loop);
}

TEST_F(Sound, EachKindPlaysItsOwnSource) {
  const std::map<SoundTypes, std::string> expected = {
      {SoundTypes::Gamewon, "game_won"},    {SoundTypes::ButtonClick, "button_click"},
      {SoundTypes::Walking, "footsteps"},   {SoundTypes::ThrowGreneade, "grenade_throw"},
      {SoundTypes::Explosion, "explosion"}, {SoundTypes::ReloadWeapon, "reload"}};
  for (const auto& [kind, clip] : expected) {
    // Clearing for each kind also drops the two music starts of the first run, so the one request
    // counted next must come from this kind.
    e.audio().ClearPlayed();
    sound->PlaySound(kind);
    ASSERT_EQ(Requests(), 1u) << clip;
    EXPECT_EQ(e.audio().played()[0].clip, clip);
  }
  e.audio().ClearPlayed();
  // Values just past the last kind: the mute test walks the sounds 0 to 7. Such a request must
  // pass without playing anything.
  sound->PlaySound(static_cast<SoundTypes>(8));
  sound->PlaySound(static_cast<MusicTypes>(2));
  EXPECT_EQ(Requests(), 0u);
}

TEST_F(Sound, DeathClipsAreDrawnFromTheirListsAndStaySet) {
  std::set<std::string> drawn;
  // With even, independent draws, sixty of them miss one of the three clips with a chance near 3 x
  // (2/3)^60, less than one in a billion.
  for (int i = 0; i < 60; ++i) {
    sound->PlaySound(SoundTypes::ZombieDead);
    drawn.insert(sound->zombieDead->clip->name);
  }
  EXPECT_EQ(drawn, (std::set<std::string>{"zombie_death_1", "zombie_death_2", "zombie_death_3"}));

  sound->PlaySound(SoundTypes::PlayerDead);
  const std::string chosen = sound->playerDead->clip->name;
  EXPECT_TRUE(chosen == "player_death_1" || chosen == "player_death_2") << chosen;
  sound->PlaySound(SoundTypes::ZombieDead);
  EXPECT_EQ(sound->playerDead->clip->name, chosen);

  // The list is swapped on the live manager, so a draw has to go by the current length: with one
  // entry, all five must land on it.
  sound->zombieDeadClips = {Clip("only")};
  for (int i = 0; i < 5; ++i) sound->PlaySound(SoundTypes::ZombieDead);
  EXPECT_EQ(Played("only"), 5);
}

TEST_F(Sound, TheStoredFlagIsReadAtEveryRequestAndSilencesAllThreeKinds) {
  engine::GameObject& gun = e.scene().CreateObject("Gun");
  auto& shot = gun.AddComponent<engine::AudioSource>();
  shot.clip = Clip("shot_rifle");
  // Started before the flag is set, and looping, so it cannot run out by itself before the check
  // that it still plays.
  sound->walking->Play();
  e.audio().ClearPlayed();

  // Written through the store without telling the manager, so the refusals below can only come
  // from reading the flag again at the request.
  progress->IsMuted(true);
  for (int kind = 0; kind <= 7; ++kind) sound->PlaySound(static_cast<SoundTypes>(kind));
  sound->PlaySound(MusicTypes::BgMusic);
  sound->PlaySound(MusicTypes::Ambience);
  sound->PlaySound(engine::Component::RefOf(&shot));
  EXPECT_EQ(Requests(), 0u);
  // What already sounds plays on.
  EXPECT_TRUE(sound->walking->isPlaying());

  progress->IsMuted(false);
  sound->PlaySound(engine::Component::RefOf(&shot));
  EXPECT_EQ(Played("shot_rifle"), 1);
}

TEST_F(Sound, TheSoundButtonStoresTheFlagAndMutesOrRestartsTheMusic) {
  h.RunSeconds(0.5f);
  EXPECT_GT(sound->mainBgMusic->playTime(), 0.4f);
  sound->MusicMuted(true);
  EXPECT_TRUE(progress->IsMuted());
  EXPECT_TRUE(sound->mainBgMusic->mute());
  EXPECT_TRUE(sound->ambienceMusic->mute());
  EXPECT_TRUE(sound->mainBgMusic->isPlaying());  // running on, silent
  EXPECT_FALSE(sound->explosion->mute());        // effects are refused at the request instead

  // Drops the starts of the first run, so a count of one below is the restart alone.
  e.audio().ClearPlayed();
  sound->MusicMuted(false);
  EXPECT_FALSE(progress->IsMuted());
  EXPECT_FALSE(sound->mainBgMusic->mute());
  EXPECT_EQ(Played("music_background"), 1);
  EXPECT_EQ(Played("music_ambience"), 1);
  EXPECT_EQ(sound->mainBgMusic->playTime(), 0);
}

class MutedSound : public Sound {
 protected:
  // The flag goes through the base constructor because the first step runs there; the body of this
  // constructor would come too late.
  MutedSound() : Sound(true) {}
};

TEST_F(MutedSound, NoMusicAtFirstRun) {
  EXPECT_EQ(Requests(), 0u);
  EXPECT_FALSE(sound->mainBgMusic->isPlaying());
}

// A plain TEST, because the Sound fixture already builds a manager, which would take the place of
// the first one here.
TEST(SoundManagerInstance, ASecondManagerRemovesItsOwnObject) {
  engine::Engine e;
  engine::Headless h(e);
  SoundManager& first = horde::AddSoundManager(e.scene().CreateObject("Sound"), SmallClips());
  horde::AddSoundManager(e.scene().CreateObject("Sound copy"), SmallClips());
  h.Step();
  EXPECT_EQ(SoundManager::Instance.get(), &first);
  EXPECT_EQ(e.scene().Find("Sound copy"), nullptr);
}

}  // namespace
