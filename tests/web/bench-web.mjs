// How the browser game meets a phone, measured in Debian's Chromium as a 390 x 844 phone at three
// device pixels per CSS pixel: bytes on the wire for a first visit, the first drawn frame cold and
// warm at 1x and 4x CPU (4x stands for a mid-range phone), the same over a slow 4G link, the
// game's frame callback over 20 s of play, the drawing buffer, the restart's reload frame, and
// the frame rate on faster screens. Prints one line per figure. A benchmark, not a test:
// scripts/bench-web runs it.
// Software GL on a shared machine makes the frame rates at ratio 3 a measure of the machine's
// load more than of the game; the frame callback and the pacing figures are the game's own.
//   node tests/web/bench-web.mjs [DIST]     (RUNS=N loads per first-frame figure, default 3;
//                                            ONLY=bytes,first,slow,play,restart,pacing,
//                                            profile,playprofile; PROFILE_OUT=FILE keeps a
//                                            profile)
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";

import { serve } from "../../scripts/web-server.mjs";
import * as h from "./harness.mjs";

const dist = path.resolve(process.argv[2] ?? h.distDir);
const runs = Number(process.env.RUNS ?? 3);
const phone = { width: 390, height: 844, scale: 3 };
// A slow 4G link as phone benchmarks describe it: 1.6 Mbit/s down, 150 ms before each answer.
const slow4g = { latencyMs: 150, bytesPerSecond: 1.6e6 / 8 };

// Marks the first drawn frame, and times each frame callback the game hands the browser.
const probe = () => {
  window.benchFirstFrame = null;
  window.addEventListener("hordestatus", (e) => {
    if (e.detail === "running" && window.benchFirstFrame === null)
      window.benchFirstFrame = performance.now();
  });
  window.benchCallbacks = [];
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (cb) =>
    raf((t) => {
      const start = performance.now();
      cb(t);
      if (window.benchRecord) window.benchCallbacks.push(performance.now() - start);
    });
};

// Counts the WebGL calls made while recording, by name (profiled play only: the count costs time).
const countGl = () => {
  window.benchGlCalls = new Map();
  const proto = WebGL2RenderingContext.prototype;
  for (const name of Object.getOwnPropertyNames(proto)) {
    const d = Object.getOwnPropertyDescriptor(proto, name);
    if (typeof d.value !== "function" || name === "constructor") continue;
    const f = d.value;
    proto[name] = function (...args) {
      if (window.benchRecord) window.benchGlCalls.set(name, (window.benchGlCalls.get(name) ?? 0) + 1);
      return f.apply(this, args);
    };
  }
};

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const quantile = (xs, q) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(q * xs.length))];
const mb = (n) => (n / 1e6).toFixed(2);
const kb = (n) => (n / 1e3).toFixed(1);

async function newPhone(browser, { cpu = 1, script = probe, viewport = phone, glCalls = false } = {}) {
  const context = await browser.newContext({
    viewport: { width: viewport.width, height: viewport.height },
    deviceScaleFactor: viewport.scale,
    hasTouch: true,
    isMobile: true,
  });
  await context.addInitScript(script);
  if (glCalls) await context.addInitScript(countGl);
  const page = await context.newPage();
  const lines = [];
  page.on("console", (m) => lines.push(m.text()));
  const cdp = await context.newCDPSession(page);
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: cpu });
  return { context, page, cdp, lines };
}

async function firstFrame(phoneSession, url) {
  const { page, lines } = phoneSession;
  await page.goto(url);
  await h.waitRunning(page, lines, 180000);
  return page.evaluate(() => window.benchFirstFrame);
}

// Cold: a browser that never saw the page. Warm: the next visit, with the offline worker in.
async function firstFrames(browser, url, cpu) {
  const cold = [];
  const warm = [];
  for (let i = 0; i < runs; ++i) {
    const p = await newPhone(browser, { cpu });
    try {
      cold.push(await firstFrame(p, url));
      await p.page.evaluate(() => navigator.serviceWorker?.ready);
      await p.page.waitForTimeout(1000); // the worker finishes keeping the files
      warm.push(await firstFrame(p, url));
    } finally {
      await p.context.close();
    }
  }
  return { cold: median(cold), warm: median(warm) };
}

