// The announcement pop-up: hidden at first, popping open with an overshoot, its picture pulsing,
// shrinking shut with the close button's click.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "progress/PlayerprefsManager.h"
#include "services/SoundManager.h"
#include "ui/InfoPanel.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using horde::InfoPanel;

// Wraps a name in a new sprite asset whose loader yields an empty image, so no artwork is needed.
// Each call builds another asset, so a test that checks which picture is shown keeps the returned
// value and compares with that instead of calling again with the same name.
engine::Sprite Picture(const std::string& name) {
  return std::make_shared<const engine::SpriteAsset>(name, [] { return engine::Image{}; });
}

class InfoPanelTest : public testing::Test {
 protected:
  // Builds the smallest scene the panel needs and wires it by hand: everything created and linked
  // between BeginBuild and EndBuild is in place before the first frame runs. At 60 frames a
  // second, 0.25 s in a test is 15 frames.
  InfoPanelTest() : h(e, 1.0f / 60.0f) {
    e.scene().BeginBuild();
    e.scene().CreateObject("Progress").AddComponent<horde::PlayerprefsManager>();
    BuildSounds();
    auto& canvas = e.scene().CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    // The component sits on the parent of the object it shows and hides, so switching the panel
    // off leaves the host itself active and able to open it again.
    auto& host = e.scene().CreateObject("Info", &canvas.transform());
    info = &host.AddComponent<InfoPanel>();
    panel = &e.scene().CreateObject("Info panel", &host.transform());
    panel->AddComponent<engine::RectTransform>();
    auto& header = e.scene().CreateObject("Header", &panel->transform());
    header.AddComponent<engine::RectTransform>();
    auto& headerText = header.AddComponent<engine::Text>();
    auto& picture = e.scene().CreateObject("Item picture", &panel->transform());
    picture.AddComponent<engine::RectTransform>();
    auto& image = picture.AddComponent<engine::UIImage>();
    // These links have to be set before the Step below, because that step is the component's first
    // run and already hides the panel through them.
    info->panel = panel->ref();
    info->headerText = engine::Component::RefOf(&headerText);
    info->relatedItemImage = engine::Component::RefOf(&image);
    e.scene().EndBuild();
    h.Step();  // first run: the panel hides
  }

  // Every source the sound manager plays, the click with its own clip.
  void BuildSounds() {
    auto& obj = e.scene().CreateObject("Sounds");
    auto& sounds = obj.AddComponent<horde::SoundManager>();
    // Makes a child object with the given name, an audio source and a clip of its own, for example
    // "buttonClick" with "buttonClick clip". The object name matters, since Clicks() looks for it
    // in the log of played sounds.
    auto source = [&](const char* name) {
      auto& child = e.scene().CreateObject(name, &obj.transform());
      auto& s = child.AddComponent<engine::AudioSource>();
      auto clip = std::make_shared<engine::AudioClip>();
      clip->name = std::string(name) + " clip";
      s.clip = clip;
      return engine::Component::RefOf(&s);
    };
    sounds.buttonClick = source("buttonClick");
    sounds.gameWon = source("gameWon");
    sounds.walking = source("walking");
    sounds.throwGrenade = source("throwGrenade");
    sounds.explosion = source("explosion");
    sounds.reloadWeapon = source("reloadWeapon");
    sounds.playerDead = source("playerDead");
    sounds.zombieDead = source("zombieDead");
    sounds.mainBgMusic = source("mainBgMusic");
    sounds.ambienceMusic = source("ambienceMusic");
    // Both lists reuse the clips of sources built above, so these two lines must stay after the
    // assignments of playerDead and zombieDead.
    sounds.playerDeadClips = {sounds.playerDead->clip};
    sounds.zombieDeadClips = {sounds.zombieDead->clip};
  }

