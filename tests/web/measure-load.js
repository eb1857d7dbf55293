// Measures a first visit on a slow phone network: the bundle served by scripts/serve (compressed),
// headless Chromium on the test phone with an empty profile and the network held to
// 1.6 Mbps down, 750 kbps up and 150 ms round trips; prints the time until the main screen is
// playable (the game runs and its start button takes a touch), and the bytes that came.
//   node tests/web/measure-load.js [RUNS]
// (3 runs by default; needs scripts/web and tests/web/setup). A measurement, not a test.
"use strict";

const { spawn } = require("node:child_process");
const path = require("node:path");
const h = require("./harness.js");

const kNetwork = { offline: false, latency: 150, downloadThroughput: (1.6e6 / 8), uploadThroughput: (750e3 / 8) };

function startServe() {
  return new Promise((resolve, reject) => {
    const child = spawn(path.join(h.kRoot, "scripts", "serve"), ["0"], { stdio: ["ignore", "pipe", "inherit"] });
    let out = "";
    child.stdout.on("data", (chunk) => {
      out += chunk;
      const m = out.match(/port (\d+)/);
      if (m) resolve({ url: `http://127.0.0.1:${m[1]}/`, stop: () => child.kill() });
    });
    child.once("exit", (code) => reject(new Error(`serve exited with ${code}`)));
  });
}

async function firstVisit(url) {
  const phone = await h.launchPhone();
  try {
    const page = phone.context.pages()[0] || (await phone.context.newPage());
    const cdp = await phone.context.newCDPSession(page);
    await cdp.send("Network.enable");
    await cdp.send("Network.emulateNetworkConditions", kNetwork);
    let bytes = 0;
    cdp.on("Network.loadingFinished", (e) => (bytes += e.encodedDataLength));
    const started = Date.now();
    await page.goto(url);
    await page.waitForFunction(() => window.runnerReady === true && window.runnerElement("StartButton").result === "Reaches", null, {
      timeout: 120000,
      polling: 50,
    });
    return { ms: Date.now() - started, bytes };
  } finally {
    await phone.close();
  }
}

async function main() {
  const runs = Number(process.argv[2] || 3);
  const missing = h.missingPieces();
  if (missing) throw new Error(missing);
  const serve = await startServe();
  try {
    const times = [];
    for (let i = 0; i < runs; i++) {
      const { ms, bytes } = await firstVisit(serve.url);
      times.push(ms);
      console.log(`run ${i + 1}: playable after ${(ms / 1000).toFixed(2)} s, ${(bytes / 1e6).toFixed(2)} MB over the network`);
    }
    times.sort((a, b) => a - b);
    console.log(`median: ${(times[Math.floor(times.length / 2)] / 1000).toFixed(2)} s (1.6 Mbps, 150 ms round trip)`);
  } finally {
    serve.stop();
  }
}

main().catch((error) => {
  console.error(error.message || error);
  process.exit(1);
});
