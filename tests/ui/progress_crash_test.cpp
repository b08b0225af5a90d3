// A game killed in the middle of a win, a purchase or an upgrade: a child process plays the act
// on a real preference file and is killed just before its Nth write, truncate or sync of the file
// (every N in turn, until the act gets through), then the file is opened afresh. It must pass
// SQLite's integrity check and hold the act either not at all or whole, and whole once the act
// had returned.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/prefs.h"
#include "tests/ui/screens_fixture.h"

namespace {

namespace fs = std::filesystem;
using horde::testing::ScreensGame;

// ---- A file layer that kills the process at the Nth change to a file -------------------------

struct Killer {
  sqlite3_vfs* real = nullptr;
  long killAt = 0;  // 0: never
  // Counts only while armed, so it numbers the act's own changes from 1.
  long changes = 0;
  // Set just around the act, which keeps the opening of the file and the first step out of the
  // count.
  bool armed = false;

  // Called before each change to a file.
  void Change() {
    // The kill comes before the change is passed on, so killAt 1 leaves none of the act's changes
    // in the file and killAt 3 leaves exactly two. SIGKILL cannot be caught, so no clean-up code
    // gets to run. With killAt 0 the count, which starts at 1, does not match.
    if (armed && ++changes == killAt) ::raise(SIGKILL);
  }
};
// Each forked child works on its own copy of this, so arming it there leaves the parent's file
// access untouched.
Killer killer;

// SQLite sees just the base, which must come first because the pointer it hands back is cast to
// this type. The real layer's file object lies directly behind it in the same block of memory.
struct KillFile {
  sqlite3_file base;
  sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
KillFile* Of(sqlite3_file* f) { return reinterpret_cast<KillFile*>(f); }
const sqlite3_io_methods* RealMethods(sqlite3_file* f) { return Of(f)->real()->pMethods; }

// Like the other plain wrappers below, passes the call to the real file, handing over the inner
// object, since the real layer knows nothing of the outer one.
int Close(sqlite3_file* f) { return RealMethods(f)->xClose(Of(f)->real()); }
int Read(sqlite3_file* f, void* out, int n, sqlite3_int64 at) {
  return RealMethods(f)->xRead(Of(f)->real(), out, n, at);
}
int Write(sqlite3_file* f, const void* in, int n, sqlite3_int64 at) {
  // Counted before the bytes are handed over, as in Truncate and Sync, so a kill here means the
  // write did not happen at all.
  killer.Change();
  return RealMethods(f)->xWrite(Of(f)->real(), in, n, at);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
  killer.Change();
  return RealMethods(f)->xTruncate(Of(f)->real(), size);
}
int Sync(sqlite3_file* f, int flags) {
  killer.Change();
  return RealMethods(f)->xSync(Of(f)->real(), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
  return RealMethods(f)->xFileSize(Of(f)->real(), size);
}
int Lock(sqlite3_file* f, int level) { return RealMethods(f)->xLock(Of(f)->real(), level); }
int Unlock(sqlite3_file* f, int level) { return RealMethods(f)->xUnlock(Of(f)->real(), level); }
int CheckReservedLock(sqlite3_file* f, int* out) {
  return RealMethods(f)->xCheckReservedLock(Of(f)->real(), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
  return RealMethods(f)->xFileControl(Of(f)->real(), op, arg);
}
int SectorSize(sqlite3_file* f) { return RealMethods(f)->xSectorSize(Of(f)->real()); }
int DeviceCharacteristics(sqlite3_file* f) {
  return RealMethods(f)->xDeviceCharacteristics(Of(f)->real());
}
// Shared memory and mapped pages are passed through uncounted, so they are no kill points of their
// own.
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
  return RealMethods(f)->xShmMap(Of(f)->real(), page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return RealMethods(f)->xShmLock(Of(f)->real(), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) { RealMethods(f)->xShmBarrier(Of(f)->real()); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
  return RealMethods(f)->xShmUnmap(Of(f)->real(), deleteFlag);
}
int Fetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
  return RealMethods(f)->xFetch(Of(f)->real(), at, n, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 at, void* p) {
  return RealMethods(f)->xUnfetch(Of(f)->real(), at, p);
}

// Filled by position, so the order must follow SQLite's struct. Version 3 promises the
// shared-memory and fetch calls as well, so the real file's table has to offer them too.
const sqlite3_io_methods kMethods = {3,
                                     Close,
                                     Read,
                                     Write,
                                     Truncate,
                                     Sync,
                                     FileSize,
                                     Lock,
                                     Unlock,
                                     CheckReservedLock,
                                     FileControl,
                                     SectorSize,
                                     DeviceCharacteristics,
                                     ShmMap,
                                     ShmLock,
                                     ShmBarrier,
                                     ShmUnmap,
                                     Fetch,
                                     Unfetch};

int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
  KillFile* file = Of(f);
  // SQLite calls xClose after an open whenever pMethods is set, even if the open failed. It
  // therefore starts null and is filled in only if the real layer set its own table.
  file->base.pMethods = nullptr;
  const int rc = killer.real->xOpen(killer.real, name, file->real(), flags, outFlags);
  if (file->real()->pMethods) file->base.pMethods = &kMethods;
  (void)vfs;
  return rc;
}
int Delete(sqlite3_vfs*, const char* name, int syncDir) {
  // Removing a file counts as a change as well: with a rollback journal, deleting the journal is
  // the moment a transaction commits.
  killer.Change();
  return killer.real->xDelete(killer.real, name, syncDir);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
  return killer.real->xAccess(killer.real, name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
  return killer.real->xFullPathname(killer.real, name, n, out);
}

// Installs the layer as the process's default file system (in the child only).
void InstallKiller(long killAt) {
  // Static because SQLite keeps the pointer after registration and uses it for the rest of the
  // process.
  static sqlite3_vfs vfs;
  // Has to be looked up before the registration below; afterwards the default would be this layer
  // itself and calls would go round in circles.
  killer.real = sqlite3_vfs_find(nullptr);
  killer.killAt = killAt;
  // Copies the real layer whole, so whatever is not replaced below, such as the clock and random
  // source, keeps working.
  vfs = *killer.real;
  // SQLite allocates this many bytes per open file, so it must cover the wrapper and the real file
  // object behind it.
  vfs.szOsFile = static_cast<int>(sizeof(KillFile)) + killer.real->szOsFile;
  vfs.zName = "killer";
  vfs.pNext = nullptr;
  vfs.xOpen = Open;
  vfs.xDelete = Delete;
  vfs.xAccess = Access;
  vfs.xFullPathname = FullPathname;
  sqlite3_vfs_register(&vfs, 1);
}

// ---- The acts ----------------------------------------------------------------------------------

constexpr int kSmg = 1;  // the fixture's second weapon, put up for sale

// One thing a player can do, with the keys by which the test judges it. A key left out of the list
// would not be compared, so a half-done change to it would go unnoticed.
struct Act {
  const char* name;
  std::vector<const char*> keys;  // the ones the act changes
  std::function<void(ScreensGame&)> play;
};

std::vector<Act> Acts() {
  return {
      {"a win", {"PlayerGold", "CurrentRound"}, [](ScreensGame& s) { s.g.game->Gamewon(); }},
      {"a purchase",
       {"PlayerGold", "SelectedWeapon", "IsWeaponPurchased1"},
       [](ScreensGame& s) {
         // Goes through the shop's own handlers in the order a player would: open it, pick the
         // weapon, then buy. The 1 at the end of the purchase key is the same index as kSmg.
         s.menu().WeaponsPanelPressed();
         s.shop().SingleWeaponButtonPressed(kSmg);
         s.shop().SelectButtonPressed();
       }},
      {"an upgrade",
       {"PlayerGold", "ExtraWeaponDamage1"},
       [](ScreensGame& s) {
         s.menu().WeaponsPanelPressed();
         s.shop().SingleWeaponButtonPressed(kSmg);
         s.shop().IncreaseDamageButtonPressed();
       }},
  };
}

using Values = std::map<std::string, std::optional<std::int64_t>>;

struct Outcome {
  bool returned = false;  // the act came back before the kill
  long changes = 0;       // file changes the act made before it returned
};

// Plays `act` in a child on the file at `path`, killed before its `killAt`th file change.
Outcome PlayInChild(const Act& act, const std::string& path, long killAt) {
  // Carries the number of changes back from the child. Whether anything arrives also tells if the
  // act returned.
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    // Must come before the preferences are opened, since a file opened earlier would go through
    // the normal layer and escape the count.
    InstallKiller(killAt);
    ScreensGame s;
    horde::Weapon& forSale = s.g.resources->weapons.weapons.at(kSmg);
    // Makes the weapon buyable from the starting progress: 90 is well within the 500 gold, and a
    // level of 0 does not hold it back at round 3. The change lives in the child's memory only.
    forSale.weaponPrice = 90;
    forSale.roundToUnlockLevel = 0;
    forSale.damageOnUpgrade = 2;
    // Swapped in before the first step, so the game starts up on the file's values.
    s.engine().SetPreferences(engine::OpenSqlitePreferences(path, nullptr));
    s.Step();
    killer.armed = true;
    act.play(s);
    killer.armed = false;
    const long changes = killer.changes;
    // The report goes out once the act is over, and then the child kills itself, so even a full
    // run ends without closing the database in order. A failed report exits with a code instead,
    // which the parent notices.
    if (::write(pipeEnds[1], &changes, sizeof changes) != sizeof changes) std::_Exit(3);
    ::raise(SIGKILL);
  }
  ::close(pipeEnds[1]);
  Outcome outcome;
  // Waits until the child reports or dies. The parent has closed its own write end by now;
  // otherwise a killed child would leave this read waiting for ever. A child killed in the act
  // sends nothing, the read gives 0 and returned stays false.
  outcome.returned = ::read(pipeEnds[0], &outcome.changes, sizeof outcome.changes) ==
                     static_cast<ssize_t>(sizeof outcome.changes);
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Both a planned kill and a full run end in SIGKILL, so any normal exit or other signal means
  // something went wrong in the child.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child failed";
  return outcome;
}

// The file as another program reads it: its check result and the act's keys.
std::pair<std::string, Values> Inspect(const std::string& path,
                                       const std::vector<const char*>& keys) {
  sqlite3* db = nullptr;
  std::string check;
  Values values;
  // Opened for writing so that SQLite can recover from a journal or log left by the kill, but
  // without the create flag: a missing file fails to open, and the empty check result then differs
  // from "ok".
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr);
    if (sqlite3_step(statement) == SQLITE_ROW)
      check = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    for (const char* key : keys) {
      sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &statement, nullptr);
      sqlite3_bind_text(statement, 1, key, -1, SQLITE_STATIC);
      // A missing key becomes an empty value, not 0, so a key that was never written can be told
      // from one holding zero.
      values[key] = sqlite3_step(statement) == SQLITE_ROW
                        ? std::optional<std::int64_t>(sqlite3_column_int64(statement, 0))
                        : std::nullopt;
      sqlite3_finalize(statement);
    }
  }
  // Also reached when the open failed, since SQLite can hand out a connection that needs closing
  // even then.
  sqlite3_close(db);
  return {check, values};
}

// Turns the values into one line for failure messages, in key order, for example "CurrentRound=3
// PlayerGold=500 ".
std::string Shown(const Values& values) {
  std::string out;
  for (const auto& [key, value] : values)
    out += key + "=" + (value ? std::to_string(*value) : "none") + " ";
  return out;
}

class ProgressCrash : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's directory.
    dir_ = fs::temp_directory_path() / ("horde-crash-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "prefs.db").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The progress every kill starts from: round 3, gold enough for anything in the shop.
  void Fresh() {
    // The side files have to go with the database, or SQLite could apply a log or journal left by
    // the previous kill to the new file.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(path_ + suffix);
    auto store = engine::OpenSqlitePreferences(path_, nullptr);
    store->SetInt("CurrentRound", 3);
    store->SetInt("PlayerGold", 500);
    store->SetInt("SelectedWeapon", 0);
  }

  fs::path dir_;
  std::string path_;
};

TEST_F(ProgressCrash, AKillAtAnyWriteOrSyncLeavesEachActWholeOrUndone) {
  long kills = 0, torn = 0;
  for (const Act& act : Acts()) {
    SCOPED_TRACE(act.name);
    Fresh();
    const Values before = Inspect(path_, act.keys).second;
    // A run without a kill gives both the number of changes to try and, through the file it
    // leaves, the state that counts as whole.
    const Outcome whole = PlayInChild(act, path_, 0);
    ASSERT_TRUE(whole.returned);
    ASSERT_GT(whole.changes, 0) << "the act wrote nothing";
    const auto [checkAfter, after] = Inspect(path_, act.keys);
    ASSERT_EQ(checkAfter, "ok");
    // If the two states were equal, whole and undone could not be told apart and the checks below
    // would prove nothing.
    ASSERT_NE(after, before) << "the act changed none of its keys";

    // With a full run of 12 changes this makes 12 kills, before change 1 up to before change 12,
    // each from the same fresh progress.
    for (long n = 1; n <= whole.changes; ++n) {
      Fresh();
      const Outcome killed = PlayInChild(act, path_, n);
      ++kills;
      const auto [check, values] = Inspect(path_, act.keys);
      EXPECT_EQ(check, "ok") << "killed before change " << n;
      const bool isWhole = values == after, isUndone = values == before;
      // Adds one when the file matches neither state, for example gold taken but no weapon bought.
      torn += !isWhole && !isUndone;
      EXPECT_TRUE(isWhole || isUndone)
          << "killed before change " << n << ": " << Shown(values) << "; before " << Shown(before)
          << "; after " << Shown(after);
      // An undone act is acceptable only if it had not returned; once it has, its result must be
      // in the file.
      EXPECT_TRUE(isWhole || !killed.returned) << "an act that returned was lost, change " << n;
    }
  }
  std::printf("progress crash test: %ld kills tried, %ld states torn\n", kills, torn);
  EXPECT_GT(kills, 0);
}

}  // namespace
