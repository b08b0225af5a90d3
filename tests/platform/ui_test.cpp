// Canvas layout, hit tests in draw order, button clicks from touches, fill and the tile grid.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/headless/headless.h"

namespace {

using engine::Button;
using engine::Canvas;
using engine::GameObject;
using engine::Rect;
using engine::RectTransform;
using engine::UIImage;
using engine::Vec2;
using engine::Vec3;

testing::AssertionResult SameRect(const Rect& got, const Rect& want) {
  const float tol = 1e-3f;
  if (std::abs(got.x - want.x) < tol && std::abs(got.y - want.y) < tol &&
      std::abs(got.width - want.width) < tol && std::abs(got.height - want.height) < tol)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.width
                                     << " x " << got.height << "), want (" << want.x << ", "
                                     << want.y << ", " << want.width << " x " << want.height << ")";
}

struct Layout {
  Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
};

// A canvas on a 480 x 960 screen: one layout unit is one pixel, so positions read plainly.
class UiFixture : public testing::Test {
 protected:
  UiFixture() : headless(e) {
    e.input().SetScreenSize(480, 960);
    canvasObj.AddComponent<Canvas>();
  }

  GameObject& Element(const std::string& name, GameObject& parent, const Layout& l) {
    auto& obj = e.scene().CreateObject(name, &parent.transform());
    auto& rt = obj.AddComponent<RectTransform>();
    rt.anchorMin = l.anchorMin;
    rt.anchorMax = l.anchorMax;
    rt.pivot = l.pivot;
    rt.anchoredPosition = l.anchoredPosition;
    rt.sizeDelta = l.sizeDelta;
    return obj;
  }
  // An image whose rectangle is (x, y, w, h) inside its parent, pivot at its centre.
  GameObject& Panel(const std::string& name, GameObject& parent, Rect r) {
    auto& obj = Element(name, parent,
                        {{0, 0},
                         {0, 0},
                         {0.5f, 0.5f},
                         {r.x + r.width / 2, r.y + r.height / 2},
                         {r.width, r.height}});
    obj.AddComponent<UIImage>();
    return obj;
  }
  std::vector<std::string> HitNames(Vec2 p) {
    std::vector<engine::RaycastResult> hits;
    e.eventSystem().RaycastAll(p, hits);
    std::vector<std::string> names;
    for (auto& h : hits) names.push_back(h.gameObject->name);
    return names;
  }

  engine::Engine e;
  engine::Headless headless;
  GameObject& canvasObj = e.scene().CreateObject("Canvas");
};

// Hand-worked rectangles in layout units for a canvas 480 and one 720 units wide.
struct LayoutCase {
  const char* name;
  Layout layout;
  Rect narrow;  // canvas 480 x 960
  Rect wide;    // canvas 720 x 960
};

const LayoutCase kLayoutCases[] = {
    {"centred",
     {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 50}},
     {200, 475, 100, 50},
     {320, 475, 100, 50}},
    {"top right corner",
     {{1, 1}, {1, 1}, {1, 1}, {-20, -30}, {200, 100}},
     {260, 830, 200, 100},
     {500, 830, 200, 100}},
    {"stretched with margins",
     {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -100}},
     {20, 50, 440, 860},
     {20, 50, 680, 860}},
    {"bottom strip",
     {{0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {0, 120}},
     {0, 10, 480, 120},
     {0, 10, 720, 120}},
    {"half span, pivot top-left",
     {{0.25f, 0.5f}, {0.75f, 0.5f}, {0, 1}, {5, 0}, {0, 80}},
     {125, 400, 240, 80},
     {185, 400, 360, 80}},
};

TEST_F(UiFixture, UiLayoutFollowsAnchorsPivotAndScreenSize) {
  struct Screen {
    int w, h;
    float units, scale;
    bool wide;
  };
  for (Screen s : {Screen{480, 960, 480, 1, false}, Screen{1080, 1440, 720, 1.5f, true}}) {
    e.input().SetScreenSize(s.w, s.h);
    auto& canvas = *canvasObj.GetComponent<Canvas>();
    EXPECT_FLOAT_EQ(canvas.sizeInUnits().x, s.units);
    EXPECT_FLOAT_EQ(canvas.sizeInUnits().y, 960);
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), s.scale);
    for (const LayoutCase& c : kLayoutCases) {
      SCOPED_TRACE(std::string(c.name) + (s.wide ? " on the wide screen" : " on the narrow one"));
      auto& obj = Element(c.name, canvasObj, c.layout);
      auto& rt = *obj.GetComponent<RectTransform>();
      const Rect want = s.wide ? c.wide : c.narrow;
      EXPECT_TRUE(SameRect(rt.rectInCanvas(), want));
      EXPECT_TRUE(SameRect(rt.screenRect(), {want.x * s.scale, want.y * s.scale,
                                             want.width * s.scale, want.height * s.scale}));
      EXPECT_EQ(rt.canvas(), &canvas);
      obj.SetActive(false);
    }
  }
}

