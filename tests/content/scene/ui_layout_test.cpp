// The screens on portrait phones: every button inside the safe area and big enough for a thumb,
// bold outlined texts that fit the width, end panels that take every touch on the firing half,
// a firing half left free by the playing display and by the menu once its intro is done, and
// the announcement pop-up shut by its own close button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/art/art.h"
#include "content/scene/ui_layout.h"
#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "tests/ui/screens_fixture.h"
#include "ui/InGameUIManager.h"
#include "ui/InfoPanel.h"
#include "ui/MainMenuUIPanel.h"
#include "ui/WeaponsPanel.h"

namespace {

using engine::Button;
using engine::GameObject;
using engine::Rect;
using engine::Vec2;

struct Phone {
  const char* name;
  int width, height;              // pixels
  engine::ScreenInsets insets{};  // pixels the notch, the corners and the system bars take
};

// Phones from 9:16 to 9:20, a short one, and the browser's 9:16 column in a 1280 x 720 desktop
// window; then phones whose notch, status bar or home indicator cover part of the screen, as
// their browsers draw them at two pixels a CSS pixel (a 390 x 844 phone with a notch of 47 and
// a home indicator of 34, one with a taller island, an Android phone's status and gesture
// bars, and the notched phone held sideways).
const Phone kPhones[] = {{"Tall916", 1080, 1920},
                         {"Notch9195", 1080, 2340},
                         {"Small916", 540, 960},
                         {"Short", 394, 700},
                         {"Tall920", 720, 1600},
                         {"Wide920", 1080, 2400},
                         {"DesktopColumn", 405, 720},
                         {"NotchAndHomeBar", 780, 1688, {0, 0, 94, 68}},
                         {"Island", 786, 1704, {0, 0, 118, 68}},
                         {"AndroidBars", 1080, 2400, {0, 0, 136, 63}},
                         {"ShortWithBars", 720, 1280, {0, 0, 72, 96}},
                         {"NotchSideways", 1688, 780, {94, 94, 0, 42}}};

// Every screen built on a phone, with a full row and a half of shop tiles laid out; nothing has
// run a frame, so every panel stands where the layout put it.
class Portrait : public testing::TestWithParam<Phone> {
 protected:
  Portrait() {
    e.input().SetScreenSize(GetParam().width, GetParam().height);
    e.input().SetSafeInsets(GetParam().insets);
    engine::Scene& scene = e.scene();
    scene.BeginBuild();
    screens = content::BuildScreens(scene);
    engine::Transform& tiles = screens.mainMenu.shop->weaponsParent->transform();
    for (int i = 0; i < 6; ++i) scene.Instantiate(*content::WeaponTileTemplate(), &tiles);
    scene.EndBuild();
    tiles.gameObject().GetComponent<engine::GridLayoutGroup>()->Layout();
  }
  float Width() { return screens.canvas->sizeInUnits().x; }
  // Where the element is drawn, in layout units.
  Rect Drawn(const engine::Graphic& g) {
    const Rect r = g.screenRect();
    const float k = screens.canvas->scaleFactor();
    return {r.x / k, r.y / k, r.width / k, r.height / k};
  }
  // Whether `r` lies inside the safe area, give or take rounding.
  bool InsideSafeArea(const Rect& r) {
    const Rect safe = screens.canvas->safeArea();
    const float tol = 0.01f;
    return r.x >= safe.x - tol && r.y >= safe.y - tol &&
           r.x + r.width <= safe.x + safe.width + tol &&
           r.y + r.height <= safe.y + safe.height + tol;
  }
  GameObject& Canvas() { return screens.canvas->gameObject(); }
  template <class T>
  std::vector<T*> All() {
    std::vector<T*> found;
    Canvas().GetComponentsInChildren(found, true);
    return found;
  }
  // The topmost element at a point given in layout units, or null.
  GameObject* TopAt(Vec2 units) {
    std::vector<engine::RaycastResult> hits;
    e.eventSystem().RaycastAll(units * screens.canvas->scaleFactor(), hits);
    return hits.empty() ? nullptr : hits.front().gameObject.get();
  }
  // Points over the firing half, in layout units, every 20 units.
  std::vector<Vec2> RightHalf() {
    std::vector<Vec2> points;
    for (float x = Width() / 2 + 1; x < Width(); x += 20)
      for (float y = 1; y < 960; y += 20) points.push_back({x, y});
    return points;
  }

