// The web build on a phone-sized Chromium: the page starts the game, touches reach it with
// their finger ids in drawable pixels, the first tap on the right half starts the round, sound
// waits for that first touch, and the player's progress outlives a reload of the page.
// Screenshots go to build/screenshots/web-*.png.
//   scripts/build-web && (cd tests/web && npm ci && node --test browser.test.mjs)
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import * as h from "./harness.mjs";

let server;
let browser;
let analysis;

before(async () => {
  server = await h.startServer();
  browser = await h.launchBrowser();
  analysis = await (await browser.newContext()).newPage();
});

after(async () => {
  await browser?.close();
  server?.stop();
});

function assertPicture(m, what) {
  assert.equal(m.width, h.phone.width * h.phone.scale, `${what}: width`);
  assert.equal(m.height, h.phone.height * h.phone.scale, `${what}: height`);
  assert.ok(m.colours >= 64, `${what} is nearly one colour: ${JSON.stringify(m)}`);
  assert.ok(m.spread >= 0.02, `${what} is flat: ${JSON.stringify(m)}`);
}

const centre = (box, r) => ({ x: box.left + r.x + r.width / 2, y: box.top + r.y + r.height / 2 });

const audioStates = (page) =>
  page.evaluate(() =>
    typeof AL === "undefined" ? [] : Object.values(AL.contexts).map((c) => c.audioCtx.state),
  );

// Runs `body` with a fresh phone (its own storage) and closes it whatever happens.
async function withPhone(options, body) {
  const phone = await h.newPhone(browser, options);
  try {
    await body(phone);
  } finally {
    await phone.context.close();
  }
}

const waitShowing = (page, name) =>
  h.until(() => h.query.object(page, name), (o) => o.active, `${name} to show`);
const waitGone = (page, name) =>
  h.until(() => h.query.object(page, name), (o) => !o.active, `${name} to go`);

// The menu takes touches once its cover has slid off the top of the screen.
const waitMenuReady = (page) =>
  h.until(
    () => h.query.object(page, "LoadingPanel"),
    (o) => o.y + o.height <= 0,
    "the menu's cover to slide away",
  );

// A player past the lessons: a round that is lost standing still, with the horde in numbers.
const pastTheLessons = () => localStorage.setItem("horde-run:CurrentRound", "9");

const pictureCounts = (page) =>
  page.evaluate(() => ({
    asked: [...hordePictures.asked],
    drawn: hordePictures.drawn,
    delivered: hordePictures.delivered,
  }));

// Starts a round, stands still until it is lost, taps the panel's restart button and waits for
// the reload; returns how many pictures the page had drawn itself before the tap.
async function restartLostRound(page, cdp) {
  const button = await h.loseRound(page, cdp);
  const before = (await pictureCounts(page)).drawn;
  await h.touch.tap(cdp, page, button.x + button.width / 2, button.y + button.height / 2);
  await h.until(() => pictureCounts(page), (p) => p.asked.includes("house_ad"), "the restart's advertisement");
  await h.frames(page, 60);
  return before;
}

// A desktop window with a mouse and keys, no touch screen.
async function withDesktop(body) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  try {
    const page = await context.newPage();
    const lines = [];
    page.on("console", (m) => lines.push(m.text()));
    await body({ page, lines });
  } finally {
    await context.close();
  }
}

// A new player's first tap on the right half, once the menu takes touches, starts the round.
async function startRound(page, cdp, lines) {
  await page.goto(server.url);
  await h.waitRunning(page, lines);
  await waitShowing(page, "FireTutorial");
  await waitMenuReady(page);
  const box = await h.canvasBox(page);
  await h.touch.tap(cdp, page, box.width * 0.75, box.height * 0.55);
  await waitGone(page, "MainMenuPanel");
  return box;
}