TEST_F(UiFixture, UiLayoutNestsInsideTheParentRect) {
  // Panel (260, 830, 200 x 100) at the top right; a plain object in between passes it on.
  auto& panel = Element("panel", canvasObj, {{1, 1}, {1, 1}, {1, 1}, {-20, -30}, {200, 100}});
  auto& group = e.scene().CreateObject("group", &panel.transform());
  auto& corner = Element("corner", group, {{0, 0}, {0, 0}, {0, 0}, {10, 10}, {50, 40}});
  auto& fill = Element("fill", panel, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}});
  EXPECT_TRUE(SameRect(corner.GetComponent<RectTransform>()->rectInCanvas(), {270, 840, 50, 40}));
  EXPECT_TRUE(SameRect(fill.GetComponent<RectTransform>()->rectInCanvas(), {270, 840, 180, 80}));

  auto& rt = *fill.GetComponent<RectTransform>();
  rt.anchoredPosition = {7, 7};
  rt.sizeDelta = {3, 3};
  rt.Stretch();
  EXPECT_TRUE(SameRect(rt.rectInCanvas(), {260, 830, 200, 100}));
}

TEST_F(UiFixture, UiLayoutScalesAboutEachPivot) {
  // Panel centred on (240, 480), 200 x 100; a 20 x 20 child in its bottom-left corner.
  auto& panel = Panel("panel", canvasObj, {140, 430, 200, 100});
  auto& child = Element("child", panel, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {20, 20}});
  auto& childRt = *child.GetComponent<RectTransform>();
  auto& panelRt = *panel.GetComponent<RectTransform>();

  panel.transform().localScale = Vec3(0.5f, 0.5f, 1);
  EXPECT_TRUE(SameRect(panelRt.screenRect(), {190, 455, 100, 50}));
  EXPECT_TRUE(SameRect(childRt.screenRect(), {190, 455, 10, 10}));
  EXPECT_TRUE(SameRect(childRt.rectInCanvas(), {140, 430, 20, 20}));  // scale left out

  child.transform().localScale = Vec3(2, 2, 1);  // about its own pivot, the bottom-left
  EXPECT_TRUE(SameRect(childRt.screenRect(), {190, 455, 20, 20}));

  e.input().SetScreenSize(960, 1920);  // two pixels a unit
  EXPECT_TRUE(SameRect(childRt.screenRect(), {380, 910, 40, 40}));
  EXPECT_FLOAT_EQ(child.GetComponent<RectTransform>()->canvas()->scaleFactor(), 2);

  panel.transform().localScale = Vec3(0, 0, 1);
  EXPECT_TRUE(panelRt.screenRect().empty());
  EXPECT_TRUE(childRt.screenRect().empty());
}

TEST_F(UiFixture, UiLayoutOutsideACanvasHasNoScreenRect) {
  auto& loose = e.scene().CreateObject("loose");
  auto& rt = loose.AddComponent<RectTransform>();
  EXPECT_EQ(rt.canvas(), nullptr);
  EXPECT_TRUE(rt.screenRect().empty());
}

