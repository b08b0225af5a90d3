// What the window backend does without a window: options, finger ids, keys played as touches,
// and the smoke check's touch scripts.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "apps/game_shell.h"
#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "platform/window_support.h"

namespace {

using engine::KeyTouches;
using engine::ScriptedTouch;
using engine::Touch;
using engine::TouchPhase;
using engine::TouchTracker;
using engine::Vec2;
using engine::WindowOptions;

// Takes the arguments by value, so putting the program name in front, where a command line has it,
// leaves the caller's list alone. The array has no null pointer after its last entry, so the count
// is the only thing that marks its end.
bool Parse(std::vector<const char*> args, WindowOptions& out, std::string& error) {
  args.insert(args.begin(), "horde-run");
  return engine::ParseWindowOptions(static_cast<int>(args.size()), args.data(), out, error);
}

TEST(RenderWindowOptions, EveryOptionLandsInItsField) {
  WindowOptions o;
  std::string error;
  ASSERT_TRUE(Parse({"--fullscreen",
                     "--size",
                     "960x540",
                     "--prefs",
                     "/tmp/p.sqlite",
                     "--assets",
                     "/data",
                     "--screenshot-after",
                     "30",
                     "--screenshot",
                     "menu.png",
                     "--screenshot-after",
                     "90",
                     "--screenshot",
                     "run.png",
                     "--frames",
                     "100",
                     "--script",
                     "tap.txt",
                     "--demo",
                     "--steady",
                     "--seed",
                     "7"},
                    o, error))
      << error;
  EXPECT_TRUE(o.fullscreen);
  EXPECT_EQ(o.width, 960);
  EXPECT_EQ(o.height, 540);
  EXPECT_EQ(o.prefsPath, "/tmp/p.sqlite");
  EXPECT_EQ(o.assetsDir, "/data");
  // Each count belongs with the file name given after it, so the order on the command line decides
  // the pairs: 30 goes with menu.png and 90 with run.png.
  ASSERT_EQ(o.screenshots.size(), 2u);
  EXPECT_EQ(o.screenshots[0].afterFrames, 30u);
  EXPECT_EQ(o.screenshots[0].file, "menu.png");
  EXPECT_EQ(o.screenshots[1].afterFrames, 90u);
  EXPECT_EQ(o.screenshots[1].file, "run.png");
  EXPECT_EQ(o.frames, 100u);
  EXPECT_EQ(o.scriptPath, "tap.txt");
  EXPECT_TRUE(o.demo);
  EXPECT_TRUE(o.steady);
  EXPECT_EQ(o.seed, 7u);
  EXPECT_EQ(o.benchFrames, 0);

  // The defaults are portrait, 540x960. The landscape size asked for above therefore shows that
  // both numbers were really stored, and in the right order.
  WindowOptions plain;
  ASSERT_TRUE(Parse({}, plain, error));
  EXPECT_FALSE(plain.fullscreen);
  EXPECT_EQ(plain.width, 540);
  EXPECT_EQ(plain.height, 960);
  EXPECT_EQ(plain.frames, 0u);
  EXPECT_FALSE(plain.steady);
  EXPECT_FALSE(plain.seed);
}

TEST(RenderWindowOptions, BadOptionsAreRefusedWithAMessage) {
  struct Case {
    std::vector<const char*> args;
    // Text the message has to contain somewhere. It is the option or value at fault, or, for a
    // lone "--screenshot", the partner option that is missing.
    const char* mentions;
  };
  const Case cases[] = {
      {{"--window"}, "--window"},
      {{"--prefs"}, "--prefs"},
      {{"--frames", "ten"}, "ten"},
      {{"--frames", "0"}, "--frames"},
      {{"--bench-frames", "-3"}, "-3"},
      {{"--size", "540"}, "540"},
      {{"--screenshot", "a.png"}, "--screenshot-after"},
      {{"--screenshot-after", "5"}, "--screenshot"},
      {{"--seed", "-1"}, "--seed"},
      {{"--seed"}, "--seed"},
  };
  for (const Case& c : cases) {
    // Labels a failure with the case's first argument, so a case needs at least one: front() of an
    // empty vector is undefined.
    SCOPED_TRACE(c.args.front());
    WindowOptions o;
    std::string error;
    EXPECT_FALSE(Parse(c.args, o, error));
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }
}

TEST(RenderWindowOptions, PreferencesLiveInTheUsersDataDirectory) {
  // The places are tried in order: the data directory, then .local/share under the home directory,
  // then a bare file name relative to the working directory. An empty data directory counts the
  // same as a null one.
  EXPECT_EQ(engine::DefaultPrefsPath("/x/data", "/home/p"), "/x/data/horde-run/prefs.sqlite");
  EXPECT_EQ(engine::DefaultPrefsPath("", "/home/p"), "/home/p/.local/share/horde-run/prefs.sqlite");
  EXPECT_EQ(engine::DefaultPrefsPath(nullptr, "/home/p"),
            "/home/p/.local/share/horde-run/prefs.sqlite");
  EXPECT_EQ(engine::DefaultPrefsPath(nullptr, nullptr), "prefs.sqlite");
}

// Device ids can be any number, even negative, while the ids handed out count up from 0. Three
// fingers get 0, 1 and 2; lifting the middle one frees 1, and the next new finger takes 1 rather
// than 3.
TEST(RenderFingerIds, DeviceFingersGetTheSmallestFreeIdBack) {
  engine::FingerIds ids;
  EXPECT_EQ(ids.Acquire(9000001), 0);
  EXPECT_EQ(ids.Acquire(-17), 1);
  EXPECT_EQ(ids.Acquire(42), 2);
  EXPECT_EQ(ids.Acquire(-17), 1);  // the same finger keeps its id
  EXPECT_EQ(ids.Release(-17), 1);
  EXPECT_EQ(ids.Find(-17), std::nullopt);
  EXPECT_EQ(ids.Acquire(77), 1);  // the freed id is reused first
  // Releasing a finger that was never acquired gives no id and disturbs nobody: 42 still has its 2
  // afterwards.
  EXPECT_EQ(ids.Release(12345), std::nullopt);
  EXPECT_EQ(ids.Find(42), 2);
  EXPECT_FALSE(ids.empty());
}

// Two records are checked side by side: the keys held now, and the presses not yet taken. The
// second argument of Press marks a repeat, which keeps the key held but adds no press.
TEST(RenderKeyState, PressesCountOnceHoldsLastAndDesktopKeysFollow) {
  using engine::KeyCode;
  const int a = static_cast<int>(KeyCode::A), g = static_cast<int>(KeyCode::G);
  const int space = static_cast<int>(KeyCode::Space), right = static_cast<int>(KeyCode::Right);
  const engine::DesktopKeyMap map = apps::GameDesktopControls().keys;
  engine::KeyState keys;
  keys.Press(a, false);
  keys.Press(space, false);
  keys.Press(g, false);
  auto k = keys.desktopKeys(map);
  EXPECT_TRUE(k.left);
  EXPECT_FALSE(k.right);
  EXPECT_TRUE(k.fire);
  EXPECT_TRUE(k.grenade);
  k = keys.desktopKeys({});  // the keys count only through the map the game gives
  EXPECT_FALSE(k.left || k.right || k.fire || k.grenade);
  // Taking the presses also empties them. That is why the next take finds nothing, although A and
  // Space are still held.
  EXPECT_EQ(keys.TakeKeysDown(), (std::set<int>{a, g, space}));

  // Next frame: held keys stay, the grenade press is spent, a repeat is no new press.
  keys.Press(a, true);
  keys.Release(g);
  k = keys.desktopKeys(map);
  EXPECT_TRUE(k.left);
  EXPECT_FALSE(k.grenade);
  EXPECT_TRUE(keys.TakeKeysDown().empty());
  EXPECT_EQ(keys.held(), (std::set<int>{a, space}));

  keys.Press(right, false);
  EXPECT_TRUE(keys.desktopKeys(map).right);
  // Letting go of everything clears the held keys but not the presses waiting to be taken, so a
  // key pressed and released between two takes is still reported.
  keys.ReleaseAll();
  k = keys.desktopKeys(map);
  EXPECT_FALSE(k.left || k.right || k.fire);
  EXPECT_EQ(keys.TakeKeysDown(), std::set<int>{right});  // the press still happened
}

// Runs the key mapping for one frame and returns that frame's touches.
class RenderKeyTouches : public testing::Test {
 protected:
  static constexpr int kW = 1000, kH = 2000;
  // One call is one frame: the keys become touches first, then the tracker closes the frame and
  // hands them out. Both objects live as long as the test, so successive calls are successive
  // frames of the same fingers.
  std::vector<Touch> Frame(engine::DesktopKeys keys, std::optional<Vec2> grenade = std::nullopt) {
    keyTouches.Apply(keys, kW, kH, grenade, tracker);
    return tracker.NextFrame();
  }
  // The pointer leads into the given vector and is null when the finger has no touch. Assigning
  // the next frame to that vector makes it stale, so look the finger up again after each frame.
  static const Touch* Finger(const std::vector<Touch>& touches, int id) {
    for (const Touch& t : touches)
      if (t.fingerId == id) return &t;
    return nullptr;
  }
  KeyTouches keyTouches;
  TouchTracker tracker;
};

TEST_F(RenderKeyTouches, SteeringFingerGoesDownOnTheLeftHalfAndSlidesFasterThanTheGameNotices) {
  engine::DesktopKeys right;
  right.right = true;
  auto f = Frame(right);
  const Touch* t = Finger(f, KeyTouches::kSteerFinger);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->phase, TouchPhase::Began);
  // A quarter of the 1000 pixel width and two fifths of the 2000 pixel height. The first frame
  // only puts the finger down; sliding starts with the second.
  EXPECT_EQ(t->position, Vec2(250, 800));
  EXPECT_LT(t->position.x, kW / 2);

