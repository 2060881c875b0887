// The page's service worker: after one visit the game starts and plays without a
// network. web/make-site.py fills in the names in double braces.
//
// - The page itself (index.html, the manifest) comes from the network when there is
//   one, so that a new version is what the next start gets, and else from the copy
//   this worker kept at its install.
// - Every other file is named by its content's hash, so a kept copy is never stale:
//   it is taken from the cache first. A page of a new version names other files,
//   fetched from the network (this worker's successor keeps them at its install).
// - The intro videos are kept once they have been fetched, whole, and answered from
//   there, by byte range as the video element asks.
// The whole set of a version is kept at once (or not at all): the page kept for an
// offline start always finds every file it names.
'use strict';

const VERSION = '{{VERSION}}';
const PRECACHE = {{PRECACHE}};
const MEDIA = {{MEDIA}};
const GAME_JS = '{{game.js}}';

const SCOPE = new URL('./', self.location).pathname;
const PREFIX = 'convict-wing ' + SCOPE + ' ';
const PAGE_CACHE = PREFIX + VERSION;
const MEDIA_CACHE = PREFIX + 'media';

function inScope(path) { return new URL(path, self.location).href; }

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(PAGE_CACHE);
    // The page of this version only: one of a newer deploy (made while this worker
    // installed) would name files this version does not keep.
    const page = await fetch(inScope('./'), { cache: 'no-cache' });
    const text = page.ok ? await page.clone().text() : '';
    if (!text.includes(GAME_JS)) throw new Error('the page served is not version ' + VERSION);
    await cache.put(inScope('./'), page);
    await cache.addAll(PRECACHE.filter((p) => p !== './').map(inScope));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith(PREFIX) && name !== PAGE_CACHE && name !== MEDIA_CACHE) await caches.delete(name);
    // Videos of older versions go.
    const media = await caches.open(MEDIA_CACHE);
    const wanted = new Set(MEDIA.map(inScope));
    for (const request of await media.keys())
      if (!wanted.has(request.url)) await media.delete(request);
    await self.clients.claim();
  })());
});

// A kept whole file answered for a byte range (a video element asks by range).
async function ranged(response, range) {
  const m = range && /^bytes=(\d*)-(\d*)$/.exec(range.trim());
  if (!m || (m[1] === '' && m[2] === '')) return response;
  const blob = await response.blob();
  const size = blob.size;
  let start, end;
  if (m[1] === '') {
    start = Math.max(0, size - Number(m[2]));
    end = size - 1;
  } else {
    start = Number(m[1]);
    end = m[2] === '' ? size - 1 : Math.min(Number(m[2]), size - 1);
  }
  if (start >= size || start > end)
    return new Response(null, { status: 416, headers: { 'Content-Range': `bytes */${size}` } });
  return new Response(blob.slice(start, end + 1), {
    status: 206,
    headers: {
      'Content-Type': response.headers.get('Content-Type') || 'application/octet-stream',
      'Content-Range': `bytes ${start}-${end}/${size}`,
      'Content-Length': String(end - start + 1),
      'Accept-Ranges': 'bytes',
    },
  });
}

async function media(event, url) {
  const cache = await caches.open(MEDIA_CACHE);
  const kept = await cache.match(url);
  if (kept) return ranged(kept, event.request.headers.get('Range'));
  // The whole file, for the element and the cache at once (the element takes a whole
  // file for its first range as well).
  const response = await fetch(url, { credentials: 'same-origin' });
  if (response.status === 200) event.waitUntil(cache.put(url, response.clone()).catch(() => {}));
  return response;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin || !url.pathname.startsWith(SCOPE)) return;
  const path = url.pathname.slice(SCOPE.length);
  if (request.mode === 'navigate' || path === '' || path === 'index.html' || path === 'manifest.webmanifest') {
    const key = request.mode === 'navigate' || path === 'index.html' ? inScope('./') : url.href;
    event.respondWith(fetch(request).catch(async () => {
      const kept = await caches.match(key, { cacheName: PAGE_CACHE, ignoreSearch: true });
      if (kept) return kept;
      throw new TypeError('offline, and no page kept');
    }));
  } else if (MEDIA.includes(path)) {
    event.respondWith(media(event, url.origin + url.pathname));
  } else {
    event.respondWith(caches.match(request, { cacheName: PAGE_CACHE }).then((kept) => kept || fetch(request)));
  }
});
