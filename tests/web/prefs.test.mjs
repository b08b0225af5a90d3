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
const beginBatch = () => unit.ccall("prefs_begin_batch", null, [], []);
const endBatch = () => unit.ccall("prefs_end_batch", null, [], []);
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

// Counts keys and values in characters the way browsers charge their quota, and refuses a write
// that would take more than `limit` (the probe at open always fits). `fill()` leaves `spare`
// characters free; `free()` lifts the limit.
class QuotaStorage extends Storage {
  used() {
    let n = 0;
    for (const [key, value] of this.map) n += key.length + value.length;
    return n;
  }
  fill(spare) {
    this.limit = this.used() + spare;
  }
  free() {
    this.limit = undefined;
  }
  setItem(key, value) {
    const old = this.map.has(key) ? key.length + this.map.get(key).length : 0;
    const grown = this.used() - old + key.length + String(value).length;
    if (this.limit !== undefined && !key.endsWith("?") && grown > this.limit)
      throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
    super.setItem(key, value);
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

  // A first purchase in one batch, in the game's order: gold, the new purchase mark, the
  // selection.
  const purchase = () => {
    beginBatch();
    set("PlayerGold", 380);
    beginBatch(); // a nested batch ends with the outer one
    set("IsWeaponPurchased2", 1);
    endBatch();
    set("SelectedWeapon", 2);
    endBatch();
  };
  const mark = "horde-run:IsWeaponPurchased2".length + 1;
  const sorted = (entries) => Object.fromEntries(Object.entries(entries).sort());
  const contents = (storage) => sorted(Object.fromEntries(storage.map));
  const neighbour = { "other-game:PlayerGold": "9" };

  const refusals = [
    // what storage held, characters left free, the write that does not fit
    [{ "horde-run:PlayerGold": "99", "horde-run:SelectedWeapon": "+1" }, 0, "PlayerGold"],
    [{ "horde-run:PlayerGold": "500", "horde-run:SelectedWeapon": "+1" }, 0, "IsWeaponPurchased2"],
    [{ "horde-run:PlayerGold": "500" }, mark, "SelectedWeapon"],
  ];
  for (const [held, spare, refused] of refusals) {
    test(`a purchase whose "${refused}" does not fit leaves storage exactly as it was`, () => {
      const before = { ...held, ...neighbour };
      const storage = new QuotaStorage(before);
      useStorage(storage);
      open();
      storage.fill(spare);
      purchase();
      assert.deepEqual(contents(storage), sorted(before));
      // The game plays on with the act whole in memory.
      assert.equal(get("PlayerGold"), 380);
      assert.equal(get("IsWeaponPurchased2"), 1);
      assert.equal(get("SelectedWeapon"), 2);
      assert.equal(persistent(), false);
      assert.equal(writes(), 3);
      assert.equal(
        log(),
        `prefs: the browser refused to store "${refused}"; progress is kept until the page closes\n`,
      );

      // A later write that does not fit either changes nothing stored.
      set("IsMuted", 1);
      assert.deepEqual(contents(storage), sorted(before));

      // The first save storage takes again carries the whole act with it.
      storage.free();
      set("CurrentRound", 4);
      assert.deepEqual(
        contents(storage),
        sorted({
          ...neighbour,
          "horde-run:PlayerGold": "380",
          "horde-run:IsWeaponPurchased2": "1",
          "horde-run:SelectedWeapon": "2",
          "horde-run:IsMuted": "1",
          "horde-run:CurrentRound": "4",
        }),
      );
      open();
      assert.equal(get("PlayerGold"), 380);
      assert.equal(get("IsWeaponPurchased2"), 1);
      assert.equal(get("SelectedWeapon"), 2);
    });
  }

  test("a batch reaches storage at its end, whole when it fits", () => {
    const storage = new QuotaStorage({ "horde-run:PlayerGold": "500" });
    useStorage(storage);
    open();
    beginBatch();
    set("PlayerGold", 420);
    assert.equal(storage.getItem("horde-run:PlayerGold"), "500");
    assert.equal(get("PlayerGold"), 420);
    endBatch();
    assert.equal(storage.getItem("horde-run:PlayerGold"), "420");

    const selection = "horde-run:SelectedWeapon".length + 1;
    storage.fill(mark + selection);
    purchase();
    assert.deepEqual(
      contents(storage),
      sorted({
        "horde-run:PlayerGold": "380",
        "horde-run:IsWeaponPurchased2": "1",
        "horde-run:SelectedWeapon": "2",
      }),
    );
    assert.equal(persistent(), true);
    assert.equal(log(), "");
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