  // Counts over the whole log since the fixture was built, as nothing here clears it. A test
  // therefore compares with an earlier count or expects the total of all its presses.
  int Clicks() {
    int n = 0;
    for (const auto& s : e.audio().played()) n += s.source == "buttonClick";
    return n;
  }
  // Reads x alone, standing for the whole scale; a change in y or z would go unnoticed by these
  // tests.
  float PanelScale() const { return panel->transform().localScale.x; }
  float PictureScale() const { return info->relatedItemImage->transform().localScale.x; }
  void Run(float seconds) { h.RunSeconds(seconds); }
  // What the panel and its picture did, frame by frame, over some seconds.
  struct Watched {
    // Starts true and is and-ed with each frame, so a single hidden frame turns it false for good;
    // everShown is the mirror image, starting false and or-ed.
    bool alwaysShown = true;
    bool everShown = false;
    // The extremes start far outside any real scale, so the first watched frame replaces both of
    // them.
    float lowestScale = 1e9f, highestScale = -1e9f, lastScale = 0;
    float lowestPicture = 1e9f, highestPicture = -1e9f;
  };
  // Steps the engine itself and samples after each step, so the state at the moment of the call is
  // not part of the result. Use it in place of Run, not in addition to it, since it moves time on
  // too.
  Watched Watch(float seconds) {
    Watched w;
    // The added half rounds to the nearest frame: 0.45 s is 27 frames, and without it a quotient
    // of 26.999 would be cut to 26.
    for (int frames = static_cast<int>(seconds / h.frameTime + 0.5f); frames > 0; --frames) {
      h.Step();
      w.alwaysShown = w.alwaysShown && panel->activeSelf();
      w.everShown = w.everShown || panel->activeSelf();
      w.lowestScale = std::min(w.lowestScale, PanelScale());
      w.highestScale = std::max(w.highestScale, PanelScale());
      w.lastScale = PanelScale();
      w.lowestPicture = std::min(w.lowestPicture, PictureScale());
      w.highestPicture = std::max(w.highestPicture, PictureScale());
    }
    return w;
  }

  // Must be declared before the headless driver, which is constructed from it; members are built
  // in declaration order and destroyed in reverse.
  engine::Engine e;
  engine::Headless h;
  InfoPanel* info = nullptr;
  GameObject* panel = nullptr;
};

// No step is needed here, because the fixture's constructor has already run the first frame.
TEST_F(InfoPanelTest, IsHiddenWhenTheRoundStarts) { EXPECT_FALSE(panel->activeSelf()); }

TEST_F(InfoPanelTest, InitFillsThePanelAndPopsItOpenPastFullSizeAndBack) {
  // The flag changes nothing: both runs must look the same.
  for (bool isWeaponUnlocked : {false, true}) {
    SCOPED_TRACE(isWeaponUnlocked);
    auto picture = Picture(isWeaponUnlocked ? "rifle" : "mask");
    info->Init("New Weapon\n Unlocked", picture, isWeaponUnlocked);
    EXPECT_TRUE(panel->activeSelf());
    // Checked before any frame has run, so Init itself must set the scale to zero and not leave it
    // to the first step of the animation.
    EXPECT_EQ(PanelScale(), 0) << "the pop starts from nothing";
    EXPECT_EQ(info->headerText->text, "New Weapon\n Unlocked");
    EXPECT_EQ(info->relatedItemImage->sprite, picture);
    Run(0.25f);
    // The first leg goes from 0 to 1.3 in 0.5 s. Half way, out-cubic gives 1 - 0.5³ = 0.875, so
    // the scale is about 1.1375; a linear rise would give 0.65 and fail.
    EXPECT_NEAR(PanelScale(), 1.3f * (1 - 0.125f), 0.03f) << "out-cubic, half way";
    Run(0.25f);
    EXPECT_NEAR(PanelScale(), 1.3f, 0.03f) << "overshoot at 0.5 s";
    Run(0.55f);
    EXPECT_NEAR(PanelScale(), 1.0f, 1e-4f) << "bounced back to rest by 1 s";
    info->ClosePanelButotnPressed();
    Run(0.6f);
    // An assertion rather than an expectation: the second turn of the loop is meant to open a
    // hidden panel, so it makes no sense if this close did not finish.
    ASSERT_FALSE(panel->activeSelf());
  }
  // One click for each of the two closes, which also shows that Init makes no click of its own.
  EXPECT_EQ(Clicks(), 2);
}

