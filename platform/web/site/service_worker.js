// Keeps the site for starts without a network. Installed, it puts every file the build lists in
// files.json into the browser's cache; afterwards each request of the site goes to the network
// first, so an online page always has the newest files (which then replace the kept ones), and
// only when the network fails is the kept copy served.
"use strict";

const cacheName = "vorniska-site";

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const response = await fetch("files.json", { cache: "no-cache" });
    if (!response.ok) throw new Error("files.json: " + response.status);
    const site = await response.json();
    const cache = await caches.open(cacheName);
    await cache.addAll(["./", "files.json", ...site.files.map((file) => file.name)]);
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => event.waitUntil(self.clients.claim()));

// The network's answer, kept when it is whole (while the page reads it, so its progress shows);
// the kept copy when there is no network.
async function NetworkFirst(event) {
  try {
    const response = await fetch(event.request);
    if (response.status === 200) {
      const copy = response.clone();
      event.waitUntil(caches.open(cacheName).then((cache) => cache.put(event.request, copy)));
    }
    return response;
  } catch (error) {
    const kept = await caches.match(event.request, { ignoreSearch: true });
    if (kept) return kept;
    throw error;
  }
}

self.addEventListener("fetch", (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== "GET" || url.origin !== self.location.origin) return;
  event.respondWith(NetworkFirst(event));
});
