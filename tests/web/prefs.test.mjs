// The browser's preference store (platform/web/web_prefs.cpp, built for Node as
// horde-web-unit.js) against storages that keep, refuse, fill up or hold foreign text.
//   HORDE_WEB_UNIT=build/web/horde-web-unit.js node --test tests/web/prefs.test.mjs
import assert from "node:assert/strict";
import { createRequire } from "node:module";
import path from "node:path";
import { beforeEach, describe, test } from "node:test";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const unitPath = path.resolve(
  process.env.HORDE_WEB_UNIT ?? path.join(here, "../../build/web/horde-web-unit.js"),
);
const createWebUnit = createRequire(import.meta.url)(unitPath);
const unit = await createWebUnit();

const open = () => unit.ccall("prefs_open", null, [], []);
const get = (key) => unit.ccall("prefs_get", "number", ["string"], [key]);
const set = (key, value) => unit.ccall("prefs_set", null, ["string", "number"], [key, value]);
const has = (key) => unit.ccall("prefs_has", "number", ["string"], [key]) === 1;
const persistent = () => unit.ccall("prefs_persistent", "number", [], []) === 1;
const writes = () => unit.ccall("prefs_writes", "number", [], []);
const log = () => unit.ccall("prefs_log", "string", [], []);

// localStorage as a browser gives it: text values, null for a missing key.
class Storage {
  constructor(entries = {}) {
    this.map = new Map(Object.entries(entries));
  }
  getItem(key) {
    return this.map.has(key) ? this.map.get(key) : null;
  }
  setItem(key, value) {
    this.map.set(key, String(value));
  }
  removeItem(key) {
    this.map.delete(key);
  }
}

// Takes the probe at open, then refuses every write, as a full quota does.
class FullStorage extends Storage {
  setItem(key, value) {
    if (key.endsWith("?")) return super.setItem(key, value);
    throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
  }
}

function useStorage(storage) {
  Object.defineProperty(globalThis, "localStorage", {
    configurable: true,
    get: () => storage,
  });
}

// Private windows and pages with storage switched off throw on the very property read.
function refuseStorage() {
  Object.defineProperty(globalThis, "localStorage", {
    configurable: true,
    get: () => {
      throw new DOMException("The operation is insecure.", "SecurityError");
    },
  });
}

beforeEach(() => useStorage(new Storage()));

describe("preferences in localStorage", () => {
  test("values survive the page loading again, under the game's own keys", () => {
    const storage = new Storage({ IsMuted: "1", "other-game:CurrentRound": "40" });
    useStorage(storage);
    open();
    assert.equal(persistent(), true);
    set("IsMuted", 1);
    set("CurrentRound", 7);
    set("PlayerGold", -5);
    set("ExtraWeaponDamage", 2147483647);

    open();
    assert.equal(get("IsMuted"), 1);
    assert.equal(get("CurrentRound"), 7);
    assert.equal(get("PlayerGold"), -5);
    assert.equal(get("ExtraWeaponDamage"), 2147483647);
    assert.equal(has("CurrentRound"), true);
    assert.equal(storage.getItem("horde-run:CurrentRound"), "7");
    // Another page's keys on the same site are neither read nor touched.
    assert.equal(storage.getItem("IsMuted"), "1");
    assert.equal(storage.getItem("other-game:CurrentRound"), "40");
    assert.equal(log(), "");
  });

  test("a key never written reads 0 and is not there", () => {
    open();
    assert.equal(get("SelectedWeapon"), 0);
    assert.equal(has("SelectedWeapon"), false);
    set("SelectedWeapon", 0);
    assert.equal(has("SelectedWeapon"), true);
  });

  test("a later write replaces the earlier one in storage", () => {
    open();
    set("CurrentRound", 3);
    set("CurrentRound", 4);
    assert.equal(get("CurrentRound"), 4);
    open();
    assert.equal(get("CurrentRound"), 4);
  });

  test("a browser that refuses storage keeps the game going in memory until the page closes", () => {
    refuseStorage();
    open();
    assert.equal(persistent(), false);
    assert.equal(get("IsMuted"), 0);
    set("IsMuted", 1);
    assert.equal(get("IsMuted"), 1);
    assert.equal(has("IsMuted"), true);
    assert.equal(writes(), 1);
    assert.equal(
      log(),
      "prefs: the browser keeps no storage for this page; progress lasts until it closes\n",
    );

    open();
    assert.equal(get("IsMuted"), 0);
  });

  test("a full quota loses nothing this session and complains once per key", () => {
    const storage = new FullStorage({ "horde-run:PlayerGold": "120" });
    useStorage(storage);
    open();
    assert.equal(persistent(), true);
    assert.equal(get("PlayerGold"), 120);
    set("PlayerGold", 150);
    set("PlayerGold", 180);
    assert.equal(get("PlayerGold"), 180);
    assert.equal(persistent(), false);
    assert.equal(writes(), 2);
    assert.equal(
      log(),
      'prefs: the browser refused to store "PlayerGold"; progress is kept until the page closes\n',
    );
    assert.equal(storage.getItem("horde-run:PlayerGold"), "120");
  });

  const stored = [
    // text in storage, value read, whether it counts as a stored key
    ["42", 42, true],
    ["+12", 12, true],
    ["-2147483648", -2147483648, true],
    ["2147483648", 0, false],
    ["99999999999999999999", 0, false],
    ["abc", 0, false],
    ["1.5", 0, false],
    [" 7", 0, false],
    ["7 ", 0, false],
    ["", 0, false],
    ["+", 0, false],
    ["123456789012345678901234567890", 0, false],
  ];
  for (const [text, value, present] of stored) {
    test(`stored text ${JSON.stringify(text)} reads ${value}`, () => {
      useStorage(new Storage({ "horde-run:CurrentRound": text }));
      open();
      assert.equal(get("CurrentRound"), value);
      assert.equal(has("CurrentRound"), present);
      const complaint = 'prefs: the stored value of "CurrentRound" is not a number; it reads 0\n';
      assert.equal(log(), present ? "" : complaint);
    });
  }

  test("a foreign value is replaced by the game's next write", () => {
    const storage = new Storage({ "horde-run:CurrentRound": "junk" });
    useStorage(storage);
    open();
    assert.equal(get("CurrentRound"), 0);
    set("CurrentRound", 2);
    assert.equal(storage.getItem("horde-run:CurrentRound"), "2");
  });
});