async function firstVisitBytes(browser) {
  const log = [];
  const server = await serve(dist, { log });
  const p = await newPhone(browser);
  try {
    await firstFrame(p, server.url);
    await p.page.evaluate(() => navigator.serviceWorker?.ready);
    await p.page.waitForTimeout(2000);
  } finally {
    await p.context.close();
    await server.close();
  }
  const files = new Map();
  for (const entry of log) {
    if (entry.status !== 200) continue;
    let name = new URL(entry.path, "http://x").pathname.slice(1) || "index.html";
    const f = files.get(name) ?? { fetched: 0, wire: 0 };
    f.fetched += 1;
    f.wire += entry.bytes;
    files.set(name, f);
  }
  let plain = 0;
  let gzip = 0;
  let wire = 0;
  const rows = [];
  for (const [name, f] of [...files].sort((a, b) => b[1].wire - a[1].wire)) {
    const body = fs.readFileSync(path.join(dist, name));
    plain += body.length * f.fetched;
    gzip += zlib.gzipSync(body, { level: 9 }).length * f.fetched;
    wire += f.wire;
    rows.push(`  ${name}: ${kb(f.wire)} KB on the wire (${kb(body.length)} KB plain), fetched ${f.fetched}x`);
  }
  return { plain, gzip, wire, rows, twice: [...files].filter(([, f]) => f.fetched > 1).map(([n]) => n) };
}

// Bot-like play: a finger holds the right half (fire) while another sweeps the left half. With
// `profile` the sampling profiler runs over the played seconds too, with `glCalls` the WebGL
// calls are counted (each slows the frame down).
async function play(browser, url, seconds, { cpu = 4, profile = false, glCalls = false } = {}) {
  const p = await newPhone(browser, { cpu, glCalls });
  try {
    const { page, cdp } = p;
    await firstFrame(p, url);
    await h.until(
      () => h.query.object(page, "LoadingPanel"),
      (o) => !o.found || o.y + o.height <= 0,
      "the menu",
      60000,
    );
    const box = await h.canvasBox(page);
    await h.touch.tap(cdp, page, box.width * 0.75, box.height * 0.55);
    const drawable = (await h.query.state(page)).drawable;
    const startFrame = (await h.query.state(page)).frame;
    if (profile) await startProfiler(cdp);
    await page.evaluate(() => (window.benchRecord = true));
    const fire = { x: box.width * 0.8, y: box.height * 0.7, id: 2 };
    const steer = (t) => ({ x: box.width * (0.25 + 0.15 * Math.sin(t * 2)), y: box.height * 0.7, id: 1 });
    await h.touch.start(cdp, [steer(0), fire]);
    const start = Date.now();
    let lastTap = start;
    while (Date.now() - start < seconds * 1000) {
      await h.touch.move(cdp, [steer((Date.now() - start) / 1000), fire]);
      await page.waitForTimeout(100);
      if (Date.now() - lastTap > 3000) {
        // Whatever panel a lost round leaves up, a tap in the middle goes on.
        await h.touch.end(cdp, [steer(0), fire]);
        await h.touch.start(cdp, [{ x: box.width / 2, y: box.height * 0.55, id: 3 }]);
        await h.touch.end(cdp, [{ x: box.width / 2, y: box.height * 0.55, id: 3 }]);
        await h.touch.start(cdp, [steer(0), fire]);
        lastTap = Date.now();
      }
    }
    const elapsed = (Date.now() - start) / 1000;
    await page.evaluate(() => (window.benchRecord = false));
    const frames = (await h.query.state(page)).frame - startFrame;
    const times = await page.evaluate(() => window.benchCallbacks);
    const top = profile ? await stopProfiler(cdp, 70) : null;
    const gl = glCalls ? await page.evaluate(() => [...window.benchGlCalls]) : [];
    const perFrame = gl.map(([name, n]) => [name, n / times.length]).sort((a, b) => b[1] - a[1]);
    return { drawable, fps: frames / elapsed, median: median(times), p99: quantile(times, 0.99), top, gl: perFrame };
  } finally {
    await p.context.close();
  }
}