// A notch and a home indicator: marked elements keep clear of them wherever they are anchored,
// backgrounds still fill the canvas, and a marked element on a panel sliding off the screen
// goes with it.
TEST_F(UiFixture, UiSafeAreaKeepsMarkedElementsClearOfTheInsets) {
  struct Case {
    const char* name;
    int w, h;
    engine::ScreenInsets insets;  // pixels
    Rect safe;                    // layout units
  };
  const Case cases[] = {
      {"none", 480, 960, {}, {0, 0, 480, 960}},
      {"notch and home indicator", 480, 960, {0, 0, 47, 34}, {0, 34, 480, 879}},
      {"two pixels a unit", 960, 1920, {0, 0, 94, 68}, {0, 34, 480, 879}},
      {"sideways", 1920, 960, {47, 47, 0, 21}, {47, 21, 1826, 939}},
  };
  auto& back = Element("back", canvasObj, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  auto& panel = Element("panel", canvasObj, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  auto& topLeft = Element("topLeft", panel, {{0, 1}, {0, 1}, {0, 1}, {10, -10}, {100, 50}});
  auto& bottomRight = Element("bottomRight", panel, {{1, 0}, {1, 0}, {1, 0}, {-10, 10}, {80, 40}});
  auto& band = Element("band", panel, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}});
  for (auto* obj : {&topLeft, &bottomRight, &band})
    obj->GetComponent<RectTransform>()->insideSafeArea = true;
  auto& panelRt = *panel.GetComponent<RectTransform>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e.input().SetScreenSize(c.w, c.h);
    e.input().SetSafeInsets(c.insets);
    const Rect s = c.safe;
    const float k = canvasObj.GetComponent<Canvas>()->scaleFactor();
    EXPECT_TRUE(SameRect(canvasObj.GetComponent<Canvas>()->safeArea(), s));
    const Vec2 size = canvasObj.GetComponent<Canvas>()->sizeInUnits();
    EXPECT_TRUE(
        SameRect(back.GetComponent<RectTransform>()->rectInCanvas(), {0, 0, size.x, size.y}));
    const Rect topLeftWant{s.x + 10, s.y + s.height - 60, 100, 50};
    const Rect bottomRightWant{s.x + s.width - 90, s.y + 10, 80, 40};
    const Rect bandWant{s.x + 10, s.y + 10, s.width - 20, s.height - 20};
    EXPECT_TRUE(SameRect(topLeft.GetComponent<RectTransform>()->rectInCanvas(), topLeftWant));
    EXPECT_TRUE(SameRect(bottomRight.GetComponent<RectTransform>()->screenRect(),
                         {bottomRightWant.x * k, bottomRightWant.y * k, 80 * k, 40 * k}));
    EXPECT_TRUE(SameRect(band.GetComponent<RectTransform>()->rectInCanvas(), bandWant));
    panelRt.anchoredPosition = {0, 2000};  // slid up off the screen
    EXPECT_TRUE(SameRect(topLeft.GetComponent<RectTransform>()->rectInCanvas(),
                         {topLeftWant.x, topLeftWant.y + 2000, 100, 50}));
    panelRt.anchoredPosition = {0, 0};
  }
}

// Under a parent scaled to half, the insets still keep the element clear on screen.
TEST_F(UiFixture, UiSafeAreaUnderAScaledParentStaysClearOnScreen) {
  e.input().SetSafeInsets({0, 0, 60, 0});
  auto& panel = Element("panel", canvasObj, {{0, 0}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0}});
  panel.transform().localScale = Vec3(0.5f, 0.5f, 1);  // about the top middle
  auto& top = Element("top", panel, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 40}});
  top.GetComponent<RectTransform>()->insideSafeArea = true;
  // The panel's top is the canvas's: 60 pixels down on screen, 120 units of the panel.
  EXPECT_TRUE(SameRect(top.GetComponent<RectTransform>()->screenRect(), {120, 880, 240, 20}));
}

// Insets that no screen has (negative, not a number, more than the screen) leave a safe area
// inside the canvas and never of negative size.
TEST_F(UiFixture, UiSafeAreaOfImpossibleInsetsStaysOnTheCanvas) {
  const float nan = std::nanf("");
  struct Case {
    const char* name;
    engine::ScreenInsets insets;
    Rect safe;
  };
  const Case cases[] = {
      {"negative", {-10, -5, -40, -1}, {0, 0, 480, 960}},
      {"not a number", {nan, nan, nan, nan}, {0, 0, 480, 960}},
      {"wider than the screen", {300, 300, 0, 0}, {300, 0, 0, 960}},
      {"taller than the screen", {0, 0, 700, 700}, {0, 700, 480, 0}},
  };
  auto& marked = Element("marked", canvasObj, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  marked.GetComponent<RectTransform>()->insideSafeArea = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e.input().SetSafeInsets(c.insets);
    EXPECT_TRUE(SameRect(canvasObj.GetComponent<Canvas>()->safeArea(), c.safe));
    EXPECT_TRUE(SameRect(marked.GetComponent<RectTransform>()->rectInCanvas(), c.safe));
  }
}

