// Preferences in a SQLite file: one row per key, every write (or batch of writes) committed at
// once. The whole file is read at open, so reads come from memory and a write that fails loses
// nothing this session. The file is held in exclusive locking mode while the game runs.
#include <sqlite3.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/prefs.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using LogLine = std::function<void(const std::string&)>;

struct CloseDb {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct FinalizeStatement {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value";

// Files SQLite keeps next to a database; they belong to it and move with it.
constexpr std::array<const char*, 3> kCompanions = {"-wal", "-shm", "-journal"};

constexpr std::uintmax_t kSmallestPage = 512;

constexpr const char* kMemoryOnly = "; progress is kept in memory only this session.";

// How far opening got decides what happens to the file: a file that could not be read is moved
// aside, a file that was read but cannot be written is left alone.
enum class Stage { Read, Setup, Done };

struct OpenedFile {
  Db db;
  Statement upsert;
  std::map<std::string, std::int32_t> values;
  std::vector<std::string> unusableKeys;
  std::string journalMode;
  Stage failedAt = Stage::Done;
  int code = SQLITE_OK;  // SQLite's primary result code for the failure
  // What was read shows the file itself is bad. Locks, rights and I/O errors say nothing about
  // the file, which then is never moved.
  bool damaged = false;
  std::string reason;
};

// Text that came from outside (keys of a damaged file, SQLite's check reports) kept on one line:
// line breaks become "; ", other control bytes "\xNN".
std::string OneLine(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\n' || byte == '\r') {
      while (i + 1 < text.size() && (text[i + 1] == '\n' || text[i + 1] == '\r')) ++i;
      out += "; ";
    } else if (byte < 0x20 || byte == 0x7f) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      out += escaped;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Keys and paths may hold anything; every control byte is escaped, a line break included.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string Column(sqlite3_stmt* statement, int column) {
  const void* bytes = sqlite3_column_blob(statement, column);
  const int size = sqlite3_column_bytes(statement, column);
  return bytes ? std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(size))
               : std::string();
}

bool Fail(OpenedFile& file, Stage stage, std::string reason) {
  file.failedAt = stage;
  file.reason = std::move(reason);
  return false;
}

bool Damaged(OpenedFile& file, std::string reason) {
  file.damaged = true;
  return Fail(file, Stage::Read, std::move(reason));
}

bool SqlFail(OpenedFile& file, Stage stage) {
  file.code = sqlite3_errcode(file.db.get()) & 0xff;
  file.damaged = file.code == SQLITE_CORRUPT || file.code == SQLITE_NOTADB;
  return Fail(file, stage, sqlite3_errmsg(file.db.get()));
}

Statement Prepare(sqlite3* db, const char* sql, unsigned flags) {
  sqlite3_stmt* raw = nullptr;
  sqlite3_prepare_v3(db, sql, -1, flags, &raw, nullptr);
  return Statement(raw);
}

// Runs `sql`, handing each row to `row`; on an error records it in `file` and returns false.
template <typename Row>
bool EachRow(OpenedFile& file, Stage stage, const char* sql, Row&& row) {
  const Statement statement = Prepare(file.db.get(), sql, 0);
  if (!statement) return SqlFail(file, stage);
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) row(statement.get());
  return rc == SQLITE_DONE || SqlFail(file, stage);
}

