// A static file server for the browser game: answers with the brotli or gzip copy that the build
// made beside each file (game.wasm.br, game.wasm.gz) when the browser accepts it, names every
// type the game needs (application/wasm lets the browser compile while it downloads), and has
// browsers check back with a validator instead of keeping stale copies. For measuring, it can
// also stand for a slow link shared by every connection, and it counts what it sent.
//   node scripts/web-server.mjs DIR [--host ADDRESS] [--port N]
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import { fileURLToPath } from "node:url";
import zlib from "node:zlib";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
  ".svg": "image/svg+xml",
  ".png": "image/png",
};
// Pictures already compressed gain nothing from another pass.
const COMPRESSIBLE = new Set([".html", ".js", ".mjs", ".css", ".wasm", ".data", ".json", ".webmanifest", ".svg"]);

// What the browser accepts, best first, of the encodings this server has.
function encodingsFor(header) {
  const offered = String(header ?? "")
    .split(",")
    .map((s) => s.trim().split(";")[0].toLowerCase());
  return [
    ["br", ".br"],
    ["gzip", ".gz"],
  ].filter(([name]) => offered.includes(name));
}

// A link of `bytesPerSecond` that every response shares, and `latencyMs` before each answer.
function makeLink({ latencyMs = 0, bytesPerSecond = 0 } = {}) {
  let free = 0; // when the link has sent everything queued so far (ms, monotonic)
  return {
    latencyMs,
    async send(res, body) {
      if (!bytesPerSecond) return res.end(body);
      const chunk = 16 * 1024;
      for (let at = 0; at < body.length; at += chunk) {
        const piece = body.subarray(at, Math.min(body.length, at + chunk));
        const now = performance.now();
        free = Math.max(free, now) + (piece.length / bytesPerSecond) * 1000;
        await new Promise((r) => setTimeout(r, free - now));
        if (res.destroyed) return;
        res.write(piece);
      }
      res.end();
    },
  };
}

// Serves `dir`. `throttle` {latencyMs, bytesPerSecond} slows every answer; `log` (an array) gets
// {path, encoding, bytes, status} for each request. Resolves to {url, server, close}.
export async function serve(dir, { host = "127.0.0.1", port = 0, throttle, log } = {}) {
  const root = path.resolve(dir);
  const link = makeLink(throttle);
  const made = new Map(); // compressed copies made here for files the build left plain

  const server = http.createServer(async (req, res) => {
    const note = (status, bytes = 0, encoding = "identity") => {
      log?.push({ path: req.url, status, bytes, encoding });
    };
    if (link.latencyMs) await new Promise((r) => setTimeout(r, link.latencyMs));
    if (req.method !== "GET" && req.method !== "HEAD") {
      res.writeHead(405, { Allow: "GET, HEAD" }).end();
      return note(405);
    }
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, "http://x").pathname);
    } catch {
      res.writeHead(400).end();
      return note(400);
    }
    if (name.endsWith("/")) name += "index.html";
    const file = path.join(root, path.normalize(name));
    const ext = path.extname(file);
    let stat;
    if (file.startsWith(root + path.sep) && !file.endsWith(".br") && !file.endsWith(".gz")) {
      try {
        stat = fs.statSync(file);
      } catch {}
    }
    if (!stat?.isFile()) {
      res.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
      return note(404);
    }

    const headers = {
      "Content-Type": TYPES[ext] ?? "application/octet-stream",
      // Names are not versioned, so a browser asks each time whether its copy still holds
      // (a 304 costs a few hundred bytes); the offline worker is what keeps the game offline.
      "Cache-Control": "no-cache",
      ETag: `"${stat.size.toString(16)}-${Math.round(stat.mtimeMs).toString(16)}"`,
    };
    let body = null;
    let encoding = "identity";
    if (COMPRESSIBLE.has(ext)) {
      headers.Vary = "Accept-Encoding";
      for (const [coding, suffix] of encodingsFor(req.headers["accept-encoding"])) {
        if (fs.existsSync(file + suffix)) {
          body = fs.readFileSync(file + suffix);
        } else {
          const key = `${file}${suffix}@${headers.ETag}`;
          if (!made.has(key)) {
            const plain = fs.readFileSync(file);
            made.set(key, coding === "br" ? zlib.brotliCompressSync(plain) : zlib.gzipSync(plain, { level: 9 }));
          }
          body = made.get(key);
        }
        encoding = coding;
        headers["Content-Encoding"] = coding;
        headers.ETag = headers.ETag.replace(/"$/, `-${coding}"`);
        break;
      }
    }
    if (req.headers["if-none-match"] === headers.ETag) {
      res.writeHead(304, headers).end();
      return note(304);
    }
    body ??= fs.readFileSync(file);
    headers["Content-Length"] = body.length;
    res.writeHead(200, headers);
    if (req.method === "HEAD") {
      res.end();
      return note(200);
    }
    note(200, body.length, encoding);
    await link.send(res, body);
  });
  await new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, host, resolve);
  });
  const { port: bound } = server.address();
  const shown = host.includes(":") ? `[${host}]` : host;
  return {
    url: `http://${shown === "0.0.0.0" ? "127.0.0.1" : shown}:${bound}/`,
    server,
    close: () => new Promise((r) => server.close(r)),
  };
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const option = (flag, fallback) => {
    const i = args.indexOf(flag);
    return i >= 0 ? args.splice(i, 2)[1] : fallback;
  };
  const host = option("--host", "127.0.0.1");
  const port = Number(option("--port", "8080"));
  const dir = args[0];
  if (!dir || !Number.isInteger(port) || port < 0 || port > 65535) {
    console.error("usage: node scripts/web-server.mjs DIR [--host ADDRESS] [--port N]");
    process.exit(2);
  }
  serve(dir, { host, port })
    .then(({ url }) => console.log(`web-server: serving ${path.resolve(dir)} at ${url}`))
    .catch((e) => {
      console.error(`web-server: ${e.message}`);
      process.exit(1);
    });
}