  for (int i = 0; i < 2; ++i) {
    f = Frame(right);
    t = Finger(f, KeyTouches::kSteerFinger);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->phase, TouchPhase::Moved);
    // At this width the game's threshold is 1000 / 100 = 10 pixels, so a slide of 15 a frame
    // clears it.
    EXPECT_FLOAT_EQ(t->deltaPosition.x, 15);
    EXPECT_GT(t->deltaPosition.x, kW / 100.0f);  // the game steers above one hundredth
  }

  // The finger is still down from the frames before, so changing direction slides it back without
  // a lift and a new touch.
  engine::DesktopKeys left;
  left.left = true;
  f = Frame(left);
  EXPECT_FLOAT_EQ(Finger(f, KeyTouches::kSteerFinger)->deltaPosition.x, -15);

  // Opposite keys cancel out: the finger stays down but does not move, which is different from
  // releasing both keys, where it lifts.
  engine::DesktopKeys both;
  both.left = both.right = true;
  f = Frame(both);
  EXPECT_EQ(Finger(f, KeyTouches::kSteerFinger)->phase, TouchPhase::Stationary);

  f = Frame({});
  EXPECT_EQ(Finger(f, KeyTouches::kSteerFinger)->phase, TouchPhase::Ended);
  // The lift is reported for one frame only; after that the finger is gone from the list.
  EXPECT_TRUE(Frame({}).empty());
}

