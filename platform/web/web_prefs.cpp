#include "platform/web/web_prefs.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <algorithm>
#include <charconv>
#include <limits>

// The JavaScript inside EM_JS is not C++.
// clang-format off
// Any of these may throw in a browser that refuses storage, even the property read itself.
EM_JS(int, horde_storage_usable, (), {
  try {
    var s = globalThis.localStorage;
    if (!s) return 0;
    s.setItem("horde-run:?", "1");
    s.removeItem("horde-run:?");
    return 1;
  } catch (e) {
    return 0;
  }
});

// The stored text's length in bytes (copied into `out` when it fits), or -1 when there is none.
EM_JS(int, horde_storage_get, (const char* key, char* out, int capacity), {
  try {
    var text = globalThis.localStorage.getItem(UTF8ToString(key));
    if (text === null) return -1;
    stringToUTF8(text, out, capacity);
    return lengthBytesUTF8(text);
  } catch (e) {
    return -1;
  }
});

// Each write that storage takes remembers the text it replaced (null for none), so that a save
// refused halfway can put the earlier ones back exactly as they were.
EM_JS(int, horde_storage_set, (const char* key, int value), {
  try {
    var s = globalThis.localStorage;
    var name = UTF8ToString(key);
    var before = s.getItem(name);
    s.setItem(name, String(value));
    (Module.hordeStorageUndo = Module.hordeStorageUndo || []).push([name, before]);
    return 1;
  } catch (e) {
    return 0;
  }
});

// Newest first, each step returns storage to a state it already held, so the quota allows it.
EM_JS(void, horde_storage_undo, (), {
  var undo = Module.hordeStorageUndo || [];
  Module.hordeStorageUndo = [];
  while (undo.length) {
    var entry = undo.pop();
    try {
      if (entry[1] === null) globalThis.localStorage.removeItem(entry[0]);
      else globalThis.localStorage.setItem(entry[0], entry[1]);
    } catch (e) {
    }
  }
});

EM_JS(void, horde_storage_forget_undo, (), { Module.hordeStorageUndo = []; });
// clang-format on

namespace engine {

std::optional<std::int32_t> ParseStoredInt(const std::string& text) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') ++begin;  // from_chars takes '-' but not '+'
  std::int64_t wide = 0;
  auto [p, ec] = std::from_chars(begin, end, wide);
  if (begin == end || ec != std::errc() || p != end) return std::nullopt;
  if (wide < std::numeric_limits<std::int32_t>::min() ||
      wide > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(wide);
}

LocalStoragePreferences::LocalStoragePreferences(LogLine logLine)
    : logLine_(std::move(logLine)), storage_(horde_storage_usable() != 0), persistent_(storage_) {
  if (!storage_)
    Complain("prefs: the browser keeps no storage for this page; progress lasts until it closes");
}

void LocalStoragePreferences::Complain(const std::string& line) const {
  if (complaints_.insert(line).second && logLine_) logLine_(line);
}

const std::optional<std::int32_t>& LocalStoragePreferences::Lookup(const std::string& key) const {
  if (auto it = values_.find(key); it != values_.end()) return it->second;
  std::optional<std::int32_t> value;
  if (storage_) {
    char text[24] = {};
    const int length = horde_storage_get((kPrefix + key).c_str(), text, sizeof text);
    if (length >= 0) {
      if (length < static_cast<int>(sizeof text)) value = ParseStoredInt(text);
      if (!value)
        Complain("prefs: the stored value of \"" + key + "\" is not a number; it reads 0");
    }
  }
  return values_[key] = value;
}

std::int32_t LocalStoragePreferences::GetInt(const std::string& key) const {
  return Lookup(key).value_or(0);
}

bool LocalStoragePreferences::HasKey(const std::string& key) const {
  return Lookup(key).has_value();
}

void LocalStoragePreferences::SetInt(const std::string& key, std::int32_t value) {
  values_[key] = value;
  if (storage_ && std::find(unsaved_.begin(), unsaved_.end(), key) == unsaved_.end())
    unsaved_.push_back(key);
  if (batchDepth_ == 0) SaveUnsaved();
  if (onWrite) onWrite(key, value);
}

void LocalStoragePreferences::EndBatch() {
  if (batchDepth_ > 0 && --batchDepth_ == 0) SaveUnsaved();
}

void LocalStoragePreferences::SaveUnsaved() {
  for (const std::string& key : unsaved_) {
    if (horde_storage_set((kPrefix + key).c_str(), *values_[key]) != 0) continue;
    horde_storage_undo();
    persistent_ = false;
    Complain("prefs: the browser refused to store \"" + key +
             "\"; progress is kept until the page closes");
    return;
  }
  horde_storage_forget_undo();
  unsaved_.clear();
}

}  // namespace engine