  engine::Engine e;
  engine::Headless h{e};
  content::ScreensRefs screens;
};

std::string Describe(const GameObject& obj, const Rect& r) {
  return obj.name + " at (" + std::to_string(r.x) + ", " + std::to_string(r.y) + ") size " +
         std::to_string(r.width) + " x " + std::to_string(r.height);
}

bool Below(const GameObject* obj, const GameObject& root) {
  for (; obj; obj = obj->transform().parent() ? &obj->transform().parent()->gameObject() : nullptr)
    if (obj == &root) return true;
  return false;
}

TEST_P(Portrait, EveryButtonIsInsideTheSafeAreaAndBigEnoughToTouch) {
  const float m = content::kSafeMargin;
  const std::vector<Button*> buttons = All<Button>();
  ASSERT_GE(buttons.size(), 17u);  // display, end panels, menu, shop, six tiles, pop-up
  for (const Button* b : buttons) {
    // As laid out, before a column shrinks to fit a short safe area.
    const Rect r = b->GetComponent<engine::RectTransform>()->rectInCanvas();
    EXPECT_GE(r.width, content::kMinTouchTarget) << Describe(b->gameObject(), r);
    EXPECT_GE(r.height, content::kMinTouchTarget) << Describe(b->gameObject(), r);
    // As drawn.
    const Rect d = Drawn(*b->GetComponent<engine::Graphic>());
    const std::string where = Describe(b->gameObject(), d);
    const float tol = 0.01f;
    EXPECT_GE(d.x, m - tol) << where;
    EXPECT_GE(d.y, m - tol) << where;
    EXPECT_LE(d.x + d.width, Width() - m + tol) << where;
    EXPECT_LE(d.y + d.height, 960 - m + tol) << where;
    EXPECT_TRUE(InsideSafeArea(d)) << where;
  }
}

// What is read or touched (texts, icons, plates, bars, the lessons' hands) lies inside the safe
// area; only what spans the whole canvas (the backgrounds, the cover, the round's end glow)
// runs under the notch and the home indicator.
TEST_P(Portrait, EverythingButTheBackgroundsIsDrawnInsideTheSafeArea) {
  const Vec2 canvas = screens.canvas->sizeInUnits();
  int backgrounds = 0;
  for (const engine::Graphic* g : All<engine::Graphic>()) {
    const Rect r = Drawn(*g);
    if (r.x <= 0 && r.y <= 0 && r.width >= canvas.x && r.height >= canvas.y) {
      ++backgrounds;
      continue;
    }
    EXPECT_TRUE(InsideSafeArea(r)) << Describe(g->gameObject(), r);
  }
  EXPECT_GE(backgrounds, 5) << "the end panels' catchers, the glows, the cover and the shop";
}

TEST_P(Portrait, TextsAreBoldOutlinedAndFitTheWidth) {
  for (const engine::Text* t : All<engine::Text>()) {
    const Rect r = t->GetComponent<engine::RectTransform>()->rectInCanvas();
    const std::string where = Describe(t->gameObject(), r);
    EXPECT_TRUE(t->bold) << where;
    EXPECT_GE(t->fontSize, 22) << where;
    EXPECT_GE(t->outline.a, 0.9f) << where;
    EXPECT_LE(t->outline.r + t->outline.g + t->outline.b, 0.3f) << where;
    EXPECT_GE(0.3f * t->color.r + 0.59f * t->color.g + 0.11f * t->color.b, 0.7f) << where;
    EXPECT_FALSE(t->raycastTarget) << where;
    EXPECT_GE(r.x, 0) << where;
    EXPECT_LE(r.x + r.width, Width()) << where;
  }
}

TEST_P(Portrait, EndPanelsTakeEveryTouchOnTheFiringHalf) {
  horde::InGameUIManager& d = *screens.inGame.manager;
  for (const auto& panel : {d.gameOverPanel, d.gameWonPanel}) {
    panel->SetActive(true);
    for (Vec2 p : RightHalf()) {
      GameObject* top = TopAt(p);
      ASSERT_NE(top, nullptr) << panel->name << " misses (" << p.x << ", " << p.y << ")";
      EXPECT_TRUE(Below(top, *panel)) << top->name;
    }
    panel->SetActive(false);
  }
}

// A player who keeps tapping to shoot once the round has ended must not press a button.
TEST_P(Portrait, EndPanelButtonsLieAwayFromTheRestingFiringFinger) {
  const Rect safe = screens.canvas->safeArea();
  const Rect rest{safe.x + content::kFiringRestLeft * safe.width,
                  safe.y + content::kFiringRestBottom * safe.height,
                  (content::kFiringRestRight - content::kFiringRestLeft) * safe.width,
                  (content::kFiringRestTop - content::kFiringRestBottom) * safe.height};
  const content::InGameUiRefs& ui = screens.inGame;
  for (const Button* b : {ui.gameOverRestart.get(), ui.gameOverHome.get(), ui.gameWonRestart.get(),
                          ui.gameWonHome.get()}) {
    const Rect r = b->GetComponent<engine::RectTransform>()->rectInCanvas();
    const bool overlaps = r.x < rest.x + rest.width && rest.x < r.x + r.width &&
                          r.y < rest.y + rest.height && rest.y < r.y + r.height;
    EXPECT_FALSE(overlaps) << Describe(b->gameObject(), r);
  }
}

TEST_P(Portrait, PlayingDisplayLeavesTheFiringHalfToTheGunButForTheGrenadeButton) {
  horde::InGameUIManager& d = *screens.inGame.manager;
  d.playingPanel->SetActive(true);
  GameObject& grenade = d.grenadeProgressImage->gameObject();
  EXPECT_EQ(grenade.name, "GrenadeButton");
  EXPECT_EQ(grenade.GetComponent<Button>(), screens.inGame.grenadeButton.get());
  EXPECT_EQ(d.grenadeProgressImage->fillMethod, engine::FillMethod::Radial360);
  int caught = 0;
  const std::vector<Vec2> points = RightHalf();
  for (Vec2 p : points) {
    GameObject* top = TopAt(p);
    if (!top) continue;
    ++caught;
    EXPECT_EQ(top, &grenade) << "only the grenade button takes a touch there";
  }
  EXPECT_GT(caught, 0);
  EXPECT_LT(caught, static_cast<int>(points.size()) / 8);
}

TEST_P(Portrait, ShopTilesFitThreeARow) {
  engine::Transform& tiles = screens.mainMenu.shop->weaponsParent->transform();
  const Rect first =
      tiles.GetChild(0).gameObject().GetComponent<engine::RectTransform>()->rectInCanvas();
  const Rect third =
      tiles.GetChild(2).gameObject().GetComponent<engine::RectTransform>()->rectInCanvas();
  const Rect fourth =
      tiles.GetChild(3).gameObject().GetComponent<engine::RectTransform>()->rectInCanvas();
  EXPECT_EQ(first.y, third.y);
  EXPECT_LT(fourth.y, first.y) << "the fourth starts the second row";
  EXPECT_EQ(fourth.x, first.x);
}

INSTANTIATE_TEST_SUITE_P(Phones, Portrait, testing::ValuesIn(kPhones),
                         [](const testing::TestParamInfo<Phone>& info) { return info.param.name; });

using horde::testing::FixtureOptions;
using horde::testing::GameFixture;
using horde::testing::ScreensGame;

// The whole game on a phone of each size: the menu's cover once the intro has revealed the
// menu, and the shop once it has been opened and closed, lie wholly above the canvas and catch
// no touch; on screens of 873 pixels or more they stand a tenth more than the screen's height
// away, as they always have.
class ClosedPanels : public testing::TestWithParam<Phone> {
 protected:
  ClosedPanels() {
    s.engine().input().SetScreenSize(GetParam().width, GetParam().height);
    s.engine().input().SetSafeInsets(GetParam().insets);
    s.Step();
    s.RunSeconds(2.6f);
  }
  // Every element under a grid of points over the whole screen that belongs to `panel`.
  std::vector<std::string> Catches(const GameObject& panel) {
    std::vector<std::string> caught;
    const float w = static_cast<float>(GetParam().width), h = static_cast<float>(GetParam().height);
    for (float x = 0.5f; x < w; x += w / 24)
      for (float y = 0.5f; y < h; y += h / 40) {
        std::vector<engine::RaycastResult> hits;
        s.engine().eventSystem().RaycastAll({x, y}, hits);
        for (const auto& hit : hits)
          if (Below(hit.gameObject.get(), panel)) caught.push_back(hit.gameObject->name);
      }
    return caught;
  }
  // In the top-left corner, a tenth of the screen in from the left and below the safe area's top.
  Vec2 SoundButtonSpot() const {
    const Phone& p = GetParam();
    return {p.width * 0.1f, p.height * 0.9f - p.insets.top};
  }
  float Expected() const {
    const auto h = static_cast<float>(GetParam().height);
    return h >= 873 ? h + h / 10 : 960;
  }
  ScreensGame s{FixtureOptions{.currentRound = 5}};
};

TEST_P(ClosedPanels, TheCoverLeavesTheCanvas) {
  const engine::RectTransform& cover = *s.menu().loadingPanel;
  EXPECT_GE(cover.rectInCanvas().y, 960);
  EXPECT_TRUE(Catches(cover.gameObject()).empty());
  EXPECT_FALSE(s.HitsAt(SoundButtonSpot()).empty())
      << "the sound button in the top corner takes the touch";
}

TEST_P(ClosedPanels, TheClosedShopLeavesTheCanvasAndComesBackDown) {
  engine::RectTransform& shop = *s.menu().weaponsPanel;
  EXPECT_FLOAT_EQ(shop.anchoredPosition.y, -Expected()) << "waits below";
  EXPECT_LE(shop.rectInCanvas().y + shop.rectInCanvas().height, 0);
  s.menu().WeaponsPanelPressed();
  s.RunSeconds(1.1f);
  EXPECT_FALSE(Catches(shop.gameObject()).empty()) << "open, it takes the touches";
  s.shop().ExitButtonPressed();
  s.RunSeconds(1.1f);
  EXPECT_FLOAT_EQ(shop.anchoredPosition.y, Expected());
  EXPECT_GE(shop.rectInCanvas().y, 960);
  EXPECT_TRUE(shop.gameObject().activeSelf()) << "stays shown, off the canvas";
  EXPECT_TRUE(Catches(shop.gameObject()).empty());
  EXPECT_EQ(s.HitsAt(SoundButtonSpot()).front(), "SoundButton");
}

INSTANTIATE_TEST_SUITE_P(Phones, ClosedPanels, testing::ValuesIn(kPhones),
                         [](const testing::TestParamInfo<Phone>& info) { return info.param.name; });

// A touch that went down before an end panel appeared (the finger still firing, or steering)
// never presses its buttons, even when it lifts over one; a tap that begins on the panel does.
TEST(EndPanelButtons, AnswerOnlyATouchThatBeganOnThePanel) {
  struct Case {
    const char* name;
    bool startsOnButton;  // else it slides onto the button from the firing half
    bool beganBefore;
    int clicks;
  };
  for (Case c : {Case{"held from before", true, true, 0},
                 Case{"slid on from before", false, true, 0}, Case{"new tap", true, false, 1}}) {
    ScreensGame s;
    s.Step();
    s.RunSeconds(2.6f);
    const engine::Button& home = *s.screens.inGame.gameOverHome;
    s.g.ClearSounds();
    const Rect r = home.GetComponent<engine::RectTransform>()->screenRect();
    const Vec2 button{r.x + r.width / 2, r.y + r.height / 2};
    if (c.beganBefore) {
      // Down on the firing half (the round starts), then the round is lost and the panel
      // shows under the finger.
      const Vec2 at = c.startsOnButton ? button : GameFixture::RightHalf();
      s.g.Frame({GameFixture::Began(0, at)});
      ASSERT_EQ(s.g.game->gameState, horde::GameState::Playing) << c.name;
      s.display().ActivatePanel(horde::InGameUIPanels::GameOver);
      s.g.Frames(10, {GameFixture::Stationary(0, at)});
      s.g.Frame({GameFixture::Moved(0, button, button - at)});
      s.g.Frame({GameFixture::Ended(0, button)});
    } else {
      s.display().ActivatePanel(horde::InGameUIPanels::GameOver);
      s.Step();
      s.Press(home);
    }
    s.Step();
    EXPECT_EQ(s.Clicks(), c.clicks) << c.name << ": the home button's click";
  }
}

// After the intro, in a lesson round and in a later one: nothing catches the middle of the
// firing half, and a tap there starts the round.
TEST(MenuAfterItsIntro, LeavesTheMiddleOfTheFiringHalfFree) {
  for (int round : {0, 5}) {
    ScreensGame s(FixtureOptions{.currentRound = round});
    s.Step();
    s.RunSeconds(2.6f);
    ASSERT_EQ(s.menu().loadingPanel->anchoredPosition.y, 2000);
    const float w = GameFixture::kScreenWidth, h = GameFixture::kScreenHeight;
    for (float x = 0.55f * w; x <= 0.95f * w; x += 0.05f * w)
      for (float y = 0.3f * h; y <= 0.7f * h; y += 0.05f * h)
        EXPECT_TRUE(s.HitsAt({x, y}).empty()) << "round " << round << " at " << x << ", " << y;
    s.g.Frame({GameFixture::Began(0, GameFixture::RightHalf())});
    EXPECT_EQ(s.g.game->gameState, horde::GameState::Playing) << "round " << round;
  }
}

// An announcement over the round-complete panel: the player shuts it with its own close button.
TEST(AnnouncementPopup, ItsCloseButtonOnScreenShutsIt) {
  ScreensGame s;
  s.Step();
  s.display().ActivatePanel(horde::InGameUIPanels::Gamewon);
  horde::InfoPanel& info = *s.screens.info;
  info.Init("New Mask\n Unlocked", content::FindSprite("mask_0"), false);
  s.RunSeconds(1.1f);  // popped up and settled
  const engine::Transform* close = info.panel->transform().Find("CloseButton");
  ASSERT_NE(close, nullptr);
  s.g.ClearSounds();
  s.Press(*close->gameObject().GetComponent<Button>());
  EXPECT_EQ(s.Clicks(), 1);
  s.RunSeconds(0.6f);
  EXPECT_FALSE(info.panel->activeSelf());
}

}  // namespace
