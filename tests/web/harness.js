// Shared pieces of the browser tests: a static server for the bundle on the loopback address,
// headless Chromium from the system (Debian's package) with a fresh profile, a phone-shaped
// touch page, touches sent as the browser's own touch events, and the game's page hooks.
"use strict";

const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");
const { chromium } = require("playwright-core");

const kRoot = path.resolve(__dirname, "..", "..");
// The bundle under test: build/web unless RUNNER_WEB_BUNDLE names another folder.
const kBundle = path.resolve(process.env.RUNNER_WEB_BUNDLE || path.join(kRoot, "build", "web"));

// A phone: 390 x 844 CSS pixels at device scale 3, touch screen.
const kPhone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

const kTypes = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
};

// What a captive portal answers to every request: a sign-in page, with a 200.
const kPortalPage = "<!doctype html><title>Wi-Fi</title><h1>Sign in to the Wi-Fi</h1>";

// Serves the bundle folder on 127.0.0.1 at a free port; resolves to { url, close(), requests,
// serve(mode, folder) }. Modes: "files" (the folder), "portal" (a sign-in page for every path),
// "hang" (connections accepted, never answered), "down" (every connection cut, as with no network). `requests` lists the paths asked for.
function serveBundle(folder = kBundle) {
  const state = { mode: "files", folder };
  const requests = [];
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
    requests.push(name);
    if (state.mode === "hang") return;
    if (state.mode === "down") {
      request.socket.destroy();
      return;
    }
    if (state.mode === "portal") {
      response.writeHead(200, { "Content-Type": "text/html; charset=utf-8", "Cache-Control": "no-store" });
      response.end(kPortalPage);
      return;
    }
    const root = state.folder;
    const file = path.join(root, name.endsWith("/") ? name + "index.html" : name);
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    const body = fs.readFileSync(file);
    response.writeHead(200, {
      "Content-Type": kTypes[path.extname(file)] || "application/octet-stream",
      "Content-Length": body.length,
      "Cache-Control": "no-cache",
    });
    response.end(body);
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}/`,
        requests,
        serve: (mode, root = state.folder) => {
          state.mode = mode;
          state.folder = path.resolve(root);
        },
        close: () =>
          new Promise((done) => {
            server.close(done);
            server.closeAllConnections();
          }),
      });
    });
  });
}

// Resolves once the page's service worker keeps the bundle and controls the page.
async function waitForOfflineCopy(page) {
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller) {
      await new Promise((resolve) => navigator.serviceWorker.addEventListener("controllerchange", resolve));
    }
  });
}

// A copy of the bundle as another build: `change(folder)` edits its files, then the build's own
// finishing step writes its manifest into a fresh service worker. Returns the folder.
function makeBuild(change) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "runner-build-"));
  for (const name of fs.readdirSync(kBundle)) {
    if (name.endsWith(".br") || name.endsWith(".gz") || name === "bundle.json") continue;
    fs.copyFileSync(path.join(kBundle, name), path.join(folder, name));
  }
  for (const name of ["sw.js", "runner-page.js"]) fs.copyFileSync(path.join(kRoot, "web", name), path.join(folder, name));
  change(folder);
  execFileSync(process.execPath, [path.join(kRoot, "web", "finish-bundle.js"), folder], { stdio: "ignore" });
  return folder;
}

function findChromium() {
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("which", [name], { encoding: "utf8" }).trim();
    } catch {
      // not this one
    }
  }
  return null;
}

// What keeps a test run from starting, or null when everything is there.
function missingPieces() {
  if (!fs.existsSync(path.join(kBundle, "index.html"))) return `no web bundle in ${kBundle} (run scripts/web)`;
  if (!findChromium()) return "no chromium on PATH";
  return null;
}

function chromiumArgs() {
  const args = [
    "--headless",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    // WebGL 2 on the CPU: without a GPU Chromium draws with SwiftShader only when allowed.
    "--enable-unsafe-swiftshader",
    "--use-angle=swiftshader",
  ];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return args;
}

// A new empty profile folder; removeProfile() deletes it.
const makeProfile = () => fs.mkdtempSync(path.join(os.tmpdir(), "runner-web-"));
const removeProfile = (folder) => fs.rmSync(folder, { recursive: true, force: true });

// A browser with a profile of its own; `profile` reuses a folder (a restart of the same browser).
// `shape` overrides the phone's (a landscape viewport). close() ends the browser and removes a
// profile it made itself.
async function launchPhone(profile = null, shape = {}) {
  const userDataDir = profile || makeProfile();
  const context = await chromium.launchPersistentContext(userDataDir, {
    executablePath: findChromium(),
    headless: true,
    args: chromiumArgs(),
    ...kPhone,
    ...shape,
  });
  const close = async () => {
    await context.close();
    if (!profile) removeProfile(userDataDir);
  };
  return { context, userDataDir, close };
}

// Opens the game and waits until it runs and has drawn `frames` frames.
async function openGame(context, url, { frames = 10 } = {}) {
  const page = context.pages()[0] || (await context.newPage());
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  await page.goto(url);
  await waitForGame(page, frames);
  page.runnerErrors = errors;
  return page;
}

async function waitForGame(page, frames = 10) {
  await page.waitForFunction(() => window.runnerReady === true || window.runnerError !== undefined, null, {
    timeout: 60000,
  });
  const error = await page.evaluate(() => window.runnerError);
  if (error !== undefined) throw new Error("the game did not start: " + error);
  await waitForFrames(page, frames);
}

async function waitForFrames(page, frames) {
  const start = await page.evaluate(() => window.runnerFigures().framesRun);
  await page.waitForFunction((until) => window.runnerFigures().framesRun >= until, start + frames, { timeout: 60000 });
}

const dump = (page) => page.evaluate(() => window.runnerDump());
const element = (page, name) => page.evaluate((n) => window.runnerElement(n), name);

// Touches as the browser's own touch events (CDP), each point { x, y, id } in CSS pixels:
// start and move name every touch on the screen, end names the touches that lift (all of
// them when it names none).
async function touchSession(page) {
  const cdp = await page.context().newCDPSession(page);
  const send = (type, touchPoints) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints });
  return {
    start: (points) => send("touchStart", points),
    move: (points) => send("touchMove", points),
    end: (points = []) => send("touchEnd", points),
    // One finger down at `from`, moved in `steps` steps to `to`, a frame or so apart, then up.
    async drag(from, to, steps = 12) {
      await send("touchStart", [{ x: from.x, y: from.y, id: 1 }]);
      for (let i = 1; i <= steps; i++) {
        const t = i / steps;
        await send("touchMove", [{ x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t, id: 1 }]);
        await page.waitForTimeout(20);
      }
      await send("touchEnd", []);
    },
  };
}

// The touchable centre of a user-interface element, failing the test when a finger there
// would not reach it.
async function reachableCentre(page, name) {
  const hit = await element(page, name);
  if (!hit || hit.result !== "Reaches") throw new Error(`element ${name} is not reachable by touch: ${JSON.stringify(hit)}`);
  return { x: hit.x, y: hit.y };
}

async function tapElement(page, touch, name) {
  const at = await reachableCentre(page, name);
  await touch.start([{ x: at.x, y: at.y, id: 1 }]);
  await waitForFrames(page, 2);
  await touch.end();
  await waitForFrames(page, 2);
}

// Objects of the dump by name; components by type.
const objectNamed = (state, name) => state.objects.find((o) => o.name === name);
const componentOf = (object, type) => object && object.components.find((c) => c.type === type);

module.exports = {
  kRoot,
  kBundle,
  kPhone,
  kPortalPage,
  serveBundle,
  waitForOfflineCopy,
  makeBuild,
  missingPieces,
  makeProfile,
  removeProfile,
  launchPhone,
  openGame,
  waitForGame,
  waitForFrames,
  dump,
  element,
  touchSession,
  reachableCentre,
  tapElement,
  objectNamed,
  componentOf,
};
