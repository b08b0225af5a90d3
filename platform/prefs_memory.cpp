/*
 * Serves preferences from an in-memory map, which the SQLite store also reads from.
 */
#include "platform/prefs.h"

namespace engine {

std::int32_t MemoryPreferenceStore::GetInt(const std::string& key) const {
  const auto it = values_.find(key);
  return it == values_.end() ? 0 : it->second;
}

void MemoryPreferenceStore::SetInt(const std::string& key, std::int32_t value) {
  values_[key] = value;
  // Called after the map changes, so a listener reads the new value.
  if (onWrite) onWrite(key, value);
}

}  // namespace engine
