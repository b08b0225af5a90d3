// The browser keeps the pictures a first frame drew, so that the next visit of the same build
// shows them without drawing them again. The page (web/shell.js) reads what it kept while the
// game downloads, before main() runs, and writes what the game offers once the first frame is
// drawn, in a cache named after the build: a new build never reads an older one's pictures.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/assets.h"

namespace engine {

class WebPictureStore : public PictureStore {
 public:
  explicit WebPictureStore(std::function<void(const std::string&)> log) : log_(std::move(log)) {}
  // A kept picture that is not whole is said in the log and drawn again.
  std::optional<Image> Find(const std::string& name) override;
  // Copied to the page only while it still takes pictures (before the first frame is shown).
  void Keep(const std::string& name, const Image& image) override;

 private:
  std::function<void(const std::string&)> log_;
};

}  // namespace engine
