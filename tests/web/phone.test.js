// The browser build as a phone app: a browser without WebGL 2 is told before any download, sound
// starts on the first touch without the browser's complaint, the 3D picture's resolution climbs
// back after late frames while the interface keeps the screen's, landscape fills the screen with
// touch targets a finger can hit, the page zooms and does not shift, and the analytics log is
// kept in IndexedDB.
"use strict";

const { test, describe, before, after } = require("node:test");
const assert = require("node:assert/strict");
const h = require("./harness.js");

let server;
before(async () => {
  server = await h.serveBundle();
});
after(async () => {
  if (server) await server.close();
});

async function withPhone(body, shape = {}) {
  const phone = await h.launchPhone(null, shape);
  try {
    await body(phone);
  } finally {
    await phone.close();
  }
}

const kLandscape = { viewport: { width: 844, height: 390 } };

describe("before the download", () => {
  test("without WebGL 2 the page says so at once and downloads nothing of the game", async () => {
    await withPhone(async (phone) => {
      await phone.context.addInitScript(() => {
        const getContext = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return kind === "webgl2" ? null : getContext.call(this, kind, ...rest);
        };
      });
      const page = await phone.context.newPage();
      const first = server.requests.length;
      const started = Date.now();
      await page.goto(server.url);
      await page.waitForFunction(() => window.runnerError !== undefined, null, { timeout: 10000 });
      const took = Date.now() - started;
      assert.match(await page.evaluate(() => window.runnerError), /WebGL 2/);
      assert.match(await page.evaluate(() => document.getElementById("status").textContent), /WebGL 2/);
      await page.waitForTimeout(500);
      const asked = server.requests.slice(first);
      for (const name of ["/runner.wasm", "/runner.data", "/runner.js"]) assert.ok(!asked.includes(name), `${name} was not asked for (${asked})`);
      assert.ok(took < 5000, `told in ${took} ms`);
    });
  });
});

describe("sound", () => {
  test("the first touch starts the sound without the browser's warning", async () => {
    await withPhone(async (phone) => {
      const page = await phone.context.newPage();
      // Everything through the DevTools protocol: Playwright's evaluate counts as a user gesture,
      // which would start the sound for the page and hide the warning.
      const cdp = await phone.context.newCDPSession(page);
      const messages = [];
      cdp.on("Log.entryAdded", ({ entry }) => messages.push(entry.text));
      cdp.on("Runtime.consoleAPICalled", ({ args }) => messages.push(args.map((a) => a.value).join(" ")));
      await cdp.send("Log.enable");
      await cdp.send("Runtime.enable");
      const read = async (expression) =>
        (await cdp.send("Runtime.evaluate", { expression, returnByValue: true, userGesture: false })).result.value;
      const until = async (expression, timeout = 60000) => {
        const started = Date.now();
        while (!(await read(expression))) {
          if (Date.now() - started > timeout) throw new Error("timed out: " + expression);
          await new Promise((resolve) => setTimeout(resolve, 100));
        }
      };
      await page.goto(server.url);
      await until("window.runnerReady === true");
      await until("window.runnerFigures().framesRun > 10");
      const start = await read('window.runnerElement("StartButton")');
      assert.equal(start.result, "Reaches");
      const point = [{ x: start.x, y: start.y, id: 1 }];
      await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: point });
      await new Promise((resolve) => setTimeout(resolve, 100));
      await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
      await until('window.Module.runnerAudio.ctx && window.Module.runnerAudio.ctx.state === "running"', 10000);
      await new Promise((resolve) => setTimeout(resolve, 500));
      const warnings = messages.filter((text) => /AudioContext/.test(text));
      assert.deepEqual(warnings, [], "no warning about the audio context");
    });
  });
});

describe("picture", () => {
  test("the 3D scale comes back after late frames, judged on frame timestamps; the interface keeps the screen's resolution", async () => {
    await withPhone(async (phone) => {
      // The frames' timestamps as the test sets them: a machine busy with other work makes real
      // frames late at any scale, and what the game must judge by is the timestamp it is given.
      await phone.context.addInitScript(() => {
        window.frameClock = { step: 0, time: 0, frames: 0 };
        const request = window.requestAnimationFrame.bind(window);
        window.requestAnimationFrame = (callback) =>
          request((real) => {
            const clock = window.frameClock;
            clock.time = clock.step > 0 ? clock.time + clock.step : real;
            clock.frames++;
            callback(clock.time);
          });
      });
      const page = await h.openGame(phone.context, server.url);
      const figures = () => page.evaluate(() => window.runnerFigures());
      const frames = (count) =>
        page.evaluate((count) => {
          const until = window.frameClock.frames + count;
          return new Promise((resolve) => {
            const wait = () => (window.frameClock.frames >= until ? resolve() : setTimeout(wait, 20));
            wait();
          });
        }, count);
      // In time, then two windows of frames a third late: fewer pixels for the 3D scene only.
      await page.evaluate(() => {
        window.frameClock.step = 1000 / 60;
        window.runnerResetFigures();
      });
      await frames(60);
      const start = await figures();
      assert.equal(start.medianFrameIntervalMs, 16.667, "the loop reads the frames' timestamps");
      await page.evaluate(() => (window.frameClock.step = 25));
      await frames(60);
      const low = await figures();
      assert.ok(low.renderScale < start.renderScale, `late frames lower the scale (${start.renderScale} -> ${low.renderScale})`);
      assert.ok(low.sceneWidth < start.sceneWidth, "the 3D picture has fewer pixels");
      assert.deepEqual([low.pixelWidth, low.pixelHeight], [start.pixelWidth, start.pixelHeight], "the interface keeps its pixels");
      // In time again: the scale climbs back to where it started.
      await page.evaluate(() => (window.frameClock.step = 1000 / 60));
      await page.waitForFunction((scale) => window.runnerFigures().renderScale >= scale, start.renderScale, {
        timeout: 150000,
        polling: 500,
      });
      const back = await figures();
      assert.deepEqual([back.sceneWidth, back.sceneHeight], [start.sceneWidth, start.sceneHeight]);
    });
  });
});

