// The browser build played as a phone would: headless Chromium at 390 x 844 CSS pixels, device
// scale 3, touch screen, real touch events. Reads the game through the page's hooks (the state
// dump, element centres, fingers).
"use strict";

const { test, describe, before, after } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const h = require("./harness.js");

const kShots = path.resolve(__dirname, "..", "..", "build", "web-test");

let server;
before(async () => {
  server = await h.serveBundle();
});
after(async () => {
  if (server) await server.close();
});

// A fresh phone with the game loaded; closes it after the test.
async function withGame(body, { profile = null, query = "" } = {}) {
  const phone = await h.launchPhone(profile);
  try {
    const page = await h.openGame(phone.context, server.url + query);
    await body(page, phone);
    assert.deepEqual(page.runnerErrors, [], "the page threw");
  } finally {
    await phone.close();
  }
}

const canvasFields = (state) => {
  const canvas = state.objects.find((o) => o.components.some((c) => c.type === "CanvasManager"));
  assert.ok(canvas, "the scene has its CanvasManager");
  return canvas.components.find((c) => c.type === "CanvasManager").fields;
};
const byId = (state, id) => state.objects.find((o) => o.id === id);
// The text of a Text component that a CanvasManager field refers to.
const textOf = (state, ref) => h.componentOf(byId(state, ref.object), "Text").fields.text;
const prefValue = (state, key) => (state.preferences[key] ? state.preferences[key].value : undefined);

// PNG width and height from its header.
function pngSize(buffer) {
  assert.equal(buffer.toString("latin1", 1, 4), "PNG");
  return { width: buffer.readUInt32BE(16), height: buffer.readUInt32BE(20) };
}

describe("main screen on a phone", () => {
  test("loads, fills the phone's screen and shows a fresh player's first screen", async () => {
    await withGame(async (page) => {
      fs.mkdirSync(kShots, { recursive: true });
      const shot = await page.screenshot({ path: path.join(kShots, "main-screen.png") });
      assert.deepEqual(pngSize(shot), { width: 390 * 3, height: 844 * 3 });
      // A drawn scene with text and buttons; a canvas left black or one flat colour packs small.
      assert.ok(shot.length > 100000, `the screenshot holds a picture (${shot.length} bytes)`);
      assert.equal(await page.evaluate(() => document.elementFromPoint(195, 422).id), "canvas", "the game covers the loading screen");

      const figures = await page.evaluate(() => window.runnerFigures());
      assert.ok(Math.abs(figures.pixelWidth / figures.pixelHeight - 390 / 844) < 0.01, "drawn at the phone's shape");

      const state = await h.dump(page);
      assert.equal(state.scene, "SampleScene");
      const canvas = canvasFields(state);
      assert.equal(textOf(state, canvas.LevelText), "LEVEL 1");
      assert.equal(textOf(state, canvas.TotalMoneyText), "0");
      assert.equal(byId(state, canvas.GamePanel).activeInHierarchy, true);
      // The first-play values, written together at the first scene start.
      assert.deepEqual(state.preferences.FirstPlay, { type: "int", value: 1 });
      assert.deepEqual(state.preferences.HsMultiplier, { type: "float", value: 0 });
      assert.deepEqual(state.preferences.IncomeMultiplier, { type: "float", value: 1 });
      assert.equal((await h.element(page, "StartButton")).result, "Reaches");
    });
  });
});

