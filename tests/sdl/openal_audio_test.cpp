// The window's and the page's sound through OpenAL, on its silent "null" output: a pause holds
// what sounds and brings back only that, and a device opened at the first touch starts the
// sounds the game asked for before it, where the game's clock has them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "platform/sdl/openal_audio.h"

namespace {

using engine::AudioSource;
using engine::OpenAlAudio;

engine::AudioClipRef Tone(const std::string& name, float seconds) {
  auto c = std::make_shared<engine::AudioClip>();
  c->name = name;
  std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * 44100.0f));
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = (i / 50) % 2 ? 3000 : -3000;
  c->setSamples(std::move(samples));
  return c;
}

class OpenAlSound : public testing::Test {
 protected:
  void SetUp() override {
    // No speaker needed: OpenAL Soft's null output plays sources on its own clock.
    setenv("ALSOFT_DRIVERS", "null", 1);
  }
  OpenAlAudio& Use(OpenAlAudio::Start start) {
    auto backend = std::make_unique<OpenAlAudio>(e.log(), start);
    OpenAlAudio& al = *backend;
    e.audio().SetBackend(std::move(backend));
    return al;
  }
  AudioSource& Source(const std::string& name, float seconds, bool loop) {
    auto& s = e.scene().CreateObject(name).AddComponent<AudioSource>();
    s.clip = Tone(name, seconds);
    s.loop = loop;
    return s;
  }
  engine::Engine e;
  engine::Headless h{e};
};

TEST_F(OpenAlSound, APauseHoldsWhatSoundsAndAResumeBringsBackOnlyThat) {
  OpenAlAudio& al = Use(OpenAlAudio::Start::Now);
  ASSERT_TRUE(al.active()) << "OpenAL Soft's null output would not open";
  AudioSource& music = Source("music", 4, true);
  AudioSource& steps = Source("steps", 4, true);
  AudioSource& shot = Source("shot", 4, false);
  AudioSource& reload = Source("reload", 4, false);
  AudioSource& idle = Source("idle", 4, false);
  music.Play();
  steps.Play();
  shot.Play();
  reload.Play();
  reload.Stop();  // done before the player looked away
  (void)idle;     // never played
  ASSERT_TRUE(al.IsSounding(music) && al.IsSounding(steps) && al.IsSounding(shot));

  al.Pause();
  for (AudioSource* s : {&music, &steps, &shot, &reload, &idle})
    EXPECT_FALSE(al.IsSounding(*s)) << s->gameObject().name << " sounds while paused";
  const float heldAt = al.SoundingAt(music);
  steps.Stop();  // the game stopped it while away: it stays stopped
  shot.gameObject().Destroy();
  h.Step();  // the removal goes through; a held source that is gone must not be touched

  al.Resume();
  EXPECT_TRUE(al.IsSounding(music));
  EXPECT_NEAR(al.SoundingAt(music), heldAt, 0.1f) << "the music goes on where it was held";
  for (AudioSource* s : {&steps, &reload, &idle})
    EXPECT_FALSE(al.IsSounding(*s)) << s->gameObject().name << " came back";

  // A second resume, or one with nothing paused, starts nothing.
  music.Stop();
  al.Resume();
  EXPECT_FALSE(al.IsSounding(music));
}

TEST_F(OpenAlSound, ADeviceOpenedAtTheFirstTouchStartsWhatStillPlaysWhereTheClockHasIt) {
  OpenAlAudio& al = Use(OpenAlAudio::Start::OnResume);
  AudioSource& music = Source("music", 4, true);
  AudioSource& click = Source("click", 0.1f, false);
  AudioSource& stopped = Source("stopped", 4, false);
  AudioSource& gone = Source("gone", 4, false);
  music.Play();
  click.Play();
  stopped.Play();
  gone.Play();
  stopped.Stop();
  gone.gameObject().Destroy();
  h.RunSeconds(1.5f);  // the click is long over by the first touch
  EXPECT_FALSE(al.active()) << "the device opened before the first touch";
  EXPECT_EQ(al.sourceCount(), 0u);

  al.Resume();
  ASSERT_TRUE(al.active()) << "OpenAL Soft's null output would not open";
  EXPECT_TRUE(al.IsSounding(music));
  EXPECT_NEAR(al.SoundingAt(music), music.playTime(), 0.1f);
  EXPECT_GT(al.SoundingAt(music), 1.0f);
  EXPECT_EQ(al.sourceCount(), 1u) << "only the music was still playing";

  // From now on sound plays at once.
  click.Play();
  EXPECT_TRUE(al.IsSounding(click));
}

}  // namespace
