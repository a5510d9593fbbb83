// The browser's sprite benchmark: the game's draw of N sprites (development scene "SpriteBench")
// against a bare batched WebGL page drawing N textured quads (quads.html), both in headless chromium
// at 390 x 844 with the frame rate unlimited, so a frame's cost is what the page does (script, GL
// calls, SwiftShader's rasterising) and nothing waits for vsync. Prints frames per second, the
// milliseconds per frame of each and their ratio; with --run it also plays Stage05 with the bot at
// the normal frame rate and prints its frames per second for every 10 s with the monsters alive.
//   node web/bench/run.mjs [BUILD_DIR] [--seconds S] [--run [--stage ID] [--seed N] [--windows W]]
// Needs the built page (make web), chromium and playwright-core (tests/web's, npm ci there).
import { createServer } from 'node:http';
import { createReadStream, statSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, extname, join, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { siteRoot } from '../serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const flag = (name) => args.includes(name);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const build = resolve(args.find((a, i) => !a.startsWith('--') && (i === 0 || !args[i - 1].startsWith('--'))) || 'build-web');
const SECONDS = Number(option('--seconds', 8));
const N = 2000; // the scene's count (assets/Scene/SpriteBench.json)
const require = createRequire(join(here, '..', '..', 'tests', 'web', 'package.json'));
const { chromium } = require('playwright-core');

const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.json': 'application/json' };

// The built site (BUILD_DIR/site, or the build folder itself for a plain page) at /, this folder at
// /bench/; nothing outside the two.
function serve() {
  const roots = [['/bench/', resolve(here)], ['/', resolve(siteRoot(build))]];
  const server = createServer((req, res) => {
    let path;
    try { path = decodeURIComponent(new URL(req.url, 'http://x').pathname); } catch { res.writeHead(400).end(); return; }
    const [prefix, root] = roots.find(([p]) => path.startsWith(p));
    const file = resolve(join(root, path.slice(prefix.length)));
    let info = null;
    if (file.startsWith(root + sep)) { try { info = statSync(file); } catch { info = null; } }
    if (!info || !info.isFile()) { res.writeHead(404).end('not found'); return; }
    res.writeHead(200, { 'Content-Type': TYPES[extname(file)] || 'application/octet-stream', 'Content-Length': info.size });
    createReadStream(file).pipe(res);
  });
  return new Promise((ok) => server.listen(0, '127.0.0.1', () => ok(server)));
}

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

// Frames per second of a page over SECONDS, after `warm` seconds, and the page's main-thread time
// per frame (chromium's TaskDuration: script, GL calls and all); `count` reads its frame counter.
async function rate(page, count, warm = 3) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const busy = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  await sleep(warm * 1000);
  const f0 = await page.evaluate(count), t0 = Date.now(), b0 = await busy();
  await sleep(SECONDS * 1000);
  const f1 = await page.evaluate(count), t1 = Date.now(), b1 = await busy();
  return { fps: (f1 - f0) / ((t1 - t0) / 1000), mainMs: ((b1 - b0) * 1000) / Math.max(1, f1 - f0) };
}

const server = await serve();
const base = `http://127.0.0.1:${server.address().port}`;
const launch = (unlimited) => chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=user-gesture-required',
         '--no-first-run', '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
         ...(unlimited ? ['--disable-frame-rate-limit', '--disable-gpu-vsync'] : [])],
});
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 1, isMobile: true, hasTouch: true };

