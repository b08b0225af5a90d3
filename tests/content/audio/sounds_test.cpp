/*
 * Checks the game's synthesised sound bank, mostly by measuring the samples rather than comparing
 * them with stored recordings. Tests fetch clips by name from the shared GameSounds() bank or
 * build a fresh one, then look at length, peak level, spectral shape, duration or the loop joint.
 * Reading samples() makes a clip, so the test of lazy making needs a fresh bank and has to ask
 * made() before it touches samples. The helpers work on raw 16-bit samples, and those for spectra,
 * durations and joints take the samples as one channel.
 */
#include "content/audio/sounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using content::GameSounds;

// What one bank clip has to satisfy. Both length bounds are inclusive, and music selects the
// quieter level window and permits two channels.
struct ExpectedClip {
  const char* name;
  float minSeconds;
  float maxSeconds;
  bool music;
  bool loop;
};

// The length and level tests walk this table, not the bank, so a new clip gets those checks only
// once it has a row here.
const ExpectedClip kClips[] = {
    {"shot_pistol", 0.1f, 1.5f, false, false},    {"shot_rifle", 0.1f, 1.5f, false, false},
    {"shot_smg", 0.1f, 1.5f, false, false},       {"shot_shotgun", 0.1f, 1.5f, false, false},
    {"shot_heavy", 0.1f, 1.8f, false, false},     {"shot_laser", 0.1f, 1.5f, false, false},
    {"reload", 0.4f, 1.5f, false, false},         {"grenade_throw", 0.4f, 1.5f, false, false},
    {"explosion", 1.5f, 4.0f, false, false},      {"player_death_1", 0.5f, 2.5f, false, false},
    {"player_death_2", 0.5f, 2.5f, false, false}, {"zombie_death_1", 0.6f, 2.5f, false, false},
    {"zombie_death_2", 0.6f, 2.5f, false, false}, {"zombie_death_3", 0.6f, 2.5f, false, false},
    {"button_click", 0.02f, 0.2f, false, false},  {"footsteps", 1.0f, 2.0f, false, true},
    {"game_won", 1.0f, 4.0f, false, false},       {"music_background", 30, 60, true, true},
    {"music_ambience", 20, 40, true, true},
};

// Largest sample magnitude, 0 for an empty clip. Widening to int first lets -32768 become 32768,
// which 16 bits cannot hold.
int Peak(const engine::AudioClip& clip) {
  int peak = 0;
  for (std::int16_t s : clip.samples()) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

// Decibels relative to 32767, so a peak of 16384 gives about -6. A silent clip gives minus
// infinity, which fails the lower level bounds.
float PeakDb(const engine::AudioClip& clip) {
  return 20.0f * std::log10(static_cast<float>(Peak(clip)) / 32767.0f);
}

TEST(SoundsBank, HoldsEveryClipAtTheGameRateWithAPlausibleLength) {
  const content::SoundBank& bank = GameSounds();
  for (const ExpectedClip& want : kClips) {
    SCOPED_TRACE(want.name);
    const engine::AudioClipRef clip = bank.Get(want.name);
    // An ASSERT leaves the whole test, so a missing clip stops here before it is dereferenced, and
    // the rows after it are not looked at.
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, want.name);
    EXPECT_EQ(clip->sampleRate, content::kSoundSampleRate);
    // Effects have to be mono; only music may be stereo.
    EXPECT_TRUE(clip->channels == 1 || (want.music && clip->channels == 2));
    // Samples of all channels share one array, so its size must be a whole number of frames.
    EXPECT_EQ(clip->samples().size() % static_cast<std::size_t>(clip->channels), 0u);
    EXPECT_GE(clip->length(), want.minSeconds);
    EXPECT_LE(clip->length(), want.maxSeconds);
  }
}

