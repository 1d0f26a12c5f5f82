// SPDX-License-Identifier: GPL-2.0-or-later
// Keeps the page's files, so that a second visit and an installed page start
// without the network. The cache is named after the files' contents: a new
// build brings a new worker, which fills its own cache and drops the old ones.
'use strict';
const Cache = 'drmvl-@CACHE_VERSION@';
const Files = [
  './',
  @FILES@
];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(Cache).then((cache) => cache.addAll(Files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('drmvl-') && name !== Cache)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The page's own files from the cache (the address's query, which only
// sets the game's options, does not name another file); anything else from
// the network.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const url = new URL(event.request.url);
  if (url.origin !== self.location.origin) return;
  event.respondWith(caches.open(Cache)
    .then((cache) => cache.match(event.request, { ignoreSearch: true }))
    .then((cached) => cached || fetch(event.request)));
});
