// The preference store: 32-bit integers under text keys. A key never written reads 0.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace engine {

class PreferenceStore {
 public:
  virtual ~PreferenceStore() = default;
  virtual std::int32_t GetInt(const std::string& key) const = 0;
  // Written at once; a write that fails is logged by the backend and kept in memory.
  virtual void SetInt(const std::string& key, std::int32_t value) = 0;
  virtual bool HasKey(const std::string& key) const = 0;
  // Told of every write (the trace writer listens here).
  std::function<void(const std::string& key, std::int32_t value)> onWrite;
};

class MemoryPreferenceStore : public PreferenceStore {
 public:
  std::int32_t GetInt(const std::string& key) const override;
  void SetInt(const std::string& key, std::int32_t value) override;
  bool HasKey(const std::string& key) const override { return values_.count(key) > 0; }
  const std::map<std::string, std::int32_t>& values() const { return values_; }

 private:
  std::map<std::string, std::int32_t> values_;
};

// Opens (or creates) a SQLite preference file. A file that cannot be read as a preference
// store is moved aside under a new name (never deleted), one line goes to `logLine`, and the
// store starts empty at `path`. When even that fails, the store lives in memory only.
std::unique_ptr<PreferenceStore> OpenSqlitePreferences(
    const std::string& path, const std::function<void(const std::string&)>& logLine);

}  // namespace engine