// Reads the file without changing it. Only an empty database or one holding just our table
// counts as a preference file. The full check also compares the key index with the table: a
// key garbled in one of them would send later saves to a row the next start never reads.
bool ReadValues(OpenedFile& file) {
  std::string check;
  if (!EachRow(file, Stage::Read, "PRAGMA integrity_check",
               [&](sqlite3_stmt* s) { check = check.empty() ? Column(s, 0) : check; })) {
    return false;
  }
  if (check != "ok") return Damaged(file, "damaged: " + check);

  bool hasTable = false;
  std::string foreign;
  if (!EachRow(file, Stage::Read, "SELECT type, name FROM sqlite_master", [&](sqlite3_stmt* s) {
        const std::string type = Column(s, 0), name = Column(s, 1);
        if (type == "table" && name == "prefs") {
          hasTable = true;
        } else if (name.rfind("sqlite_", 0) != 0 && foreign.empty()) {
          foreign = type + " " + Quoted(name);
        }
      })) {
    return false;
  }
  if (!foreign.empty()) return Damaged(file, "it holds a " + foreign);
  if (!hasTable) return true;

  int columns = 0;
  bool keyFits = false, valueFits = false;
  if (!EachRow(file, Stage::Read, "PRAGMA table_info(prefs)", [&](sqlite3_stmt* s) {
        ++columns;
        const std::string name = Column(s, 1), type = Column(s, 2);
        const int primaryKey = sqlite3_column_int(s, 5);
        keyFits |= sqlite3_stricmp(name.c_str(), "key") == 0 &&
                   sqlite3_stricmp(type.c_str(), "TEXT") == 0 && primaryKey == 1;
        valueFits |= sqlite3_stricmp(name.c_str(), "value") == 0 &&
                     sqlite3_stricmp(type.c_str(), "INTEGER") == 0 && primaryKey == 0;
      })) {
    return false;
  }
  if (columns != 2 || !keyFits || !valueFits) {
    return Damaged(file, "its prefs table is not (key TEXT PRIMARY KEY, value INTEGER)");
  }

  return EachRow(file, Stage::Read, "SELECT key, value FROM prefs", [&](sqlite3_stmt* s) {
    // Types first: reading a column as text may convert it.
    const bool textKey = sqlite3_column_type(s, 0) == SQLITE_TEXT;
    const bool integerValue = sqlite3_column_type(s, 1) == SQLITE_INTEGER;
    const sqlite3_int64 value = sqlite3_column_int64(s, 1);
    std::string key = Column(s, 0);
    if (textKey && integerValue && value >= std::numeric_limits<std::int32_t>::min() &&
        value <= std::numeric_limits<std::int32_t>::max()) {
      file.values[std::move(key)] = static_cast<std::int32_t>(value);
    } else {
      file.unusableKeys.push_back(std::move(key));
    }
  });
}

bool SetUpForWriting(OpenedFile& file) {
  const auto none = [](sqlite3_stmt*) {};
  // In exclusive locking mode the lock taken here stays until the store closes. The empty
  // exclusive transaction takes it even for a rollback journal, where reading alone would not.
  if (!EachRow(file, Stage::Setup, "PRAGMA journal_mode=WAL",
               [&](sqlite3_stmt* s) { file.journalMode = Column(s, 0); }) ||
      !EachRow(file, Stage::Setup, kCreateTable, none) ||
      !EachRow(file, Stage::Setup, "BEGIN EXCLUSIVE", none) ||
      !EachRow(file, Stage::Setup, "COMMIT", none)) {
    return false;
  }
  file.upsert = Prepare(file.db.get(), kUpsert, SQLITE_PREPARE_PERSISTENT);
  return file.upsert || SqlFail(file, Stage::Setup);
}

// SQLite takes a file too short for its header as an empty database and would write over it.
bool TooShortOrForeign(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char header[16] = {};
  if (!in.read(header, sizeof header)) return in.gcount() > 0;
  std::error_code ec;
  return std::memcmp(header, "SQLite format 3", sizeof header) != 0 ||
         fs::file_size(path, ec) < kSmallestPage;
}

// Another program holds the file: it is not ours to move.
bool Busy(const OpenedFile& file) { return file.code == SQLITE_BUSY || file.code == SQLITE_LOCKED; }

// The file may be fine and only our rights to it short, as in a read-only folder.
bool AccessDenied(const OpenedFile& file) {
  return file.code == SQLITE_READONLY || file.code == SQLITE_CANTOPEN || file.code == SQLITE_PERM;
}

bool Taken(const std::string& name) {
  std::error_code ec;
  return fs::symlink_status(name, ec).type() != fs::file_type::not_found;
}

// With no -wal beside it the main file holds every value, and "immutable" lets SQLite read it
// where it could not create the -shm it would otherwise want.
std::string ReadOnlyUri(const std::string& path) {
  std::string uri = "file:";
  for (const char c : path) {
    if (std::isalnum(static_cast<unsigned char>(c)) || std::strchr("/._-~", c)) {
      uri += c;
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
      uri += escaped;
    }
  }
  return Taken(path + "-wal") ? uri : uri + "?immutable=1";
}