describe("touch", () => {
  test("each touch is a finger of its own at its place, ids from 1, the lowest free one reused", async () => {
    await withGame(async (page) => {
      const touch = await h.touchSession(page);
      const fingers = async () => {
        await h.waitForFrames(page, 2);
        return page.evaluate(() => window.runnerFingers());
      };
      // CSS pixels from the top left to drawing-buffer pixels from the bottom left.
      const expectAt = (finger, screen, cssX, cssY) => {
        assert.ok(Math.abs(finger.x - (cssX / 390) * screen[0]) <= 1.5, `x of finger ${finger.id}`);
        assert.ok(Math.abs(finger.y - (1 - cssY / 844) * screen[1]) <= 1.5, `y of finger ${finger.id}`);
      };
      await touch.start([{ x: 100, y: 200, id: 7 }]);
      await touch.start([{ x: 100, y: 200, id: 7 }, { x: 300, y: 700, id: 9 }]);
      let seen = await fingers();
      assert.deepEqual(seen.fingers.map((f) => f.id), [1, 2]);
      expectAt(seen.fingers[0], seen.screen, 100, 200);
      expectAt(seen.fingers[1], seen.screen, 300, 700);

      await touch.move([{ x: 120, y: 260, id: 7 }, { x: 280, y: 650, id: 9 }]);
      seen = await fingers();
      expectAt(seen.fingers[0], seen.screen, 120, 260);
      expectAt(seen.fingers[1], seen.screen, 280, 650);

      // The first finger lifts; the next touch takes its id again.
      await touch.end([{ x: 120, y: 260, id: 7 }]);
      seen = await fingers();
      assert.deepEqual(seen.fingers.map((f) => f.id), [2]);
      await touch.start([{ x: 280, y: 650, id: 9 }, { x: 50, y: 50, id: 11 }]);
      seen = await fingers();
      assert.deepEqual(seen.fingers.map((f) => [f.id, Math.round(f.x)]), [[2, Math.round((280 / 390) * seen.screen[0])], [1, Math.round((50 / 390) * seen.screen[0])]]);
      await touch.end([]);
      seen = await fingers();
      assert.deepEqual(seen.fingers, []);

      // The mouse is finger 0 while its button is held.
      await page.mouse.move(150, 400);
      await page.mouse.down();
      seen = await fingers();
      assert.deepEqual(seen.fingers.map((f) => f.id), [0]);
      expectAt(seen.fingers[0], seen.screen, 150, 400);
      await page.mouse.move(250, 420);
      seen = await fingers();
      expectAt(seen.fingers[0], seen.screen, 250, 420);
      await page.mouse.up();
      seen = await fingers();
      assert.deepEqual(seen.fingers, []);
    });
  });

  test("a touch on the start button sets the run going, and a drag steers the runner", async () => {
    await withGame(async (page) => {
      const touch = await h.touchSession(page);
      const before = await h.dump(page);
      const steering = (state) => h.componentOf(h.objectNamed(state, "Player"), "DragToMove").enabled;
      assert.equal(steering(before), false, "no steering on the main screen");
      await h.tapElement(page, touch, "StartButton");
      await h.waitForFrames(page, 30);
      const running = await h.dump(page);
      const canvas = canvasFields(running);
      assert.equal(byId(running, canvas.GamePanel).activeInHierarchy, false, "the main screen is gone");
      assert.equal(steering(running), true, "steering from the start on");
      const manager = running.objects.find((o) => h.componentOf(o, "PlayerManager"));
      assert.equal(h.componentOf(manager, "PlayerManager").fields.isStart, true);
      const player = h.objectNamed(running, "Player");
      const startZ = h.objectNamed(before, "Player").position[2];
      assert.ok(player.position[2] > startZ + 1, `the runner moves forward (z ${startZ} -> ${player.position[2]})`);
      // Sound starts with the first touch, as browsers require.
      assert.equal(await page.evaluate(() => window.Module.runnerAudio && window.Module.runnerAudio.ctx.state), "running");

      const x = async () => h.objectNamed(await h.dump(page), "Player").position[0];
      const startX = await x();
      await touch.drag({ x: 195, y: 650 }, { x: 300, y: 650 });
      await h.waitForFrames(page, 5);
      const rightX = await x();
      assert.ok(rightX > startX + 0.5, `a drag to the right steers right (x ${startX} -> ${rightX})`);
      await touch.drag({ x: 300, y: 650 }, { x: 90, y: 650 });
      await h.waitForFrames(page, 5);
      const leftX = await x();
      assert.ok(leftX < rightX - 0.5, `a drag to the left steers left (x ${rightX} -> ${leftX})`);
    });
  });
});