// A column laid out for 960 units in a safe area of 879 is drawn at 879/960 about its top, so
// its foot ends at the safe area's foot; given the room, it is left exactly as it was.
TEST_F(UiFixture, UiFitHeightShrinksAColumnIntoTheSafeArea) {
  auto& column = Element("column", canvasObj, {{0, 0}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0}});
  auto& columnRt = *column.GetComponent<RectTransform>();
  columnRt.insideSafeArea = true;
  columnRt.fitHeight = 960;
  auto& foot = Element("foot", column, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -860}, {200, 100}});
  auto& footRt = *foot.GetComponent<RectTransform>();
  EXPECT_TRUE(SameRect(footRt.screenRect(), {140, 0, 200, 100}));

  e.input().SetSafeInsets({0, 0, 47, 34});
  const float k = 879.0f / 960;
  EXPECT_TRUE(SameRect(footRt.screenRect(), {240 - 100 * k, 34, 200 * k, 100 * k}));
  EXPECT_TRUE(SameRect(footRt.rectInCanvas(), {140, 34 + 879 - 960, 200, 100}))
      << "the layout itself is not squeezed";

  columnRt.fitHeight = 800;  // room enough: no shrinking
  EXPECT_TRUE(SameRect(footRt.screenRect(), {140, 34 + 879 - 960, 200, 100}));
}

TEST_F(UiFixture, UiRaycastReturnsTopmostFirst) {
  auto& back = Panel("back", canvasObj, {0, 0, 300, 300});
  auto& front = Panel("front", canvasObj, {100, 100, 300, 300});
  Panel("icon", front, {50, 50, 100, 100});  // (150, 150) .. (250, 250) on the canvas
  Panel("backChild", back, {0, 0, 50, 50});  // under front: later siblings draw over
  auto& clear = Panel("clear", canvasObj, {0, 0, 480, 960});
  clear.GetComponent<UIImage>()->color = {0, 0, 0, 0};  // an invisible catcher still catches

  std::vector<engine::RaycastResult> hits{{back.ref(), 99}};  // replaced, not appended to
  e.eventSystem().RaycastAll({200, 200}, hits);
  ASSERT_EQ(hits.size(), 4u);
  EXPECT_EQ(hits[0].gameObject->name, "clear");
  EXPECT_EQ(hits[1].gameObject->name, "icon");
  EXPECT_EQ(hits[2].gameObject->name, "front");
  EXPECT_EQ(hits[3].gameObject->name, "back");
  for (std::size_t i = 1; i < hits.size(); ++i) EXPECT_GT(hits[i - 1].depth, hits[i].depth);

  EXPECT_EQ(HitNames({20, 20}), (std::vector<std::string>{"clear", "backChild", "back"}));
  EXPECT_EQ(HitNames({450, 900}), (std::vector<std::string>{"clear"}));
  EXPECT_EQ(HitNames({-1, 20}), (std::vector<std::string>{}));
}

TEST_F(UiFixture, UiRaycastSkipsWhatCannotCatch) {
  auto& hidden = Panel("hidden", canvasObj, {0, 0, 200, 200});
  auto& hiddenParent = Panel("hiddenParent", canvasObj, {0, 0, 200, 200});
  Panel("underHidden", hiddenParent, {0, 0, 200, 200});
  auto& label = Panel("label", canvasObj, {0, 0, 200, 200});
  label.GetComponent<UIImage>()->raycastTarget = false;
  auto& text = Element("text", canvasObj, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {200, 200}});
  text.AddComponent<engine::Text>();
  // Scaled to nothing about its centre (100, 100): not even the centre point catches.
  auto& shut = Panel("shut", canvasObj, {0, 0, 200, 200});
  Panel("inShut", shut, {50, 50, 100, 100});
  auto& loose = e.scene().CreateObject("noCanvas");
  loose.AddComponent<RectTransform>().Stretch();
  loose.AddComponent<UIImage>();

  EXPECT_EQ(HitNames({100, 100}),
            (std::vector<std::string>{"inShut", "shut", "underHidden", "hiddenParent", "hidden"}));
  hidden.SetActive(false);
  hiddenParent.SetActive(false);
  shut.transform().localScale = Vec3(0, 0, 1);
  EXPECT_EQ(HitNames({100, 100}), (std::vector<std::string>{}));

  // Hidden things are not drawn either, while a text that catches nothing is.
  std::vector<engine::Graphic*> drawn;
  e.eventSystem().CollectGraphics(drawn);
  std::vector<std::string> names;
  for (auto* g : drawn) names.push_back(g->gameObject().name);
  EXPECT_EQ(names, (std::vector<std::string>{"label", "text", "shut", "inShut"}));
}