TEST_F(InfoPanelTest, ThePicturePulsesWhileOpenAndStopsUnturnedWhenClosed) {
  info->Init("2 Rounds\n To Unlock", Picture("mask"), false);
  Run(0.5f);
  EXPECT_NEAR(PictureScale(), 1.1f, 0.01f) << "linear, a second a leg";
  Run(0.5f);
  EXPECT_NEAR(PictureScale(), 1.2f, 0.01f);
  Run(1.0f);
  EXPECT_NEAR(PictureScale(), 1.0f, 0.01f) << "and back: a yoyo";
  Run(1.25f);
  // 3.25 s after the opening: up by 1 s, down by 2 s, up by 3 s, then a quarter of the way down,
  // 1.2 - 0.25 × 0.2 = 1.15.
  EXPECT_NEAR(PictureScale(), 1.15f, 0.01f) << "up again and on its way down: it never stops";
  // Turns the picture by hand so that the later check for a zero angle proves the closing resets
  // the rotation; without this it would pass on a picture that had not been turned.
  info->relatedItemImage->transform().setLocalEulerAngles(Vec3(0, 0, 20));

  const int clicksBefore = Clicks();
  info->ClosePanelButotnPressed();
  EXPECT_EQ(Clicks(), clicksBefore + 1) << "the click sounds at the press";
  Run(0.25f);
  EXPECT_TRUE(panel->activeSelf()) << "still shrinking";
  EXPECT_LT(PanelScale(), 1.0f);
  Run(0.3f);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_NEAR(PanelScale(), 0, 1e-4f);
  // The scale is taken as found, since the pulse may stop anywhere between 1.0 and 1.2. Only the
  // rotation has to return to its starting value.
  const float restingScale = PictureScale();
  const Vec3 angles = info->relatedItemImage->transform().localEulerAngles();
  EXPECT_NEAR(angles.z, 0, 1e-3f);
  Run(0.5f);
  EXPECT_EQ(PictureScale(), restingScale) << "the pulse stopped where it was";
}

TEST_F(InfoPanelTest, InitOnAnOpenPanelRestartsThePopWithTheNewContent) {
  info->Init("New Mask\n Unlocked", Picture("mask"), false);
  Run(1.2f);
  auto rifle = Picture("rifle");
  info->Init("1 Rounds\n To Unlock", rifle, false);
  // The panel was resting at full size, so a zero here means the second Init began the pop anew
  // instead of just swapping the text and picture.
  EXPECT_EQ(PanelScale(), 0);
  EXPECT_EQ(info->headerText->text, "1 Rounds\n To Unlock");
  EXPECT_EQ(info->relatedItemImage->sprite, rifle);
  Run(1.05f);
  EXPECT_NEAR(PanelScale(), 1.0f, 1e-4f);
}

// A press that cuts a pop short takes the panel over: the cut-short routine goes no further.
// Each sequence is watched frame by frame, not only at its end.

TEST_F(InfoPanelTest, InitDuringAClosingPopsOpenAgainAndKeepsThePulse) {
  info->Init("New Mask\n Unlocked", Picture("mask"), false);
  Run(1.1f);
  info->ClosePanelButotnPressed();
  Run(0.2f);
  info->Init("New Weapon\n Unlocked", Picture("smg"), false);
  EXPECT_EQ(PanelScale(), 0);
  // The closing was 0.2 s into its half second, so if it were still running it would hide the
  // panel 0.3 s into this watch.
  const Watched opening = Watch(0.5f);
  EXPECT_TRUE(opening.alwaysShown);
  EXPECT_NEAR(opening.lastScale, 1.3f, 0.03f) << "the overshoot, as in any opening";
  const Watched bounce = Watch(0.55f);
  EXPECT_TRUE(bounce.alwaysShown) << "the cut-short closing hid the panel";
  EXPECT_NEAR(bounce.lastScale, 1.0f, 1e-4f);
  const Watched open = Watch(1.0f);
  EXPECT_TRUE(open.alwaysShown);
  // Exact on purpose: once at rest, nothing may touch the scale during the whole second.
  EXPECT_EQ(open.lowestScale, 1.0f);
  // A pulse between 1.0 and 1.2 with one-second legs moves by at least 0.1 in any full second,
  // even one centred on a turn, so 0.05 separates it clearly from a still picture.
  EXPECT_GT(open.highestPicture - open.lowestPicture, 0.05f) << "the picture no longer pulses";
}

