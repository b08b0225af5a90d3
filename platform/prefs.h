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
  // Writes between the two reach the file together, in one commit, or not at all: one act of
  // the player (a win, a purchase) never lands half done. Batches may nest; the outermost end
  // commits. A store that writes each value at once needs neither.
  virtual void BeginBatch() {}
  virtual void EndBatch() {}
  // Told of every write (the trace writer listens here).
  std::function<void(const std::string& key, std::int32_t value)> onWrite;
};

// Holds a batch open for its lifetime.
class WriteBatch {
 public:
  explicit WriteBatch(PreferenceStore& store) : store_(store) { store_.BeginBatch(); }
  ~WriteBatch() { store_.EndBatch(); }
  WriteBatch(const WriteBatch&) = delete;
  WriteBatch& operator=(const WriteBatch&) = delete;

 private:
  PreferenceStore& store_;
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

// Opens (or creates) a SQLite preference file and holds it for the store's lifetime, so a second
// game on the same file plays on memory instead of overwriting the first one's progress. A
// damaged file is moved aside under a new name (never deleted), one line goes to `logLine`, and
// the store starts empty at `path`. A file that is only locked or forbidden to us is left as it
// is, and the store lives in memory only, as it does when no file can be made at all.
std::unique_ptr<PreferenceStore> OpenSqlitePreferences(
    const std::string& path, const std::function<void(const std::string&)>& logLine);

}  // namespace engine
