// Keeps the game's bundle in the browser so it plays offline once loaded: every request for a
// file of the page goes to the network first and falls back to the copy kept here; a copy is
// refreshed whenever the network answers.
"use strict";

const kCache = "runner-bundle";
const kFiles = ["./", "index.html", "runner-page.js", "runner.js", "runner.wasm", "runner.data",
                "bundle.json", "manifest.webmanifest"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kFiles)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(self.clients.claim());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    fetch(request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          caches.open(kCache).then((cache) => cache.put(request, copy));
        }
        return response;
      })
      .catch(() => caches.match(request, { ignoreSearch: true }).then((kept) => kept || Response.error())),
  );
});
