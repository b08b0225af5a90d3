/*
 * Turns command-line text, key events and script text into plain values and touches. Keys and
 * scripts end in the same TouchTracker: KeyState gathers presses and releases, desktopKeys reduces
 * them to the parts a player plays, and KeyTouches turns those into finger calls, while a parsed
 * script is replayed by frame number. Within a frame desktopKeys has to be read before
 * TakeKeysDown, which empties the set the grenade is read from. The parsers report bad input
 * through a false return and a message.
 */
#include "platform/window_support.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "platform/parse.h"
#include "platform/ui.h"

namespace engine {
namespace {

template <class T>
bool ParseNumber(std::string_view s, T& out) {
  return ParseWhole(s, out);
}

// The whole word has to be the number: reading must succeed and also reach the end of the text, so
// "0.5" passes while "0.5x" stops at the x and is refused, as is an empty string.
bool ParseFloat(const std::string& s, float& out) {
  // from_chars for floats is missing from some standard libraries the web build uses.
  std::istringstream in(s);
  in >> out;
  return !in.fail() && in.eof();
}

}  // namespace

// Fields of `out` are set as their options are read, so after a false return it can hold part of
// the command line. Screenshots are the exception: they are added only once everything else has
// passed.
bool ParseWindowOptions(int argc, const char* const* argv, WindowOptions& out, std::string& error) {
  std::vector<std::uint64_t> shotFrames;
  std::vector<std::string> shotFiles;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&](std::string_view& v) {
      // An empty value would quietly mean the default (the usual progress file, say).
      if (i + 1 >= argc || !*argv[i + 1]) {
        error = std::string(arg) + " needs a value";
        return false;
      }
      // Stepping `i` here keeps the loop from reading the value as an option. The next argument is
      // taken whatever it looks like, so "--prefs --demo" names a file "--demo".
      v = argv[++i];
      return true;
    };
    // Generic because the counters differ in type; for the unsigned ones `n <= 0` refuses just
    // zero.
    auto count = [&](auto& n) {
      std::string_view v;
      if (!value(v)) return false;
      if (!ParseNumber(v, n) || n <= 0) {
        error = std::string(arg) + " needs a positive whole number, not \"" + std::string(v) + "\"";
        return false;
      }
      return true;
    };
    std::string_view v;
    if (arg == "--fullscreen") {
      out.fullscreen = true;
    } else if (arg == "--demo") {
      out.demo = true;
    } else if (arg == "--bench-game") {
      out.benchGame = true;
    } else if (arg == "--steady") {
      out.steady = true;
    } else if (arg == "--seed") {
      std::uint64_t seed = 0;
      if (!value(v)) return false;
      if (!ParseNumber(v, seed)) {
        error = "--seed needs a whole number, not \"" + std::string(v) + "\"";
        return false;
      }
      out.seed = seed;
    } else if (arg == "--prefs") {
      if (!value(v)) return false;
      out.prefsPath = v;
    } else if (arg == "--assets") {
      if (!value(v)) return false;
      out.assetsDir = v;
    } else if (arg == "--script") {
      if (!value(v)) return false;
      out.scriptPath = v;
    } else if (arg == "--screenshot") {
      if (!value(v)) return false;
      shotFiles.emplace_back(v);
    } else if (arg == "--screenshot-after") {
      std::uint64_t n = 0;
      if (!count(n)) return false;
      shotFrames.push_back(n);
    } else if (arg == "--frames") {
      if (!count(out.frames)) return false;
    } else if (arg == "--bench-frames") {
      if (!count(out.benchFrames)) return false;
    } else if (arg == "--size") {
      if (!value(v)) return false;
      // Splits at the first x: "540x960" gives 540 and 960. Both go to locals first, so a bad size
      // leaves the previous width and height alone.
      const auto x = v.find('x');
      int w = 0, h = 0;
      if (x == std::string_view::npos || !ParseNumber(v.substr(0, x), w) ||
          !ParseNumber(v.substr(x + 1), h) || w <= 0 || h <= 0) {
        error = "--size needs WIDTHxHEIGHT, not \"" + std::string(v) + "\"";
        return false;
      }
      out.width = w;
      out.height = h;
    } else {
      error = "unknown option " + std::string(arg);
      return false;
    }
  }
  // Pairing is by position in each list, not by neighbouring options: files a, b with frames 5, 9
  // give a after 5 and b after 9, however the options were mixed.
  if (shotFrames.size() != shotFiles.size()) {
    error = "each --screenshot FILE needs its --screenshot-after N";
    return false;
  }
  for (std::size_t k = 0; k < shotFiles.size(); ++k)
    out.screenshots.push_back({shotFrames[k], shotFiles[k]});
  return true;
}