TEST(SoundsBank, LooksUpByNameAndGroupsVariantsInOrder) {
  const content::SoundBank& bank = GameSounds();
  EXPECT_EQ(bank.Get("no_such_sound"), nullptr);

  const auto zombies = bank.Group("zombie_death_");
  ASSERT_EQ(zombies.size(), 3u);
  EXPECT_EQ(zombies[0]->name, "zombie_death_1");
  EXPECT_EQ(zombies[2]->name, "zombie_death_3");
  const auto players = bank.Group("player_death_");
  ASSERT_EQ(players.size(), 2u);
  EXPECT_EQ(players[1]->name, "player_death_2");
  // In name order music_z falls between music_background and player_death_1, while zzz comes after
  // zombie_death_3. A search that starts at the nearest following name must reject a name without
  // the prefix in the first case and cope with finding none in the second.
  EXPECT_TRUE(bank.Group("music_z").empty());
  EXPECT_TRUE(bank.Group("zzz").empty());
}

TEST(SoundsBank, TwoBuildsAreSampleForSampleEqual) {
  const content::SoundBank fresh = content::BuildSoundBank();
  const content::SoundBank& running = GameSounds();
  // The loop walks only the fresh names, so without this a clip present only in the running bank
  // would go unnoticed.
  ASSERT_EQ(fresh.clips.size(), running.clips.size());
  for (const auto& [name, clip] : fresh.clips) {
    SCOPED_TRACE(name);
    const engine::AudioClipRef other = running.Get(name);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, clip);  // really built again
    // Compares contents, not pointers: a single differing sample, for instance from a random
    // source seeded differently on each build, fails the test.
    EXPECT_EQ(other->samples(), clip->samples());
  }
}

TEST(SoundsBank, ClipsAreMadeOnFirstUseExactlyAsTheirMakersMakeThem) {
  // A bank of its own, because other tests may already have made the clips of GameSounds().
  const content::SoundBank fresh = content::BuildSoundBank();
  for (const auto& [name, clip] : fresh.clips) EXPECT_FALSE(clip->made()) << name;
  // The music is timed by its loop without being synthesised.
  for (const char* music : {"music_background", "music_ambience"}) {
    const engine::AudioClipRef clip = fresh.Get(music);
    // Read before samples() is called, so the length has to come from what is known without
    // synthesis. The later comparison is exact: 48000 mono samples at a rate of 24000 must have
    // been told as 2 seconds.
    const float told = clip->length();
    EXPECT_FALSE(clip->made()) << music;
    EXPECT_EQ(told, static_cast<float>(clip->samples().size()) /
                        static_cast<float>(clip->channels) / static_cast<float>(clip->sampleRate))
        << music;
  }
  const std::pair<const char*, engine::AudioClipRef> kMade[] = {
      {"shot_pistol", content::MakePistolShot()},
      {"shot_rifle", content::MakeRifleShot()},
      {"shot_smg", content::MakeSmgShot()},
      {"shot_shotgun", content::MakeShotgunShot()},
      {"shot_heavy", content::MakeHeavyShot()},
      {"shot_laser", content::MakeLaserShot()},
      {"reload", content::MakeReload()},
      {"grenade_throw", content::MakeGrenadeThrow()},
      {"explosion", content::MakeExplosion()},
      {"button_click", content::MakeButtonClick()},
      {"game_won", content::MakeGameWon()},
      {"footsteps", content::MakeFootsteps()},
      {"player_death_1", content::MakePlayerDeath(1)},
      {"player_death_2", content::MakePlayerDeath(2)},
      {"zombie_death_1", content::MakeZombieDeath(1)},
      {"zombie_death_2", content::MakeZombieDeath(2)},
      {"zombie_death_3", content::MakeZombieDeath(3)},
      {"music_background", content::MakeBackgroundMusic()},
      {"music_ambience", content::MakeAmbience()},
  };
  // Catches a clip that was added to the bank without a row above.
  ASSERT_EQ(std::size(kMade), fresh.clips.size());
  for (const auto& [name, made] : kMade) {
    SCOPED_TRACE(name);
    const engine::AudioClipRef clip = fresh.Get(name);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(made->name, clip->name);
    // Calling samples() is what makes the effects here, so this has to come before the made()
    // check. The two music clips were already made by the loop above.
    EXPECT_EQ(clip->samples(), made->samples());
    EXPECT_TRUE(clip->made());
    EXPECT_EQ(clip->length(), made->length());
  }
}

