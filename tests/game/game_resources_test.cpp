// Shared content: the fixed tuning values and the hit test that keeps taps on buttons from firing.
#include <gtest/gtest.h>

#include <vector>

#include "game/GameResources.h"
#include "platform/engine.h"
#include "platform/headless/headless.h"

namespace {

using engine::Touch;
using engine::TouchPhase;
using engine::Vec2;
using horde::GameResources;

TEST(GameResourcesTuning, TheFourValuesAreFixed) {
  engine::Engine e;
  auto& r = e.scene().CreateObject("Resources").AddComponent<GameResources>();
  EXPECT_EQ(r.RoundCountFoTutorial(), 1);
  EXPECT_EQ(r.IncreaseDamagePrice(), 75);
  EXPECT_EQ(r.RoundPrice(), 30);
  EXPECT_EQ(r.GrenadeCooldown(), 15.0f);
}

TEST(GameResourcesTuning, OnlyTheFirstCopyRegisters) {
  engine::Engine e;
  engine::Headless h(e);
  auto& first = e.scene().CreateObject("Resources").AddComponent<GameResources>();
  auto& copy = e.scene().CreateObject("Resources copy");
  copy.AddComponent<GameResources>();
  h.Step();
  EXPECT_EQ(GameResources::Instance.get(), &first);
  EXPECT_EQ(e.scene().Find("Resources copy"), nullptr);
}

// A 480 x 960 screen (one layout unit a pixel) with one button image in the lower right corner.
class GameResourcesHitTest : public testing::Test {
 protected:
  GameResourcesHitTest() {
    e.input().SetScreenSize(480, 960);
    auto& canvas = e.scene().CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    auto& button = e.scene().CreateObject("Grenade button", &canvas.transform());
    auto& rt = button.AddComponent<engine::RectTransform>();
    rt.anchorMin = rt.anchorMax = Vec2(0, 0);
    rt.pivot = Vec2(0, 0);
    rt.anchoredPosition = Vec2(380, 20);
    rt.sizeDelta = Vec2(80, 80);
    button.AddComponent<engine::UIImage>();
    resources = &e.scene().CreateObject("Resources").AddComponent<GameResources>();
  }

  static Touch At(int finger, Vec2 p) { return Touch{finger, p, {0, 0}, TouchPhase::Began}; }

  engine::Engine e;
  GameResources* resources = nullptr;
  const Vec2 onButton{420, 60};
  const Vec2 onOpenGround{400, 500};
};

TEST_F(GameResourcesHitTest, NoTouchIsNeverOverTheInterface) {
  e.input().SetTouches({});
  EXPECT_FALSE(resources->IsPointerOverUIObject());
}

TEST_F(GameResourcesHitTest, ATouchIsOverTheInterfaceOnlyWhereAnElementIs) {
  e.input().SetTouches({At(0, onButton)});
  EXPECT_TRUE(resources->IsPointerOverUIObject());
  e.input().SetTouches({At(0, onOpenGround)});
  EXPECT_FALSE(resources->IsPointerOverUIObject());
}

TEST_F(GameResourcesHitTest, OnlyTheFirstTouchOfTheListCounts) {
  // A finger resting on the button keeps a second finger in open ground from counting as free...
  e.input().SetTouches({At(3, onButton), At(1, onOpenGround)});
  EXPECT_TRUE(resources->IsPointerOverUIObject());
  // ...and a second finger on the button does not count while the first is in open ground.
  e.input().SetTouches({At(3, onOpenGround), At(1, onButton)});
  EXPECT_FALSE(resources->IsPointerOverUIObject());
}

TEST_F(GameResourcesHitTest, AHiddenElementCatchesNothing) {
  e.scene().Find("Grenade button")->SetActive(false);
  e.input().SetTouches({At(0, onButton)});
  EXPECT_FALSE(resources->IsPointerOverUIObject());
}

}  // namespace
