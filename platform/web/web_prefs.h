// Preferences in the browser's localStorage: each key as "horde-run:<key>" holding decimal text.
// A key is read from storage once and then served from memory; every write (or batch of writes)
// goes to storage at once. When the browser refuses storage (private mode, storage switched off)
// the values live in memory until the page closes, and the log says so once. A save that a full
// quota refuses halfway puts back what it had written, so one act of the player is stored whole
// or not at all; its values stay in memory and go out with the next save that storage takes.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/prefs.h"

namespace engine {

class LocalStoragePreferences : public PreferenceStore {
 public:
  static constexpr const char* kPrefix = "horde-run:";
  using LogLine = std::function<void(const std::string&)>;

  // Tries the storage once; without it the store starts empty, in memory.
  explicit LocalStoragePreferences(LogLine logLine);

  std::int32_t GetInt(const std::string& key) const override;
  void SetInt(const std::string& key, std::int32_t value) override;
  bool HasKey(const std::string& key) const override;
  void BeginBatch() override { ++batchDepth_; }
  void EndBatch() override;

  // False when the browser gave no storage at open or refused a write since.
  bool persistent() const { return persistent_; }

 private:
  const std::optional<std::int32_t>& Lookup(const std::string& key) const;
  // Writes every value storage does not hold yet, all of them or none.
  void SaveUnsaved();
  // Writes each distinct line once, so a full quota cannot flood the log.
  void Complain(const std::string& line) const;

  LogLine logLine_;
  bool storage_ = false;  // localStorage answered at open
  bool persistent_ = false;
  mutable std::set<std::string> complaints_;
  // Every key looked at so far, with its value or nothing when storage has none.
  mutable std::map<std::string, std::optional<std::int32_t>> values_;
  // Keys written since the last save storage took, in the order the game wrote them.
  std::vector<std::string> unsaved_;
  int batchDepth_ = 0;
};

// Text from storage as a preference value: optional sign and decimal digits in the int32 range,
// nothing else.
std::optional<std::int32_t> ParseStoredInt(const std::string& text);

}  // namespace engine