TEST(SoundsLevels, EffectsPeakNearMinus3DbAndMusicSitsWellBelow) {
  const content::SoundBank& bank = GameSounds();
  // Both starting values lie outside the accepted windows, so the first effect and the first music
  // clip replace them.
  float quietestEffect = 0;
  float loudestMusic = -200;
  for (const ExpectedClip& want : kClips) {
    SCOPED_TRACE(want.name);
    const float peak = PeakDb(*bank.Get(want.name));
    if (want.music) {
      EXPECT_GE(peak, -14.0f);
      EXPECT_LE(peak, -10.0f);
      loudestMusic = std::max(loudestMusic, peak);
    } else {
      EXPECT_GE(peak, -7.0f);
      EXPECT_LE(peak, -2.0f);
      quietestEffect = std::min(quietestEffect, peak);
    }
  }
  // The windows alone are not enough: an effect at -7 and music at -10 pass both, yet fail here
  // because -7 is not greater than -10 + 3.
  EXPECT_GT(quietestEffect, loudestMusic + 3);
}

TEST(SoundsLevels, NoClipTouchesFullScale) {
  for (const auto& [name, clip] : GameSounds().clips) {
    SCOPED_TRACE(name);
    int longestRun = 0;
    int run = 0;
    for (std::int16_t s : clip->samples()) {
      // Both -32767 and -32768 count as full scale. The longest run is 0 only if no sample gets
      // there, and on failure it tells how long the flat stretch is.
      run = (s >= 32767 || s <= -32767) ? run + 1 : 0;
      longestRun = std::max(longestRun, run);
    }
    EXPECT_EQ(longestRun, 0);
  }
}

// --- spectra -------------------------------------------------------------------------------

void Fft(std::vector<std::complex<double>>& a) {
  const std::size_t n = a.size();
  // Puts the elements in bit-reversed order by counting j upwards from its top bit. For n = 8, i =
  // 1, 2, 3 gives j = 4, 2, 6. Swapping only when i < j keeps a pair from being swapped back.
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  // Joins neighbouring transforms of half the length into one of length len; 1024 points take ten
  // passes.
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const double angle = -2 * 3.141592653589793 / static_cast<double>(len);
    const std::complex<double> step(std::cos(angle), std::sin(angle));
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> w(1);
      for (std::size_t k = 0; k < len / 2; ++k, w *= step) {
        // u and v are copies, needed because both slots are overwritten below.
        const auto u = a[i + k];
        const auto v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
}

// Energy in 24 bands spaced evenly in pitch from 40 Hz to the top, summed over the clip.
std::vector<double> BandProfile(const engine::AudioClip& clip) {
  constexpr std::size_t kFrame = 1024;
  constexpr int kBands = 24;
  std::vector<double> bands(kBands, 0.0);
  const double nyquist = clip.sampleRate / 2.0;
  // Frames overlap by half, so the Hann windows of neighbours add up to 1 and a sound between two
  // frames still counts. A clip shorter than one frame leaves every band at zero, and a tail that
  // fills no frame is dropped.
  for (std::size_t start = 0; start + kFrame <= clip.samples().size(); start += kFrame / 2) {
    std::vector<std::complex<double>> frame(kFrame);
    for (std::size_t i = 0; i < kFrame; ++i) {
      const double hann =
          0.5 - 0.5 * std::cos(2 * 3.141592653589793 * static_cast<double>(i) / kFrame);
      frame[i] = hann * clip.samples()[start + i] / 32768.0;
    }
    Fft(frame);
    // Starts at 1 to leave out the constant offset and stops at half the frame, because the upper
    // half mirrors the lower for real input.
    for (std::size_t k = 1; k < kFrame / 2; ++k) {
      const double hz = nyquist * static_cast<double>(k) / (kFrame / 2.0);
      if (hz < 40) continue;
      // Equal frequency ratios get equal widths. With a Nyquist frequency of 16000, bin 32 is 1000
      // Hz and 24 * log(25) / log(400) is 12.9, so band 12. The min keeps a result of 24 from
      // indexing past the end.
      const int band = std::min(
          kBands - 1, static_cast<int>(kBands * std::log(hz / 40) / std::log(nyquist / 40)));
      bands[static_cast<std::size_t>(band)] += std::norm(frame[k]);
    }
  }
  return bands;
}

// Cosine similarity of the band amplitudes: 1 for the same spectral shape.
double Similarity(const std::vector<double>& a, const std::vector<double>& b) {
  double ab = 0, aa = 0, bb = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    ab += std::sqrt(a[i] * b[i]);
    aa += a[i];
    bb += b[i];
  }
  return ab / std::sqrt(aa * bb);
}