// The restart: a round played until it is lost, then the panel's restart button tapped; the
// longest frame callback of the next two seconds is the frame that reloads the scene.
async function restartFrame(browser, url, cpu) {
  const p = await newPhone(browser, { cpu });
  try {
    const { page, cdp } = p;
    // A player past the lessons, whose rounds bring the horde in numbers.
    await p.context.addInitScript(() => localStorage.setItem("horde-run:CurrentRound", "9"));
    await firstFrame(p, url);
    // Standing still, the horde wins.
    const button = await h.loseRound(page, cdp);
    await page.evaluate(() => {
      window.benchCallbacks = [];
      window.benchRecord = true;
    });
    await h.touch.tap(cdp, page, button.x + button.width / 2, button.y + button.height / 2);
    await page.waitForTimeout(2000);
    const times = await page.evaluate(() => {
      window.benchRecord = false;
      return window.benchCallbacks;
    });
    if (times.length === 0) throw new Error("no frame after the restart");
    return Math.max(...times);
  } finally {
    await p.context.close();
  }
}

// The game's frames a second on a display of `hz`, counted against the display's own clock (one
// refresh per callback), so that a machine too loaded to keep up does not hide the pacing.
async function paced(browser, url, hz) {
  const viewport = { width: 270, height: 480, scale: 1 };
  const p = await newPhone(browser, { script: h.displayAt(hz, { ownClock: true }), viewport });
  try {
    await firstFrame(p, url);
    const read = async () => ({
      frame: (await h.query.state(p.page)).frame,
      ticks: await p.page.evaluate(() => window.displayTicks),
    });
    const a = await read();
    const b = await h.until(read, (b) => b.ticks - a.ticks >= 4 * hz, "four seconds of the display", 120000);
    return (b.frame - a.frame) / ((b.ticks - a.ticks) / hz);
  } finally {
    await p.context.close();
  }
}

async function startProfiler(cdp) {
  await cdp.send("Profiler.enable");
  await cdp.send("Profiler.setSamplingInterval", { interval: 200 });
  await cdp.send("Profiler.start");
}

// The sampling profiler's time by function (ms), largest first: `self` in the function itself
// (with "(program)", the time JavaScript waited for the GPU process or the browser), `total`
// with what it called.
async function stopProfiler(cdp, rows = 25) {
  const { profile } = await cdp.send("Profiler.stop");
  // PROFILE_OUT=FILE.cpuprofile keeps the whole profile, for the DevTools' Performance panel.
  if (process.env.PROFILE_OUT) fs.writeFileSync(process.env.PROFILE_OUT, JSON.stringify(profile));
  const self = new Map();
  const total = new Map();
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children ?? []) parent.set(c, n.id);
  const nameOf = (n) => `${n.callFrame.functionName || "(anonymous)"} ${path.basename(n.callFrame.url)}`.trim();
  profile.samples.forEach((id, i) => {
    const ms = (profile.timeDeltas[i] ?? 0) / 1000;
    const name = nameOf(byId.get(id));
    self.set(name, (self.get(name) ?? 0) + ms);
    const seen = new Set();
    for (let at = id; at !== undefined; at = parent.get(at)) {
      const n = nameOf(byId.get(at));
      if (!seen.has(n)) total.set(n, (total.get(n) ?? 0) + ms);
      seen.add(n);
    }
  });
  const top = (m) => [...m].sort((a, b) => b[1] - a[1]).slice(0, rows);
  return { self: top(self), total: top(total) };
}

// Where a cold start at 4x spends its time.
async function startProfile(browser, url) {
  const p = await newPhone(browser, { cpu: 4 });
  try {
    await startProfiler(p.cdp);
    const first = await firstFrame(p, url);
    return { first, top: (await stopProfiler(p.cdp)).self };
  } finally {
    await p.context.close();
  }
}

