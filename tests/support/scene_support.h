// Small helpers for the tests that run the real game scene: scratch files, reading them back,
// and finding a button on screen to touch.
#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/object.h"
#include "platform/ui.h"

namespace content::testing {

// A fresh path under the temporary folder; the file is removed when the object goes.
class ScratchFile {
 public:
  explicit ScratchFile(const std::string& stem) {
    static std::atomic<int> counter{0};
    path_ =
        (std::filesystem::temp_directory_path() / ("horde-scene-" + std::to_string(::getpid()) +
                                                   "-" + std::to_string(counter++) + "-" + stem))
            .string();
  }
  ~ScratchFile() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    for (const char* suffix : {"-wal", "-shm"}) std::filesystem::remove(path_ + suffix, ec);
  }
  ScratchFile(const ScratchFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

inline std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path) << text;
}

// The showing button named `name` under `root`, or null.
inline engine::Button* FindButtonNamed(engine::GameObject& root, const std::string& name) {
  std::vector<engine::Button*> buttons;
  root.GetComponentsInChildren<engine::Button>(buttons);
  for (engine::Button* b : buttons)
    if (b->gameObject().name == name) return b;
  return nullptr;
}

// The middle of an element on screen, in pixels.
inline engine::Vec2 CentreOf(const engine::Component& c) {
  const engine::Rect r = c.GetComponent<engine::RectTransform>()->screenRect();
  return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

}  // namespace content::testing
