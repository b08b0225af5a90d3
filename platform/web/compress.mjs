// Puts a brotli (.br) and a gzip (.gz) copy beside each text or binary file of the page, for
// servers that hand out precompressed files (scripts/web-server.mjs, or nginx's gzip_static and
// brotli_static). Pictures that are compressed already are left alone, and so is a copy that
// would not be smaller.
//   node compress.mjs DIST
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";

const dist = process.argv[2];
if (!dist) {
  console.error("usage: node compress.mjs DIST");
  process.exit(2);
}
const worth = new Set([".html", ".js", ".css", ".wasm", ".data", ".json", ".webmanifest", ".svg"]);
for (const name of fs.readdirSync(dist)) {
  const file = path.join(dist, name);
  for (const suffix of [".br", ".gz"]) fs.rmSync(file + suffix, { force: true });
  if (!worth.has(path.extname(name)) || !fs.statSync(file).isFile()) continue;
  const plain = fs.readFileSync(file);
  const copies = {
    ".br": zlib.brotliCompressSync(plain, {
      params: {
        [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
        [zlib.constants.BROTLI_PARAM_SIZE_HINT]: plain.length,
      },
    }),
    ".gz": zlib.gzipSync(plain, { level: 9 }),
  };
  for (const [suffix, body] of Object.entries(copies))
    if (body.length < plain.length) fs.writeFileSync(file + suffix, body);
}
