// The page's service worker: it keeps the page's files, so that the page runs offline once it has
// been seen. Each file is fetched afresh while the network answers (a new build is seen at once)
// and taken from the cache when it does not; the page's address, whatever its query, is index.html.
'use strict';

const CACHE = 'velumo-page';
const FILES = ['./', 'velumo-form.js', 'velumo-page.js', 'velumo-drawing.js', 'velumo.js',
  'velumo.wasm', 'velumo.webmanifest', 'icon-32.png', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  const page = request.mode === 'navigate';
  const key = page ? new URL('./', self.location.href).href : request;
  event.respondWith(fetch(request).then((response) => {
    if (response.ok) {
      const copy = response.clone();
      caches.open(CACHE).then((cache) => cache.put(key, copy));
    }
    return response;
  }, () => caches.match(key, { ignoreSearch: !page }).then((kept) => kept || Response.error())));
});