// Seconds until the sound last stands above -30 dB of its peak.
float Duration(const engine::AudioClip& clip) {
  const int peak = Peak(clip);
  std::size_t last = 0;
  for (std::size_t i = 0; i < clip.samples().size(); ++i)
    if (std::abs(static_cast<int>(clip.samples()[i])) * 31.6 > peak) last = i;
  return static_cast<float>(last) / static_cast<float>(clip.sampleRate);
}

// Sounds of one family must not be near-copies: each pair differs in spectral shape or in
// length.
void ExpectPairwiseDistinct(const std::vector<std::string>& names) {
  const content::SoundBank& bank = GameSounds();
  std::vector<std::vector<double>> profiles;
  std::vector<float> durations;
  for (const std::string& n : names) {
    profiles.push_back(BandProfile(*bank.Get(n)));
    durations.push_back(Duration(*bank.Get(n)));
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    for (std::size_t j = i + 1; j < names.size(); ++j) {
      SCOPED_TRACE(names[i] + " vs " + names[j]);
      const double similarity = Similarity(profiles[i], profiles[j]);
      // Longer over shorter, so the order of the pair does not matter. 0.9 s against 0.6 s gives
      // 1.5 and passes on length alone; 0.6 s against 0.5 s gives 1.2 and needs a similarity below
      // 0.97.
      const float lengthRatio =
          std::max(durations[i], durations[j]) / std::min(durations[i], durations[j]);
      EXPECT_TRUE(similarity < 0.97 || lengthRatio > 1.4f)
          << "spectral similarity " << similarity << ", length ratio " << lengthRatio;
    }
  }
}

TEST(SoundsCharacter, TheSixShotsArePairwiseDifferent) {
  ExpectPairwiseDistinct(
      {"shot_pistol", "shot_rifle", "shot_smg", "shot_shotgun", "shot_heavy", "shot_laser"});
}

TEST(SoundsCharacter, DeathVariantsAreNotCopiesOfEachOther) {
  ExpectPairwiseDistinct({"zombie_death_1", "zombie_death_2", "zombie_death_3"});
  ExpectPairwiseDistinct({"player_death_1", "player_death_2"});
}