// Opened only to read, the file is closed again once its values are in memory.
OpenedFile OpenFile(const std::string& path, bool forWriting) {
  OpenedFile file;
  if (TooShortOrForeign(path)) {
    Damaged(file, "not a SQLite database");
    return file;
  }
  sqlite3* raw = nullptr;
  const int rc = forWriting ? sqlite3_open_v2(path.c_str(), &raw,
                                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
                            : sqlite3_open_v2(ReadOnlyUri(path).c_str(), &raw,
                                              SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  file.db.reset(raw);
  if (rc != SQLITE_OK) {
    file.code = rc & 0xff;
    Fail(file, Stage::Read, raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
  } else {
    sqlite3_busy_timeout(raw, 100);
    // Set before anything is read: a WAL file then needs no -shm and no other program can
    // write behind the game's back (the last writer would win, losing the other's progress).
    if ((!forWriting ||
         EachRow(file, Stage::Read, "PRAGMA locking_mode=EXCLUSIVE", [](sqlite3_stmt*) {})) &&
        ReadValues(file) && forWriting) {
      SetUpForWriting(file);
    }
  }
  if (file.failedAt != Stage::Done || !forWriting) {
    // A file we could not use stays exactly as we found it, WAL included.
    if (raw) sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    file.upsert.reset();
    file.db.reset();
  }
  return file;
}

// "<path>.corrupt-<date>-<time>", with a counter when that name (or a companion) is taken.
std::string AsideName(const std::string& path) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = path + ".corrupt-" + stamp;
  for (int n = 1; n < 1000; ++n) {
    const std::string name = n == 1 ? base : base + "-" + std::to_string(n);
    bool free = !Taken(name);
    for (const char* companion : kCompanions) free = free && !Taken(name + companion);
    if (free) return name;
  }
  return {};
}

struct Moved {
  std::string aside;  // empty when the file itself was not moved
  std::string error;
};

// The -wal and -journal hold the newest commits, so they leave before the main file: the old
// name must never keep a -wal beside a fresh store, which would drop it. The -shm, only an index
// of the -wal, goes last. Files are linked under the new name before the old name goes, so a
// kill at any step leaves each one whole at one name or both; without hard links (some card
// file systems) they are renamed in the same order.
Moved MoveAside(const std::string& path) {
  Moved moved{AsideName(path), {}};
  if (moved.aside.empty()) return {{}, "no free name next to it"};
  std::vector<std::string> present;
  for (const char* suffix : {"-wal", "-journal", "", "-shm"})
    if (Taken(path + suffix)) present.emplace_back(suffix);
  const auto what = [](const std::string& suffix) {
    return suffix.empty() ? std::string("the file") : "its " + suffix + " file";
  };

  std::error_code ec;
  std::size_t linked = 0;
  while (linked < present.size() &&
         (fs::create_hard_link(path + present[linked], moved.aside + present[linked], ec), !ec))
    ++linked;
  if (linked == present.size()) {
    for (std::size_t i = 0; i < present.size(); ++i) {
      if (fs::remove(path + present[i], ec), !ec) continue;
      const std::string error = ec.message();
      if (i > 0) return {moved.aside, what(present[i]) + ": " + error};
      for (const std::string& suffix : present) fs::remove(moved.aside + suffix, ec);
      return {{}, error};
    }
    return moved;
  }
  for (std::size_t i = 0; i < linked; ++i) fs::remove(moved.aside + present[i], ec);
  for (std::size_t i = 0; i < present.size(); ++i) {
    if (fs::rename(path + present[i], moved.aside + present[i], ec), !ec) continue;
    if (i > 0) return {moved.aside, what(present[i]) + ": " + ec.message()};
    return {{}, ec.message()};
  }
  return moved;
}

class SqlitePreferenceStore final : public MemoryPreferenceStore {
 public:
  SqlitePreferenceStore(std::string path, OpenedFile file, LogLine logLine)
      : path_(std::move(path)),
        db_(std::move(file.db)),
        upsert_(std::move(file.upsert)),
        logLine_(std::move(logLine)) {
    for (const auto& [key, value] : file.values) MemoryPreferenceStore::SetInt(key, value);
  }

  void SetInt(const std::string& key, std::int32_t value) override {
    MemoryPreferenceStore::SetInt(key, value);
    unsaved_.insert(key);
    if (batchDepth_ == 0) SaveUnsaved();
  }

  void BeginBatch() override { ++batchDepth_; }
  void EndBatch() override {
    if (batchDepth_ > 0 && --batchDepth_ == 0) SaveUnsaved();
  }

 private:
  bool Exec(const char* sql) {
    return sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  }

  bool Save(const std::string& key, std::int32_t value) {
    sqlite3_stmt* upsert = upsert_.get();
    sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(upsert, 2, value);
    const bool saved = sqlite3_step(upsert) == SQLITE_DONE;
    sqlite3_reset(upsert);
    return saved;
  }

  // Every value not yet in the file goes out in one transaction: those of this write or batch,
  // and those whose save failed before, which go out with the first save that works again.
  void SaveUnsaved() {
    if (unsaved_.empty()) return;
    bool saved = Exec("BEGIN IMMEDIATE");
    for (auto it = unsaved_.begin(); saved && it != unsaved_.end(); ++it)
      saved = Save(*it, GetInt(*it));
    saved = saved && Exec("COMMIT");
    if (saved) {
      unsaved_.clear();
      return;
    }
    const std::string error = sqlite3_errmsg(db_.get());
    if (!sqlite3_get_autocommit(db_.get())) Exec("ROLLBACK");
    if (reportedFailure_) return;
    reportedFailure_ = true;
    if (logLine_) {
      logLine_("Preferences file " + Quoted(path_) + ": saving " + Quoted(*unsaved_.begin()) +
               " failed (" + OneLine(error) + "); the game keeps its progress in memory and " +
               "saves again with the next change.");
    }
  }

  std::string path_;
  Db db_;
  Statement upsert_;  // after db_: finalized before the database closes
  LogLine logLine_;
  std::set<std::string> unsaved_;
  int batchDepth_ = 0;
  bool reportedFailure_ = false;
};

std::unique_ptr<PreferenceStore> InMemory(const std::map<std::string, std::int32_t>& values) {
  auto store = std::make_unique<MemoryPreferenceStore>();
  for (const auto& [key, value] : values) store->SetInt(key, value);
  return store;
}

}  // namespace

std::unique_ptr<PreferenceStore> OpenSqlitePreferences(const std::string& path,
                                                       const LogLine& logLine) {
  const auto log = [&](const std::string& line) {
    if (logLine) logLine(OneLine(line));
  };
  const std::string file = "Preferences file " + Quoted(path);

  std::error_code ec;
  const fs::path folder = fs::path(path).parent_path();
  if (!folder.empty()) fs::create_directories(folder, ec);
  if (ec) {
    log(file + " has no folder (" + ec.message() + ")" + kMemoryOnly);
    return InMemory({});
  }
  const fs::file_status status = fs::status(path, ec);
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    log(file + " is not a regular file" + kMemoryOnly);
    return InMemory({});
  }

  OpenedFile opened = OpenFile(path, true);
  const bool unreadable = opened.failedAt == Stage::Read && fs::exists(status) && !Busy(opened);
  if (unreadable && !opened.damaged && AccessDenied(opened)) {
    OpenedFile readOnly = OpenFile(path, false);
    if (readOnly.failedAt == Stage::Done) {
      Fail(readOnly, Stage::Setup, opened.reason);
      opened = std::move(readOnly);
    }
  }
  // Only a file shown to be damaged is moved; one we merely may not read or lock stays put.
  if (opened.failedAt == Stage::Read && unreadable && opened.damaged) {
    const Moved moved = MoveAside(path);
    if (moved.aside.empty()) {
      log(file + " could not be read (" + opened.reason + ") nor moved aside (" + moved.error +
          ")" + kMemoryOnly);
      return InMemory({});
    }
    if (!moved.error.empty()) {
      log(file + " could not be read (" + opened.reason + "); moved it to " + Quoted(moved.aside) +
          " but not " + moved.error + kMemoryOnly);
      return InMemory({});
    }
    log(file + " could not be read (" + opened.reason + "); moved it to " + Quoted(moved.aside) +
        " and started from default values.");
    opened = OpenFile(path, true);
  }

  if (!opened.unusableKeys.empty()) {
    std::string keys;
    for (const std::string& key : opened.unusableKeys)
      keys += (keys.empty() ? "" : ", ") + Quoted(key);
    log(file + ": ignored values that are not 32-bit integers under " + keys +
        "; they read 0 until written again.");
  }
  if (opened.failedAt != Stage::Done) {
    const char* what = Busy(opened)                      ? " is in use by another program ("
                       : opened.failedAt == Stage::Setup ? " cannot be written ("
                                                         : " could not be opened (";
    log(file + what + opened.reason + ")" + kMemoryOnly);
    return InMemory(opened.values);
  }
  if (opened.journalMode != "wal") {
    log(file + " does not support WAL (journal mode \"" + opened.journalMode + "\"); saving " +
        "with a rollback journal.");
  }
  return std::make_unique<SqlitePreferenceStore>(path, std::move(opened), logLine);
}

}  // namespace engine
