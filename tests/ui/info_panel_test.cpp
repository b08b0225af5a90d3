// The announcement pop-up: hidden at first, popping open with an overshoot, its picture pulsing,
// shrinking shut with the close button's click.
#include <gtest/gtest.h>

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

engine::Sprite Picture(const std::string& name) {
  return std::make_shared<const engine::SpriteAsset>(name, [] { return engine::Image{}; });
}

class InfoPanelTest : public testing::Test {
 protected:
  InfoPanelTest() : h(e, 1.0f / 60.0f) {
    e.scene().BeginBuild();
    e.scene().CreateObject("Progress").AddComponent<horde::PlayerprefsManager>();
    BuildSounds();
    auto& canvas = e.scene().CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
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
    sounds.playerDeadClips = {sounds.playerDead->clip};
    sounds.zombieDeadClips = {sounds.zombieDead->clip};
  }

  int Clicks() {
    int n = 0;
    for (const auto& s : e.audio().played()) n += s.source == "buttonClick";
    return n;
  }
  float PanelScale() const { return panel->transform().localScale.x; }
  float PictureScale() const { return info->relatedItemImage->transform().localScale.x; }
  void Run(float seconds) { h.RunSeconds(seconds); }

  engine::Engine e;
  engine::Headless h;
  InfoPanel* info = nullptr;
  GameObject* panel = nullptr;
};

TEST_F(InfoPanelTest, IsHiddenWhenTheRoundStarts) { EXPECT_FALSE(panel->activeSelf()); }

TEST_F(InfoPanelTest, InitFillsThePanelAndPopsItOpenPastFullSizeAndBack) {
  // The flag changes nothing: both runs must look the same.
  for (bool isWeaponUnlocked : {false, true}) {
    SCOPED_TRACE(isWeaponUnlocked);
    auto picture = Picture(isWeaponUnlocked ? "rifle" : "mask");
    info->Init("New Weapon\n Unlocked", picture, isWeaponUnlocked);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(PanelScale(), 0) << "the pop starts from nothing";
    EXPECT_EQ(info->headerText->text, "New Weapon\n Unlocked");
    EXPECT_EQ(info->relatedItemImage->sprite, picture);
    Run(0.25f);
    EXPECT_NEAR(PanelScale(), 1.3f * (1 - 0.125f), 0.03f) << "out-cubic, half way";
    Run(0.25f);
    EXPECT_NEAR(PanelScale(), 1.3f, 0.03f) << "overshoot at 0.5 s";
    Run(0.55f);
    EXPECT_NEAR(PanelScale(), 1.0f, 1e-4f) << "bounced back to rest by 1 s";
    info->ClosePanelButotnPressed();
    Run(0.6f);
    ASSERT_FALSE(panel->activeSelf());
  }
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
  EXPECT_NEAR(PictureScale(), 1.15f, 0.01f) << "up again and on its way down: it never stops";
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
  EXPECT_EQ(PanelScale(), 0);
  EXPECT_EQ(info->headerText->text, "1 Rounds\n To Unlock");
  EXPECT_EQ(info->relatedItemImage->sprite, rifle);
  Run(1.05f);
  EXPECT_NEAR(PanelScale(), 1.0f, 1e-4f);
}

TEST_F(InfoPanelTest, ACloseDuringTheOpeningHidesThePanelHalfASecondAfterThePress) {
  info->Init("New Weapon\n Unlocked", Picture("smg"), false);
  Run(0.2f);
  info->ClosePanelButotnPressed();
  Run(0.45f);
  EXPECT_TRUE(panel->activeSelf());
  Run(0.1f);
  EXPECT_FALSE(panel->activeSelf());
  Run(1.0f);
  EXPECT_FALSE(panel->activeSelf()) << "the cut-short opening does not bring it back";
}

TEST_F(InfoPanelTest, ClosingTwiceEndsHidden) {
  info->Init("New Weapon\n Unlocked", Picture("smg"), false);
  Run(1.1f);
  info->ClosePanelButotnPressed();
  Run(0.2f);
  info->ClosePanelButotnPressed();
  Run(0.6f);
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
  info->ActivatePanel();
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(PanelScale(), 0);
  Run(1.05f);
  EXPECT_NEAR(PanelScale(), 1.0f, 1e-4f);
  EXPECT_EQ(info->headerText->text, "New Weapon\n Unlocked");
  EXPECT_EQ(info->relatedItemImage->sprite, laser);
}

}  // namespace
