// The offline worker: keeps every file of the page in a cache named after this build, answers
// from it first, and drops the caches of older builds once it takes over. The page registers it
// after the game's first frame, so its install finds the files in the browser's HTTP cache and
// only asks the server whether they still hold (a few hundred bytes each) instead of downloading
// the game a second time.
// dist.cmake fills in the build's version and file list.
"use strict";

const CACHE = "horde-run-@HORDE_BUILD_ID@";
const FILES = [@HORDE_CACHED_FILES@];

self.addEventListener("install", (event) => {
  event.waitUntil(
    caches
      .open(CACHE)
      .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: "no-cache" }))))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((keys) =>
        Promise.all(
          keys.filter((k) => k.startsWith("horde-run-") && k !== CACHE).map((k) => caches.delete(k)),
        ),
      )
      .then(() => self.clients.claim()),
  );
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    caches.open(CACHE).then(async (cache) => {
      // The page is kept once, as "./"; "index.html" and the like open it too.
      const kept =
        (await cache.match(request, { ignoreSearch: true })) ??
        (request.mode === "navigate" ? await cache.match("./") : undefined);
      if (kept) return kept;
      const fetched = await fetch(request);
      if (fetched.ok) cache.put(request, fetched.clone());
      return fetched;
    }),
  );
});