TEST_F(InfoPanelTest, ACloseEarlyInTheOpeningShrinksFromWhereThePopWas) {
  info->Init("New Weapon\n Unlocked", Picture("smg"), false);
  Run(0.2f);
  const float atPress = PanelScale();
  // After 0.2 s of the 0.5 s leg the scale is about 1.3 × (1 - 0.6³) = 1.02. The guard makes sure
  // there is something left to shrink.
  ASSERT_GT(atPress, 0.5f);
  info->ClosePanelButotnPressed();
  const Watched closing = Watch(0.45f);
  EXPECT_TRUE(closing.alwaysShown);
  EXPECT_LE(closing.highestScale, atPress) << "the opening's bounce pulled the panel back up";
  EXPECT_LT(closing.lastScale, atPress * 0.5f) << "shrinking towards nothing";
  Run(0.1f);
  EXPECT_FALSE(panel->activeSelf()) << "hidden half a second after the press";
  EXPECT_NEAR(PanelScale(), 0, 1e-4f);
  // The cut-short opening would have lasted until 1 s after Init. Only about 0.75 s have passed by
  // now, so its last quarter second would fall inside this watch.
  const Watched after = Watch(1.0f);
  EXPECT_FALSE(after.everShown) << "the cut-short opening brought it back";
  EXPECT_NEAR(after.highestScale, 0, 1e-4f);
}

TEST_F(InfoPanelTest, ACloseDuringTheBounceShrinksFromWhereTheBounceWas) {
  info->Init("New Weapon\n Unlocked", Picture("smg"), false);
  // 0.7 s is 0.2 s past the overshoot, so the panel is on its way from 1.3 down to 1.0 when the
  // press comes.
  Run(0.7f);
  const float atPress = PanelScale();
  info->ClosePanelButotnPressed();
  const Watched closing = Watch(0.45f);
  EXPECT_TRUE(closing.alwaysShown);
  EXPECT_LE(closing.highestScale, atPress) << "the bounce went on under the shrink";
  Run(0.1f);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_NEAR(PanelScale(), 0, 1e-4f);
}

TEST_F(InfoPanelTest, ASecondCloseRestartsTheShrinkFromTheCurrentScale) {
  info->Init("New Weapon\n Unlocked", Picture("smg"), false);
  Run(1.1f);
  info->ClosePanelButotnPressed();
  // The first closing has 0.15 s left. If it survived the second press, it would hide the panel
  // and stop the pulse early in the watch below.
  Run(0.35f);
  const float atSecondPress = PanelScale();
  ASSERT_GT(atSecondPress, 0.05f);
  info->ClosePanelButotnPressed();
  const Watched closing = Watch(0.45f);
  EXPECT_TRUE(closing.alwaysShown) << "the first closing hid the panel mid-shrink";
  EXPECT_LE(closing.highestScale, atSecondPress);
  EXPECT_GT(closing.highestPicture - closing.lowestPicture, 0.0f)
      << "the first closing stopped the pulse before the panel shut";
  Run(0.1f);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_NEAR(PanelScale(), 0, 1e-4f);
  EXPECT_EQ(Clicks(), 2);
}

TEST_F(InfoPanelTest, ActivatePanelReopensWithTheContentItHas) {
  auto laser = Picture("laser");
  info->Init("New Weapon\n Unlocked", laser, false);
  Run(1.1f);
  info->ClosePanelButotnPressed();
  Run(0.6f);
  ASSERT_FALSE(panel->activeSelf());
  // Takes no content, so the text and picture checked at the end can only be those the earlier
  // Init left in place.
  info->ActivatePanel();
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(PanelScale(), 0);
  Run(1.05f);
  EXPECT_NEAR(PanelScale(), 1.0f, 1e-4f);
  EXPECT_EQ(info->headerText->text, "New Weapon\n Unlocked");
  EXPECT_EQ(info->relatedItemImage->sprite, laser);
}

}  // namespace
