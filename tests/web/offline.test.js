// The offline copy on networks that lie or stall: a captive portal answering every path with its
// sign-in page, a server that takes connections and never answers, and a new build that arrives
// broken, then whole.
"use strict";

const { test, describe, before, after } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const h = require("./harness.js");

let server;
before(async () => {
  server = await h.serveBundle();
});
after(async () => {
  if (server) await server.close();
});

// A phone that has played once, so its offline copy is kept; the server serves the bundle again
// after the test.
async function withKeptGame(body) {
  server.serve("files", h.kBundle);
  const phone = await h.launchPhone();
  try {
    const page = await h.openGame(phone.context, server.url);
    await h.waitForOfflineCopy(page);
    await body(page, phone);
  } finally {
    server.serve("files", h.kBundle);
    await phone.close();
  }
}

const pageText = (page) => page.evaluate(() => document.body.innerText);
const levelText = async (page) => {
  const state = await h.dump(page);
  const manager = state.objects.find((o) => h.componentOf(o, "CanvasManager"));
  const ref = h.componentOf(manager, "CanvasManager").fields.LevelText;
  return h.componentOf(state.objects.find((o) => o.id === ref.object), "Text").fields.text;
};

// Gives the browser time to take or give up the newer build it saw at the last load: up to 90 s
// for the kept sets to be `expected` (headless Chromium may take a minute to start a new
// worker's install), at least 3 s; resolves to the names of the sets kept then.
function settleUpdate(page, expected) {
  return page.evaluate(async (expected) => {
    const registration = await navigator.serviceWorker.getRegistration();
    const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
    const kept = async () => (await caches.keys()).filter((key) => key.startsWith("runner")).sort();
    const started = Date.now();
    let keys = await kept();
    while (Date.now() - started < 90000) {
      const busy = registration.installing || registration.waiting;
      if (!busy && Date.now() - started >= 3000 && keys.join() === expected.join()) break;
      await pause(100);
      keys = await kept();
    }
    return keys;
  }, expected);
}
const setOf = (folder) => "runner-" + JSON.parse(fs.readFileSync(path.join(folder, "bundle.json"), "utf8")).version;

describe("offline copy", () => {
  test("a Wi-Fi sign-in page answering every path never replaces the kept game", async () => {
    await withKeptGame(async (page, phone) => {
      server.serve("portal");
      await page.reload();
      await page.waitForLoadState("load");
      // Time for anything the page fetched to be kept.
      await page.waitForTimeout(1000);
      await phone.context.setOffline(true);
      await page.reload();
      assert.ok(!(await pageText(page)).includes("Sign in to the Wi-Fi"), "the portal's page is not kept as the game");
      await h.waitForGame(page);
      assert.equal(await levelText(page), "LEVEL 1");
    });
  });

  test("a server that never answers: the game starts from its kept copy at once", async () => {
    await withKeptGame(async (page, phone) => {
      // How long a start from the kept copy takes here with the server answering.
      let started = Date.now();
      await page.reload();
      await h.waitForGame(page, 1);
      const usual = Date.now() - started;

      server.serve("hang");
      const limit = usual + 3000;
      const tab = await phone.context.newPage();
      started = Date.now();
      await tab.goto(server.url, { waitUntil: "commit", timeout: limit });
      await tab.waitForFunction(() => window.runnerReady === true, null, { timeout: Math.max(1, limit - (Date.now() - started)) });
      const took = Date.now() - started;
      assert.ok(took <= limit, `started in ${took} ms (a start from the copy takes ${usual} ms)`);
      assert.equal(await levelText(tab), "LEVEL 1");
    });
  });

  // Another build of the game, told apart by a mark in its page.
  const mark = (name) => (folder) => {
    const file = path.join(folder, "index.html");
    fs.writeFileSync(file, fs.readFileSync(file, "utf8").replace("<title>runner</title>", `<title>runner</title><meta name="build" content="${name}">`));
  };
  const buildName = (page) => page.evaluate(() => (document.querySelector('meta[name="build"]') || {}).content || "first");

  test("a new build that came whole replaces the kept one, all its files at once", async () => {
    const next = h.makeBuild(mark("next"));
    try {
      await withKeptGame(async (page) => {
        server.serve("files", next);
        await page.reload();
        await h.waitForGame(page, 1);
        assert.deepEqual(await settleUpdate(page, [setOf(next)]), [setOf(next)], "the new build is kept, alone");
        server.serve("down");
        await page.reload();
        await h.waitForGame(page);
        assert.equal(await buildName(page), "next", "the new build starts with the network gone");
      });
    } finally {
      fs.rmSync(next, { recursive: true, force: true });
    }
  });

  test("a new build that did not come whole is not kept: the game starts from the one before", async () => {
    // Its data cut short on the way, as a flaky network or a proxy would.
    const cut = h.makeBuild(mark("cut"));
    const data = path.join(cut, "runner.data");
    fs.truncateSync(data, Math.floor(fs.statSync(data).size / 2));
    try {
      await withKeptGame(async (page) => {
        server.serve("files", cut);
        await page.reload();
        await h.waitForGame(page, 1);
        assert.deepEqual(await settleUpdate(page, [setOf(h.kBundle)]), [setOf(h.kBundle)], "the kept build stays, alone");
        server.serve("down");
        await page.reload();
        await h.waitForGame(page);
        assert.equal(await buildName(page), "first");
      });
    } finally {
      fs.rmSync(cut, { recursive: true, force: true });
    }
  });
});
