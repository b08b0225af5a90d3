// What the browser tests share: a local server for the built page, Debian's Chromium with a
// phone's screen, fingers through the DevTools protocol, the game's debug queries, and a look at
// screenshots.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

import { serve } from "../../scripts/web-server.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, "../..");
export const distDir = path.resolve(process.env.HORDE_WEB_DIST ?? path.join(root, "build/web-dist"));
export const shotsDir = path.resolve(
  process.env.HORDE_WEB_SHOTS ?? path.join(root, "build/screenshots"),
);

// The phone: 390 x 844 CSS pixels at two device pixels each.
export const phone = { width: 390, height: 844, scale: 2 };

// The project's own file server (precompressed copies, the game's types) on 127.0.0.1 with a
// port of the system's choosing. `log` (an array) gets every request it answers.
export async function startServer(dir = distDir, { log } = {}) {
  if (!fs.existsSync(path.join(dir, "index.html")))
    throw new Error(`${dir}/index.html is missing: run scripts/build-web first`);
  const running = await serve(dir, { log });
  return {
    url: running.url,
    stop: () => {
      running.server.closeAllConnections();
      running.server.close();
    },
  };
}

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  try {
    return execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim();
  } catch {
    throw new Error("no chromium on PATH (scripts/setup --web installs it) and $CHROMIUM unset");
  }
}

export async function launchBrowser() {
  const args = [
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--no-first-run",
    // As on a phone: no sound before the player touches the page.
    "--autoplay-policy=user-gesture-required",
    // WebGL2 on the CPU where the machine has no GPU.
    "--enable-unsafe-swiftshader",
    "--ignore-gpu-blocklist",
  ];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return chromium.launch({ executablePath: chromiumPath(), args });
}

export async function newPhone(browser, { initScript, scale = phone.scale, viewport = phone } = {}) {
  const context = await browser.newContext({
    viewport: { width: viewport.width, height: viewport.height },
    deviceScaleFactor: scale,
    hasTouch: true,
    isMobile: true,
  });
  if (initScript) await context.addInitScript(initScript);
  const page = await context.newPage();
  const lines = [];
  page.on("console", (m) => lines.push(m.text()));
  page.on("pageerror", (e) => lines.push(`pageerror: ${e.message}`));
  const cdp = await context.newCDPSession(page);
  return { context, page, cdp, lines };
}

// Waits for the page to report "running"; fails at once on "error: ...".
export async function waitRunning(page, lines, timeout = 90000) {
  const handle = await page.waitForFunction(
    () => window.hordeStatus === "running" || String(window.hordeStatus).startsWith("error"),
    null,
    { timeout, polling: 100 },
  );
  const status = await handle.jsonValue();
  const now = await page.evaluate(() => window.hordeStatus);
  if (now !== "running")
    throw new Error(`the game did not start: ${now} ${status}\n${lines.join("\n")}`);
}

export const query = {
  state: (page) =>
    page.evaluate(() => JSON.parse(Module.ccall("horde_debug_state", "string", [], []))),
  object: (page, name) =>
    page.evaluate(
      (n) => JSON.parse(Module.ccall("horde_debug_object", "string", ["string"], [n])),
      name,
    ),
  pref: (page, key) =>
    page.evaluate((k) => Module.ccall("horde_debug_pref", "number", ["string"], [k]), key),
};

// Lets the game run `count` more frames.
export async function frames(page, count) {
  const start = (await query.state(page)).frame;
  await page.waitForFunction(
    ([from, n]) => JSON.parse(Module.ccall("horde_debug_state", "string", [], [])).frame >= from + n,
    [start, count],
    { timeout: 60000, polling: 16 },
  );
}

// Waits until `test(value)` holds for what `read()` gives, polling between frames.
export async function until(read, test, what, timeout = 30000) {
  const end = Date.now() + timeout;
  let value;
  while (Date.now() < end) {
    value = await read();
    if (test(value)) return value;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`timed out waiting for ${what}; last: ${JSON.stringify(value)}`);
}

// Fingers at CSS pixels of the viewport, several at once, the way a touch screen sends them.
export const touch = {
  start: (cdp, points) => cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: points }),
  move: (cdp, points) => cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: points }),
  // Lifts the fingers it is given; given none, every finger still down.
  end: (cdp, lifted = []) =>
    cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: lifted }),
  async tap(cdp, page, x, y) {
    await this.start(cdp, [{ x, y, id: 1 }]);
    await frames(page, 3);
    await this.end(cdp);
    await frames(page, 3);
  },
};