describe("progress in the browser's storage", () => {
  test("a purchase is still there after a reload and after the browser was closed", async () => {
    const profile = h.makeProfile();
    const expectBought = (state) => {
      assert.equal(prefValue(state, "TotalMoney"), 850);
      assert.equal(prefValue(state, "IncomeLevel"), 1);
      assert.ok(Math.abs(prefValue(state, "IncomeMultiplier") - 1.1) < 1e-6);
      const canvas = canvasFields(state);
      assert.equal(textOf(state, canvas.TotalMoneyText), "850");
      assert.equal(textOf(state, canvas.IncomeMultiplierText), "1.2");
      assert.equal(textOf(state, canvas.IncomePriceText), "240");
    };
    try {
      await withGame(
        async (page) => {
          assert.equal(await page.evaluate(() => window.runnerSetPref("TotalMoney", 1000, "int")), true);
          await page.reload();
          await h.waitForGame(page);
          const before = await h.dump(page);
          assert.equal(textOf(before, canvasFields(before).TotalMoneyText), "1000");

          const touch = await h.touchSession(page);
          await h.tapElement(page, touch, "IncomeUpgradeButton");
          expectBought(await h.dump(page));

          await page.reload();
          await h.waitForGame(page);
          expectBought(await h.dump(page));
        },
        { profile },
      );
      // The same profile in a new browser: the tab and the browser were closed in between.
      await withGame(async (page) => expectBought(await h.dump(page)), { profile });
    } finally {
      h.removeProfile(profile);
    }
  });
});

describe("progress items as the browser keeps them", () => {
  // Items written by another version or by hand: each reads as its kind or not at all.
  const kItems = [
    { key: "Level", item: "int:2", reads: { type: "int", value: 2 } },
    { key: "TotalMoney", item: "int:12abc", reads: undefined },
    { key: "HsLevel", item: "int:99999999999", reads: undefined },
    { key: "IncomeLevel", item: "seven", reads: undefined },
    { key: "HsMultiplier", item: "float:nan", reads: undefined },
    { key: "IncomeMultiplier", item: "float:1.5", reads: { type: "float", value: 1.5 } },
  ];

  test("items that do not read as an int or a float count as absent, and the game starts on them", async () => {
    await withGame(async (page) => {
      await page.evaluate((items) => {
        for (const { key, item } of items) localStorage.setItem("runner/" + key, item);
      }, kItems);
      await page.reload();
      await h.waitForGame(page);
      const state = await h.dump(page);
      for (const { key, reads } of kItems) assert.deepEqual(state.preferences[key], reads, key);
      const canvas = canvasFields(state);
      assert.equal(textOf(state, canvas.LevelText), "LEVEL 3");
      assert.equal(textOf(state, canvas.TotalMoneyText), "0");
      assert.equal(textOf(state, canvas.IncomeMultiplierText), "1.6");
      // What the game wrote reads back in the same form.
      assert.equal(await page.evaluate(() => localStorage.getItem("runner/FirstPlay")), "int:1");
      // The store refuses what it could not read back: an empty key, NaN.
      assert.equal(await page.evaluate(() => window.runnerSetPref("", 1, "int")), false);
      assert.equal(await page.evaluate(() => window.runnerSetPref("Probe", NaN, "float")), false);
      assert.equal(await page.evaluate(() => window.runnerSetPref("Probe", 0.1, "float")), true);
      assert.equal(await page.evaluate(() => localStorage.getItem("runner/Probe")), "float:0.100000001");
    });
  });
});

