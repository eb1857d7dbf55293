// Finishes the staged browser bundle (scripts/web): writes the download sizes into the page's
// loader, the build manifest (each file's SHA-256) into the service worker and bundle.json, and
// a brotli (.br) and a gzip (.gz) copy beside every file that packs, for scripts/serve or any
// static host that serves precompressed files.
//   node web/finish-bundle.js STAGE
"use strict";

const crypto = require("node:crypto");
const fs = require("node:fs");
const path = require("node:path");
const zlib = require("node:zlib");

const kPacked = new Set([".html", ".js", ".wasm", ".data", ".json", ".webmanifest"]);
// Kept apart from the set the service worker keeps: itself and the manifest written from it.
const kOutsideSet = new Set(["sw.js", "bundle.json"]);
// The loader's downloads, whose sizes it shows progress against.
const kDownloads = ["runner.wasm", "runner.data"];

function fill(file, marker, value) {
  const text = fs.readFileSync(file, "utf8");
  if (!text.includes(marker)) throw new Error(`${file} has no ${marker}`);
  fs.writeFileSync(file, text.replace(marker, JSON.stringify(value)));
}

function main() {
  const stage = process.argv[2];
  if (!stage) throw new Error("usage: node web/finish-bundle.js STAGE");
  const at = (name) => path.join(stage, name);
  const sizes = Object.fromEntries(kDownloads.map((name) => [name, fs.statSync(at(name)).size]));
  fill(at("runner-page.js"), "/* download sizes */ {}", sizes);

  const names = fs.readdirSync(stage).filter((name) => !kOutsideSet.has(name)).sort();
  const files = {};
  const version = crypto.createHash("sha256");
  for (const name of names) {
    const body = fs.readFileSync(at(name));
    const sha256 = crypto.createHash("sha256").update(body).digest("hex");
    files[name] = { size: body.length, sha256 };
    version.update(name + "\0" + sha256 + "\0");
  }
  const manifest = { version: version.digest("hex").slice(0, 16), files };
  fill(at("sw.js"), "/* build manifest */ null", manifest);
  fs.writeFileSync(at("bundle.json"), JSON.stringify(manifest, null, 1) + "\n");

  let total = 0, gzipped = 0, brotlied = 0;
  for (const name of fs.readdirSync(stage).sort()) {
    const body = fs.readFileSync(at(name));
    total += body.length;
    if (!kPacked.has(path.extname(name))) {
      gzipped += body.length;
      brotlied += body.length;
      continue;
    }
    const gz = zlib.gzipSync(body, { level: 9 });
    const br = zlib.brotliCompressSync(body, {
      params: {
        [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
        [zlib.constants.BROTLI_PARAM_SIZE_HINT]: body.length,
        [zlib.constants.BROTLI_PARAM_LGWIN]: 24,
      },
    });
    fs.writeFileSync(at(name + ".gz"), gz);
    fs.writeFileSync(at(name + ".br"), br);
    gzipped += gz.length;
    brotlied += br.length;
  }
  const mb = (bytes) => (bytes / 1e6).toFixed(2);
  console.log(`web: build ${manifest.version}, ${names.length + 2} files, ${mb(total)} MB ` +
              `(${mb(brotlied)} MB brotli, ${mb(gzipped)} MB gzip)`);
}

main();