TEST_F(RenderKeyTouches, SteeringFingerStopsAtTheScreensEdge) {
  engine::DesktopKeys left;
  left.left = true;
  std::vector<Touch> f;
  // The first frame puts the finger down at x = 250 and each later one moves it 15 to the left.
  // The 17th move would reach -5 and is held at 0, so the remaining 22 frames have nothing left to
  // move.
  for (int i = 0; i < 40; ++i) f = Frame(left);
  const Touch* t = Finger(f, KeyTouches::kSteerFinger);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->position.x, 0);
  EXPECT_EQ(t->phase, TouchPhase::Stationary);
}

TEST_F(RenderKeyTouches, SpaceHoldsAFiringFingerOnTheRightHalf) {
  engine::DesktopKeys fire;
  fire.fire = true;
  auto f = Frame(fire);
  const Touch* t = Finger(f, KeyTouches::kFireFinger);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->phase, TouchPhase::Began);
  EXPECT_EQ(t->position, Vec2(750, 800));
  f = Frame(fire);
  // Firing needs no movement, so the finger rests where it went down for as long as the key is
  // held.
  EXPECT_EQ(Finger(f, KeyTouches::kFireFinger)->phase, TouchPhase::Stationary);
  f = Frame({});
  EXPECT_EQ(Finger(f, KeyTouches::kFireFinger)->phase, TouchPhase::Ended);
}

TEST_F(RenderKeyTouches, GrenadeKeyTapsTheButtonWhereItIsOrDoesNothing) {
  engine::DesktopKeys g;
  g.grenade = true;
  auto f = Frame(g, Vec2(120, 300));
  const Touch* t = Finger(f, KeyTouches::kGrenadeFinger);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->phase, TouchPhase::Began);
  EXPECT_EQ(t->position, Vec2(120, 300));
  // The tap ends by itself in the first frame without the key. The list is then clear for the last
  // check, where no button position means no touch at all.
  f = Frame({});
  EXPECT_EQ(Finger(f, KeyTouches::kGrenadeFinger)->phase, TouchPhase::Ended);

  EXPECT_TRUE(Frame(g, std::nullopt).empty());
}