// A variable that is set but empty counts as unset. With neither usable the result is a bare file
// name, relative to the working directory.
std::string DefaultPrefsPath(const char* xdgDataHome, const char* home) {
  std::string base;
  if (xdgDataHome && *xdgDataHome) {
    base = xdgDataHome;
  } else if (home && *home) {
    base = std::string(home) + "/.local/share";
  } else {
    return "prefs.sqlite";
  }
  return base + "/horde-run/prefs.sqlite";
}

// A device that already holds an id gets the same one again, so no device is listed twice.
// Otherwise ids are tried upwards from 0: with 0 and 2 taken, the new finger gets 1.
int FingerIds::Acquire(std::int64_t device) {
  if (auto id = Find(device)) return *id;
  int id = 0;
  while (std::any_of(ids_.begin(), ids_.end(), [&](const auto& e) { return e.second == id; })) ++id;
  ids_.emplace_back(device, id);
  return id;
}

std::optional<int> FingerIds::Find(std::int64_t device) const {
  for (const auto& [d, id] : ids_)
    if (d == device) return id;
  return std::nullopt;
}

std::optional<int> FingerIds::Release(std::int64_t device) {
  auto it =
      std::find_if(ids_.begin(), ids_.end(), [&](const auto& e) { return e.first == device; });
  if (it == ids_.end()) return std::nullopt;
  const int id = it->second;
  ids_.erase(it);
  return id;
}

// Two sets, because a quick tap can be pressed and released between two reads: Release clears only
// `held_`, so the press still shows in `down_`.
void KeyState::Press(int code, bool repeat) {
  if (!repeat) down_.insert(code);
  held_.insert(code);
}

void KeyState::Release(int code) { held_.erase(code); }

std::set<int> KeyState::TakeKeysDown() {
  std::set<int> out;
  out.swap(down_);
  return out;
}

DesktopKeys KeyState::desktopKeys(const DesktopKeyMap& map) const {
  auto any = [](const std::set<int>& keys, const std::vector<KeyCode>& wanted) {
    return std::any_of(wanted.begin(), wanted.end(),
                       [&](KeyCode k) { return keys.count(static_cast<int>(k)) > 0; });
  };
  DesktopKeys k;
  k.left = any(held_, map.left);
  k.right = any(held_, map.right);
  k.fire = any(held_, map.fire);
  k.grenade = any(down_, map.grenade);
  return k;
}

// Touches are sent on changes, by comparing the keys with what the last call left in `steering_`
// and `firing_`; a key held down must not put its finger down again.
void KeyTouches::Apply(const DesktopKeys& keys, int width, int height,
                       std::optional<Vec2> grenadeButton, TouchTracker& touches) {
  const auto w = static_cast<float>(width), h = static_cast<float>(height);
  if (keys.left || keys.right) {
    if (!steering_) {
      steering_ = true;
      // The first frame only places the finger; sliding starts with the next call. At width 540 it
      // lands at x = 135 and then moves 8.1 a frame.
      steerAt_ = Vec2(w * kSteerStart, h * kFingerHeight);
      touches.Down(kSteerFinger, steerAt_);
    } else {
      // Left and right together cancel to 0, so the finger stays down but rests where it is.
      const float step = (keys.right ? 1.0f : 0.0f) - (keys.left ? 1.0f : 0.0f);
      // The inner max keeps the upper bound from falling below 0 at zero width, which std::clamp
      // does not allow. A finger resting at the edge still steers, since PlayerController keeps
      // its direction when a finger slows.
      steerAt_.x = std::clamp(steerAt_.x + step * kSteerStep * w, 0.0f, std::max(0.0f, w - 1));
      touches.Move(kSteerFinger, steerAt_);
    }
  } else if (steering_) {
    steering_ = false;
    touches.Up(kSteerFinger);
  }

  if (keys.fire && !firing_) touches.Down(kFireFinger, Vec2(w * kFireAt, h * kFingerHeight));
  if (!keys.fire && firing_) touches.Up(kFireFinger);
  firing_ = keys.fire;

  // Down and up go out in the same call, so no state is needed for this finger. Without a showing
  // button the key press does nothing.
  if (keys.grenade && grenadeButton) {
    touches.Down(kGrenadeFinger, *grenadeButton);
    touches.Up(kGrenadeFinger);
  }
}

