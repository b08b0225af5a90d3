// Draws the PNG icons (for phones that take no SVG icon) from web/icon.svg in Chromium, so the
// pictures stay the same as the SVG. Run after changing the SVG, and commit the PNGs:
//   node tests/web/make-touch-icons.mjs
import fs from "node:fs";
import path from "node:path";

import * as h from "./harness.mjs";

const svg = fs.readFileSync(path.join(h.root, "web/icon.svg"), "utf8");
const browser = await h.launchBrowser();
try {
  for (const size of [180, 512]) {
    const page = await browser.newPage({ viewport: { width: size, height: size } });
    await page.setContent(
      `<style>html,body{margin:0}</style><img src="data:image/svg+xml;base64,${Buffer.from(svg).toString("base64")}" width="${size}" height="${size}">`,
    );
    await page.locator("img").evaluate((img) => img.decode());
    const file = path.join(h.root, `web/icon-${size}.png`);
    fs.writeFileSync(file, await page.screenshot({ omitBackground: true }));
    console.log(`make-touch-icons: ${file}`);
    await page.close();
  }
} finally {
  await browser.close();
}
