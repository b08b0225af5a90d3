// The browser's preference store in a small Node program: tests/web/prefs.test.mjs puts a fake
// localStorage on globalThis, then drives the store through these calls.
#include <emscripten/emscripten.h>

#include <memory>
#include <string>

#include "platform/web/web_prefs.h"

namespace {

std::unique_ptr<engine::LocalStoragePreferences> store;
std::string logText;
int writes = 0;

}  // namespace

extern "C" {

// A new store, as when the page loads again; the old one's memory is gone.
EMSCRIPTEN_KEEPALIVE void prefs_open() {
  logText.clear();
  writes = 0;
  store = std::make_unique<engine::LocalStoragePreferences>(
      [](const std::string& line) { logText += line + "\n"; });
  store->onWrite = [](const std::string&, std::int32_t) { ++writes; };
}

EMSCRIPTEN_KEEPALIVE int prefs_get(const char* key) { return store->GetInt(key); }
EMSCRIPTEN_KEEPALIVE void prefs_set(const char* key, int value) { store->SetInt(key, value); }
EMSCRIPTEN_KEEPALIVE void prefs_begin_batch() { store->BeginBatch(); }
EMSCRIPTEN_KEEPALIVE void prefs_end_batch() { store->EndBatch(); }
EMSCRIPTEN_KEEPALIVE int prefs_has(const char* key) { return store->HasKey(key) ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int prefs_persistent() { return store->persistent() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int prefs_writes() { return writes; }
EMSCRIPTEN_KEEPALIVE const char* prefs_log() { return logText.c_str(); }

}  // extern "C"