try {
  const browser = await launch(true);
  const context = await browser.newContext(PHONE);
  const lines = [];

  const quads = await context.newPage();
  await quads.goto(`${base}/bench/quads.html?n=${N}`);
  const quad = await rate(quads, () => window.quadBench.frames);
  const quadJs = await quads.evaluate(() => window.quadBench.jsMsP50);
  await quads.close();

  const game = await context.newPage();
  game.on('console', (m) => { if (m.text().startsWith('spritebench')) lines.push(m.text()); });
  await game.goto(`${base}/emberfield.html?arg=--scene&arg=SpriteBench`);
  await game.waitForFunction(() => window.Module && window.Module.calledRun, null, { timeout: 60000 });
  const gameRate = await rate(game, () => window.Module._ef_frame_count());
  await game.close();
  await browser.close();

  const last = lines.at(-1) || '(no report from the scene)';
  console.log(`quads.html     N=${N} fps=${quad.fps.toFixed(1)} main_thread_ms_per_frame=${quad.mainMs.toFixed(2)} js_draw_ms_p50=${quadJs.toFixed(2)}`);
  console.log(`SpriteBench    N=${N} fps=${gameRate.fps.toFixed(1)} main_thread_ms_per_frame=${gameRate.mainMs.toFixed(2)} ${last}`);
  console.log(`cost ratio (game / bare WebGL, main thread per frame) = ${(gameRate.mainMs / quad.mainMs).toFixed(2)}`);

  if (flag('--run')) {
    // A real run at the phone's normal frame rate: the bot plays Stage05 (--stage, --seed) until the
    // run ends or --windows windows of 10 s have passed. For every window: frames per second, the
    // median of the per-frame rates (from the page's own animation-frame clock) and the monsters
    // alive at its start and end; then the most crowded window (most monsters alive, the mean of
    // its two ends).
    const b = await launch(false);
    const page = await (await b.newContext(PHONE)).newPage();
    await page.addInitScript(() => {
      window.__frameStamps = [];
      const tick = (t) => { window.__frameStamps.push(t); requestAnimationFrame(tick); };
      requestAnimationFrame(tick);
    });
    const stageId = option('--stage', 'Stage05'), seed = option('--seed', '1');
    await page.goto(`${base}/emberfield.html?arg=--stage&arg=${stageId}&arg=--autoplay&arg=--seed&arg=${seed}`);
    await page.waitForFunction(() => window.Module && window.Module.calledRun, null, { timeout: 60000 });
    const state = () => page.evaluate(() => {
      const m = window.Module;
      return m._ef_state_dump ? JSON.parse(m.UTF8ToString(m._ef_state_dump())) : null;
    });
    const windows = Number(option('--windows', 12));
    let before = await state().catch(() => null);
    let best = null;
    for (let w = 0; w < windows; ++w) {
      await page.evaluate(() => { window.__frameStamps.length = 0; });
      const f0 = await page.evaluate(() => window.Module._ef_frame_count()), t0 = Date.now();
      await sleep(10000);
      const f1 = await page.evaluate(() => window.Module._ef_frame_count()), t1 = Date.now();
      const stamps = await page.evaluate(() => window.__frameStamps.slice());
      const s = await state().catch(() => null);
      const rates = [];
      for (let i = 1; i < stamps.length; ++i) rates.push(1000 / Math.max(1e-3, stamps[i] - stamps[i - 1]));
      rates.sort((x, y) => x - y);
      const median = rates.length ? rates[Math.floor(rates.length / 2)] : 0;
      const m0 = before?.run?.monsters ?? 0, m1 = s?.run?.monsters ?? 0;
      const row = { w, fps: (f1 - f0) / ((t1 - t0) / 1000), median, m0, m1, clock: s?.run?.seconds ?? '?' };
      console.log(`run window ${w}: fps=${row.fps.toFixed(1)} median_fps=${median.toFixed(1)} monsters=${m0}..${m1} clock=${row.clock}`);
      if (s?.run?.monsters != null && (!best || (m0 + m1) > (best.m0 + best.m1))) best = row;
      before = s;
      if (!s || s.run?.monsters == null || (s.run?.hp ?? 1) <= 0) break;  // the run is over
    }
    if (best) console.log(`most crowded window ${best.w}: monsters=${best.m0}..${best.m1} fps=${best.fps.toFixed(1)} median_fps=${best.median.toFixed(1)} clock=${best.clock}`);
    await b.close();
  }
} finally {
  server.close();
}
