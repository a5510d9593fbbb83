// The page's service worker: keeps one build's files so the game starts without a network from the
// second visit on. web/site.mjs writes the build's description into the line below.
//  - Files named by their content come from the cache (they never change); a new build's files are
//    copied from the old cache when their names match, so an update downloads only what changed.
//  - The page itself is asked from the network first (a new build starts on the next visit) and comes
//    from the cache when the network does not answer.
//  - It keeps only Cache Storage entries named "emberfield-build-*": the saves (IndexedDB) are never
//    read, written or cleared here.
self.EF_BUILD = null;
const BUILD = self.EF_BUILD;
const PREFIX = 'emberfield-build-';
const CACHE = PREFIX + BUILD.id;
const PAGE = 'emberfield.html';
const PAGE_WAIT_MS = 3000;   // a network slower than this to answer loses to the cached page
const VERSIONED = [BUILD.files.js.url, BUILD.files.wasm.url, BUILD.files.data.url, ...BUILD.icons,
                   ...BUILD.later.map((f) => f.url)];
const UNVERSIONED = [PAGE, 'manifest.webmanifest'];
const OURS = new Set([...VERSIONED, ...UNVERSIONED].map((u) => new URL(u, self.registration.scope).href));

async function fill() {
  const cache = await caches.open(CACHE);
  const older = (await caches.keys()).filter((k) => k.startsWith(PREFIX) && k !== CACHE);
  for (const url of VERSIONED) {
    if (await cache.match(url)) continue;
    let hit;
    for (const k of older) if ((hit = await (await caches.open(k)).match(url))) break;
    // The page has just downloaded most of these: the browser's own cache answers without the network.
    await cache.put(url, hit || await fetchOk(url));
  }
  for (const url of UNVERSIONED) await cache.put(url, await fetchOk(url, 'no-cache'));
}

async function fetchOk(url, mode = 'default') {
  const res = await fetch(url, { cache: mode });
  if (!res.ok) throw new Error(`${url}: HTTP ${res.status}`);
  return res;
}

self.addEventListener('install', (event) => {
  event.waitUntil(fill().then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const k of await caches.keys()) if (k.startsWith(PREFIX) && k !== CACHE) await caches.delete(k);
    await self.clients.claim();
  })());
});

async function page(request) {
  const cache = await caches.open(CACHE);
  const network = fetch(request).then(async (res) => {
    if (res.ok) await cache.put(PAGE, res.clone());
    return res;
  });
  const late = new Promise((ok) => setTimeout(ok, PAGE_WAIT_MS));
  try {
    const first = await Promise.race([network, late.then(() => null)]);
    if (first) return first;
  } catch { /* offline: the cached page below */ }
  const cached = await cache.match(PAGE);
  return cached || network;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  const scope = new URL(self.registration.scope);
  const path = url.pathname.slice(scope.pathname.length);
  if (request.mode === 'navigate' && (path === '' || path === PAGE)) {
    event.respondWith(page(request));
    return;
  }
  url.search = '';
  if (!OURS.has(url.href)) return;
  event.respondWith((async () => {
    const cached = await (await caches.open(CACHE)).match(url.href);
    return cached || fetch(request);
  })());
});
