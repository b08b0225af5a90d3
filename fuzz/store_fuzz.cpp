// The preference store opened on a fuzzed file. The first byte's low bit gives it a fuzzed -wal
// too: then the next four bytes (little-endian) are the main file's size, the -wal the rest.
// Beyond crashes and sanitizer reports it checks the store's promise: when the first open did not
// fall back to memory, a batch written then reads back after the store is opened again.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/prefs.h"

namespace {

namespace fs = std::filesystem;

// A scratch folder of this process, in memory where there is /dev/shm, gone at exit.
struct ScratchFolder {
  ScratchFolder() {
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    path = base / ("horde-store-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(path);
  }
  ~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

const fs::path& Folder() {
  static const ScratchFolder folder;
  return folder.path;
}

void Write(const fs::path& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

bool FellBackToMemory(const std::vector<std::string>& log) {
  for (const std::string& line : log)
    if (line.find("memory only") != std::string::npos) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  for (const auto& entry : fs::directory_iterator(Folder())) fs::remove(entry.path());
  const fs::path path = Folder() / "prefs.db";
  const bool withWal = (data[0] & 1) && size >= 5;
  const std::size_t start = withWal ? 5 : 1;
  std::size_t mainSize = size - start;
  if (withWal) {
    const std::size_t given = data[1] | data[2] << 8 | data[3] << 16 | std::size_t{data[4]} << 24;
    mainSize = std::min(given, mainSize);
  }
  Write(path, data + start, mainSize);
  if (withWal) Write(path.string() + "-wal", data + start + mainSize, size - start - mainSize);

  std::vector<std::string> log;
  const auto logLine = [&log](const std::string& line) {
    if (line.find('\n') != std::string::npos) std::abort();  // one message, one line
    log.push_back(line);
  };
  auto store = engine::OpenSqlitePreferences(path.string(), logLine);
  store->GetInt("PlayerGold");
  store->HasKey("CurrentRound");
  {
    engine::WriteBatch batch(*store);
    store->SetInt("PlayerGold", 123);
    store->SetInt("CurrentRound", 4);
  }
  const bool persistent = !FellBackToMemory(log);
  store.reset();
  store = engine::OpenSqlitePreferences(path.string(), logLine);
  if (persistent && (store->GetInt("PlayerGold") != 123 || store->GetInt("CurrentRound") != 4))
    std::abort();  // a save that the store took went nowhere
  return 0;
}