std::optional<Vec2> ShowingCentreOf(const Scene& scene, std::string_view objectName) {
  const GameObject* button = scene.Find(objectName);
  if (!button || !button->activeInHierarchy()) return std::nullopt;
  const auto* rt = button->GetComponent<RectTransform>();
  if (!rt) return std::nullopt;
  const Rect r = rt->screenRect();
  if (r.empty()) return std::nullopt;
  return Vec2(r.x + r.width / 2, r.y + r.height / 2);
}

// On failure `out` keeps the touches read before the bad line.
bool ParseTouchScript(std::string_view text, std::vector<ScriptedTouch>& out, std::string& error) {
  out.clear();
  std::istringstream lines{std::string(text)};
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    // Counted before blank and comment lines are skipped, so the message gives the line's place in
    // the text.
    ++number;
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty()) continue;
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(number) + ": " + why;
      return false;
    };
    // An "up" needs its x and y too, although playback ignores them.
    if (w.size() != 5) return fail("want \"frame down|move|up id x y\"");
    ScriptedTouch t;
    if (!ParseNumber(std::string_view(w[0]), t.frame) || t.frame == 0)
      return fail("bad frame \"" + w[0] + "\"");
    if (w[1] == "down") {
      t.kind = ScriptedTouch::Kind::Down;
    } else if (w[1] == "move") {
      t.kind = ScriptedTouch::Kind::Move;
    } else if (w[1] == "up") {
      t.kind = ScriptedTouch::Kind::Up;
    } else {
      return fail("bad action \"" + w[1] + "\"");
    }
    // Negative ids are refused; PlayerController starts with -1 as its steering finger, meaning
    // none.
    if (!ParseNumber(std::string_view(w[2]), t.finger) || t.finger < 0)
      return fail("bad finger id \"" + w[2] + "\"");
    if (!ParseFloat(w[3], t.at.x) || !ParseFloat(w[4], t.at.y) || t.at.x < 0 || t.at.x > 1 ||
        t.at.y < 0 || t.at.y > 1)
      return fail("x and y are fractions of the window from 0 to 1");
    out.push_back(t);
  }
  // Stable, so a down and an up written for the same frame are played in that order.
  std::stable_sort(out.begin(), out.end(), [](const ScriptedTouch& a, const ScriptedTouch& b) {
    return a.frame < b.frame;
  });
  return true;
}

// Relies on the script being in frame order, as it stops at the first later touch. `next` must
// start at 0 and be kept between calls, or touches would be played twice.
void PlayScriptedTouches(const std::vector<ScriptedTouch>& script, std::size_t& next,
                         std::uint64_t frame, int width, int height, TouchTracker& touches) {
  // A frame the loop skipped still plays, late rather than never.
  for (; next < script.size() && script[next].frame <= frame; ++next) {
    const ScriptedTouch& t = script[next];
    // Fractions are scaled by the size given for this call: (0.75, 0.4) in a 540 by 960 window is
    // (405, 384).
    const Vec2 at = t.at * Vec2(static_cast<float>(width), static_cast<float>(height));
    switch (t.kind) {
      case ScriptedTouch::Kind::Down:
        touches.Down(t.finger, at);
        break;
      case ScriptedTouch::Kind::Move:
        touches.Move(t.finger, at);
        break;
      case ScriptedTouch::Kind::Up:
        touches.Up(t.finger);
        break;
    }
  }
}

}  // namespace engine
