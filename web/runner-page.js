// The page around the game: sizes the canvas to a phone's shape, loads the module and its data
// with a loading bar, starts the game, and offers the running game's hooks to the page
// (window.runnerDump() and friends) for tests and for a look from the browser's console.
"use strict";

(function () {
  const canvas = document.getElementById("canvas");
  const loading = document.getElementById("loading");
  const fill = document.getElementById("fill");
  const status = document.getElementById("status");

  // Portrait at most as wide as 9:16; a phone's screen is narrower, so there it fills it all.
  const kMaxAspect = 9 / 16;
  function fitCanvas() {
    const height = window.innerHeight;
    const width = Math.min(window.innerWidth, Math.floor(height * kMaxAspect));
    canvas.style.width = width + "px";
    canvas.style.height = height + "px";
  }
  window.addEventListener("resize", fitCanvas);
  window.addEventListener("orientationchange", fitCanvas);
  fitCanvas();

  function showProgress(fraction, text) {
    const percent = Math.round(Math.max(0, Math.min(1, fraction)) * 100);
    fill.style.width = percent + "%";
    loading.setAttribute("aria-valuenow", String(percent));
    if (text) status.textContent = text;
  }

  function fail(message) {
    loading.classList.add("failed");
    loading.style.display = "flex";
    status.textContent = "The game cannot start: " + message;
    window.runnerError = message;
  }

  // Downloads every file of the list, reporting the bytes received over all of them.
  async function download(names, sizes) {
    const total = names.reduce((sum, name) => sum + (sizes[name] || 0), 0);
    let received = 0;
    const results = {};
    await Promise.all(names.map(async (name) => {
      const response = await fetch(name);
      if (!response.ok) throw new Error(name + ": HTTP " + response.status);
      const reader = response.body.getReader();
      const chunks = [];
      let length = 0;
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        chunks.push(value);
        length += value.length;
        received += value.length;
        if (total > 0) showProgress(received / total, "Loading… " + Math.round(100 * Math.min(1, received / total)) + " %");
      }
      const bytes = new Uint8Array(length);
      let offset = 0;
      for (const chunk of chunks) {
        bytes.set(chunk, offset);
        offset += chunk.length;
      }
      results[name] = bytes.buffer;
    }));
    return results;
  }

  // The hooks the module exports, as plain functions on the page.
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

  async function start() {
    if (!window.WebAssembly) return fail("this browser does not run WebAssembly");
    const bundle = await (await fetch("bundle.json", { cache: "no-store" })).json();
    const files = await download(["runner.wasm", "runner.data"], bundle.files);
    showProgress(1, "Starting…");
    const query = new URLSearchParams(window.location.search);
    const Module = {
      canvas: canvas,
      // Drawing-buffer pixel budget and antialiasing for slow devices ("?pixels=600000&antialias=0"),
      // and frames that wait for their picture so their times are whole ("?measure=1").
      runnerCanvas: { pixels: query.get("pixels"), antialias: query.get("antialias"), measure: query.get("measure") },
      wasmBinary: files["runner.wasm"],
      getPreloadedPackage: (name) => files[name.split("/").pop()] || null,
      print: (line) => console.log(line),
      printErr: (line) => console.warn(line),
      onRunnerReady: () => {
        loading.style.display = "none";
        canvas.focus();
        window.runnerReady = true;
      },
      onRunnerError: (message) => fail(message),
      onAbort: (what) => fail(String(what)),
    };
    window.Module = Module;
    installHooks(Module);
    const script = document.createElement("script");
    script.src = "runner.js";
    script.onerror = () => fail("runner.js did not load");
    document.body.appendChild(script);
  }

  // A long press opens no menu over the game.
  canvas.addEventListener("contextmenu", (event) => event.preventDefault());
  // A phone may take the GPU away from a page in the background; the game then starts again
  // (progress is kept in the browser's storage).
  canvas.addEventListener("webglcontextlost", (event) => {
    event.preventDefault();
    loading.classList.add("failed");
    loading.style.display = "flex";
    status.textContent = "Tap to continue";
    loading.addEventListener("click", () => window.location.reload(), { once: true });
  });

  // Keeps the bundle for playing offline once it has loaded.
  if ("serviceWorker" in navigator && window.isSecureContext) {
    navigator.serviceWorker.register("sw.js").catch(() => {});
  }

  start().catch((error) => fail(error.message || String(error)));
})();