// Every source of the sound manager gets a clip from the game's bank, and the death groups
// hold every variant with the first one first.
TEST(SoundsBank, ManagerClipsFillEverySourceFromTheGameBank) {
  const horde::SoundClips c = content::ManagerClips(GameSounds());
  // The pairs hold references into c, so c has to outlive this table.
  const std::pair<const char*, const engine::AudioClipRef&> named[] = {
      {"button_click", c.buttonClick},
      {"game_won", c.gameWon},
      {"footsteps", c.walking},
      {"grenade_throw", c.throwGrenade},
      {"explosion", c.explosion},
      {"reload", c.reloadWeapon},
      {"music_background", c.mainBgMusic},
      {"music_ambience", c.ambienceMusic},
  };
  for (const auto& [name, clip] : named) {
    ASSERT_TRUE(clip) << name;
    EXPECT_EQ(clip->name, name);
  }
  // The size is asserted first because front() on an empty vector is undefined.
  ASSERT_EQ(c.playerDead.size(), 2u);
  EXPECT_EQ(c.playerDead.front()->name, "player_death_1");
  ASSERT_EQ(c.zombieDead.size(), 3u);
  EXPECT_EQ(c.zombieDead.front()->name, "zombie_death_1");
}

TEST(SoundsShots, ShotForPicksTheWeaponStyle) {
  const content::SoundBank& bank = GameSounds();
  // Covers plain styles, other letter case, a full clip name, related weapon words, and fallbacks:
  // an empty, unknown or bare "shot_" style ends up as the pistol.
  const struct {
    const char* style;
    const char* clip;
  } kCases[] = {
      {"pistol", "shot_pistol"},   {"rifle", "shot_rifle"},     {"smg", "shot_smg"},
      {"shotgun", "shot_shotgun"}, {"heavy", "shot_heavy"},     {"laser", "shot_laser"},
      {"SMG", "shot_smg"},         {"Shotgun", "shot_shotgun"}, {"shot_laser", "shot_laser"},
      {"sniper", "shot_rifle"},    {"minigun", "shot_heavy"},   {"plasma", "shot_laser"},
      {"", "shot_pistol"},         {"banana", "shot_pistol"},   {"shot_", "shot_pistol"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.style);
    // Compares the references, so ShotFor must hand out the game bank's own clip and not an equal
    // copy.
    EXPECT_EQ(content::ShotFor(c.style), bank.Get(c.clip));
  }
}

// --- loops ---------------------------------------------------------------------------------

// The step from the last sample back to the first, against the steps around the joint: a
// seamless loop's joint looks like any other neighbouring pair.
struct Joint {
  double jump;
  double typical;  // RMS of the neighbouring steps within 20 ms either side
};

// Expects mono samples, more of them than the window holds.
Joint MeasureJoint(const std::vector<std::int16_t>& s, int sampleRate) {
  const std::size_t window = static_cast<std::size_t>(sampleRate / 50);
  double sum = 0;
  std::size_t count = 0;
  // Takes steps inward from both ends but leaves out the joint itself, so a click cannot raise the
  // measure it is judged by. At a rate of 32000 the window is 640 samples, giving 639 steps per
  // side.
  for (std::size_t i = 1; i < window; ++i) {
    for (double d : {static_cast<double>(s[i]) - s[i - 1],
                     static_cast<double>(s[s.size() - i]) - s[s.size() - i - 1]}) {
      sum += d * d;
      ++count;
    }
  }
  return {std::abs(static_cast<double>(s.front()) - s.back()),
          std::sqrt(sum / static_cast<double>(count))};
}

TEST(SoundsLoops, LoopsJoinTheirEndToTheirStartWithoutAClick) {
  for (const char* name : {"footsteps", "music_background", "music_ambience"}) {
    SCOPED_TRACE(name);
    const engine::AudioClipRef clip = GameSounds().Get(name);
    // In stereo, neighbouring samples would belong to different channels and the steps would mean
    // nothing.
    ASSERT_EQ(clip->channels, 1);
    const Joint joint = MeasureJoint(clip->samples(), clip->sampleRate);
    // The joint may be three times the typical step: 40 allows 122. The extra 2 leaves room for
    // rounding where the loop is almost silent.
    EXPECT_LE(joint.jump, 3 * joint.typical + 2) << "typical step " << joint.typical;
  }
}

}  // namespace
