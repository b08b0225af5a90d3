#include "tools/sim/replay.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace content {

std::variant<ReplayScript, std::string> ReplayScript::Parse(const std::string& text) {
  ReplayScript script;
  std::string error;
  if (!engine::ParseTouchScript(text, script.touches_, error)) return error;
  return script;
}

std::variant<ReplayScript, std::string> ReplayScript::Load(const std::string& path) {
  // Read in pieces, so that a path that opens but cannot be read (a folder) is an error, and a
  // file too big stops at the limit without being held in memory whole.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!in) return "cannot read " + path + ": " + std::strerror(errno);
  std::string text;
  char chunk[1 << 16];
  std::size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, in.get())) > 0) {
    if (text.size() + got > kMaxFileBytes) {
      return path + ": larger than " + std::to_string(kMaxFileBytes >> 20) +
             " MiB, the most a replay file may hold";
    }
    text.append(chunk, got);
  }
  if (std::ferror(in.get())) return "cannot read " + path + ": " + std::strerror(errno);
  auto script = Parse(text);
  if (auto* error = std::get_if<std::string>(&script)) return path + ": " + *error;
  return script;
}

void ReplayScript::Feed(engine::Engine& engine, engine::TouchTracker& touches) {
  const engine::Input& input = engine.input();
  engine::PlayScriptedTouches(touches_, next_, engine.time().frameCount + 1, input.screenWidth(),
                              input.screenHeight(), touches);
}

engine::Vec2 TouchFeed::Pixels(engine::Vec2 at) const {
  // The same sum as the replay's player, so a recorded touch lands on the same pixel.
  return at * engine::Vec2(static_cast<float>(engine_.input().screenWidth()),
                           static_cast<float>(engine_.input().screenHeight()));
}

void TouchFeed::Down(int finger, engine::Vec2 at) {
  at_[finger] = at;
  touches_.Down(finger, Pixels(at));
  Write("down", finger, at);
}

void TouchFeed::Move(int finger, engine::Vec2 at) {
  at_[finger] = at;
  touches_.Move(finger, Pixels(at));
  Write("move", finger, at);
}

void TouchFeed::Up(int finger) {
  touches_.Up(finger);
  Write("up", finger, At(finger));
}

engine::Vec2 TouchFeed::At(int finger) const {
  auto it = at_.find(finger);
  return it == at_.end() ? engine::Vec2(0, 0) : it->second;
}

void TouchFeed::Write(const char* action, int finger, engine::Vec2 at) {
  if (!record_) return;
  // Nine significant digits give a float back exactly.
  char line[96];
  std::snprintf(line, sizeof line, "%llu %s %d %.9g %.9g\n",
                static_cast<unsigned long long>(engine_.time().frameCount + 1), action, finger,
                static_cast<double>(at.x), static_cast<double>(at.y));
  *record_ << line;
}

}  // namespace content
