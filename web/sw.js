// Keeps the game's files in the browser so it starts at once and offline. The build writes its
// manifest here (each file's SHA-256), so every build is a new worker: the browser installs it
// when it sees it, and the install keeps the new build only when every file it fetched is the
// one the manifest names. A sign-in page, an error page or half a build is never kept, and the
// set in use is replaced whole, never file by file. The game's files are always answered from
// the complete set kept here; the browser looks for a newer build in the background.
"use strict";

const kBuild = /* build manifest */ null;
const kPrefix = "runner-";
const kCache = kPrefix + kBuild.version;
// A file outside the kept set waits this long for the network before it is given up.
const kNetworkWaitMs = 3000;

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (byte) => byte.toString(16).padStart(2, "0")).join("");
}

// The file of this build, or an error naming what came instead. "no-cache" lets the HTTP cache
// answer with what the page itself just downloaded once the server confirms it is current.
async function fetchVerified(name, { sha256 }) {
  const response = await fetch(name, { cache: "no-cache" });
  if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
  const body = await response.arrayBuffer();
  if (hex(await crypto.subtle.digest("SHA-256", body)) !== sha256) {
    throw new Error(`${name} is not the file of build ${kBuild.version}`);
  }
  const type = response.headers.get("Content-Type");
  return new Response(body, { headers: type ? { "Content-Type": type } : {} });
}

async function keepBuild() {
  const names = Object.keys(kBuild.files);
  const responses = await Promise.all(names.map((name) => fetchVerified(name, kBuild.files[name])));
  await caches.delete(kCache);
  try {
    const cache = await caches.open(kCache);
    await Promise.all(names.map((name, i) => cache.put(name, responses[i])));
  } catch (error) {
    await caches.delete(kCache);
    throw error;
  }
}

self.addEventListener("install", (event) => {
  event.waitUntil(keepBuild().then(() => self.skipWaiting()));
});

// The new set is complete: the old ones go.
self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((keys) => Promise.all(keys.filter((key) => key !== kCache && key.startsWith("runner")).map((key) => caches.delete(key))))
      .then(() => self.clients.claim()),
  );
});

// The build's name for a request of the page's scope, or null for any other request.
function fileOf(request) {
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
  const name = decodeURIComponent(url.pathname.slice(scope.pathname.length)) || "index.html";
  return Object.prototype.hasOwnProperty.call(kBuild.files, name) ? name : null;
}

function fetchWithin(request, milliseconds) {
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), milliseconds);
  return fetch(request, { signal: controller.signal }).finally(() => clearTimeout(timer));
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const name = fileOf(request);
  if (!name) return;
  event.respondWith(
    caches
      .open(kCache)
      .then((cache) => cache.match(name))
      .then((kept) => kept || fetchWithin(request, kNetworkWaitMs)),
  );
});
