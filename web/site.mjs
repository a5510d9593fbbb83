// Writes the site a browser loads from the linked page: node web/site.mjs BUILD_DIR  ->  BUILD_DIR/site
//   emberfield.html            the page (its name never changes; revalidated on every visit)
//   emberfield.<hash>.js|wasm|data, later/<name>.<hash>.ogg, icon-<size>.<hash>.png
//                              named by their content, so a browser keeps them for a year
//   manifest.webmanifest, sw.js
//   *.br, *.gz                 brotli and gzip copies of the files that compress (web/serve.mjs sends them)
// The page learns the names, sizes and the build's id from window.EF_BUILD, written into it here;
// the service worker from self.EF_BUILD.
import { createHash } from 'node:crypto';
import { existsSync, mkdirSync, readdirSync, readFileSync, renameSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { basename, dirname, extname, join, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import zlib from 'node:zlib';

const brotli = promisify(zlib.brotliCompress);
const gzip = promisify(zlib.gzip);
const here = dirname(fileURLToPath(import.meta.url));
const build = resolve(process.argv[2] || 'build-web');
const site = join(build, 'site');

// The game's colours (the lobby's night sky and its gold), for the manifest and the page.
const THEME = '#1b1020';
const BACKGROUND = '#120a14';

const hashOf = (bytes) => createHash('sha256').update(bytes).digest('hex').slice(0, 12);
const wanted = new Map();   // site-relative name -> bytes

function versioned(name, bytes) {
  const ext = extname(name);
  const named = `${name.slice(0, -ext.length)}.${hashOf(bytes)}${ext}`;
  wanted.set(named, bytes);
  return { url: named, size: bytes.length };
}

function walk(dir) {
  if (!existsSync(dir)) return [];
  return readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? walk(join(dir, e.name)) : [join(dir, e.name)]);
}

const read = (name) => {
  const file = join(build, name);
  if (!existsSync(file)) {
    console.error(`site: ${file} is missing; link the page first (make web)`);
    process.exit(1);
  }
  return readFileSync(file);
};

const files = {
  js: versioned('emberfield.js', read('emberfield.js')),
  wasm: versioned('emberfield.wasm', read('emberfield.wasm')),
  data: versioned('emberfield.data', read('emberfield.data')),
};
const laterDir = join(build, 'web-pack', 'later');
// Stage music first, in stage order (the first stages a player opens); the rest after it.
const rank = (f) => (/StageBGM/.test(f) ? 0 : 1);
const later = walk(laterDir).sort((a, b) => rank(a) - rank(b) || (a < b ? -1 : a > b ? 1 : 0)).map((file) => {
  const rel = relative(laterDir, file).split('\\').join('/');
  return { path: `/assets/${rel}`, ...versioned(`later/${basename(rel)}`, readFileSync(file)) };
});
const icons = [192, 512].map((pixels) => ({
  pixels, ...versioned(`icon-${pixels}.png`, readFileSync(join(here, 'icons', `icon-${pixels}.png`))),
}));
const id = hashOf(JSON.stringify([files, later, icons, readFileSync(join(here, 'sw.js'), 'utf8'),
                                   readFileSync(join(build, 'emberfield.html'), 'utf8')]));
const info = { id, files, later, icon: icons[0].url, icons: icons.map((i) => i.url) };

// The page: emcc's own script tag gives way to the build's description; web/shell.html loads the rest.
let html = readFileSync(join(build, 'emberfield.html'), 'utf8');
const tag = /<script async type="text\/javascript" src="emberfield\.js"><\/script>/;
if (!tag.test(html)) {
  console.error('site: emberfield.html has no <script src="emberfield.js"> to replace (did emcc change its output?)');
  process.exit(1);
}
html = html.replace(tag, `<script>window.EF_BUILD = ${JSON.stringify(info)};</script>`)
           .replace(/__EF_ICON__/g, icons[0].url).replace(/__EF_THEME__/g, THEME).replace(/__EF_BACKGROUND__/g, BACKGROUND);
wanted.set('emberfield.html', Buffer.from(html));

wanted.set('manifest.webmanifest', Buffer.from(JSON.stringify({
  name: 'Emberfield',
  short_name: 'Emberfield',
  description: 'Survive the waves on an endless field: pick a hero, move, and let the skills fight.',
  id: './emberfield.html',
  start_url: './emberfield.html',
  scope: './',
  display: 'standalone',
  orientation: 'portrait',
  theme_color: THEME,
  background_color: BACKGROUND,
  icons: icons.map((i) => ({ src: i.url, sizes: `${i.pixels}x${i.pixels}`, type: 'image/png', purpose: 'any' })),
}, null, 2)));

const sw = readFileSync(join(here, 'sw.js'), 'utf8');
if (!sw.includes('self.EF_BUILD = null;')) {
  console.error('site: web/sw.js lacks its "self.EF_BUILD = null;" line');
  process.exit(1);
}
wanted.set('sw.js', Buffer.from(sw.replace('self.EF_BUILD = null;', `self.EF_BUILD = ${JSON.stringify(info)};`)));

// Write what changed; drop what is no longer part of the site.
mkdirSync(site, { recursive: true });
const compressible = (name) => /\.(html|js|wasm|data|webmanifest|json)$/.test(name);
const keep = new Set();
const jobs = [];
for (const [name, bytes] of wanted) {
  const file = join(site, name);
  keep.add(file);
  mkdirSync(dirname(file), { recursive: true });
  const same = existsSync(file) && statSync(file).size === bytes.length && readFileSync(file).equals(bytes);
  if (!same) {
    writeFileSync(`${file}.tmp`, bytes);
    renameSync(`${file}.tmp`, file);
  }
  if (!compressible(name)) continue;
  keep.add(`${file}.br`).add(`${file}.gz`);
  if (same && existsSync(`${file}.br`) && existsSync(`${file}.gz`)) continue;
  // Quality 9: within a few per cent of 11 and twenty times faster on the wasm.
  jobs.push(brotli(bytes, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: bytes.length > 1 << 20 ? 9 : 11,
                                      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length } })
    .then((b) => writeFileSync(`${file}.br`, b)));
  jobs.push(gzip(bytes, { level: 9 }).then((g) => writeFileSync(`${file}.gz`, g)));
}
await Promise.all(jobs);
for (const file of walk(site)) if (!keep.has(file)) rmSync(file);

const size = (name) => statSync(join(site, name)).size;
const br = (name) => (existsSync(join(site, `${name}.br`)) ? size(`${name}.br`) : size(name));
const first = ['emberfield.html', files.js.url, files.wasm.url, files.data.url].reduce((s, n) => s + br(n), 0);
const all = first + later.reduce((s, f) => s + br(f.url), 0);
console.log(`site: ${site} (build ${id}): first screen ${(first / 1e6).toFixed(2)} MB brotli, ` +
            `everything ${(all / 1e6).toFixed(2)} MB`);
