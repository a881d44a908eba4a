// The page's offline copy (served as sw.js; platform/web/stamp_page.py fills in the build's
// name and files). One cache per build, named by a hash of the build's files:
// - install: the build's files are downloaded, their hash checked against the name, and only
//   then stored, all at once. A broken or mixed download (a deploy copied halfway) stores
//   nothing, and the build in use stays in use;
// - the new worker waits until every page of the old build is closed (a build is never swapped
//   under a running duel), so an update found in the background is used at the next start;
// - activate: the other builds' caches go (only ours: the prefix);
// - fetch: the build's own files come from its own cache, never from another build's; anything
//   else (other paths, POSTs) goes to the network untouched.
'use strict';

const kCache = '@CACHE@';
const kFiles = @FILES@;
const kPrefix = 'riderduel-';

async function sha256Hex(bytes) {
  const digest = await crypto.subtle.digest('SHA-256', bytes);
  return Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, '0')).join('');
}

// The build's hash as stamp_page.py makes it: SHA-256 over "name sha256(file)\n" lines in the
// order of kFiles, the first 16 hex digits.
async function buildHash(bodies) {
  let lines = '';
  for (let i = 0; i < kFiles.length; ++i) lines += `${kFiles[i]} ${await sha256Hex(bodies[i])}\n`;
  return (await sha256Hex(new TextEncoder().encode(lines))).slice(0, 16);
}

async function install() {
  // no-cache: revalidated with the server, so a first visit's files come from the HTTP cache
  // when unchanged; the hash check catches anything stale or mixed.
  const responses = await Promise.all(kFiles.map(async (name) => {
    const response = await fetch(name, { cache: 'no-cache' });
    if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
    return response;
  }));
  const bodies = await Promise.all(responses.map((r) => r.clone().arrayBuffer()));
  const got = await buildHash(bodies);
  if (kPrefix + got !== kCache)
    throw new Error(`the downloaded files are build ${got}, not ${kCache} (a deploy in progress?)`);
  const cache = await caches.open(kCache);
  try {
    await Promise.all(kFiles.map((name, i) => cache.put(name, responses[i])));
  } catch (e) {
    await caches.delete(kCache);  // storage full: nothing half-stored stays behind
    throw e;
  }
}

self.addEventListener('install', (event) => {
  event.waitUntil(install());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith(kPrefix) && name !== kCache) await caches.delete(name);
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  // Every address of the page (its flags in the query) is the one index.html.
  const name = request.mode === 'navigate' ? 'index.html' : url.pathname.slice(scope.pathname.length);
  if (!kFiles.includes(name)) return;
  event.respondWith((async () => {
    const hit = await caches.match(name, { cacheName: kCache });
    return hit || fetch(request);
  })());
});
