// Runs the browser tests for CTest: exits 77 (skipped) when the bundle, the browser or the test
// packages are missing, otherwise with the test runner's code.
"use strict";

const { spawnSync } = require("node:child_process");
const fs = require("node:fs");
const path = require("node:path");

function skip(why) {
  console.log(`web tests skipped: ${why}`);
  process.exit(77);
}

if (!fs.existsSync(path.join(__dirname, "node_modules", "playwright-core"))) skip("no test packages (run tests/web/setup)");
const { missingPieces } = require("./harness.js");
const missing = missingPieces();
if (missing) skip(missing);

const files = fs.readdirSync(__dirname).filter((name) => name.endsWith(".test.js")).map((name) => path.join(__dirname, name));
const run = spawnSync(process.execPath, ["--test", "--test-concurrency=1", "--test-reporter=spec", ...files], { stdio: "inherit" });
process.exit(run.status === null ? 1 : run.status);
