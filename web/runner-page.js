// The page around the game: downloads the module and its data side by side (the module compiles
// while it streams; the page's head has checked the browser can draw it) with a loading bar, starts the game,
// takes the full screen and keeps the screen awake during a run, keeps the analytics log in
// IndexedDB, and offers the running game's hooks to the page (window.runnerDump() and friends)
// for tests and for a look from the browser's console.
"use strict";

(function () {
  const canvas = document.getElementById("canvas");
  const loading = document.getElementById("loading");
  const bar = document.getElementById("bar");
  const fill = document.getElementById("fill");
  const status = document.getElementById("status");
  // The downloads' sizes, written by the build.
  const kSizes = /* download sizes */ {};

  // The bar shows the progress; the text under it stays as it is, so nothing on the loading
  // screen moves.
  function showProgress(fraction) {
    const percent = Math.round(Math.max(0, Math.min(1, fraction)) * 100);
    fill.style.width = percent + "%";
    bar.setAttribute("aria-valuenow", String(percent));
  }

  function fail(message) {
    if (window.runnerError !== undefined) return;
    loading.classList.remove("behind");
    loading.classList.add("failed");
    loading.style.display = "flex";
    status.textContent = "The game cannot start: " + message;
    window.runnerError = message;
  }

  // Bytes received over all downloads, against the sizes the build wrote down.
  let received = 0;
  const total = Object.values(kSizes).reduce((sum, size) => sum + size, 0);
  function countBytes(count) {
    received += count;
    if (total > 0) showProgress(received / total);
  }

  // The response with its body counted as it streams through.
  function counted(response, type) {
    const name = response.url.split("/").pop();
    if (!response.ok) throw new Error(name + ": HTTP " + response.status);
    const reader = response.body.getReader();
    const body = new ReadableStream({
      async pull(controller) {
        const { done, value } = await reader.read();
        if (done) {
          controller.close();
          return;
        }
        countBytes(value.length);
        controller.enqueue(value);
      },
      cancel(reason) {
        return reader.cancel(reason);
      },
    });
    return new Response(body, { headers: { "Content-Type": type } });
  }

  // The same requests as the page's preload links, so they take what those already fetch.
  const fetchPreloaded = (name) => fetch(name, { credentials: "same-origin", mode: "cors" });

  // The module's hooks, as plain functions on the page.
  function installHooks(Module) {
    const text = (pointer) => Module.UTF8ToString(pointer);
    window.runnerDump = () => JSON.parse(text(Module._runner_dump()));
    window.runnerElement = (name) => JSON.parse(Module.ccall("runner_element", "string", ["string"], [name]));
    window.runnerFingers = () => JSON.parse(text(Module._runner_fingers()));
    window.runnerFigures = () => JSON.parse(text(Module._runner_figures()));
    window.runnerResetFigures = () => Module._runner_reset_figures();
    // kind: "int" or "float"; true when written.
    window.runnerSetPref = (key, value, kind) => {
      const name = kind === "float" ? "runner_set_pref_float" : "runner_set_pref_int";
      return Module.ccall(name, "number", ["string", "number"], [key, value]) === 1;
    };
  }

  // The analytics log: the newest `cap` lines the game reported, kept in IndexedDB across
  // reloads and closed browsers; older lines are let go as new ones come, as a log rotates.
  function makeEventLog() {
    const kDatabase = "runner-events";
    const kStore = "events";
    let opened = null;
    const open = () => {
      if (!opened) {
        opened = new Promise((resolve, reject) => {
          if (!window.indexedDB) return reject(new Error("this browser has no IndexedDB"));
          const request = indexedDB.open(kDatabase, 1);
          request.onupgradeneeded = () => request.result.createObjectStore(kStore, { autoIncrement: true });
          request.onsuccess = () => resolve(request.result);
          request.onerror = () => reject(request.error);
        });
      }
      return opened;
    };
    const finished = (transaction) =>
      new Promise((resolve, reject) => {
        transaction.oncomplete = () => resolve();
        transaction.onerror = () => reject(transaction.error);
        transaction.onabort = () => reject(transaction.error);
      });
    // Writes go one after another, each committed to disk before it counts as done.
    let queue = Promise.resolve();
    const log = {
      cap: 5000,
      append(line) {
        queue = queue
          .then(open)
          .then((db) => {
            const transaction = db.transaction(kStore, "readwrite", { durability: "strict" });
            const store = transaction.objectStore(kStore);
            store.add(line);
            const cap = log.cap;
            store.count().onsuccess = (event) => {
              const over = event.target.result - cap;
              if (over <= 0) return;
              store.getAllKeys(null, over).onsuccess = (keys) => {
                const oldest = keys.target.result;
                if (oldest.length) store.delete(IDBKeyRange.upperBound(oldest[oldest.length - 1]));
              };
            };
            return finished(transaction);
          })
          .catch((error) => console.warn("runner: the event log could not keep an event: " + error));
        return queue;
      },
      // Every kept line, oldest first.
      async lines() {
        await queue;
        const db = await open();
        const transaction = db.transaction(kStore, "readonly");
        const request = transaction.objectStore(kStore).getAll();
        await finished(transaction);
        return request.result;
      },
    };
    return log;
  }
  const eventLog = makeEventLog();
  // From the console: the kept events as objects, and the log saved as a JSON-lines file.
  window.runnerEventLog = eventLog;
  window.runnerEvents = async () => (await eventLog.lines()).map((line) => JSON.parse(line));
  window.runnerExportEvents = async (fileName = "runner-events.jsonl") => {
    const text = (await eventLog.lines()).map((line) => line + "\n").join("");
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([text], { type: "application/x-ndjson" }));
    link.download = fileName;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    return text;
  };

  // During a run the page takes the whole screen and keeps it awake; the main screen lets the
  // screen sleep again.
  let runOn = false;
  let wakeLock = null;
  let wakeLockAsked = false;
  async function holdWakeLock() {
    if (wakeLock || wakeLockAsked || !navigator.wakeLock || document.visibilityState !== "visible") return;
    wakeLockAsked = true;
    try {
      const lock = await navigator.wakeLock.request("screen");
      if (!runOn) {
        lock.release().catch(() => {});
        return;
      }
      wakeLock = lock;
      lock.addEventListener("release", () => {
        if (wakeLock === lock) wakeLock = null;
      });
    } catch {
      // refused (a hidden page, a saving mode): the screen may sleep
    } finally {
      wakeLockAsked = false;
    }
  }
  function releaseWakeLock() {
    const lock = wakeLock;
    wakeLock = null;
    if (lock) lock.release().catch(() => {});
  }
  function takeFullScreen() {
    const root = document.documentElement;
    if (document.fullscreenElement || !document.fullscreenEnabled || !root.requestFullscreen) return;
    root.requestFullscreen({ navigationUI: "hide" }).catch(() => {});
  }
  function onRun(on) {
    runOn = on;
    window.runnerRunOn = on;
    if (on) {
      takeFullScreen();
      holdWakeLock();
    } else {
      releaseWakeLock();
    }
  }
  // A hidden page loses its lock; it comes back with the page during a run.
  document.addEventListener("visibilitychange", () => {
    if (runOn && document.visibilityState === "visible") holdWakeLock();
  });

  // Keeps the bundle for playing offline, once the game runs (so it does not compete with the
  // first download), and looks for a newer build in the background; the worker keeps a new
  // build only once all of it came (sw.js).
  function keepOffline() {
    if ("serviceWorker" in navigator && window.isSecureContext) {
      navigator.serviceWorker
        .register("sw.js")
        .then((registration) => registration.update())
        .catch(() => {});
    }
  }

  function start() {
    if (!window.WebAssembly) return fail("this browser does not run WebAssembly");
    // Asked by the page's head before any download.
    if (window.runnerCanDraw === false) return fail("this browser cannot give the page a WebGL 2 context");
    // Once the page's head asked for them (after the loading screen's first picture).
    const asked = window.runnerDownloads || Promise.resolve();
    const compiled = asked
      .then(() => fetchPreloaded("runner.wasm"))
      .then((response) => WebAssembly.compileStreaming(counted(response, "application/wasm")));
    const data = asked
      .then(() => fetchPreloaded("runner.data"))
      .then((response) => counted(response, "application/octet-stream").arrayBuffer());
    compiled.catch((error) => fail(error.message || String(error)));

    const query = new URLSearchParams(window.location.search);
    const Module = {
      canvas: canvas,
      // Drawing-buffer pixel budget and antialiasing for slow devices ("?pixels=600000&antialias=0"),
      // and frames that wait for their picture so their times are whole ("?measure=1").
      runnerCanvas: { pixels: query.get("pixels"), antialias: query.get("antialias"), measure: query.get("measure") },
      runnerEventLog: eventLog,
      // The renderer's name the page's head read, so the module need not ask again.
      runnerGpu: window.runnerGpu,
      instantiateWasm: (imports, receive) => {
        compiled
          .then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)))
          .catch((error) => fail(error.message || String(error)));
        return {};
      },
      getPreloadedPackage: () => Module.runnerData,
      print: (line) => console.log(line),
      printErr: (line) => console.warn(line),
      onRunnerReady: () => {
        // Behind the game's canvas rather than gone: the loading screen stays the page's
        // largest text, as a browser's paint timing expects of a page drawn on a canvas.
        loading.classList.add("behind");
        canvas.focus();
        window.runnerReady = true;
        keepOffline();
      },
      onRunnerError: (message) => fail(message),
      onRunnerRun: onRun,
      onAbort: (what) => fail(String(what)),
    };
    window.Module = Module;
    installHooks(Module);
    // The loader takes its data as it starts; it runs once that is here (its file is preloaded).
    data
      .then((buffer) => {
        Module.runnerData = buffer;
        showProgress(1);
        const script = document.createElement("script");
        script.src = "runner.js";
        script.onerror = () => fail("runner.js did not load");
        document.body.appendChild(script);
      })
      .catch((error) => fail(error.message || String(error)));
  }

  // A long press opens no menu over the game.
  canvas.addEventListener("contextmenu", (event) => event.preventDefault());
  // A phone may take the GPU away from a page in the background; the game then starts again
  // (progress is kept in the browser's storage).
  canvas.addEventListener("webglcontextlost", (event) => {
    event.preventDefault();
    loading.classList.remove("behind");
    loading.classList.add("failed");
    loading.style.display = "flex";
    status.textContent = "Tap to continue";
    loading.addEventListener("click", () => window.location.reload(), { once: true });
  });

  try {
    start();
  } catch (error) {
    fail(error.message || String(error));
  }
})();