// ONLY=bytes,first,slow,play,restart,pacing,profile,playprofile measures just those (the
// profiles only when asked).
const only = process.env.ONLY ? new Set(process.env.ONLY.split(",")) : null;
const wanted = (name) => (!only && !name.endsWith("profile")) || only?.has(name);

const browser = await h.launchBrowser();
const local = await serve(dist);
const slow = await serve(dist, { throttle: slow4g });
try {
  if (wanted("bytes")) {
    const bytes = await firstVisitBytes(browser);
    console.log(`first visit on the wire, plain / gzip / brotli: ${mb(bytes.plain)} / ${mb(bytes.gzip)} / ${mb(bytes.wire)} MB`);
    for (const row of bytes.rows) console.log(row);
    console.log(`files fetched more than once: ${bytes.twice.length ? bytes.twice.join(", ") : "none"}`);
  }
  if (wanted("first")) {
    for (const cpu of [1, 4]) {
      const f = await firstFrames(browser, local.url, cpu);
      console.log(`cold first frame at ${cpu}x CPU: ${Math.round(f.cold)} ms`);
      console.log(`warm first frame at ${cpu}x CPU: ${Math.round(f.warm)} ms`);
    }
  }
  if (wanted("slow")) {
    const slowFrames = [];
    for (let i = 0; i < runs; ++i) {
      const p = await newPhone(browser, { cpu: 4 });
      try {
        slowFrames.push(await firstFrame(p, slow.url));
      } finally {
        await p.context.close();
      }
    }
    console.log(`cold first frame at 4x CPU on slow 4G, brotli: ${Math.round(median(slowFrames))} ms`);
  }
  if (wanted("play")) {
    const fast = await play(browser, local.url, 20, { cpu: 1 });
    console.log(`frame callback at 1x CPU over 20 s of play: median ${fast.median.toFixed(2)} ms, p99 ${fast.p99.toFixed(2)} ms`);
    const played = await play(browser, local.url, 20);
    console.log(`frame callback at 4x CPU over 20 s of play: median ${played.median.toFixed(2)} ms, p99 ${played.p99.toFixed(2)} ms`);
    console.log(`drawing buffer at device pixel ratio 3: ${played.drawable[0]} x ${played.drawable[1]}`);
    console.log(`frames a second at ratio 3, 4x CPU: ${played.fps.toFixed(1)}`);
  }
  if (wanted("playprofile")) {
    const played = await play(browser, local.url, 20, { profile: true });
    console.log(`profiled play at 4x CPU, frame callback median ${played.median.toFixed(2)} ms; self time over 20 s:`);
    for (const [name, ms] of played.top.self) console.log(`  ${ms.toFixed(0).padStart(6)} ms  ${name}`);
    console.log("with what each called:");
    for (const [name, ms] of played.top.total) console.log(`  ${ms.toFixed(0).padStart(6)} ms  ${name}`);
    const counted = await play(browser, local.url, 5, { glCalls: true });
    const calls = counted.gl.reduce((sum, [, n]) => sum + n, 0);
    console.log(`WebGL calls per frame callback: ${calls.toFixed(1)}`);
    for (const [name, n] of counted.gl) console.log(`  ${n.toFixed(1).padStart(7)}  ${name}`);
  }
  if (wanted("restart")) {
    for (const cpu of [1, 4]) {
      const frames = [];
      for (let i = 0; i < runs; ++i) frames.push(await restartFrame(browser, local.url, cpu));
      console.log(`restart frame at ${cpu}x CPU: ${Math.round(median(frames))} ms`);
    }
  }
  if (wanted("profile")) {
    const { first, top } = await startProfile(browser, local.url);
    console.log(`profiled cold start at 4x CPU, first frame at ${Math.round(first)} ms; self time:`);
    for (const [name, ms] of top) console.log(`  ${ms.toFixed(0).padStart(6)} ms  ${name}`);
  }
  if (wanted("pacing")) {
    for (const hz of [60, 90, 120, 144])
      console.log(`game frames a second on a ${hz} Hz display: ${(await paced(browser, local.url, hz)).toFixed(1)}`);
  }
} finally {
  await browser.close();
  await local.close();
  await slow.close();
}
