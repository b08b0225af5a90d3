/*
 * Checks that integer preferences survive restarts, kills, full disks, damaged files and folders
 * that refuse writes. Most tests open a store on a file in a private folder, act on it, close it,
 * and then read the result through a second store or through plain SQLite. Closing comes first
 * because an open store holds the file alone, and a second one would run on memory. Messages from
 * the stores land in a shared log, and many tests expect exactly one line for each problem. Tests
 * that need a sudden death run the store in a forked child.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/prefs.h"

namespace {

namespace fs = std::filesystem;
using engine::MemoryPreferenceStore;
using engine::OpenSqlitePreferences;
using engine::PreferenceStore;

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// A file that is missing or can't be opened gives an empty string, not an error.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream is closed at the end of the statement, so the bytes are in the file when
// this returns.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The same seed gives the same bytes on every run, because the standard fixes the output of
// mt19937.
std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 gen(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(gen() & 0xff);
  return bytes;
}

// Looks at a preference file the way another program would, past the store.
class RawDb {
 public:
  explicit RawDb(const fs::path& path) {
    // SQLite creates the file if there is none, so this class also serves to build databases from
    // nothing.
    EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK) << path;
  }
  ~RawDb() { sqlite3_close(db_); }
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;

  void Exec(const std::string& sql) {
    char* error = nullptr;
    // The error text is allocated by SQLite and stays null on success; sqlite3_free accepts null.
    EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << sql << ": " << (error ? error : "");
    sqlite3_free(error);
  }

  // Every row of the first column, as text.
  std::vector<std::string> Column(const std::string& sql) {
    // A NULL value comes out as "", while a query without rows gives an empty vector. Tests rely
    // on that difference to tell "no such key" from a stored value.
    std::vector<std::string> out;
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
    while (sqlite3_step(statement) == SQLITE_ROW) {
      const auto* text = sqlite3_column_text(statement, 0);
      out.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
    sqlite3_finalize(statement);
    return out;
  }

 private:
  sqlite3* db_ = nullptr;
};

// Where no file can be written, the game still runs, on values kept in memory.
void ExpectWorksInMemory(PreferenceStore& store) {
  // Some callers leave 5 or 8 gold in the file that can't be used, so reading 0 here also shows
  // that nothing of it leaked into the memory store.
  EXPECT_EQ(store.GetInt("PlayerGold"), 0);
  store.SetInt("PlayerGold", 30);
  EXPECT_EQ(store.GetInt("PlayerGold"), 30);
  EXPECT_TRUE(store.HasKey("PlayerGold"));
}

// A fresh folder per test, removed afterwards.
class PrefsSqlite : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    // The process id keeps test programs running side by side apart, and the counter does the same
    // for tests within one process.
    dir_ = fs::temp_directory_path() /
           ("horde-prefs-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // An earlier process with the same id may have left its folder behind.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = dir_ / "prefs.db";
  }
  void TearDown() override {
    std::error_code ec;
    // Several tests take the write permission off this folder, and without it the files inside
    // can't be deleted. Errors go to `ec`, so cleaning up never throws.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }

  // The store's log callback points into this fixture, so a store must be gone before the fixture
  // is. Stores held in a test's local variables meet that.
  std::unique_ptr<PreferenceStore> Open() { return Open(path_); }
  std::unique_ptr<PreferenceStore> Open(const fs::path& path) {
    return OpenSqlitePreferences(path.string(),
                                 [this](const std::string& l) { log_.push_back(l); });
  }

  // Opens the store in a child process, runs `act` on it and kills the child, as a game is
  // killed: the store is never closed.
  void KilledWhilePlaying(const std::function<void(PreferenceStore&)>& act) {
    // The child works on its own copy of the fixture: what it adds to log_, and any failed
    // expectation in it, stays unseen by the parent. Only the files and the way the child ended
    // come back.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // SIGKILL can't be caught, so no destructor runs and the store gets no chance to save on
      // closing.
      auto store = Open();
      act(*store);
      ::raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child that exits by itself, as with _Exit(3) in the batch test, fails here. That is how a
    // check inside the child reaches the parent.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child did not get to the kill";
  }

  // Files next to the store named "<prefs.db>.corrupt-*", without the -wal/-shm companions.
  std::vector<fs::path> Asides() const {
    std::vector<fs::path> out;
    const std::string prefix = path_.filename().string() + ".corrupt-";
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(prefix, 0) == 0 && name.find("-wal") == std::string::npos &&
          name.find("-shm") == std::string::npos) {
        out.push_back(entry.path());
      }
    }
    // Directory order is unspecified, so sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
  }

  // The quotes are part of the search: without the closing one, a line naming only
  // "prefs.db.corrupt-..." would also count as naming "prefs.db".
  static bool Mentions(const std::string& line, const fs::path& path) {
    return line.find('"' + path.string() + '"') != std::string::npos;
  }

  fs::path dir_;
  fs::path path_;
  std::vector<std::string> log_;
};

TEST(PrefsMemory, MissingKeyReadsZeroAndWritesAreKept) {
  MemoryPreferenceStore store;
  EXPECT_EQ(store.GetInt("PlayerGold"), 0);
  EXPECT_FALSE(store.HasKey("PlayerGold"));
  store.SetInt("PlayerGold", 30);
  store.SetInt("PlayerGold", 60);
  store.SetInt("IsMuted", 0);
  EXPECT_EQ(store.GetInt("PlayerGold"), 60);
  EXPECT_TRUE(store.HasKey("IsMuted"));
  EXPECT_EQ(store.GetInt("playergold"), 0) << "keys are case-sensitive";
  // PlayerGold and IsMuted only: reading a missing key must not create it.
  EXPECT_EQ(store.values().size(), 2u);
}

TEST(PrefsMemory, OnWriteHearsEveryWriteInOrder) {
  MemoryPreferenceStore store;
  std::vector<std::pair<std::string, std::int32_t>> heard;
  store.onWrite = [&](const std::string& key, std::int32_t value) {
    heard.emplace_back(key, value);
  };
  store.SetInt("CurrentRound", 1);
  // Writing the value a key already has is still a write and must be reported.
  store.SetInt("CurrentRound", 1);
  store.SetInt("PlayerGold", -5);
  const std::vector<std::pair<std::string, std::int32_t>> expected = {
      {"CurrentRound", 1}, {"CurrentRound", 1}, {"PlayerGold", -5}};
  EXPECT_EQ(heard, expected);
}

TEST_F(PrefsSqlite, FreshFileReadsZeroAndCreatesItsFolders) {
  // Neither "save" nor "data" exists yet, so opening has to create both levels.
  const fs::path nested = dir_ / "save" / "data" / "prefs.db";
  auto store = Open(nested);
  EXPECT_EQ(store->GetInt("CurrentRound"), 0);
  EXPECT_FALSE(store->HasKey("CurrentRound"));
  store->SetInt("CurrentRound", 4);
  EXPECT_TRUE(fs::is_regular_file(nested));
  EXPECT_TRUE(log_.empty()) << log_.front();
}

TEST_F(PrefsSqlite, ValuesSurviveReopening) {
  {
    auto store = Open();
    store->SetInt("PlayerGold", 10);
    store->SetInt("PlayerGold", 250);
    store->SetInt("SelectedWeapon", 3);
    store->SetInt("IsMuted", 0);
  }
  // The block above closed the first store; while it was open this one would have got memory
  // instead of the file.
  auto store = Open();
  EXPECT_EQ(store->GetInt("PlayerGold"), 250);
  EXPECT_EQ(store->GetInt("SelectedWeapon"), 3);
  EXPECT_TRUE(store->HasKey("IsMuted")) << "a written 0 is still a stored key";
  EXPECT_FALSE(store->HasKey("CurrentRound"));
  EXPECT_TRUE(log_.empty());
}

TEST_F(PrefsSqlite, EveryWriteIsCommittedAtOnce) {
  // A game killed right after its writes has saved them.
  KilledWhilePlaying([](PreferenceStore& store) {
    store.SetInt("PlayerGold", 90);
    store.SetInt("PlayerGold", 120);
  });
  // Read through plain SQLite, so the value is known to come from the files and not from anything
  // a store remembers.
  RawDb raw(path_);
  EXPECT_EQ(raw.Column("SELECT value FROM prefs WHERE key = 'PlayerGold'"),
            std::vector<std::string>{"120"});
}

TEST_F(PrefsSqlite, UsesWalJournal) {
  auto store = Open();
  store->SetInt("CurrentRound", 1);
  // The store has to let go of the file before another connection can read it. WAL mode is
  // recorded in the file itself, so it is still visible afterwards.
  store.reset();
  RawDb raw(path_);
  EXPECT_EQ(raw.Column("PRAGMA journal_mode"), std::vector<std::string>{"wal"});
}

TEST_F(PrefsSqlite, OnWriteHearsEveryWrite) {
  auto store = Open();
  std::vector<std::pair<std::string, std::int32_t>> heard;
  store->onWrite = [&](const std::string& key, std::int32_t value) {
    heard.emplace_back(key, value);
  };
  store->SetInt("IsWeaponPurchased2", 1);
  store->SetInt("IsWeaponPurchased2", 1);
  EXPECT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard.back(), std::make_pair(std::string("IsWeaponPurchased2"), 1));
}

TEST_F(PrefsSqlite, AwkwardKeysRoundTripAndLeaveTheTableAlone) {
  // Keys with quotes, SQL fragments, parameter marks, wildcards, multi-byte text, nothing at all,
  // a NUL and a newline. The NUL key needs its length of 10 given, since a plain literal would end
  // after "nul".
  const std::vector<std::string> keys = {
      "it's",
      "say \"hi\"",
      "a;b;c",
      "x'); DROP TABLE prefs; --",
      "'; DELETE FROM prefs WHERE '1'='1",
      "\" OR 1=1 --",
      "?1",
      "%_*",
      "Zombie \xF0\x9F\xA7\x9F \xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87 \xE9\x8D\xB5",
      "",
      std::string("nul\0inside", 10),
      "line\nbreak",
  };
  {
    auto store = Open();
    // Each key gets its own number, 100 to 111, so two keys falling together would show as a wrong
    // value.
    for (std::size_t i = 0; i < keys.size(); ++i) {
      store->SetInt(keys[i], static_cast<std::int32_t>(100 + i));
    }
  }
  auto store = Open();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(store->GetInt(keys[i]), static_cast<std::int32_t>(100 + i)) << keys[i];
  }
  EXPECT_EQ(store->GetInt("nul"), 0) << "a key with a NUL must not be cut short";
  store.reset();
  RawDb raw(path_);
  EXPECT_EQ(raw.Column("SELECT name FROM sqlite_master WHERE type = 'table'"),
            std::vector<std::string>{"prefs"});
  // Twelve rows for twelve keys: none merged, and the read of "nul" added none.
  EXPECT_EQ(raw.Column("SELECT count(*) FROM prefs"),
            std::vector<std::string>{std::to_string(keys.size())});
  EXPECT_TRUE(log_.empty());
}

TEST_F(PrefsSqlite, ExtremeValuesRoundTrip) {
  const std::vector<std::pair<std::string, std::int32_t>> cases = {
      {"min", kMin}, {"max", kMax}, {"minusOne", -1}, {"zero", 0}, {"gold", -250}};
  {
    auto store = Open();
    for (const auto& [key, value] : cases) store->SetInt(key, value);
  }
  auto store = Open();
  for (const auto& [key, value] : cases) EXPECT_EQ(store->GetInt(key), value) << key;
  store.reset();
  RawDb raw(path_);
  // DISTINCT leaves a single row only if all the values were stored with the same type.
  EXPECT_EQ(raw.Column("SELECT DISTINCT typeof(value) FROM prefs"),
            std::vector<std::string>{"integer"});
}

TEST_F(PrefsSqlite, UnusableValuesReadZeroAndTheFileIsKept) {
  {
    // The value column lacks NOT NULL here so that a NULL can be stored. 2147483648 and
    // -2147483649 lie one step outside the 32-bit range, while -2147483648 is its lowest value and
    // must still be read.
    RawDb raw(path_);
    raw.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER)");
    raw.Exec(
        "INSERT INTO prefs VALUES ('PlayerGold', 7), ('tooBig', 2147483648), "
        "('tooSmall', -2147483649), ('half', 1.5), ('word', 'abc'), ('blob', x'01'), "
        "('nothing', NULL), ('CurrentRound', -2147483648)");
  }
  auto store = Open();
  EXPECT_EQ(store->GetInt("PlayerGold"), 7);
  EXPECT_EQ(store->GetInt("CurrentRound"), kMin);
  for (const char* key : {"tooBig", "tooSmall", "half", "word", "blob", "nothing"}) {
    EXPECT_EQ(store->GetInt(key), 0) << key;
    EXPECT_FALSE(store->HasKey(key)) << key;
  }
  // Six bad values, one line: they are reported together, by key.
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_TRUE(Mentions(log_[0], path_)) << log_[0];
  EXPECT_NE(log_[0].find("\"tooBig\""), std::string::npos) << log_[0];
  EXPECT_NE(log_[0].find("\"word\""), std::string::npos) << log_[0];
  EXPECT_TRUE(Asides().empty());

  // Writing over an unusable value repairs that key, and the good ones next to it stay.
  store->SetInt("tooBig", 3);
  store.reset();
  store = Open();
  EXPECT_EQ(store->GetInt("tooBig"), 3);
  EXPECT_EQ(store->GetInt("PlayerGold"), 7);
}

// Ways a file stops taking writes while the game runs; each can be undone.
struct WriteBlocker {
  const char* name;
  std::function<void(const fs::path&)> block;
  std::function<void()> unblock;
};

// (Another program cannot take the write lock: the game holds the file from open to close.)
std::vector<WriteBlocker> WriteBlockers() {
  // Shared by both functions, because they outlive this call.
  auto limit = std::make_shared<rlimit>();
  return {
      {"the disk is full",
       [limit](const fs::path& path) {
         // The journal may not grow past its current size.
         std::signal(SIGXFSZ, SIG_IGN);
         // The default action of SIGXFSZ would end the process, so it is ignored above and a write
         // past the limit just fails. Only the soft limit is lowered, which lets an ordinary user
         // raise it again. file_size throws if there is no -wal yet.
         getrlimit(RLIMIT_FSIZE, limit.get());
         rlimit full = *limit;
         full.rlim_cur = fs::file_size(path.string() + "-wal");
         setrlimit(RLIMIT_FSIZE, &full);
       },
       [limit] {
         setrlimit(RLIMIT_FSIZE, limit.get());
         std::signal(SIGXFSZ, SIG_DFL);
       }},
  };
}

TEST_F(PrefsSqlite, FailedWritesAreLoggedOnceKeptInMemoryAndSavedLater) {
  for (const WriteBlocker& blocker : WriteBlockers()) {
    SCOPED_TRACE(blocker.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    log_.clear();
    auto store = Open();
    store->SetInt("PlayerGold", 30);

    blocker.block(path_);
    store->SetInt("PlayerGold", 60);
    store->SetInt("CurrentRound", 2);
    store->SetInt("CurrentRound", 3);
    // The size limit covers the whole process, test output included, so the values are only
    // fetched here and checked after unblocking.
    const std::int32_t gold = store->GetInt("PlayerGold");
    const std::int32_t round = store->GetInt("CurrentRound");
    blocker.unblock();

    EXPECT_EQ(gold, 60);
    EXPECT_EQ(round, 3);
    // Three writes failed but only the first one is reported.
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_TRUE(Mentions(log_[0], path_)) << log_[0];

    // The next write that works also saves what could not be saved before.
    store->SetInt("IsMuted", 1);
    store.reset();
    store = Open();
    EXPECT_EQ(store->GetInt("PlayerGold"), 60);
    EXPECT_EQ(store->GetInt("CurrentRound"), 3);
    EXPECT_EQ(store->GetInt("IsMuted"), 1);
    // Catching up on the unsaved values and opening again add nothing to the log.
    EXPECT_EQ(log_.size(), 1u);
  }
}

TEST_F(PrefsSqlite, ABatchReachesTheFileWholeOrNotAtAll) {
  // The temporary store closes at the end of this statement, which frees the file for the child.
  Open()->SetInt("PlayerGold", 30);
  // Opens and closes a connection for each question, so none is left holding the file when the
  // next child starts. The key goes into the SQL unescaped, so pass plain names only.
  const auto stored = [this](const char* key) {
    RawDb raw(path_);
    return raw.Column("SELECT value FROM prefs WHERE key = '" + std::string(key) + "'");
  };
  using Values = std::vector<std::string>;

  // Killed inside the batch: nothing of it was written.
  KilledWhilePlaying([](PreferenceStore& store) {
    // The batch is never ended: the kill comes while both values are still waiting.
    store.BeginBatch();
    store.SetInt("PlayerGold", 60);
    store.SetInt("CurrentRound", 1);
  });
  EXPECT_EQ(stored("PlayerGold"), Values{"30"});
  EXPECT_EQ(stored("CurrentRound"), Values{});

  // The disk fills before the batch ends: still nothing, one log line, and the whole batch goes
  // out with the next write that works.
  const auto batchOnAFullDisk = [this](bool writeLater) {
    KilledWhilePlaying([this, writeLater](PreferenceStore& store) {
      WriteBlocker full = WriteBlockers().front();
      full.block(path_);
      {
        // The inner block ends the batch while the disk is still full, so it is the commit of the
        // whole batch that fails.
        engine::WriteBatch batch(store);
        store.SetInt("PlayerGold", 60);
        store.SetInt("CurrentRound", 1);
      }
      full.unblock();
      // This is the child's copy of the log, which the parent can't see. Exiting here instead of
      // being killed makes the parent's check fail.
      if (log_.size() != 1u) std::_Exit(3);
      if (writeLater) store.SetInt("IsMuted", 1);
    });
  };
  // Leaves the file at 30 gold, which is also the starting point for the second run.
  batchOnAFullDisk(false);
  EXPECT_EQ(stored("PlayerGold"), Values{"30"});
  EXPECT_EQ(stored("CurrentRound"), Values{});
  batchOnAFullDisk(true);
  EXPECT_EQ(stored("PlayerGold"), Values{"60"});
  EXPECT_EQ(stored("CurrentRound"), Values{"1"});
  EXPECT_EQ(stored("IsMuted"), Values{"1"});
}

// Gives back the first half of a real database plus 100 bytes, so the cut falls inside a page. The
// whole file stays at `scratch`, and FreeSpaceGarbled builds on that.
std::string TruncatedRealDb(const fs::path& scratch) {
  fs::remove(scratch);
  {
    RawDb raw(scratch);
    raw.Exec("BEGIN; CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
    // Keys of 58 to 60 characters, 400 times over, spread the table and its index across many
    // pages.
    for (int i = 0; i < 400; ++i) {
      raw.Exec("INSERT INTO prefs VALUES ('ExtraWeaponDamage" + std::string(40, 'x') +
               std::to_string(i) + "', " + std::to_string(i) + ")");
    }
    raw.Exec("COMMIT");
  }
  const std::string bytes = ReadBytes(scratch);
  return bytes.substr(0, bytes.size() / 2 + 100);
}

// SQLite's report on this one runs over two lines ("*** in database main ***", then the page).
std::string FreeSpaceGarbled(const fs::path& scratch) {
  TruncatedRealDb(scratch);
  std::string bytes = ReadBytes(scratch);
  // With 4096-byte pages, page 5 begins at 16384. 0xff as the high byte of that offset puts it at
  // 65280 or beyond, far outside the page.
  bytes[4 * 4096 + 5] = '\xff';  // where page 5's cell content would start
  return bytes;
}

std::string DbMadeBy(const fs::path& scratch, const std::string& sql) {
  fs::remove(scratch);
  {
    RawDb raw(scratch);
    raw.Exec(sql);
  }
  return ReadBytes(scratch);
}

class PrefsSqliteCorrupt : public PrefsSqlite {
 protected:
  // Opens over `bad`, checks the one log line and the preserved bytes, returns the aside name.
  fs::path OpenOverBadFile(const std::string& bad) {
    WriteBytes(path_, bad);
    // Only what is new since this point is checked, so a test can call this several times in the
    // same folder.
    const std::vector<fs::path> before = Asides();
    const std::size_t linesBefore = log_.size();
    auto store = Open();
    EXPECT_EQ(store->GetInt("PlayerGold"), 0);
    EXPECT_FALSE(store->HasKey("PlayerGold"));

    std::vector<fs::path> added;
    for (const fs::path& aside : Asides()) {
      if (std::find(before.begin(), before.end(), aside) == before.end()) added.push_back(aside);
    }
    EXPECT_EQ(log_.size(), linesBefore + 1);
    // The ASSERT macros only work in functions returning void, so this reports the failure by hand
    // and returns an empty path. Callers that use the path check for that.
    if (added.size() != 1u || log_.size() != linesBefore + 1) {
      ADD_FAILURE() << "expected one new aside file and one log line";
      return {};
    }
    const std::string& line = log_.back();
    EXPECT_EQ(line.find_first_of("\n\r"), std::string::npos) << "one message, one line: " << line;
    EXPECT_TRUE(Mentions(line, path_)) << line;
    EXPECT_TRUE(Mentions(line, added[0])) << line;
    // Compared with == so that a failure doesn't print kilobytes of raw bytes.
    EXPECT_TRUE(ReadBytes(added[0]) == bad) << "bad bytes must be kept as they were";

    // A working store took its place.
    store->SetInt("PlayerGold", 42);
    store.reset();
    store = Open();
    EXPECT_EQ(store->GetInt("PlayerGold"), 42);
    // Opening the replacement again must find nothing to complain about.
    EXPECT_EQ(log_.size(), linesBefore + 1);
    return added[0];
  }
};

TEST_F(PrefsSqliteCorrupt, BadFilesAreMovedAsideAndReplaced) {
  const fs::path scratch = dir_ / "scratch.db";
  // The first four are not sound databases. The others are sound but not ours to use: wrong
  // columns, wrong types, no prefs table, or a trigger that would empty the table after every new
  // row.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"random bytes", RandomBytes(4096, 7)},
      {"one stray byte", std::string(1, '\x42')},
      {"truncated database", TruncatedRealDb(scratch)},
      {"a leaf page with garbled free space", FreeSpaceGarbled(scratch)},
      {"prefs with other columns", DbMadeBy(scratch, "CREATE TABLE prefs(name TEXT, amount REAL)")},
      {"prefs with wrong column types",
       DbMadeBy(scratch, "CREATE TABLE prefs(key INTEGER PRIMARY KEY, value TEXT)")},
      {"another program's database", DbMadeBy(scratch,
                                              "CREATE TABLE scores(player TEXT, points INTEGER);"
                                              "INSERT INTO scores VALUES ('ann', 3)")},
      {"a trigger on prefs",
       DbMadeBy(scratch,
                "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                "CREATE TRIGGER wipe AFTER INSERT ON prefs BEGIN DELETE FROM prefs; END")},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    // All the bad bytes were built before the loop, so the scratch file can go along with the
    // leftovers of the previous case.
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove(entry.path());
    log_.clear();
    OpenOverBadFile(bytes);
  }
}

// A row's key garbled in the table while its index entry still says "PlayerGold": the b-trees
// are well formed, so only a check that compares the index with the table sees it. Saves would
// go through the index to the garbled row, and the next start would read 0 gold.
TEST_F(PrefsSqliteCorrupt, AKeyGarbledBehindItsIndexIsCaught) {
  const fs::path scratch = dir_ / "scratch.db";
  {
    RawDb raw(scratch);
    // Has to come before the first table, since the page size is fixed once the database exists.
    // The offsets below count on 4096.
    raw.Exec("PRAGMA page_size = 4096");
    raw.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
    raw.Exec("INSERT INTO prefs VALUES ('CurrentRound', 3), ('PlayerGold', 250)");
    EXPECT_EQ(raw.Column("SELECT rootpage FROM sqlite_master WHERE type = 'table'"),
              std::vector<std::string>{"2"});
  }
  std::string bytes = ReadBytes(scratch);
  // Page 2, the table's root, covers bytes 4096 to 8191. A hit beyond that would be the index
  // entry, and garbling that one would test something else.
  const std::size_t inTable = bytes.find("PlayerGold", 4096);
  ASSERT_LT(inTable, 2u * 4096) << "the row sits on the table's page";
  // Position 9 is the last letter, so the row now reads "PlayerGolX" while the length and page
  // layout stay valid.
  bytes[inTable + 9] = 'X';
  WriteBytes(scratch, bytes);
  {
    RawDb raw(scratch);
    // Shows that the damage is of the intended kind: the quick check passes it and only the full
    // check finds it.
    EXPECT_EQ(raw.Column("PRAGMA quick_check"), std::vector<std::string>{"ok"});
    EXPECT_NE(raw.Column("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
  }
  const fs::path aside = OpenOverBadFile(bytes);
  EXPECT_NE(log_.back().find("damaged"), std::string::npos) << log_.back();
}

TEST_F(PrefsSqliteCorrupt, CompanionFilesMoveWithTheBadFile) {
  const std::string wal = RandomBytes(512, 3);
  // Stands in for a -wal left beside the bad file. If it stayed there, it would sit next to the
  // new database under the matching name.
  WriteBytes(path_.string() + "-wal", wal);
  const fs::path aside = OpenOverBadFile(RandomBytes(2048, 11));
  ASSERT_FALSE(aside.empty());
  EXPECT_TRUE(ReadBytes(aside.string() + "-wal") == wal);
}

TEST_F(PrefsSqliteCorrupt, SecondCorruptionGetsItsOwnName) {
  const std::string first = RandomBytes(1024, 1), second = RandomBytes(1024, 2);
  const fs::path firstAside = OpenOverBadFile(first);
  // The first call left a working store at the path; its file is overwritten with bad bytes here,
  // and the earlier aside must survive the second move.
  const fs::path secondAside = OpenOverBadFile(second);
  ASSERT_FALSE(firstAside.empty());
  ASSERT_FALSE(secondAside.empty());
  EXPECT_NE(firstAside, secondAside);
  EXPECT_TRUE(ReadBytes(firstAside) == first);
  EXPECT_TRUE(ReadBytes(secondAside) == second);
  EXPECT_EQ(log_.size(), 2u);
}

TEST_F(PrefsSqlite, AFileWeMayNotReadIsLeftAloneAndMemoryIsUsed) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file, whatever its permissions";
  {
    auto store = Open();
    store->SetInt("PlayerGold", 5);
  }
  fs::permissions(path_, fs::perms::none);
  auto store = Open();
  ExpectWorksInMemory(*store);
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_TRUE(Mentions(log_[0], path_)) << log_[0];
  EXPECT_TRUE(Asides().empty()) << "a file we may not read is not damaged";
  // Closed before the permissions return, so the store has no chance to write its 30 gold into the
  // file.
  store.reset();
  fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write);
  // The old 5 is still there: neither replaced nor overwritten by the values kept in memory.
  EXPECT_EQ(Open()->GetInt("PlayerGold"), 5);
}

TEST_F(PrefsSqlite, AReadOnlyFolderWithAWalAndNoShmKeepsTheFileAndItsProgress) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  // A game killed while playing leaves its newest commits in the -wal.
  Open()->SetInt("CurrentRound", 1);
  KilledWhilePlaying([](PreferenceStore& store) { store.SetInt("CurrentRound", 7); });
  // The rest proves nothing unless round 7 was really left in a -wal.
  ASSERT_TRUE(fs::exists(path_.string() + "-wal"));
  fs::remove(path_.string() + "-shm");
  // Read and enter only: existing files can still be opened and written, but none can be created,
  // renamed or deleted.
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);

  // The game needs no -shm (it holds the file alone), so it reads the -wal and saves on.
  auto store = Open();
  EXPECT_EQ(store->GetInt("CurrentRound"), 7);
  store->SetInt("CurrentRound", 8);
  store.reset();
  EXPECT_TRUE(Asides().empty());
  // Read once with the folder still closed to new files and once after it is opened up, as each
  // may treat the leftover -wal differently.
  EXPECT_EQ(Open()->GetInt("CurrentRound"), 8);
  fs::permissions(dir_, fs::perms::owner_all);
  EXPECT_EQ(Open()->GetInt("CurrentRound"), 8);
  EXPECT_TRUE(log_.empty()) << log_.front();
}

TEST_F(PrefsSqlite, FolderBlockedByAFileFallsBackToMemory) {
  // A plain file sits where the folder should be, so the folder can't be created, and the file
  // must not be removed to make room.
  WriteBytes(dir_ / "save", "not a folder");
  const fs::path path = dir_ / "save" / "prefs.db";
  auto store = Open(path);
  ExpectWorksInMemory(*store);
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_TRUE(Mentions(log_[0], path)) << log_[0];
  EXPECT_EQ(ReadBytes(dir_ / "save"), "not a folder");
}

TEST_F(PrefsSqlite, FolderAtThePathIsLeftAloneAndMemoryIsUsed) {
  // Creating the inner folder makes prefs.db itself a directory, with something in it that could
  // be lost.
  fs::create_directories(path_ / "inside");
  auto store = Open();
  ExpectWorksInMemory(*store);
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_TRUE(fs::is_directory(path_ / "inside"));
  EXPECT_TRUE(Asides().empty());
}

TEST_F(PrefsSqlite, ReadOnlyFolderFallsBackToMemory) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  auto store = Open();
  ExpectWorksInMemory(*store);
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_TRUE(Mentions(log_[0], path_)) << log_[0];
  // Memory was used from the start; no empty file was left behind.
  EXPECT_FALSE(fs::exists(path_));
}

TEST_F(PrefsSqlite, ReadOnlyFolderKeepsAGoodFilesValues) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  // The same outcome is wanted for both journal modes, since a file in WAL mode normally needs
  // companion files that can't be created in this folder.
  const std::vector<std::pair<const char*, std::function<void(const fs::path&)>>> writers = {
      {"saved by the game (WAL)",
       [this](const fs::path& path) { Open(path)->SetInt("CurrentRound", 12); }},
      {"saved by another tool (rollback journal)",
       [](const fs::path& path) {
         RawDb(path).Exec(
             "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
             "INSERT INTO prefs VALUES ('CurrentRound', 12)");
       }},
  };
  int n = 0;
  for (const auto& [name, write] : writers) {
    SCOPED_TRACE(name);
    // Characters that mean something in a file: URI.
    const fs::path folder = dir_ / ("saves #?%20 " + std::to_string(n++));
    const fs::path path = folder / "prefs.db";
    fs::create_directories(folder);
    write(path);
    const std::string bytes = ReadBytes(path);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    log_.clear();

    auto store = Open(path);
    EXPECT_EQ(store->GetInt("CurrentRound"), 12);
    // Unlike the fallback to an empty memory store, the file's values are loaded here; only new
    // writes stay in memory.
    store->SetInt("CurrentRound", 13);
    EXPECT_EQ(store->GetInt("CurrentRound"), 13);
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_TRUE(Mentions(log_[0], path)) << log_[0];
    EXPECT_TRUE(ReadBytes(path) == bytes);
    // TearDown restores only the outer folder, so this one has to be opened up here or its
    // contents couldn't be removed.
    fs::permissions(folder, fs::perms::owner_all);
  }
}

TEST_F(PrefsSqlite, ASecondGameOnTheSameFilePlaysOnMemoryAndOverwritesNothing) {
  auto first = Open();
  first->SetInt("CurrentRound", 4);
  auto second = Open();
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_TRUE(Mentions(log_[0], path_)) << log_[0];
  EXPECT_NE(log_[0].find("in use"), std::string::npos) << log_[0];
  ExpectWorksInMemory(*second);
  // Both stores now hold a different round. The first then saves 5 and closes last, and 5 is what
  // the file must contain.
  second->SetInt("CurrentRound", 1);
  first->SetInt("CurrentRound", 5);
  second.reset();
  first.reset();
  EXPECT_TRUE(Asides().empty());
  EXPECT_EQ(Open()->GetInt("CurrentRound"), 5);
  EXPECT_EQ(log_.size(), 1u);
}

TEST_F(PrefsSqlite, FileLockedByAnotherProgramIsLeftAlone) {
  RawDb other(path_);
  other.Exec(
      "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
      "INSERT INTO prefs VALUES ('PlayerGold', 8)");
  // Holds the lock until the COMMIT below, so the store meets a healthy file that it can't get
  // into.
  other.Exec("BEGIN EXCLUSIVE");
  const std::string bytes = ReadBytes(path_);
  auto store = Open();
  ExpectWorksInMemory(*store);
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_TRUE(Mentions(log_[0], path_)) << log_[0];
  // Being locked is not damage, so the file must not be moved aside.
  EXPECT_TRUE(Asides().empty());
  other.Exec("COMMIT");
  EXPECT_TRUE(ReadBytes(path_) == bytes);
}

TEST_F(PrefsSqlite, ReadOnlyFolderNeverLosesABadFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  const std::string bad = RandomBytes(1024, 5);
  WriteBytes(path_, bad);
  // Moving a file aside is a rename, which needs write permission on the folder. Here it can't
  // happen, so the bad file must stay in place and no new store may be written over it.
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  auto store = Open();
  ExpectWorksInMemory(*store);
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_TRUE(Mentions(log_[0], path_)) << log_[0];
  EXPECT_TRUE(ReadBytes(path_) == bad);
}

}  // namespace