// Many points in one walk: the first where a ray-cast would find nothing, whatever catches
// (images, a bare button) or does not (a label, a text, hidden or shrunk panels).
TEST_F(UiFixture, UiFirstUncaughtPointIsTheFirstTheRaycastMisses) {
  Panel("image", canvasObj, {0, 0, 100, 100});
  Panel("label", canvasObj, {100, 0, 100, 100}).GetComponent<UIImage>()->raycastTarget = false;
  Element("text", canvasObj, {{0, 0}, {0, 0}, {0, 0}, {200, 0}, {100, 100}})
      .AddComponent<engine::Text>();
  Element("bareButton", canvasObj, {{0, 0}, {0, 0}, {0, 0}, {300, 0}, {100, 100}})
      .AddComponent<Button>();
  Panel("hidden", canvasObj, {0, 100, 100, 100}).SetActive(false);
  Panel("shut", canvasObj, {100, 100, 100, 100}).transform().localScale = Vec3(0, 0, 1);
  auto& wrapper = Element("wrapper", canvasObj, {{0, 0}, {0, 0}, {0, 0}, {200, 100}, {100, 100}});
  Panel("inWrapper", wrapper, {0, 0, 100, 100});

  const Vec2 image{50, 50}, label{150, 50}, text{250, 50}, button{350, 50}, hidden{50, 150},
      shut{150, 150}, wrapped{250, 150}, edge{100, 100}, off{-5, 500};
  struct Case {
    const char* name;
    std::vector<Vec2> points;
  };
  const Case cases[] = {
      {"nothing asked", {}},
      {"all caught", {image, button, wrapped}},
      {"a label lets through", {image, label, text}},
      {"a text lets through", {button, text}},
      {"hidden and shrunk let through", {wrapped, hidden, shut}},
      {"on a shared corner", {edge, off}},
      {"off every element", {off}},
  };
  for (const Case& c : cases) {
    std::optional<std::size_t> want;
    for (std::size_t i = 0; i < c.points.size() && !want; ++i)
      if (HitNames(c.points[i]).empty()) want = i;
    EXPECT_EQ(e.eventSystem().FirstUncaught(c.points), want) << c.name;
  }
  // The ray-cast itself, for the record: what each kind of element does.
  EXPECT_EQ(e.eventSystem().FirstUncaught(std::vector<Vec2>{image, button, label}),
            std::optional<std::size_t>(2));
}

TEST_F(UiFixture, UiCanvasesDrawAndCatchBySortingOrder) {
  auto& overlayObj = e.scene().CreateObject("Overlay");  // made after, sorted before
  overlayObj.AddComponent<Canvas>().sortingOrder = -1;
  auto& popupObj = e.scene().CreateObject("Popup");
  popupObj.AddComponent<Canvas>().sortingOrder = 5;
  Panel("popupPanel", popupObj, {0, 0, 100, 100});
  Panel("gamePanel", canvasObj, {0, 0, 100, 100});
  Panel("overlayPanel", overlayObj, {0, 0, 100, 100});

  EXPECT_EQ(HitNames({50, 50}),
            (std::vector<std::string>{"popupPanel", "gamePanel", "overlayPanel"}));
  std::vector<engine::Graphic*> drawn;
  e.eventSystem().CollectGraphics(drawn);
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn.front()->gameObject().name, "overlayPanel");
  EXPECT_EQ(drawn.back()->gameObject().name, "popupPanel");
}

TEST_F(UiFixture, UiCanvasesOfOneSortingOrderGoInSceneOrderWhateverOrderTheyWoke) {
  // "Later" is made after "Earlier" but its canvas wakes first; "Earlier"'s canvas sits a level
  // down and comes first in the scene, so it draws first and "Later" catches on top.
  auto& earlier = e.scene().CreateObject("Earlier");
  auto& later = e.scene().CreateObject("Later");
  later.AddComponent<Canvas>();
  auto& inner = e.scene().CreateObject("Inner", &earlier.transform());
  inner.AddComponent<Canvas>();
  Panel("laterPanel", later, {0, 0, 100, 100});
  Panel("innerPanel", inner, {0, 0, 100, 100});
  // A canvas inside another is laid out as a plain element of the outer one, not twice.
  auto& nested = Panel("nestedPanel", canvasObj, {0, 0, 100, 100});
  nested.AddComponent<Canvas>();
  EXPECT_EQ(HitNames({50, 50}),
            (std::vector<std::string>{"laterPanel", "innerPanel", "nestedPanel"}));

  // Hidden canvases catch nothing until shown again; a removed one is gone for good.
  earlier.SetActive(false);
  EXPECT_EQ(HitNames({50, 50}), (std::vector<std::string>{"laterPanel", "nestedPanel"}));
  earlier.SetActive(true);
  later.Destroy();
  headless.Step();
  EXPECT_EQ(HitNames({50, 50}), (std::vector<std::string>{"innerPanel", "nestedPanel"}));
  std::vector<engine::Graphic*> drawn;
  e.eventSystem().CollectGraphics(drawn);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn.front()->gameObject().name, "nestedPanel");
}