describe("the game in a phone's browser", { timeout: 240000 }, () => {
  test("a new player: the menu, the first tap, two fingers at once and the round", () =>
    withPhone({}, async ({ page, cdp, lines }) => {
      await page.goto(server.url);
      await h.waitRunning(page, lines);
      const box = await h.canvasBox(page);
      assert.deepEqual(box, { left: 0, top: 0, width: h.phone.width, height: h.phone.height });
      const state = await h.query.state(page);
      assert.equal(state.scene, "Game");
      assert.deepEqual(state.css, [h.phone.width, h.phone.height]);
      assert.deepEqual(state.drawable, [
        h.phone.width * h.phone.scale,
        h.phone.height * h.phone.scale,
      ]);

      // A new player's menu ends in the lesson on firing.
      await waitShowing(page, "FireTutorial");
      await waitMenuReady(page);
      const menuShot = await page.screenshot();
      h.saveShot("web-menu.png", menuShot);
      assertPicture(await h.measure(analysis, menuShot), "the menu");

      // A phone's browser holds sound back until the first touch, so the game opens its sound
      // device only then.
      assert.deepEqual(await audioStates(page), [], "a sound device before the first touch");

      // The first tap on the right half starts the round.
      await h.touch.tap(cdp, page, box.width * 0.75, box.height * 0.55);
      await waitGone(page, "MainMenuPanel");
      assert.equal((await h.query.object(page, "PlayingPanel")).active, true);
      assert.deepEqual(await audioStates(page), ["running"], "sound after the first touch");

      // Two fingers at once: each its own id, at drawable pixels from the bottom-left corner.
      const fingers = [
        { x: 60, y: 700, id: 11 },
        { x: 330, y: 650, id: 12 },
      ];
      await h.touch.start(cdp, fingers);
      const { began } = await h.until(
        () => h.query.state(page),
        (s) => s.began.length === 2,
        "two fingers down in one frame",
      );
      assert.notEqual(began[0].id, began[1].id);
      for (const f of fingers) {
        const want = { x: f.x * h.phone.scale, y: (h.phone.height - f.y) * h.phone.scale };
        const b = began.find((t) => Math.abs(t.x - want.x) <= 2 && Math.abs(t.y - want.y) <= 2);
        assert.ok(b, `no finger at ${JSON.stringify(want)} in ${JSON.stringify(began)}`);
      }

      // The left finger drags to the right while the right one fires: the player moves across.
      const startX = (await h.query.object(page, "Player")).position[0];
      for (let step = 1; step <= 8; ++step) {
        await h.touch.move(cdp, [{ ...fingers[0], x: fingers[0].x + step * 12 }, fingers[1]]);
        await h.frames(page, 2);
      }
      const endX = (await h.query.object(page, "Player")).position[0];
      await h.touch.end(cdp);
      assert.ok(endX > startX + 0.1, `the player stayed at x ${startX} -> ${endX}`);

      await h.frames(page, 30);
      const roundShot = await page.screenshot();
      h.saveShot("web-round.png", roundShot);
      const round = await h.measure(analysis, roundShot, menuShot);
      assertPicture(round, "the round");
      assert.ok(round.changed > 0.05, `the round looks like the menu: ${JSON.stringify(round)}`);
    }));

  test("a returning player's choices outlive reloads of the page", () =>
    withPhone({}, async ({ page, cdp, lines }) => {
      // One round played before: past the lesson, so the menu offers its buttons.
      await page.goto(server.url);
      await page.evaluate(() => localStorage.setItem("horde-run:CurrentRound", "1"));
      await page.reload();
      await h.waitRunning(page, lines);
      assert.equal((await h.query.object(page, "RoundTitle")).text, "Round 2");

      const sound = await waitShowing(page, "SoundButton");
      await waitMenuReady(page);
      const mutedBefore = await h.query.pref(page, "IsMuted");
      const at = centre(await h.canvasBox(page), sound);
      await h.touch.tap(cdp, page, at.x, at.y);
      const muted = await h.until(
        () => h.query.pref(page, "IsMuted"),
        (v) => v !== mutedBefore,
        "IsMuted to change after the sound button",
      );
      assert.equal(
        await page.evaluate(() => localStorage.getItem("horde-run:IsMuted")),
        String(muted),
      );
      assert.equal((await h.query.object(page, "MainMenuPanel")).active, true, "still on the menu");
      h.saveShot("web-menu-returning.png", await page.screenshot());

      await page.reload();
      await h.waitRunning(page, lines);
      assert.equal(await h.query.pref(page, "IsMuted"), muted);
      assert.equal((await h.query.object(page, "RoundTitle")).text, "Round 2");
      const complaints = lines.filter((l) => l.startsWith("prefs:"));
      assert.deepEqual(complaints, []);
    }));

  test("a desktop window: a portrait column, the mouse as a finger, keys, lost graphics, quit", () =>
    withDesktop(async ({ page, lines }) => {
      await page.goto(server.url);
      await h.waitRunning(page, lines);
      // 9:16 in the middle of the window.
      const box = await h.canvasBox(page);
      assert.deepEqual(box, { left: (1280 - 405) / 2, top: 0, width: 405, height: 720 });
      assert.deepEqual((await h.query.state(page)).drawable, [405, 720]);
      assert.equal(await page.locator("#turn").isVisible(), false, "a wide window with a mouse");

      // A click on the column's right half is the first tap.
      await waitShowing(page, "FireTutorial");
      await waitMenuReady(page);
      await page.mouse.click(box.left + box.width * 0.75, box.top + box.height * 0.55);
      await waitGone(page, "MainMenuPanel");
      const { began } = await h.query.state(page);
      assert.equal(began.length, 1);
      assert.ok(Math.abs(began[0].x - 405 * 0.75) <= 1.5, JSON.stringify(began));
      assert.ok(Math.abs(began[0].y - 720 * 0.45) <= 1.5, JSON.stringify(began));

      // D steers to the right while held.
      const startX = (await h.query.object(page, "Player")).position[0];
      await page.keyboard.down("KeyD");
      await h.frames(page, 20);
      await page.keyboard.up("KeyD");
      const endX = (await h.query.object(page, "Player")).position[0];
      assert.ok(endX > startX + 0.1, `D left the player at x ${startX} -> ${endX}`);

      // The graphics go (as when the GPU is reset) and come back: the game draws again.
      await page.evaluate(() => {
        window.hordeLoseContext = document
          .getElementById("canvas")
          .getContext("webgl2")
          .getExtension("WEBGL_lose_context");
        window.hordeLoseContext.loseContext();
      });
      await page.waitForFunction(() => window.hordeStatus.startsWith("paused"));
      await page.evaluate(() => window.hordeLoseContext.restoreContext());
      await h.waitRunning(page, lines);
      await h.frames(page, 10);
      const shot = await page.screenshot({ clip: { x: box.left, y: 0, width: 405, height: 720 } });
      h.saveShot("web-desktop-restored.png", shot);
      const m = await h.measure(analysis, shot);
      assert.ok(m.colours >= 64 && m.spread >= 0.02, `blank after the restore: ${JSON.stringify(m)}`);

      // Escape on the menu quits; a page cannot close itself, so it offers to play again.
      await page.reload();
      await h.waitRunning(page, lines);
      await page.keyboard.press("Escape");
      await page.waitForFunction(() => window.hordeStatus === "stopped");
      const again = page.locator("#again");
      assert.equal(await again.isVisible(), true);
      await again.click();
      await h.waitRunning(page, lines);
    }));

  test("a ratio-3 phone draws two pixels per CSS pixel, and fingers land where they touch", () =>
    withPhone({ scale: 3 }, async ({ page, cdp, lines }) => {
      await page.goto(server.url);
      await h.waitRunning(page, lines);
      const { drawable } = await h.query.state(page);
      assert.deepEqual(drawable, [h.phone.width * 2, h.phone.height * 2]);
      await h.touch.start(cdp, [{ x: 100, y: 200, id: 5 }]);
      const { began } = await h.until(
        () => h.query.state(page),
        (s) => s.began.length === 1,
        "the finger down",
      );
      await h.touch.end(cdp, [{ x: 100, y: 200, id: 5 }]);
      assert.ok(Math.abs(began[0].x - 200) <= 2 && Math.abs(began[0].y - (h.phone.height - 200) * 2) <= 2,
        JSON.stringify(began));
    }));

  test("a first visit fetches each file once, compressed where it pays", async () => {
    const log = [];
    const own = await h.startServer(h.distDir, { log });
    try {
      await withPhone({}, async ({ page, lines }) => {
        await page.goto(own.url);
        await h.waitRunning(page, lines);
        await page.evaluate(() => navigator.serviceWorker.ready);
        // The worker holds the whole page once it is ready: nothing is fetched after this.
        const answered = log.filter((e) => e.status === 200).map((e) => new URL(e.path, own.url).pathname);
        const twice = answered.filter((p, i) => answered.indexOf(p) !== i);
        assert.deepEqual(twice, [], `fetched again: ${JSON.stringify(log)}`);
        for (const name of ["/game.wasm", "/game.data", "/game.js"]) {
          const sent = log.find((e) => e.status === 200 && e.path === name);
          assert.equal(sent?.encoding, "br", `${name}: ${JSON.stringify(sent)}`);
        }
      });
      // What a browser that takes no brotli gets: gzip, with the type the streaming compile wants.
      const response = await fetch(new URL("game.wasm", own.url), {
        headers: { "Accept-Encoding": "gzip" },
      });
      assert.equal(response.headers.get("content-encoding"), "gzip");
      assert.equal(response.headers.get("content-type"), "application/wasm");
      assert.equal(response.headers.get("vary"), "Accept-Encoding");
      const wasm = new Uint8Array(await response.arrayBuffer());
      assert.deepEqual([...wasm.subarray(0, 4)], [0x00, 0x61, 0x73, 0x6d], "a wasm module, unpacked");
    } finally {
      own.stop();
    }
  });

  test("back from hiding: a paused screen, no frame while away, fingers lifted, a touch goes on", () =>
    withPhone({}, async ({ page, cdp, lines }) => {
      await startRound(page, cdp, lines);
      // A finger held on the road when the phone locks; its release never arrives.
      await h.touch.start(cdp, [{ x: 60, y: 700, id: 31 }]);
      await h.until(() => h.query.state(page), (s) => s.touches === 1, "the finger down");

      await h.setVisible(page, false);
      assert.equal(await page.evaluate(() => window.hordeStatus), "paused: touch to play on");
      assert.deepEqual(await audioStates(page), ["suspended"], "sound while hidden");
      const away = await h.query.state(page);
      const at = (await h.query.object(page, "Player")).position;
      await page.waitForTimeout(1000);
      await h.setVisible(page, true);
      await page.waitForTimeout(1000);
      // Back, the game still waits: not one frame ran, and the horde did not move on.
      assert.equal((await h.query.state(page)).frame, away.frame, "frames ran while away");
      assert.deepEqual((await h.query.object(page, "Player")).position, at);
      assert.equal(await page.locator("#message").innerText(), "Paused\nTouch to play on");
      assert.deepEqual(await audioStates(page), ["suspended"], "sound before the touch");
      h.saveShot("web-paused.png", await page.screenshot());

      // The touch on the paused screen goes on; it is not a touch in the game.
      await h.touch.start(cdp, [{ x: 195, y: 420, id: 32 }]);
      await h.touch.end(cdp);
      await page.waitForFunction(() => window.hordeStatus === "running");
      await h.frames(page, 10);
      const back = await h.query.state(page);
      assert.equal(back.touches, 0, "the finger held when the page hid is still down");
      assert.deepEqual(await audioStates(page), ["running"]);
      assert.equal((await h.query.object(page, "PlayingPanel")).active, true);
    }));

  test("fingers and the mouse: one lifts of two, a finger takes over from the mouse", () =>
    withPhone({}, async ({ page, cdp, lines }) => {
      await startRound(page, cdp, lines);
      const touching = (n, what) => h.until(() => h.query.state(page), (s) => s.touches === n, what);

      const a = { x: 60, y: 700, id: 41 };
      const b = { x: 330, y: 700, id: 42 };
      await h.touch.start(cdp, [a, b]);
      await touching(2, "two fingers down");
      await h.touch.end(cdp, [a]);
      await h.frames(page, 5);
      await touching(1, "one finger left after lifting the other");
      await h.touch.end(cdp, [b]);
      await touching(0, "no finger after lifting the last");

      // The mouse is one more finger while no real finger is down; a finger takes over.
      await page.mouse.move(100, 700);
      await page.mouse.down();
      const mouse = await h.until(() => h.query.state(page), (s) => s.touches === 1, "the mouse down");
      await h.touch.start(cdp, [a]);
      const finger = await h.until(
        () => h.query.state(page),
        (s) => s.touches === 1 && s.began.length === 1 && s.began[0].id !== mouse.began[0].id,
        "the finger instead of the mouse",
      );
      await page.mouse.up();
      await h.frames(page, 5);
      assert.equal((await h.query.state(page)).touches, 1, "the mouse's release lifted the finger");
      // While a finger is down the mouse is not a second one.
      await page.mouse.down();
      await h.frames(page, 5);
      const still = await h.query.state(page);
      assert.equal(still.touches, 1);
      assert.deepEqual(still.began, finger.began);
      await page.mouse.up();
      await h.touch.end(cdp);
      await touching(0, "nothing down at the end");
    }));

  test("frame pacing: the game's 60 frames a second on 60, 90, 120 and 144 Hz displays", async () => {
    for (const hz of [60, 90, 120, 144]) {
      await withPhone(
        { initScript: h.displayAt(hz, { ownClock: true }), scale: 1, viewport: { width: 270, height: 480 } },
        async ({ page, lines }) => {
          await page.goto(server.url);
          await h.waitRunning(page, lines);
          const read = async () => ({
            frame: (await h.query.state(page)).frame,
            ticks: await page.evaluate(() => window.displayTicks),
          });
          const a = await read();
          await h.until(read, (b) => b.ticks - a.ticks >= 3 * hz, "three seconds of the display");
          const b = await read();
          const fps = (b.frame - a.frame) / ((b.ticks - a.ticks) / hz);
          // Skipping every callback sooner than 15 ms after the last gave 45 and 48 fps here.
          assert.ok(fps >= 58 && fps <= 61, `${hz} Hz: ${fps.toFixed(1)} game frames a second`);
        },
      );
    }
  });

  test("losing the focus pauses too, and a key held then is let go", () =>
    withDesktop(async ({ page, lines }) => {
      await page.goto(server.url);
      await h.waitRunning(page, lines);
      await waitShowing(page, "FireTutorial");
      await waitMenuReady(page);
      const box = await h.canvasBox(page);
      await page.mouse.click(box.left + box.width * 0.75, box.top + box.height * 0.55);
      await waitGone(page, "MainMenuPanel");
      await page.keyboard.down("KeyD");
      await h.frames(page, 5);
      await page.evaluate(() => window.dispatchEvent(new FocusEvent("blur")));
      assert.equal(await page.evaluate(() => window.hordeStatus), "paused: touch to play on");
      const away = await h.query.state(page);
      await page.waitForTimeout(500);
      assert.equal((await h.query.state(page)).frame, away.frame);

      await page.mouse.click(640, 360); // on the paused screen
      await page.waitForFunction(() => window.hordeStatus === "running");
      await h.frames(page, 5);
      const x0 = (await h.query.object(page, "Player")).position[0];
      await h.frames(page, 20);
      const x1 = (await h.query.object(page, "Player")).position[0];
      assert.ok(Math.abs(x1 - x0) < 0.01, `D still steering after the focus came back: ${x0} -> ${x1}`);
      await page.keyboard.up("KeyD");
    }));

  test("held sideways, a phone asks to be turned and the game waits; upright, a touch goes on", () =>
    withPhone({}, async ({ page, cdp, lines }) => {
      await page.setViewportSize({ width: h.phone.height, height: h.phone.width });
      await page.goto(server.url);
      await page.waitForFunction(() => window.hordeStatus === "paused: touch to play on");
      assert.equal(await page.locator("#turn").isVisible(), true);
      assert.match(await page.locator("#turn").innerText(), /Turn your phone upright/);
      h.saveShot("web-sideways.png", await page.screenshot());
      const frame = (await h.query.state(page)).frame;
      await page.waitForTimeout(500);
      assert.equal((await h.query.state(page)).frame, frame, "frames ran while sideways");

      await page.setViewportSize({ width: h.phone.width, height: h.phone.height });
      assert.equal(await page.locator("#turn").isVisible(), false);
      assert.equal(await page.locator("#message").innerText(), "Paused\nTouch to play on");
      await h.touch.start(cdp, [{ x: 195, y: 420, id: 51 }]);
      await h.touch.end(cdp);
      await page.waitForFunction(() => window.hordeStatus === "running");
      await h.frames(page, 5);
    }));

  // The picture runs under the notch and the home indicator; what is read or touched keeps
  // clear of them. The browser's env() insets come from the DevTools protocol here.
  test("the round runs under a notch and the home indicator, and its read-outs keep clear", () =>
    withPhone({ scale: 3 }, async ({ page, cdp, lines }) => {
      await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets: { top: 47, bottom: 34 } });
      const box = await startRound(page, cdp, lines);
      assert.deepEqual(box, { left: 0, top: 0, width: h.phone.width, height: h.phone.height });
      const state = await h.query.state(page);
      assert.deepEqual(state.drawable, [h.phone.width * 2, h.phone.height * 2]);
      assert.deepEqual(state.safe, [0, 0, 47 * 2, 34 * 2], "the insets in drawable pixels");
      await waitShowing(page, "PlayingPanel");
      for (const name of ["CurrentRound", "NextRound", "Kills"]) {
        const r = await h.query.object(page, name);
        assert.ok(r.y >= 47, `${name} reaches under the notch: ${JSON.stringify(r)}`);
      }
      for (const name of ["Ammo", "GrenadeButton"]) {
        const r = await h.query.object(page, name);
        assert.ok(r.y + r.height <= h.phone.height - 34, `${name} reaches the home indicator: ${JSON.stringify(r)}`);
      }
      // The strip under the notch is the game's picture (the sky), not the page's flat background
      // (#12141a).
      const strip = await h.measure(analysis, await page.screenshot({ clip: { x: 0, y: 0, width: h.phone.width, height: 47 } }));
      const background = [0x12, 0x14, 0x1a];
      const off = Math.max(...strip.mean.map((c, i) => Math.abs(c - background[i])));
      assert.ok(strip.colours > 1 || off > 4, `the strip under the notch is the page: ${JSON.stringify(strip)}`);
      h.saveShot("web-notch-round.png", await page.screenshot());
      const link = await page.evaluate(() => document.querySelector('link[rel="apple-touch-icon"]').href);
      assert.ok(link.endsWith(".png"), link);
      const icon = await fetch(new URL("icon-180.png", server.url));
      assert.equal(icon.headers.get("content-type"), "image/png");
      const png = Buffer.from(await icon.arrayBuffer());
      assert.equal(png.readUInt32BE(16), 180, "the touch icon's width");
    }));

  // The page reads the insets through its --safe-* properties, which a host page or a test may
  // set in place of env(); they are read again each frame, as after the phone turns.
  test("insets that change while the game runs move the read-outs; a desktop column keeps clear of side insets", async () => {
    await withPhone({}, async ({ page, lines }) => {
      await page.goto(server.url);
      await h.waitRunning(page, lines);
      await waitMenuReady(page);
      assert.deepEqual((await h.query.state(page)).safe, [0, 0, 0, 0]);
      const before = await h.query.object(page, "SoundButton");
      await page.evaluate(() => {
        document.documentElement.style.setProperty("--safe-top", "59px");
        document.documentElement.style.setProperty("--safe-bottom", "34px");
      });
      const { safe } = await h.until(() => h.query.state(page), (s) => s.safe[2] > 0, "the new insets");
      assert.deepEqual(safe, [0, 0, 59 * 2, 34 * 2]);
      const after = await h.query.object(page, "SoundButton");
      assert.ok(after.y >= 59, `the sound button under the island: ${JSON.stringify(after)}`);
      assert.ok(Math.abs(after.y - before.y - 59) < 1, `moved by the inset: ${before.y} -> ${after.y}`);
      const hint = await h.query.object(page, "Hint");
      assert.ok(hint.y + hint.height <= h.phone.height - 34, JSON.stringify(hint));
      assert.deepEqual(await h.canvasBox(page), { left: 0, top: 0, width: h.phone.width, height: h.phone.height });
      h.saveShot("web-island-menu.png", await page.screenshot());
    });
    // A small phone without insets, at ratio 3: the whole screen is the game's, as before.
    await withPhone({ scale: 3, viewport: { width: 360, height: 640 } }, async ({ page, lines }) => {
      await page.goto(server.url);
      await h.waitRunning(page, lines);
      await waitMenuReady(page);
      assert.deepEqual(await h.canvasBox(page), { left: 0, top: 0, width: 360, height: 640 });
      assert.deepEqual((await h.query.state(page)).safe, [0, 0, 0, 0]);
      h.saveShot("web-small-menu.png", await page.screenshot());
    });
    // A 1280 x 720 window: the column in the middle is far from a left or right inset; the
    // bottom one reaches it.
    await withDesktop(async ({ page, lines }) => {
      await page.goto(server.url);
      await h.waitRunning(page, lines);
      await page.evaluate(() => {
        for (const [side, px] of [["left", 47], ["right", 47], ["bottom", 21]])
          document.documentElement.style.setProperty(`--safe-${side}`, `${px}px`);
      });
      const { safe } = await h.until(() => h.query.state(page), (s) => s.safe[3] > 0, "the bottom inset");
      assert.deepEqual(safe, [0, 0, 0, 21]);
    });
  });

  test("once loaded, the page plays offline", async () => {
    const own = await h.startServer();
    try {
      await withPhone({}, async ({ page, lines }) => {
        await page.goto(own.url);
        await h.waitRunning(page, lines);
        await page.evaluate(() => navigator.serviceWorker.ready);
        own.stop();
        await page.reload();
        await h.waitRunning(page, lines);
        assert.equal((await h.query.state(page)).scene, "Game");
      });
    } finally {
      own.stop();
    }
  });

  test("the pictures a first frame drew are kept for the next visit of the same build only", () =>
    withPhone({}, async ({ page, lines }) => {
      const keptLine = () => lines.find((l) => l.startsWith("horde: pictures: "));
      await page.goto(server.url);
      await h.waitRunning(page, lines);
      await h.until(keptLine, (l) => l, "the first visit's pictures line");
      assert.match(keptLine(), /^horde: pictures: 0 from an earlier visit, [1-9]\d* kept for the next$/);
      const cacheNames = () => page.evaluate(() => caches.keys());
      const [name] = await h.until(
        async () => (await cacheNames()).filter((n) => n.startsWith("horde-pictures-")),
        (names) => names.length === 1,
        "this build's picture cache",
      );
      const keptNames = () =>
        page.evaluate(async (n) => {
          const cache = await caches.open(n);
          return (await cache.keys()).map((r) => decodeURIComponent(r.url.split("/").pop()));
        }, name);
      const kept = await h.until(keptNames, (k) => k.some((n) => n.startsWith("theme_bg_")), "the sky kept");

      // Every sky stood in for by a magenta one in this build's cache, a picture cut short, and
      // green skies under an older build's name, which must be neither read nor left behind.
      const broken = kept.find((n) => !n.startsWith("theme_bg_"));
      await page.evaluate(
        async ([n, cutShort]) => {
          const plain = (rgba) => {
            const sky = new Uint8Array(12 + 512 * 1024 * 4);
            sky.set([72, 82, 80, 49, 0, 2, 0, 0, 0, 4, 0, 0]); // "HRP1", 512, 1024
            for (let i = 12; i < sky.length; i += 4) sky.set(rgba, i);
            return sky;
          };
          const sky = plain([255, 0, 255, 255]);
          const older = plain([0, 255, 0, 255]);
          const put = async (cache, picture, bytes) =>
            (await caches.open(cache)).put(new Request("pictures/" + picture), new Response(bytes));
          for (const t of [0, 1, 2]) {
            await put(n, "theme_bg_" + t, sky);
            await put("horde-pictures-0123456789abcdef", "theme_bg_" + t, older);
          }
          if (cutShort) await put(n, cutShort, sky.subarray(0, 4000));
        },
        [name, broken],
      );
      lines.length = 0;
      await page.reload();
      await h.waitRunning(page, lines);
      await h.until(keptLine, (l) => l, "the second visit's pictures line");
      assert.match(keptLine(), /^horde: pictures: [1-9]\d* from an earlier visit/);
      if (broken)
        assert.ok(
          lines.includes(`pictures: the kept ${broken} is not a whole picture; drawn again`),
          lines.join("\n"),
        );
      await waitMenuReady(page);
      const sky = await page.screenshot({ clip: { x: 0, y: 0, width: h.phone.width, height: 60 } });
      h.saveShot("web-kept-sky.png", sky);
      const magenta = (await h.measure(analysis, sky)).magenta;
      assert.ok(magenta > 0.5, `the sky is not the kept one: ${magenta} of it magenta`);
      const names = await h.until(
        cacheNames,
        (all) => !all.includes("horde-pictures-0123456789abcdef"),
        "the older build's pictures to go",
      );
      assert.ok(names.includes(name), names.join(", "));
      if (broken) {
        const size = await h.until(
          () =>
            page.evaluate(
              async ([n, b]) => (await (await (await caches.open(n)).match("pictures/" + b)).arrayBuffer()).byteLength,
              [name, broken],
            ),
          (bytes) => bytes > 4000,
          "the picture cut short kept again whole",
        );
        assert.equal((size - 12) % 4, 0);
      }
    }));

  test("a restart finds its pictures drawn in the background, byte for byte as the page draws them", () =>
    withPhone({ initScript: pastTheLessons }, async ({ page, cdp, lines }) => {
      await page.goto(server.url);
      await h.waitRunning(page, lines);
      await h.until(
        () => lines.find((l) => l.startsWith("horde: background pictures: ")),
        (l) => l,
        "the background pictures",
        60000,
      );
      // The worker's bytes against the same pictures drawn here, on the page's thread.
      const compared = await page.evaluate(() =>
        ["house_ad", "icon_close", ...[...hordePictures.background].filter((n) => n.startsWith("theme_bg_"))].map(
          (name) => {
            const at = Module.ccall("horde_draw_picture", "number", ["string"], [name]);
            const here = Module.HEAPU8.slice(at, at + Module.ccall("horde_drawn_size", "number", [], []));
            const there = hordePictures.found.get(name);
            return { name, size: here.length, same: !!there && there.length === here.length && here.every((b, i) => b === there[i]) };
          },
        ),
      );
      assert.ok(compared.length >= 3, JSON.stringify(compared)); // a sky besides the two
      for (const c of compared) assert.ok(c.size > 12 && c.same, JSON.stringify(c));

      const drawnBefore = await restartLostRound(page, cdp);
      const after = await pictureCounts(page);
      assert.ok(after.asked.includes("house_ad"), JSON.stringify(after));
      assert.equal(after.drawn, drawnBefore, `the restart drew on the page: ${JSON.stringify(after)}`);
      assert.ok(after.delivered >= 2, JSON.stringify(after));
    }));

  test("without the background worker a restart draws its pictures itself and plays on", async () => {
    const cases = [
      {
        what: "no Worker in this browser",
        initScript: () => {
          window.Worker = class {
            constructor() {
              throw new Error("workers are switched off");
            }
          };
        },
      },
      { what: "the worker cannot fetch the game", failWorkerGame: true },
    ];
    for (const c of cases) {
      await withPhone({ initScript: pastTheLessons }, async ({ context, page, cdp, lines }) => {
        if (c.initScript) await context.addInitScript(c.initScript);
        let gameFetches = 0;
        // The page's own game.js comes first; the worker's is the second fetch.
        if (c.failWorkerGame)
          await context.route("**/game.js", (route) => (++gameFetches > 1 ? route.abort() : route.continue()));
        await page.goto(server.url);
        await h.waitRunning(page, lines);
        await h.until(
          () => lines.find((l) => l.startsWith("pictures: no background drawing (")),
          (l) => l,
          `${c.what}: the failure said`,
        );
        const drawnBefore = await restartLostRound(page, cdp);
        const after = await pictureCounts(page);
        assert.ok(after.asked.includes("house_ad"), `${c.what}: ${JSON.stringify(after)}`);
        assert.ok(after.drawn > drawnBefore, `${c.what}: ${JSON.stringify(after)}`);
        assert.equal(after.delivered, 0, c.what);
        await h.frames(page, 30); // the reloaded game goes on
        assert.ok(!lines.some((l) => /^(horde: error|pageerror)/.test(l)), `${c.what}: ${lines.join("\n")}`);
      });
    }
  });

  test("a game that cannot be fetched says so over the canvas", () =>
    withPhone({}, async ({ page }) => {
      await page.route("**/game.wasm", (route) => route.abort());
      await page.goto(server.url);
      await page.waitForFunction(() => window.hordeStatus.startsWith("error: "), null, {
        timeout: 30000,
      });
      const message = await page.locator("#message").innerText();
      assert.match(message, /^Horde Run could not start:\n./);
      assert.equal(await page.locator("#again").isVisible(), true);
    }));

  test("a browser that refuses storage still plays", () => {
    // What private windows and pages with site data switched off do.
    const refuse = () =>
      Object.defineProperty(window, "localStorage", {
        get() {
          throw new DOMException("The operation is insecure.", "SecurityError");
        },
      });
    return withPhone({ initScript: refuse }, async ({ page, cdp, lines }) => {
      await page.goto(server.url);
      await h.waitRunning(page, lines);
      assert.ok(
        lines.includes(
          "prefs: the browser keeps no storage for this page; progress lasts until it closes",
        ),
        lines.join("\n"),
      );
      await waitShowing(page, "FireTutorial");
      await waitMenuReady(page);
      const box = await h.canvasBox(page);
      await h.touch.tap(cdp, page, box.width * 0.75, box.height * 0.55);
      await waitGone(page, "MainMenuPanel");
    });
  });
});
