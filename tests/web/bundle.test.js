// The bundle as it ships and as scripts/serve hands it out: precompressed copies sent with their
// Content-Encoding, unchanged files confirmed instead of sent again, this machine only unless
// asked; the manifest and icons a home screen needs; the build manifest the offline copy checks.
"use strict";

const { test, describe, before, after } = require("node:test");
const assert = require("node:assert/strict");
const { spawn } = require("node:child_process");
const crypto = require("node:crypto");
const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");
const zlib = require("node:zlib");
const h = require("./harness.js");

const kServe = path.join(h.kRoot, "scripts", "serve");
const bundleFile = (name) => fs.readFileSync(path.join(h.kBundle, name));

// scripts/serve with `args` on a free port; resolves to { port, host, stop() } once it listens.
function startServe(args = []) {
  return new Promise((resolve, reject) => {
    const child = spawn(kServe, [...args, "0"], { stdio: ["ignore", "pipe", "pipe"] });
    let out = "";
    child.stdout.on("data", (chunk) => {
      out += chunk;
      const m = out.match(/on (\S+) port (\d+)/);
      if (m) resolve({ host: m[1], port: Number(m[2]), stop: () => new Promise((done) => (child.once("exit", done), child.kill())) });
    });
    child.once("exit", (code) => reject(new Error(`serve exited with ${code}: ${out}`)));
  });
}

function get(port, name, headers = {}, host = "127.0.0.1") {
  return new Promise((resolve, reject) => {
    const request = http.get({ host, port, path: name, headers }, (response) => {
      const chunks = [];
      response.on("data", (chunk) => chunks.push(chunk));
      response.on("end", () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    });
    request.on("error", reject);
    request.setTimeout(3000, () => request.destroy(new Error("no answer")));
  });
}

function pngSize(buffer) {
  assert.equal(buffer.toString("latin1", 1, 4), "PNG");
  return [buffer.readUInt32BE(16), buffer.readUInt32BE(20)];
}

describe("scripts/serve", () => {
  let serve;
  before(async () => {
    serve = await startServe();
  });
  after(async () => {
    if (serve) await serve.stop();
  });

  // What a browser asks for, what comes back, and how to read it.
  const kCodings = [
    { accept: "gzip, deflate, br", coding: "br", decode: zlib.brotliDecompressSync },
    { accept: "gzip", coding: "gzip", decode: zlib.gunzipSync },
    { accept: "br;q=0, gzip", coding: "gzip", decode: zlib.gunzipSync },
    { accept: "", coding: undefined, decode: (body) => body },
  ];

  test("sends each file compressed as the browser takes it, the same bytes once decoded", async () => {
    for (const name of ["runner.wasm", "runner.data", "runner.js", "index.html"]) {
      for (const { accept, coding, decode } of kCodings) {
        const response = await get(serve.port, "/" + name, { "Accept-Encoding": accept });
        assert.equal(response.status, 200, `${name} with "${accept}"`);
        assert.equal(response.headers["content-encoding"], coding, `${name} with "${accept}"`);
        assert.equal(response.headers.vary, "Accept-Encoding");
        assert.ok(decode(response.body).equals(bundleFile(name)), `${name} with "${accept}" decodes to the file`);
      }
    }
    const wasm = await get(serve.port, "/runner.wasm", { "Accept-Encoding": "br" });
    assert.equal(wasm.headers["content-type"], "application/wasm", "streaming compile needs the wasm type");
    assert.ok(wasm.body.length < bundleFile("runner.wasm").length / 2, "the module goes out at under half its size");
  });

  test("confirms an unchanged file without sending it again, and refuses what is not the bundle's", async () => {
    const first = await get(serve.port, "/runner.wasm", { "Accept-Encoding": "br" });
    const again = await get(serve.port, "/runner.wasm", { "Accept-Encoding": "br", "If-None-Match": first.headers.etag });
    assert.equal(again.status, 304);
    assert.equal(again.body.length, 0);
    const other = await get(serve.port, "/runner.wasm", { "Accept-Encoding": "gzip", "If-None-Match": first.headers.etag });
    assert.equal(other.status, 200, "another coding is another copy");
    assert.equal((await get(serve.port, "/")).body.toString(), bundleFile("index.html").toString());
    for (const name of ["/runner.wasm.br", "/../README.md", "/%2e%2e/README.md", "/missing.js"]) {
      assert.equal((await get(serve.port, name)).status, 404, name);
    }
  });

  test("listens on this machine only unless --host says otherwise", async () => {
    assert.equal(serve.host, "127.0.0.1");
    const outside = Object.values(os.networkInterfaces())
      .flat()
      .find((a) => a && a.family === "IPv4" && !a.internal);
    if (outside) {
      await assert.rejects(get(serve.port, "/", {}, outside.address), `not reachable at ${outside.address}`);
      const open = await startServe(["--host", "0.0.0.0"]);
      try {
        assert.equal((await get(open.port, "/", {}, outside.address)).status, 200, "reachable from the network with --host 0.0.0.0");
      } finally {
        await open.stop();
      }
    }
  });
});

describe("the bundle", () => {
  test("an installable manifest with our icons at the sizes a home screen asks for", () => {
    const manifest = JSON.parse(bundleFile("manifest.webmanifest"));
    assert.equal(manifest.name, "runner");
    assert.equal(manifest.short_name, "runner");
    assert.equal(manifest.orientation, "portrait");
    assert.equal(manifest.start_url, "./");
    assert.equal(manifest.scope, "./");
    assert.ok(["fullscreen", "standalone"].includes(manifest.display));
    assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/i);
    assert.match(manifest.background_color, /^#[0-9a-f]{6}$/i);
    for (const size of [192, 512]) {
      for (const purpose of ["any", "maskable"]) {
        const icon = manifest.icons.find((i) => i.sizes === `${size}x${size}` && i.purpose === purpose);
        assert.ok(icon, `a ${size} px icon for ${purpose}`);
        assert.deepEqual(pngSize(bundleFile(icon.src)), [size, size]);
      }
    }
    const page = bundleFile("index.html").toString();
    for (const [link, name, size] of [["apple-touch-icon", "apple-touch-icon.png", 180], ["icon", "favicon.png", 32]]) {
      assert.match(page, new RegExp(`<link rel="${link}" href="${name}"`));
      assert.deepEqual(pngSize(bundleFile(name)), [size, size]);
    }
    // Drawn from a picture of the game: many colours, not a flat tile.
    const colours = new Set();
    const raw = zlib.inflateSync(bundleFile("icon-192.png").subarray(41));
    for (let i = 0; i + 3 <= raw.length; i += 3) colours.add(raw.readUIntBE(i, 3));
    assert.ok(colours.size > 500, `${colours.size} colours`);
  });

  test("the service worker carries the build manifest: every file of the set with its SHA-256", () => {
    const manifest = JSON.parse(bundleFile("bundle.json"));
    const worker = bundleFile("sw.js").toString();
    assert.ok(worker.includes(JSON.stringify(manifest)), "the worker holds the manifest");
    const names = Object.keys(manifest.files).sort();
    for (const name of ["index.html", "runner-page.js", "runner.js", "runner.wasm", "runner.data", "manifest.webmanifest", "icon-192.png"]) {
      assert.ok(names.includes(name), name);
    }
    for (const name of names) {
      assert.ok(!name.endsWith(".br") && !name.endsWith(".gz") && name !== "sw.js", `${name} is no file of the set`);
      assert.equal(crypto.createHash("sha256").update(bundleFile(name)).digest("hex"), manifest.files[name].sha256, name);
    }
  });
});