// The game's apps find the grenade button by its name for the key that throws.
TEST(RenderGrenadeButton, CentreOfTheShowingButtonOnly) {
  const auto centre = apps::GameDesktopControls().grenadeButton;
  engine::Engine e;
  // Declared after the engine it is given, so it is destroyed before it.
  engine::Headless h(e);
  e.input().SetScreenSize(540, 960);
  EXPECT_EQ(centre(e.scene()), std::nullopt);

  auto& canvas = e.scene().CreateObject("Canvas");
  canvas.AddComponent<engine::Canvas>();
  auto& button = e.scene().CreateObject("GrenadeButton", &canvas.transform());
  auto& rt = button.AddComponent<engine::RectTransform>();
  rt.anchorMin = rt.anchorMax = {0, 0};
  rt.pivot = {0, 0};
  rt.anchoredPosition = {40, 60};
  rt.sizeDelta = {100, 80};
  // With anchors and pivot at the bottom-left corner, the position is the button's own corner: 40
  // + 100 / 2 = 90 and 60 + 80 / 2 = 100.
  EXPECT_EQ(centre(e.scene()), Vec2(90, 100));

  e.input().SetScreenSize(1080, 1920);  // the layout scales with the screen
  EXPECT_EQ(centre(e.scene()), Vec2(180, 200));

  // Only the parent is switched off. The button still exists under its name, so finding it by name
  // is not enough: it must also be showing.
  canvas.SetActive(false);
  EXPECT_EQ(centre(e.scene()), std::nullopt);
}

TEST(RenderTouchScript, LinesParseInFrameOrderSkippingCommentsAndBlanks) {
  std::vector<ScriptedTouch> script;
  std::string error;
  ASSERT_TRUE(
      engine::ParseTouchScript("# tap, then a drag\n"
                               "40 up 3 0.75 0.4\n"
                               "\n"
                               "38 down 3 0.75 0.4   # on the right half\n"
                               "38 move 3 0.8 0.5\n",
                               script, error))
      << error;
  // Five lines of text give three touches. The line for frame 40 is written first but comes out
  // last, because playing the script walks it once from front to back.
  ASSERT_EQ(script.size(), 3u);
  EXPECT_EQ(script[0].frame, 38u);
  EXPECT_EQ(script[0].kind, ScriptedTouch::Kind::Down);
  EXPECT_EQ(script[1].kind, ScriptedTouch::Kind::Move);  // same frame: lines keep their order
  EXPECT_EQ(script[1].at, Vec2(0.8f, 0.5f));
  EXPECT_EQ(script[2].frame, 40u);
  EXPECT_EQ(script[2].kind, ScriptedTouch::Kind::Up);
  EXPECT_EQ(script[2].finger, 3);
}

TEST(RenderTouchScript, BadLinesAreReportedWithTheirNumber) {
  struct Case {
    const char* text;
    const char* want;
  };
  const Case cases[] = {
      {"1 down 0 0.5 0.5\n2 tap 0 0.5 0.5\n", "line 2"},
      {"1 down 0 0.5\n", "line 1"},
      {"0 down 0 0.5 0.5\n", "line 1"},
      {"x down 0 0.5 0.5\n", "line 1"},
      {"\n\n3 down -1 0.5 0.5\n", "line 3"},
      {"1 down 0 1.5 0.5\n", "line 1"},
      {"1 down 0 0.5 abc\n", "line 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<ScriptedTouch> script;
    std::string error;
    EXPECT_FALSE(engine::ParseTouchScript(c.text, script, error));
    // Searching backwards from position 0 can only match at the very start, so the message has to
    // begin with the line number. ReplayScript::Load relies on this when it puts the file's path
    // in front.
    EXPECT_EQ(error.rfind(c.want, 0), 0u) << error;
  }
}

TEST(RenderTouchScript, TouchesPlayBeforeTheirFrameInWindowPixels) {
  std::vector<ScriptedTouch> script;
  std::string error;
  ASSERT_TRUE(engine::ParseTouchScript("2 down 1 0.75 0.25\n4 up 1 0.75 0.25\n", script, error));
  TouchTracker tracker;
  // The caller keeps this index of the first line not yet played, and must pass the same variable
  // every time so that no touch is played twice.
  std::size_t next = 0;
  engine::PlayScriptedTouches(script, next, 1, 540, 960, tracker);
  EXPECT_TRUE(tracker.NextFrame().empty());
  engine::PlayScriptedTouches(script, next, 2, 540, 960, tracker);
  auto touches = tracker.NextFrame();
  ASSERT_EQ(touches.size(), 1u);
  EXPECT_EQ(touches[0].phase, TouchPhase::Began);
  // Fractions times the window size: 0.75 * 540 = 405 and 0.25 * 960 = 240.
  EXPECT_EQ(touches[0].position, Vec2(405, 240));
  // Frame 4 was skipped; its lift still comes, late.
  engine::PlayScriptedTouches(script, next, 5, 540, 960, tracker);
  touches = tracker.NextFrame();
  ASSERT_EQ(touches.size(), 1u);
  EXPECT_EQ(touches[0].phase, TouchPhase::Ended);
  // The index has reached the end of the script, the same condition ReplayScript::finished tests.
  EXPECT_EQ(next, script.size());
}

}  // namespace
