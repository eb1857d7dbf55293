// Measures the browser build's running frames in headless Chromium on the CPU (SwiftShader):
//   node tests/web/measure-frames.js [FRAMES [PAGE-OPTIONS]]
// (600 frames by default; page options as in the address, e.g. "pixels=300000&antialias=0";
// needs scripts/web and tests/web/setup).
// Opens the game on the test phone (390 x 844, device scale 3) with every frame waiting for its
// picture ("?measure=1"), starts the run by touch, lets the dynamic resolution settle, then
// prints the median and 99th percentile of the frames' whole cost and of the frame intervals,
// the drawing-buffer size and the bundle's size. A measurement, not a test: it fails nothing.
"use strict";

const fs = require("node:fs");
const path = require("node:path");
const zlib = require("node:zlib");
const h = require("./harness.js");

async function main() {
  const frames = Number(process.argv[2] || 600);
  const options = process.argv[3] ? "&" + process.argv[3] : "";
  const missing = h.missingPieces();
  if (missing) throw new Error(missing);
  const server = await h.serveBundle();
  const phone = await h.launchPhone();
  try {
    const page = await h.openGame(phone.context, server.url + "?measure=1" + options);
    const touch = await h.touchSession(page);
    await h.tapElement(page, touch, "StartButton");
    await page.waitForTimeout(8000);
    await page.evaluate(() => window.runnerResetFigures());
    await h.waitForFrames(page, frames);
    const f = await page.evaluate(() => window.runnerFigures());
    const renderer = await page.evaluate(() => {
      const gl = document.createElement("canvas").getContext("webgl2");
      const info = gl && gl.getExtension("WEBGL_debug_renderer_info");
      return info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : "unknown";
    });
    console.log(`frames: ${f.frames} running frames on ${renderer}`);
    console.log(`frame cost (work and picture): median ${f.medianMs.toFixed(2)} ms, p99 ${f.p99Ms.toFixed(2)} ms`);
    console.log(`frame interval: median ${f.medianIntervalMs.toFixed(2)} ms, p99 ${f.p99IntervalMs.toFixed(2)} ms`);
    console.log(`drawing buffer: ${f.pixelWidth} x ${f.pixelHeight} (render scale ${f.renderScale.toFixed(3)})`);
  } finally {
    await phone.close();
    await server.close();
  }
  let raw = 0;
  let packed = 0;
  for (const name of fs.readdirSync(h.kBundle)) {
    const bytes = fs.readFileSync(path.join(h.kBundle, name));
    raw += bytes.length;
    packed += zlib.gzipSync(bytes, { level: 9 }).length;
  }
  console.log(`bundle: ${(raw / 1e6).toFixed(2)} MB, ${(packed / 1e6).toFixed(2)} MB gzip-compressed`);
}

main().catch((error) => {
  console.error(`measure-frames: ${error.message}`);
  process.exit(1);
});