// Two buttons side by side, A on the left half of the screen, B on the right, and a label
// over A's middle that belongs to A.
class UiButtons : public UiFixture {
 protected:
  UiButtons() {
    MakeButton(a, "A", {0, 400, 200, 100}, clicksA);
    MakeButton(b, "B", {280, 400, 200, 100}, clicksB);
    Panel("iconOfA", *a, {50, 25, 100, 50});
  }
  void MakeButton(GameObject*& obj, const std::string& name, Rect r, int& clicks) {
    obj = &Panel(name, canvasObj, r);
    obj->AddComponent<Button>().AddListener([&clicks] { ++clicks; });
  }
  Button& button(GameObject* obj) { return *obj->GetComponent<Button>(); }

  const Vec2 onA{100, 450}, onB{380, 450}, nowhere{240, 100};
  GameObject* a = nullptr;
  GameObject* b = nullptr;
  int clicksA = 0, clicksB = 0;
  engine::TouchTracker& touches = headless.touches;
};

TEST_F(UiButtons, UiButtonClicksOnReleaseOverWhereItWasPressed) {
  struct Case {
    const char* name;
    Vec2 down, up;
    int clicksA;
  };
  const Vec2 iconOfA{100, 450}, edgeOfA{5, 405};
  for (const Case& c : {Case{"down and up on it", edgeOfA, edgeOfA, 1},
                        Case{"down on its icon, up on its edge", iconOfA, edgeOfA, 1},
                        Case{"dragged off and released elsewhere", onA, nowhere, 0},
                        Case{"dragged onto the other button", onA, onB, 0},
                        Case{"pressed elsewhere, released on it", nowhere, onA, 0},
                        Case{"pressed on the other, released on it", onB, onA, 0}}) {
    SCOPED_TRACE(c.name);
    clicksA = clicksB = 0;
    touches.Down(0, c.down);
    headless.Step();
    EXPECT_EQ(button(a).pressed, c.down != nowhere && c.down != onB);
    touches.Move(0, c.up);
    headless.Step();
    EXPECT_EQ(clicksA, 0) << "no click before the finger lifts";
    touches.Up(0);
    headless.Step();
    EXPECT_EQ(clicksA, c.clicksA);
    EXPECT_EQ(clicksB, 0);
    EXPECT_FALSE(button(a).pressed);
    EXPECT_FALSE(button(b).pressed);
  }
}

TEST_F(UiButtons, UiButtonCanceledTouchDoesNotClick) {
  touches.Down(0, onA);
  headless.Step();
  touches.Cancel(0);
  headless.Step();
  EXPECT_FALSE(button(a).pressed);
  touches.Down(1, nowhere);  // a later finger lifting over A finds no press of its own
  headless.Step();
  touches.Move(1, onA);
  touches.Up(1);
  headless.Step();
  EXPECT_EQ(clicksA, 0);
}

TEST_F(UiButtons, UiButtonTwoFingersKeepTheirOwnPresses) {
  touches.Down(0, onA);
  touches.Down(1, onB);
  headless.Step();
  EXPECT_TRUE(button(a).pressed);
  EXPECT_TRUE(button(b).pressed);
  touches.Up(0);
  touches.Up(1);
  headless.Step(2);
  EXPECT_EQ(clicksA, 1);
  EXPECT_EQ(clicksB, 1);

  // Finger 1 goes down elsewhere and lifts over A while finger 0 holds A: only finger 0 clicks.
  touches.Down(0, onA);
  touches.Down(1, nowhere);
  headless.Step();
  touches.Move(1, onA);
  touches.Up(1);
  headless.Step();
  EXPECT_EQ(clicksA, 1);
  EXPECT_TRUE(button(a).pressed);
  touches.Up(0);
  headless.Step();
  EXPECT_EQ(clicksA, 2);
  EXPECT_FALSE(button(a).pressed);

  // Two fingers on one button: it stays pressed until the last lifts, and each lift clicks.
  touches.Down(0, onA);
  touches.Down(1, onA);
  headless.Step();
  touches.Up(0);
  headless.Step();
  EXPECT_TRUE(button(a).pressed);
  touches.Up(1);
  headless.Step();
  EXPECT_FALSE(button(a).pressed);
  EXPECT_EQ(clicksA, 4);
}