describe("a whole level", () => {
  // Each pulse kind as the vibration it asks the browser for.
  const kVibrations = {
    SoftImpact: [10],
    MediumImpact: [20],
    HeavyImpact: [35],
    Success: [15, 60, 25],
    Failure: [40, 50, 40, 50, 40],
  };

  test("level 1 plays by touch to the level-end panel, with sound, vibration, the screen kept on, and the next button moves on", async () => {
    const phone = await h.launchPhone();
    try {
      await phone.context.addInitScript(() => {
        window.vibrations = [];
        navigator.vibrate = (pattern) => {
          window.vibrations.push(Array.from(pattern));
          return true;
        };
        // The screen's wake lock and the full screen the page asks for.
        window.wakeLocks = [];
        Object.defineProperty(navigator, "wakeLock", {
          value: {
            request: async (type) => {
              const lock = new EventTarget();
              const record = { type, released: false };
              window.wakeLocks.push(record);
              lock.release = async () => {
                record.released = true;
                lock.dispatchEvent(new Event("release"));
              };
              return lock;
            },
          },
        });
        window.fullscreenAsked = 0;
        Element.prototype.requestFullscreen = async function () {
          window.fullscreenAsked++;
        };
        // Counts the sounds the page starts through Web Audio.
        window.soundsStarted = 0;
        const start = AudioBufferSourceNode.prototype.start;
        AudioBufferSourceNode.prototype.start = function (...args) {
          window.soundsStarted++;
          return start.apply(this, args);
        };
      });
      const page = await h.openGame(phone.context, server.url);
      const touch = await h.touchSession(page);
      assert.deepEqual(await page.evaluate(() => window.wakeLocks), [], "the main screen may sleep");
      await h.tapElement(page, touch, "StartButton");
      await page.waitForFunction(() => window.wakeLocks.length > 0, null, { timeout: 10000 });
      assert.deepEqual(await page.evaluate(() => window.wakeLocks), [{ type: "screen", released: false }], "the run keeps the screen on");
      assert.equal(await page.evaluate(() => window.fullscreenAsked), 1, "the run takes the full screen");
      await touch.drag({ x: 195, y: 650 }, { x: 260, y: 650 });
      await touch.drag({ x: 260, y: 650 }, { x: 150, y: 650 });
      // A level takes about a minute of game time; the software GPU may slow the frames.
      await page.waitForFunction(() => window.runnerElement("NextButton").result === "Reaches", null, {
        timeout: 300000,
        polling: 1000,
      });
      fs.mkdirSync(kShots, { recursive: true });
      await page.screenshot({ path: path.join(kShots, "level-end.png") });

      const end = await h.dump(page);
      assert.equal(byId(end, canvasFields(end).LevelEndPanel).activeInHierarchy, true);
      assert.ok(end.sounds.length > 0, "sounds played");
      assert.equal(await page.evaluate(() => window.soundsStarted), end.sounds.length, "each sound plays once in the browser");
      assert.ok(end.haptics.length > 0, "haptic pulses played");
      const vibrations = await page.evaluate(() => window.vibrations);
      assert.deepEqual(vibrations, end.haptics.map((pulse) => kVibrations[pulse.type]), "each pulse vibrates once, in order");
      const payout = end.statics["ThrowShoot.TotalMoney"];

      await h.tapElement(page, touch, "NextButton");
      await h.waitForFrames(page, 20);
      const next = await h.dump(page);
      assert.equal(prefValue(next, "Level"), 1);
      assert.equal(prefValue(next, "TotalMoney"), payout);
      assert.equal(textOf(next, canvasFields(next).LevelText), "LEVEL 2");
      await page.waitForFunction(() => window.wakeLocks.every((lock) => lock.released), null, { timeout: 10000 });
      assert.equal(await page.evaluate(() => window.wakeLocks.length), 1, "held through the whole run, let go on the main screen");
      assert.deepEqual(page.runnerErrors, []);
    } finally {
      await phone.close();
    }
  });
});

describe("offline", () => {
  test("once loaded, the game starts again with the network gone", async () => {
    await withGame(async (page, phone) => {
      // The page's service worker keeps the bundle once it runs.
      await h.waitForOfflineCopy(page);
      await phone.context.setOffline(true);
      await page.reload();
      await h.waitForGame(page);
      const state = await h.dump(page);
      assert.equal(textOf(state, canvasFields(state).LevelText), "LEVEL 1");
    });
  });
});
