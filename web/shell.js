// The page around the game: shows loading and failures over the canvas, keeps the screen on
// while a round runs, and installs the offline worker. The game reports through hordePage;
// tests read window.hordeStatus ("loading", "running", "stopped", "paused: ...", "error: ...").
"use strict";

(function () {
  const canvas = document.getElementById("canvas");
  const cover = document.getElementById("cover");
  const message = document.getElementById("message");
  const bar = document.getElementById("bar");
  const fill = document.getElementById("fill");
  const again = document.getElementById("again");

  window.hordeStatus = "loading";

  // The pictures this build's game drew for its first frame on an earlier visit (kept in a
  // cache named after the build, which dist.cmake stamps here), read while the game downloads;
  // the game takes them instead of drawing them, and offers what it draws until the first frame.
  const PICTURES = "horde-pictures-@HORDE_BUILD_ID@";
  const pictures = (window.hordePictures = {
    found: new Map(),
    kept: new Map(),
    asked: new Set(), // every picture the game has wanted so far
    background: new Set(), // names the worker drew, until the game takes them
    used: 0, // taken from an earlier visit
    drawn: 0, // drawn on the page's own thread
    delivered: 0, // drawn in the background worker and taken
    keeping: "caches" in window,
  });
  const picturesRead = (async () => {
    if (!pictures.keeping) return;
    try {
      const cache = await caches.open(PICTURES);
      await Promise.all(
        (await cache.keys()).map(async (request) => {
          const name = decodeURIComponent(new URL(request.url).pathname.split("/").pop());
          const kept = await cache.match(request);
          if (kept) pictures.found.set(name, new Uint8Array(await kept.arrayBuffer()));
        }),
      );
    } catch (e) {
      console.warn("pictures: not read (" + e.message + ")"); // the game draws them
    }
  })();

  // After the first frame, a worker running this same game.js and game.wasm (already in the
  // browser's cache; main() never runs there) draws the big pictures a restart shows, so that
  // the restart's one frame finds them made: the same code, so the same bytes. Without a worker,
  // or when it fails, the game draws them itself as it always could.
  const PICTURE_WORKER = `"use strict";
self.onmessage = (e) => {
  const { base, module, names } = e.data;
  self.Module = {
    noInitialRun: true,
    locateFile: (file) => new URL(file, base).href,
    ...(module && {
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(module, imports).then((i) => receive(i, module));
        return {};
      },
    }),
    print() {},
    printErr: (text) => console.warn("picture worker: " + text),
    onRuntimeInitialized() {
      for (const name of names) {
        const at = Module.ccall("horde_draw_picture", "number", ["string"], [name]);
        const size = Module.ccall("horde_drawn_size", "number", [], []);
        const bytes = Module.HEAPU8.slice(at, at + size);
        postMessage({ name, bytes }, [bytes.buffer]);
      }
      postMessage({ done: true });
    },
  };
  importScripts(new URL("game.js", base).href);
};`;
  let backgroundAsked = false;
  function drawInBackground() {
    const names = window.Module.ccall("horde_background_pictures", "string", [], [])
      .split(",")
      .filter((name) => !pictures.asked.has(name) && !pictures.found.has(name));
    if (names.length === 0 || typeof Worker !== "function") return;
    let worker;
    const fail = (why) => {
      console.warn("pictures: no background drawing (" + why + "); the game draws them");
      worker?.terminate();
    };
    try {
      worker = new Worker(URL.createObjectURL(new Blob([PICTURE_WORKER], { type: "text/javascript" })));
    } catch (e) {
      return fail(e.message);
    }
    worker.onerror = (e) => {
      e.preventDefault();
      fail(e.message || "the worker stopped");
    };
    worker.onmessage = ({ data }) => {
      if (data.done) {
        worker.terminate();
        console.log(`horde: background pictures: ${names.length} drawn`);
      } else if (data.bytes.length > 0 && !pictures.asked.has(data.name)) {
        // A picture the game drew meanwhile is not handed over twice.
        pictures.found.set(data.name, data.bytes);
        pictures.background.add(data.name);
      }
    };
    const post = (module) => worker.postMessage({ base: location.href, module, names });
    if (compiled) compiled.then(post, () => post(null));
    else post(null);
  }

  // After the first frame: what it drew goes to this build's cache, older builds' caches go.
  async function keepPictures() {
    pictures.keeping = false;
    const kept = [...pictures.kept];
    pictures.kept.clear();
    console.log(`horde: pictures: ${pictures.used} from an earlier visit, ${kept.length} kept for the next`);
    if (!("caches" in window)) return;
    try {
      const cache = await caches.open(PICTURES);
      for (const [name, bytes] of kept)
        await cache.put(new Request("pictures/" + encodeURIComponent(name)), new Response(bytes));
      for (const name of await caches.keys())
        if (name.startsWith("horde-pictures-") && name !== PICTURES) await caches.delete(name);
    } catch (e) {
      console.warn("pictures: not kept (" + e.message + ")"); // drawn again next time
    }
  }
  const AWAY = "paused: touch to play on"; // the player looked away (WebApp::kPausedStatus)

  function show(text, { progress = null, button = false, over = false } = {}) {
    cover.classList.remove("gone");
    cover.classList.toggle("over", over);
    message.textContent = text;
    bar.hidden = progress === null;
    if (progress !== null) fill.style.width = Math.round(progress * 100) + "%";
    again.hidden = !button;
  }

  function setStatus(status) {
    if (window.hordeStatus.startsWith("error")) return; // the first failure is the one to read
    window.hordeStatus = status;
    console.log("horde: " + status);
    if (status === "running") {
      cover.classList.add("gone");
      canvas.focus();
      keepOffline();
      setTimeout(pauseIfSideways); // after this frame, not inside it
      if (pictures.keeping) setTimeout(keepPictures);
      if (!backgroundAsked) setTimeout(drawInBackground);
      backgroundAsked = true;
    } else if (status === "stopped") {
      show("Thanks for playing.", { button: true });
    } else if (status === AWAY) {
      show("Paused\nTouch to play on", { over: true });
    } else if (status.startsWith("paused: ")) {
      show("Paused: " + status.slice(8));
    } else if (status.startsWith("error: ")) {
      show("Horde Run could not start:\n" + status.slice(7), { button: true });
    }
    window.dispatchEvent(new CustomEvent("hordestatus", { detail: status }));
  }

  // The screen stays on while the game asks for it; the lock goes with the page being hidden
  // and is asked for again when it comes back.
  let wantScreenOn = false;
  let wakeLock = null;
  async function lockScreen() {
    if (!wantScreenOn || wakeLock || !("wakeLock" in navigator)) return;
    if (document.visibilityState !== "visible") return;
    try {
      wakeLock = await navigator.wakeLock.request("screen");
      wakeLock.addEventListener("release", () => (wakeLock = null));
    } catch (e) {
      wakeLock = null; // refused (battery saver, no permission): the screen may dim
    }
  }
  document.addEventListener("visibilitychange", lockScreen);

  window.hordePage = {
    status: setStatus,
    // The script tag's own failure: game.js never arrived.
    gameMissing: () => setStatus("error: the game could not be downloaded"),
    keepScreenOn(on) {
      wantScreenOn = on;
      if (on) {
        lockScreen();
      } else if (wakeLock) {
        wakeLock.release();
        wakeLock = null;
      }
    },
  };

  again.addEventListener("click", () => location.reload());
  // Turned sideways (the style sheet asks the player to turn back), the game pauses; upright
  // again, the paused screen waits for a touch.
  const sideways = window.matchMedia("(orientation: landscape) and (pointer: coarse) and (hover: none)");
  function pauseIfSideways() {
    if (sideways.matches && window.hordeStatus === "running")
      window.Module.ccall("horde_pause", null, [], []);
  }
  sideways.addEventListener("change", pauseIfSideways);
  // Back from looking away, the game goes on only when the player touches the paused screen
  // (from inside the touch, where the browser lets sound start again).
  cover.addEventListener("pointerdown", (e) => {
    if (window.hordeStatus !== AWAY) return;
    e.preventDefault();
    window.Module.ccall("horde_resume", null, [], []);
  });
  canvas.addEventListener("contextmenu", (e) => e.preventDefault());

  // The game's code compiles while game.js is still being read: the browser compiles the module
  // on its own threads as it arrives, and the game's start takes the finished module.
  const compiled =
    typeof WebAssembly === "object" && WebAssembly.compileStreaming
      ? WebAssembly.compileStreaming(fetch("game.wasm", { credentials: "same-origin" }))
      : null;
  compiled?.catch(() => {}); // said when the game asks for it

  // The drawing context is made while the game downloads (making one holds a phone's page for
  // tens of ms), at the size the game gives the canvas (WebApp::MeasureCanvas: CSS pixels times
  // the device's ratio, at most 2) and with the game's attributes (WebApp::Start): the game's
  // own request then takes this context.
  {
    const box = canvas.getBoundingClientRect();
    const ratio = Math.min(window.devicePixelRatio || 1, 2);
    canvas.width = Math.max(1, Math.round(box.width * ratio));
    canvas.height = Math.max(1, Math.round(box.height * ratio));
    canvas.getContext("webgl2", {
      alpha: false,
      depth: true,
      stencil: false,
      antialias: true,
      powerPreference: "high-performance",
    });
  }

  window.Module = {
    canvas,
    // main() waits for the kept pictures, which are mostly read by the time the game arrives.
    preRun: [
      () => {
        Module.addRunDependency("pictures");
        picturesRead.finally(() => Module.removeRunDependency("pictures"));
      },
    ],
    ...(compiled && {
      instantiateWasm(imports, receive) {
        compiled
          .then((module) => WebAssembly.instantiate(module, imports).then((i) => receive(i, module)))
          .catch((e) => setStatus("error: the game could not be downloaded (" + e.message + ")"));
        return {};
      },
    }),
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    // Download progress of the game's files: "Downloading data... (done/total)".
    setStatus(text) {
      if (!text || window.hordeStatus !== "loading") return;
      const m = text.match(/\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/);
      show("Loading…", { progress: m ? Number(m[1]) / Number(m[2]) : null });
    },
    onAbort(what) {
      setStatus("error: " + (what || "the game stopped unexpectedly"));
    },
  };
  // Whatever goes wrong before the first frame keeps the game from starting: say so.
  window.addEventListener("error", (e) => {
    if (window.hordeStatus === "loading") setStatus("error: " + e.message);
  });
  window.addEventListener("unhandledrejection", (e) => {
    if (window.hordeStatus === "loading") setStatus("error: " + (e.reason?.message ?? e.reason));
  });

  // Offline play: the worker keeps the page and the game. It comes in once the game draws, so it
  // neither slows the first visit down nor downloads the files again: by then they are in the
  // browser's cache. Browsers offer workers only to pages from https or from this computer.
  let workerAsked = false;
  function keepOffline() {
    if (workerAsked || !("serviceWorker" in navigator) || !window.isSecureContext) return;
    workerAsked = true;
    navigator.serviceWorker.register("sw.js").catch((e) => console.warn("offline worker: " + e));
  }
})();