// A backend may lose a finger's lift (a window losing focus mid-touch): the press it left
// behind must not swallow the next tap. Frames are fed as the backend would report them.
TEST_F(UiButtons, UiButtonPressWhoseLiftWasLostDoesNotSwallowTheNextTap) {
  using engine::Touch;
  using engine::TouchPhase;
  struct Case {
    const char* name;
    std::vector<std::vector<Touch>> frames;  // after finger 0 went down on A and stayed
    int clicksA, clicksB;
  };
  const std::vector<Case> cases = {
      {"the same finger id taps the other button",
       {{{0, onB, {0, 0}, TouchPhase::Began}}, {{0, onB, {0, 0}, TouchPhase::Ended}}},
       0,
       1},
      {"another finger taps the other button",
       {{}, {{1, onB, {0, 0}, TouchPhase::Began}}, {{1, onB, {0, 0}, TouchPhase::Ended}}},
       0,
       1},
      {"the same finger id taps the first button again",
       {{{0, onA, {0, 0}, TouchPhase::Began}}, {{0, onA, {0, 0}, TouchPhase::Ended}}},
       1,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clicksA = clicksB = 0;
    e.input().SetTouches({{0, onA, {0, 0}, TouchPhase::Began}});
    e.Frame(1.0f / 60);
    e.input().SetTouches({{0, onA, {0, 0}, TouchPhase::Stationary}});
    e.Frame(1.0f / 60);
    for (const std::vector<Touch>& frame : c.frames) {
      e.input().SetTouches(frame);
      e.Frame(1.0f / 60);
    }
    EXPECT_EQ(clicksA, c.clicksA);
    EXPECT_EQ(clicksB, c.clicksB);
    EXPECT_FALSE(button(b).pressed);
    if (c.frames.front().empty()) {
      // Finger 0 never showed again: its lost lift cannot be known yet. Let it come back.
      e.input().SetTouches({{0, nowhere, {0, 0}, TouchPhase::Began}});
      e.Frame(1.0f / 60);
      e.input().SetTouches({{0, nowhere, {0, 0}, TouchPhase::Ended}});
      e.Frame(1.0f / 60);
    }
    EXPECT_FALSE(button(a).pressed) << "the lost press outlived the finger's next touch";
    EXPECT_EQ(clicksA, c.clicksA);
  }
}

TEST_F(UiButtons, UiButtonNotInteractableNeverClicks) {
  button(a).interactable = false;
  headless.Tap(onA);
  headless.Step();
  EXPECT_EQ(clicksA, 0);
  button(a).Click();
  EXPECT_EQ(clicksA, 0);

  // Switched off between press and release.
  button(a).interactable = true;
  touches.Down(0, onA);
  headless.Step();
  button(a).interactable = false;
  touches.Up(0);
  headless.Step();
  EXPECT_EQ(clicksA, 0);
}

TEST_F(UiButtons, UiButtonUnderADisabledOneDoesNotClick) {
  // A disabled button takes the touch and does nothing: A must not click through it, whether
  // it lies over A as a later sibling or sits inside A as a child.
  int clicksOver = 0, clicksInside = 0;
  GameObject* over = nullptr;
  GameObject* inside = nullptr;
  MakeButton(over, "over", {0, 400, 40, 100}, clicksOver);
  button(over).interactable = false;
  inside = &Panel("inside", *a, {160, 0, 40, 100});
  inside->AddComponent<Button>().AddListener([&] { ++clicksInside; });
  button(inside).interactable = false;
  for (Vec2 p : {Vec2{20, 450}, Vec2{180, 450}}) {
    headless.Tap(p);
    headless.Step();
  }
  EXPECT_EQ(clicksA, 0);
  EXPECT_EQ(clicksOver + clicksInside, 0);
  headless.Tap({100, 450});  // the part of A that neither covers
  headless.Step();
  EXPECT_EQ(clicksA, 1);
}

TEST_F(UiButtons, UiButtonWithoutGraphicCatchesWithItsRect) {
  auto& bare = Element("bare", canvasObj, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100}});
  int clicks = 0;
  bare.AddComponent<Button>().AddListener([&] { ++clicks; });
  EXPECT_EQ(HitNames({50, 50}), (std::vector<std::string>{"bare"}));
  headless.Tap({50, 50});
  headless.Step();
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiButtons, UiButtonListenerMayRemoveTheButton) {
  std::vector<std::string> calls;
  auto& btn = button(a);
  btn.RemoveAllListeners();
  btn.AddListener([&] {
    calls.push_back("first");
    btn.AddListener([&] { calls.push_back("added"); });  // runs from the next click on
    a->Destroy();
  });
  btn.AddListener([&] { calls.push_back("second"); });
  engine::Ref<Button> ref = engine::Component::RefOf(&btn);

  headless.Tap(onA);
  headless.Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
  EXPECT_FALSE(ref);
  calls.clear();
  headless.Tap(onA);
  headless.Step();
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(HitNames(onA), (std::vector<std::string>{}));
}