describe("landscape", () => {
  test("the 3D view fills the screen, a touch anywhere steers, and touch targets keep 48 CSS pixels", async () => {
    await withPhone(async (phone) => {
      const page = await h.openGame(phone.context, server.url);
      const box = await page.evaluate(() => {
        const r = document.getElementById("canvas").getBoundingClientRect();
        return [r.left, r.top, r.width, r.height];
      });
      assert.deepEqual(box, [0, 0, 844, 390], "the canvas covers the screen");
      const figures = await page.evaluate(() => window.runnerFigures());
      assert.ok(Math.abs(figures.pixelWidth / figures.pixelHeight - 844 / 390) < 0.01, "drawn at the screen's shape");

      for (const name of ["StartButton", "OpenSettingsPanelButton", "IncomeUpgradeButton", "HeadStartUpgradeButton"]) {
        const hit = await h.element(page, name);
        assert.equal(hit.result, "Reaches", name);
        assert.ok(hit.width >= 47.99 && hit.height >= 47.99, `${name}'s touch target is ${hit.width} x ${hit.height} CSS pixels`);
      }
      // A finger near the edge of the small settings button's target opens the panel.
      const touch = await h.touchSession(page);
      const settings = await h.element(page, "OpenSettingsPanelButton");
      await touch.start([{ x: settings.x + 20, y: settings.y + 20, id: 1 }]);
      await h.waitForFrames(page, 2);
      await touch.end();
      await h.waitForFrames(page, 2);
      assert.equal((await h.element(page, "CloseSettingsPanelButton")).result, "Reaches", "the settings panel opened");
      await h.tapElement(page, touch, "CloseSettingsPanelButton");

      await h.tapElement(page, touch, "StartButton");
      await h.waitForFrames(page, 10);
      // Far left, where the old page showed a dark bar: the finger steers.
      const x = async () => h.objectNamed(await h.dump(page), "Player").position[0];
      const startX = await x();
      await touch.start([{ x: 20, y: 300, id: 1 }]);
      await h.waitForFrames(page, 2);
      const fingers = await page.evaluate(() => window.runnerFingers());
      assert.equal(fingers.fingers.length, 1, "the touch on the far left is a finger");
      assert.equal(fingers.fingers[0].startedOverGui, false);
      for (let i = 1; i <= 12; i++) {
        await touch.move([{ x: 20 + i * 15, y: 300, id: 1 }]);
        await page.waitForTimeout(20);
      }
      await touch.end();
      await h.waitForFrames(page, 5);
      assert.ok((await x()) > startX + 0.3, "a drag from the far left steers right");
    }, kLandscape);
  });
});

describe("page", () => {
  test("the page can be zoomed, the canvas neither scrolls nor zooms, and nothing shifts as the game starts", async () => {
    await withPhone(async (phone) => {
      await phone.context.addInitScript(() => {
        window.layoutShift = 0;
        new PerformanceObserver((list) => {
          for (const entry of list.getEntries()) window.layoutShift += entry.value;
        }).observe({ type: "layout-shift", buffered: true });
        document.addEventListener("DOMContentLoaded", () => {
          const r = document.getElementById("canvas").getBoundingClientRect();
          window.canvasAtStart = [r.left, r.top, r.width, r.height];
        });
      });
      const page = await h.openGame(phone.context, server.url);
      const viewport = await page.evaluate(() => document.querySelector('meta[name="viewport"]').content);
      assert.doesNotMatch(viewport, /user-scalable\s*=\s*(no|0)|maximum-scale/);
      assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById("canvas")).touchAction), "none");
      const now = await page.evaluate(() => {
        const r = document.getElementById("canvas").getBoundingClientRect();
        return [r.left, r.top, r.width, r.height];
      });
      assert.deepEqual(await page.evaluate(() => window.canvasAtStart), now, "the canvas has its size before the game starts");
      assert.equal(await page.evaluate(() => window.layoutShift), 0);
    });
  });
});

describe("analytics log", () => {
  test("events are kept in IndexedDB across a reload, capped to the newest, and export as JSON lines", async () => {
    await withPhone(async (phone) => {
      const page = await h.openGame(phone.context, server.url);
      const events = () => page.evaluate(() => window.runnerEvents());
      const first = await events();
      assert.deepEqual(first.map((e) => e.op).slice(0, 3), ["initialise", "progressionEvent", "levelStarted"]);
      assert.equal(first[1].id, "Level00001");
      await page.reload();
      await h.waitForGame(page);
      const again = await events();
      assert.equal(again.length, 2 * first.length, "the first start's events are still there, the second's after them");
      assert.deepEqual(again.slice(0, first.length), first);

      // A full log lets its oldest lines go.
      const kept = await page.evaluate(async () => {
        window.runnerEventLog.cap = 5;
        for (let i = 0; i < 8; i++) window.runnerEventLog.append(JSON.stringify({ op: "probe", n: i }));
        return (await window.runnerEvents()).map((e) => e.n);
      });
      assert.deepEqual(kept, [3, 4, 5, 6, 7]);
      const text = await page.evaluate(() => window.runnerExportEvents());
      assert.ok(text.endsWith("\n"));
      assert.deepEqual(text.trimEnd().split("\n").map((line) => JSON.parse(line).n), [3, 4, 5, 6, 7]);
    });
  });
});
