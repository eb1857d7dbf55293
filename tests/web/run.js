// Runs the web build's tests for CTest: the unit tests of the web platform under Node (built by
// scripts/web), then the browser tests in headless Chromium. A part whose pieces are missing is
// skipped; exits 77 (skipped) when neither could run, 1 when any failed.
"use strict";

const { spawnSync } = require("node:child_process");
const fs = require("node:fs");
const path = require("node:path");

const kUnit = path.resolve(__dirname, "..", "..", "build", "web-build", "web_unit_tests.js");

function run(args) {
  const result = spawnSync(process.execPath, args, { stdio: "inherit" });
  return result.status === 0;
}

let ran = 0;
let failed = false;
if (fs.existsSync(kUnit)) {
  ran++;
  failed = !run([kUnit]) || failed;
} else {
  console.log(`web unit tests skipped: no ${kUnit} (run scripts/web)`);
}

let missing = null;
if (!fs.existsSync(path.join(__dirname, "node_modules", "playwright-core"))) {
  missing = "no test packages (run tests/web/setup)";
} else {
  missing = require("./harness.js").missingPieces();
}
if (missing) {
  console.log(`browser tests skipped: ${missing}`);
} else {
  ran++;
  const files = fs.readdirSync(__dirname).filter((name) => name.endsWith(".test.js")).map((name) => path.join(__dirname, name));
  failed = !run(["--test", "--test-concurrency=1", "--test-reporter=spec", ...files]) || failed;
}
process.exit(failed ? 1 : ran === 0 ? 77 : 0);