// Headless pages are always visible: this stands in for the phone locking or the tab changing.
export const setVisible = (page, visible) =>
  page.evaluate((v) => {
    Object.defineProperty(document, "visibilityState", {
      value: v ? "visible" : "hidden",
      configurable: true,
    });
    Object.defineProperty(document, "hidden", { value: !v, configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  }, visible);

// An init script for a display of `hz`, stood in for by a timer: each callback comes at the next
// refresh after it was asked for, however long the last one took. With `ownClock` the page's
// clock (performance.now) moves by exactly one refresh per callback, so a loaded machine that
// delivers the callbacks late does not change what the game sees; window.displayTicks counts
// them.
export const displayAt = (hz, { ownClock = false } = {}) => `(() => {
  const interval = 1000 / ${hz};
  const real = performance.now.bind(performance);
  const start = real();
  window.displayTicks = 0;
  if (${ownClock}) {
    performance.now = () => start + window.displayTicks * interval;
    window.requestAnimationFrame = (cb) =>
      setTimeout(() => {
        window.displayTicks += 1;
        cb(performance.now());
      }, interval);
    return;
  }
  window.requestAnimationFrame = (cb) => {
    const now = real();
    const next = start + Math.ceil((now - start + 0.1) / interval) * interval;
    return setTimeout(() => {
      window.displayTicks += 1;
      cb(real());
    }, next - now);
  };
})()`;

// The canvas's place in the viewport, CSS pixels.
export const canvasBox = (page) =>
  page.evaluate(() => {
    const r = document.getElementById("canvas").getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });

// Decodes PNGs in a plain page of the same browser and measures them: size, colours (at five
// bits a channel), the spread of grey levels (0..1), the mean colour ([r, g, b], 0..255), the
// share of magenta pixels (what a test plants as a kept picture), and the share of pixels that
// differ from `other` by more than a small amount.
export async function measure(analysis, png, other = null) {
  return analysis.evaluate(
    async ([a, b]) => {
      async function pixels(b64) {
        const img = new Image();
        img.src = "data:image/png;base64," + b64;
        await img.decode();
        const c = new OffscreenCanvas(img.width, img.height);
        const g = c.getContext("2d");
        g.drawImage(img, 0, 0);
        return g.getImageData(0, 0, img.width, img.height);
      }
      const p = await pixels(a);
      const colours = new Set();
      let sum = 0;
      let sq = 0;
      const rgb = [0, 0, 0];
      let magenta = 0;
      const n = p.width * p.height;
      for (let i = 0; i < p.data.length; i += 4) {
        const [r, g, bl] = [p.data[i], p.data[i + 1], p.data[i + 2]];
        colours.add(((r >> 3) << 10) | ((g >> 3) << 5) | (bl >> 3));
        rgb[0] += r;
        rgb[1] += g;
        rgb[2] += bl;
        if (r > 180 && g < 90 && bl > 180) ++magenta;
        const grey = (0.299 * r + 0.587 * g + 0.114 * bl) / 255;
        sum += grey;
        sq += grey * grey;
      }
      const mean = sum / n;
      const result = {
        width: p.width,
        height: p.height,
        colours: colours.size,
        spread: Math.sqrt(Math.max(0, sq / n - mean * mean)),
        mean: rgb.map((c) => c / n),
        magenta: magenta / n,
      };
      if (b) {
        const q = await pixels(b);
        let changed = 0;
        for (let i = 0; i < p.data.length; i += 4) {
          const d =
            Math.abs(p.data[i] - q.data[i]) +
            Math.abs(p.data[i + 1] - q.data[i + 1]) +
            Math.abs(p.data[i + 2] - q.data[i + 2]);
          if (d > 24) ++changed;
        }
        result.changed = changed / n;
      }
      return result;
    },
    [png.toString("base64"), other ? other.toString("base64") : null],
  );
}

export function saveShot(name, png) {
  fs.mkdirSync(shotsDir, { recursive: true });
  const file = path.join(shotsDir, name);
  fs.writeFileSync(file, png);
  return file;
}

// From the menu: starts a round, stands still until the horde wins, and waits for the lost
// round's panel to settle; returns its restart button (RestartButton as query.object tells it).
export async function loseRound(page, cdp) {
  await until(
    () => query.object(page, "LoadingPanel"),
    (o) => !o.found || o.y + o.height <= 0,
    "the menu",
    60000,
  );
  const box = await canvasBox(page);
  await touch.tap(cdp, page, box.width * 0.75, box.height * 0.55);
  await until(
    () => query.object(page, "RestartButton"),
    (o) => o.found && o.active && o.y >= 0 && o.y + o.height <= box.height,
    "the lost round's restart button",
    120000,
  );
  await page.waitForTimeout(1500); // the panel settles
  return query.object(page, "RestartButton");
}