TEST_F(UiButtons, UiButtonRemovedWhileHeldDoesNotClick) {
  touches.Down(0, onA);
  headless.Step();
  a->Destroy();
  headless.Step();
  touches.Up(0);
  headless.Step();
  EXPECT_EQ(clicksA, 0);
}

TEST_F(UiButtons, UiButtonListenerMayReloadTheScene) {
  int built = 0;
  e.RegisterScene("Menu", [&](engine::Engine& eng) {
    ++built;
    auto& c = eng.scene().CreateObject("Canvas");
    c.AddComponent<Canvas>();
  });
  button(a).AddListener([&] { e.LoadScene("Menu"); });  // at once, from inside the click
  button(b).AddListener([&] { e.RequestSceneLoad("Menu"); });
  touches.Down(0, onA);
  touches.Down(1, onB);
  headless.Step();
  touches.Up(0);
  touches.Up(1);
  headless.Step();
  EXPECT_EQ(clicksA, 1);
  EXPECT_EQ(clicksB, 0) << "B went with the old scene before its finger was handled";
  EXPECT_EQ(built, 1);
}

// A click bound through a handle reaches the method while its component lives, and does nothing
// (no crash) once the component's object is gone.
class ClickTarget : public engine::Component {
 public:
  int presses = 0;
  void Pressed() { ++presses; }
};

TEST_F(UiButtons, UiBindClickCallsTheMethodUntilTheTargetIsGone) {
  GameObject& host = e.scene().CreateObject("Target");
  engine::Ref<ClickTarget> target = host.AddComponentRef<ClickTarget>();
  ASSERT_TRUE(target);
  engine::BindClick(button(a), target, &ClickTarget::Pressed);
  headless.Tap(onA);
  headless.Step();
  EXPECT_EQ(target->presses, 1);

  host.Destroy();
  headless.Step();
  EXPECT_FALSE(target) << "the handle from AddComponentRef reads null once the object is gone";
  headless.Tap(onA);
  headless.Step();
  EXPECT_EQ(clicksA, 2) << "the button still clicks; only the bound call is skipped";
}

TEST(UiImage, FillAmountIsClamped) {
  engine::Engine e;
  auto& img = e.scene().CreateObject("bar").AddComponent<UIImage>();
  EXPECT_FLOAT_EQ(img.fillAmount(), 1);
  struct Case {
    float in, out;
  };
  for (Case c : {Case{0.25f, 0.25f}, Case{-0.5f, 0}, Case{1.5f, 1}, Case{0, 0}, Case{1, 1},
                 Case{std::nanf(""), 0}}) {
    img.setFillAmount(c.in);
    EXPECT_FLOAT_EQ(img.fillAmount(), c.out) << "set to " << c.in;
  }
}

TEST_F(UiFixture, UiGridLaysActiveChildrenInRowsFromTheTopLeft) {
  auto& gridObj = Element("grid", canvasObj, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  auto& grid = gridObj.AddComponent<engine::GridLayoutGroup>();
  grid.columns = 2;
  grid.cellSize = {100, 50};
  grid.spacing = {10, 20};
  grid.paddingTop = 30;
  std::vector<GameObject*> tiles;
  for (int i = 0; i < 5; ++i)
    tiles.push_back(&Panel("tile" + std::to_string(i), gridObj, {0, 0, 1, 1}));
  e.scene().CreateObject("plain", &gridObj.transform());  // no rect: no cell
  tiles[1]->SetActive(false);
  headless.Step();  // laid out by its Update

  // Row tops at 960 - 30 and 960 - 30 - 70; columns at x 0 and 110.
  const Rect want[] = {
      {0, 880, 100, 50}, {}, {110, 880, 100, 50}, {0, 810, 100, 50}, {110, 810, 100, 50}};
  for (int i : {0, 2, 3, 4}) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(SameRect(tiles[i]->GetComponent<RectTransform>()->rectInCanvas(), want[i]));
  }

  tiles[0]->Destroy();  // gives its cell up at once
  grid.Layout();
  EXPECT_TRUE(SameRect(tiles[2]->GetComponent<RectTransform>()->rectInCanvas(), want[0]));
  EXPECT_TRUE(SameRect(tiles[4]->GetComponent<RectTransform>()->rectInCanvas(), want[3]));
}

}  // namespace
