// The web build as a phone app, in headless chromium with phone emulation: what a visit downloads,
// offline starts, the manifest and icons, a new build, notched screens, a phone held sideways, the
// loading screen on a slow link and after a failed download, and the fonts' glyphs.
// Run through tests/web/run.sh (make test-web); each test has its own browser context (its own
// caches, service worker and saves) and, where it stops or changes the site, its own server.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

import { serve, siteRoot } from '../../web/serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const repo = join(here, '..', '..');
const BUILD = process.env.EF_WEB_BUILD || 'build-web';
const SHOTS = join(BUILD, 'web-test');
const MB = 1e6;
const PHONE = {
  viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36',
};

let browser;
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

// A server of the site (or of a copy of it) that adds up what it sends, by path.
async function startServer(dir = BUILD) {
  const sent = [];
  const server = await serve(dir, 0, '127.0.0.1', { onSent: (path, bytes) => sent.push({ path, bytes }) });
  const base = `http://127.0.0.1:${server.address().port}`;
  return {
    server, base, sent,
    bytes: (filter = () => true) => sent.filter((s) => filter(s.path)).reduce((n, s) => n + s.bytes, 0),
    stop: () => { server.close(); server.closeAllConnections(); },
  };
}

async function phonePage(options = {}) {
  const context = await browser.newContext({ ...PHONE, ...options });
  const page = await context.newPage();
  const said = [];
  page.on('console', (m) => said.push(`[${m.type()}] ${m.text()}`));
  page.on('pageerror', (e) => said.push(`[pageerror] ${e.message}`));
  return { context, page, said };
}

async function state(page) {
  return page.evaluate(() => {
    const m = window.Module;
    if (!m || !m.calledRun || !m._ef_state_dump) return null;
    return JSON.parse(m.UTF8ToString(m._ef_state_dump()));
  }).catch(() => null);
}

async function waitForScene(tab, scenes, timeoutMs = 120000) {
  const end = Date.now() + timeoutMs;
  let last = null;
  while (Date.now() < end) {
    last = await state(tab.page);
    if (last && scenes.includes(last.scene)) return last;
    await sleep(200);
  }
  assert.fail(`scene ${scenes.join('/')} not reached in ${timeoutMs / 1000} s; last state ${JSON.stringify(last)}\n` +
              `page said:\n  ${tab.said.slice(-20).join('\n  ')}`);
}

const waitFor = (page, fn, what, timeout = 60000) =>
  page.waitForFunction(fn, null, { timeout }).catch(() => assert.fail(`${what}: not within ${timeout / 1000} s`));

// A returning player: the tutorial is done, so the game opens on the lobby.
async function openLobby(tab, base) {
  await tab.page.goto(`${base}/emberfield.html`);
  await waitForScene(tab, ['Tutorial', 'Lobby']);
  await tab.page.evaluate(() => {
    const m = window.Module;
    m.ccall('ef_set_pref_int', null, ['string', 'number'], ['Tutorial', 1]);
    m.efPersist();
  });
  await waitFor(tab.page, () => window.Module.efPersistIdle() && window.Module.efPersistCount > 0, 'the saves reaching IndexedDB');
  await tab.page.reload();
  await waitForScene(tab, ['Lobby']);
}

// A widget's rectangle in CSS pixels of the page.
async function widgetRect(page, path) {
  return page.evaluate((p) => {
    const m = window.Module, c = document.getElementById('canvas');
    const r = JSON.parse(m.UTF8ToString(m.ccall('ef_widget_rect', 'number', ['string'], [p])));
    if (!r) return null;
    const k = c.width / c.clientWidth, box = c.getBoundingClientRect();
    return { left: box.left + r[0] / k, top: box.top + r[1] / k, width: r[2] / k, height: r[3] / k };
  }, path);
}

before(async () => {
  mkdirSync(SHOTS, { recursive: true });
  browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || 'chromium',
    headless: true,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--no-first-run'],
  });
});

after(async () => {
  await browser?.close();
});

describe('the phone page as an app', () => {
  test('every shipped string has its glyphs in the cut-down fonts', () => {
    const fonts = join(BUILD, 'web-pack', 'fonts');
    const run = spawnSync('/usr/bin/python3', [join(repo, 'scripts', 'web-fonts.py'), 'check', fonts, join(repo, 'assets')],
                          { encoding: 'utf8' });
    console.log((run.stdout + run.stderr).trim());
    assert.equal(run.status, 0, `the font check failed:\n${run.stdout}${run.stderr}`);
  });

  test('a first visit plays after at most 6 MB and loads everything within 10 MB; a return visit moves at most 50 KB', async () => {
    const site = await startServer();
    const tab = await phonePage();
    try {
      await tab.page.goto(`${site.base}/emberfield.html`);
      await waitForScene(tab, ['Tutorial']);
      const firstScreen = site.bytes((p) => !p.startsWith('/later/'));
      await waitFor(tab.page, () => window.Module.efLaterDone && window.emberfieldOffline, 'the stage music and the offline copy');
      await sleep(500);
      const all = site.bytes();
      console.log(`first visit: ${(firstScreen / MB).toFixed(2)} MB before the first screen, ${(all / MB).toFixed(2)} MB in all ` +
                  `(${site.sent.length} requests)`);
      assert.ok(firstScreen <= 6 * MB, `${firstScreen} bytes before the first screen`);
      assert.ok(all <= 10 * MB, `${all} bytes in all`);
      assert.ok(site.sent.some((s) => s.path.startsWith('/later/')), 'the stage music was fetched');

      site.sent.length = 0;
      await tab.page.reload();
      await waitForScene(tab, ['Tutorial', 'Lobby']);   // the account exists now: a return visit opens the lobby
      await sleep(2000);
      const again = site.bytes();
      console.log(`return visit: ${again} bytes in ${site.sent.length} requests (${site.sent.map((s) => `${s.path} ${s.bytes}`).join(', ')})`);
      assert.ok(again <= 50000, `a return visit moved ${again} bytes`);
    } finally {
      await tab.context.close();
      site.stop();
    }
  });

  test('the server sends brotli or gzip copies, ETags, and a year of caching for named-by-content files', async () => {
    const site = await startServer();
    try {
      const info = JSON.parse(readFileSync(join(siteRoot(BUILD), 'manifest.webmanifest'), 'utf8'));
      const html = await fetch(`${site.base}/emberfield.html`, { headers: { 'accept-encoding': 'br' } });
      assert.equal(html.headers.get('content-encoding'), 'br');
      assert.equal(html.headers.get('cache-control'), 'no-cache');
      const etag = html.headers.get('etag');
      assert.ok(etag, 'the page has an ETag');
      const again = await fetch(`${site.base}/emberfield.html`, { headers: { 'accept-encoding': 'br', 'if-none-match': etag } });
      assert.equal(again.status, 304);
      const gz = await fetch(`${site.base}/emberfield.html`, { headers: { 'accept-encoding': 'gzip' } });
      assert.equal(gz.headers.get('content-encoding'), 'gzip');
      const icon = await fetch(`${site.base}/${info.icons[0].src}`);
      assert.equal(icon.headers.get('cache-control'), 'public, max-age=31536000, immutable');
      assert.equal(icon.headers.get('content-encoding'), null);
    } finally {
      site.stop();
    }
  });

  test('the manifest makes it installable: name, standalone, portrait, colours, icons of 192 and 512 px', async () => {
    const site = await startServer();
    const tab = await phonePage();
    try {
      await tab.page.goto(`${site.base}/emberfield.html`);
      const href = await tab.page.evaluate(() => document.querySelector('link[rel=manifest]')?.href);
      assert.ok(href, 'the page links a manifest');
      const res = await fetch(href);
      assert.equal(res.headers.get('content-type'), 'application/manifest+json');
      const m = await res.json();
      assert.equal(m.name, 'Emberfield');
      assert.equal(m.short_name, 'Emberfield');
      assert.equal(m.display, 'standalone');
      assert.equal(m.orientation, 'portrait');
      assert.match(m.theme_color, /^#[0-9a-f]{6}$/i);
      assert.match(m.background_color, /^#[0-9a-f]{6}$/i);
      assert.ok(m.start_url);
      const sizes = [];
      for (const icon of m.icons) {
        const png = Buffer.from(await (await fetch(new URL(icon.src, href))).arrayBuffer());
        assert.equal(png.subarray(1, 4).toString(), 'PNG', `${icon.src} is a PNG`);
        const [w, h] = [png.readUInt32BE(16), png.readUInt32BE(20)];
        assert.equal(icon.sizes, `${w}x${h}`, `${icon.src} is as large as it says`);
        sizes.push(w);
      }
      assert.deepEqual(sizes.sort((a, b) => a - b), [192, 512]);
    } finally {
      await tab.context.close();
      site.stop();
    }
  });

  test('after a first visit the game starts with the server gone, with the same saves', async () => {
    const site = await startServer();
    const tab = await phonePage();
    try {
      await tab.page.goto(`${site.base}/emberfield.html`);
      const first = await waitForScene(tab, ['Tutorial']);
      await waitFor(tab.page, () => window.emberfieldOffline && window.Module.efPersistCount > 0 && window.Module.efPersistIdle(),
                    'the offline copy and the saves');
      site.stop();
      await tab.context.setOffline(true);
      await tab.page.reload();
      const offline = await waitForScene(tab, ['Tutorial', 'Lobby']);
      await sleep(1500);
      await tab.page.screenshot({ path: join(SHOTS, 'offline.png') });
      assert.equal(offline.player.qxid, first.player.qxid, 'the saves are the same offline');
      const frames = await tab.page.evaluate(() => window.Module._ef_frame_count());
      assert.ok(frames > 30, `the game runs offline (${frames} frames)`);
    } finally {
      await tab.context.close();
      site.stop();
    }
  });

  test('a new build starts on the next visit, says so, and keeps the saves', async () => {
    const dir = mkdtempSync(join(tmpdir(), 'ef-web-update-'));
    cpSync(siteRoot(BUILD), join(dir, 'site'), { recursive: true });
    const site = await startServer(dir);
    const tab = await phonePage();
    try {
      await tab.page.goto(`${site.base}/emberfield.html`);
      const first = await waitForScene(tab, ['Tutorial']);
      await waitFor(tab.page, () => window.emberfieldOffline && window.Module.efPersistCount > 0 && window.Module.efPersistIdle(),
                    'the offline copy and the saves');
      const oldId = await tab.page.evaluate(() => window.EF_BUILD.id);
      assert.equal(await tab.page.evaluate(() => window.emberfieldUpdated), false, 'a first start is no update');
      // The next build: the same files under a new build id (what web/site.mjs writes for new content).
      const newId = 'feedfacefeed';
      for (const name of ['emberfield.html', 'sw.js']) {
        const file = join(dir, 'site', name);
        writeFileSync(file, readFileSync(file, 'utf8').split(oldId).join(newId));
        rmSync(`${file}.br`);
        rmSync(`${file}.gz`);
      }
      await tab.page.reload();
      const next = await waitForScene(tab, ['Tutorial', 'Lobby']);
      assert.equal(await tab.page.evaluate(() => window.EF_BUILD.id), newId, 'the next visit runs the new build');
      await waitFor(tab.page, () => window.emberfieldUpdated === true &&
                    getComputedStyle(document.getElementById('toast')).display !== 'none', 'the update notice', 10000);
      const notice = await tab.page.evaluate(() => document.getElementById('toast').textContent);
      assert.match(notice, /updated/);
      assert.equal(next.player.qxid, first.player.qxid, 'the saves survive the update');
      await waitFor(tab.page, async () => {
        const keys = await caches.keys();
        return keys.length === 1 && keys[0].endsWith('feedfacefeed');
      }, 'the new build replacing the old one in the offline cache');
    } finally {
      await tab.context.close();
      site.stop();
      rmSync(dir, { recursive: true, force: true });
    }
  });

  test('on a notched phone the lobby gold, gear and tabs and the run HUD lie inside the safe area', async () => {
    const site = await startServer();
    const tab = await phonePage();
    try {
      await openLobby(tab, site.base);
      await sleep(1000);
      const plain = { gold: await widgetRect(tab.page, 'TopBar/GoldPill'), gear: await widgetRect(tab.page, 'TopBar/BtnSetting'),
                      tab: await widgetRect(tab.page, 'BottomBar/BtnHeroes') };
      assert.ok(plain.gold && plain.gear && plain.tab, `the lobby has its gold and gear (${JSON.stringify(plain)})`);
      // The notch and home indicator of a tall phone (CSS pixels).
      const insets = { top: 59, bottom: 34, left: 0, right: 0 };
      const cdp = await tab.context.newCDPSession(tab.page);
      await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
      await waitFor(tab.page, () => window.emberfieldSafeArea && window.emberfieldSafeArea.top > 0, 'the page reading the insets', 5000);
      await sleep(500);
      const gold = await widgetRect(tab.page, 'TopBar/GoldPill');
      const gear = await widgetRect(tab.page, 'TopBar/BtnSetting');
      const heroes = await widgetRect(tab.page, 'BottomBar/BtnHeroes');
      await tab.page.screenshot({ path: join(SHOTS, 'lobby-notch.png') });
      console.log(`gold ${JSON.stringify(plain.gold)} -> ${JSON.stringify(gold)}; gear ${JSON.stringify(plain.gear)} -> ${JSON.stringify(gear)}`);
      // Without insets the top bar sits in the notch's band: the check below can see the fault.
      assert.ok(plain.gold.top < insets.top, 'the gold pill is near the top of the screen');
      assert.ok(gold.top >= insets.top - 0.5, `the gold pill's top ${gold.top} is below the notch (${insets.top})`);
      assert.ok(gear.top >= insets.top - 0.5, `the gear's top ${gear.top} is below the notch (${insets.top})`);
      assert.ok(plain.tab.top + plain.tab.height > 844 - insets.bottom, 'the bottom tabs reach into the home indicator band');
      assert.ok(heroes.top + heroes.height <= 844 - insets.bottom + 0.5, `the bottom tab's bottom ${heroes.top + heroes.height} is above the home indicator`);
      for (const r of [gold, gear, heroes]) assert.ok(r.left >= 0 && r.left + r.width <= 390, `${JSON.stringify(r)} lies across the screen`);

      // The run's HUD keeps below the notch as well.
      await tab.page.goto(`${site.base}/emberfield.html?arg=--stage&arg=Stage01`);
      await waitForScene(tab, ['Ingame']);
      await waitFor(tab.page, () => window.emberfieldSafeArea && window.emberfieldSafeArea.top > 0, 'the page reading the insets', 5000);
      await sleep(1000);
      await tab.page.screenshot({ path: join(SHOTS, 'run-notch.png') });
      for (const path of ['Top/LevelBadge', 'Top/Btn_Pause', 'Top/TopBar']) {
        const r = await widgetRect(tab.page, path);
        assert.ok(r, `the HUD has ${path}`);
        assert.ok(r.top >= insets.top - 0.5, `${path}'s top ${r.top} is below the notch (${insets.top})`);
      }
    } finally {
      await tab.context.close();
      site.stop();
    }
  });

  test('held sideways, a phone asks to be turned and a tablet shows the portrait game with text of 12 px or more', async () => {
    const site = await startServer();
    try {
      const phone = await phonePage({ viewport: { width: 844, height: 390 } });
      await phone.page.goto(`${site.base}/emberfield.html`);
      await waitForScene(phone, ['Tutorial']);
      const turned = await phone.page.evaluate(() => {
        const t = document.getElementById('turn-text');
        return { shown: getComputedStyle(document.getElementById('turn')).display !== 'none', text: t.textContent,
                 font: parseFloat(getComputedStyle(t).fontSize),
                 canvas: getComputedStyle(document.getElementById('canvas')).visibility };
      });
      await phone.page.screenshot({ path: join(SHOTS, 'landscape-phone.png') });
      await phone.context.close();
      assert.ok(turned.shown, 'the turn prompt shows');
      assert.match(turned.text, /Turn your phone/);
      assert.ok(turned.font >= 12, `the prompt's text is ${turned.font} px`);
      assert.equal(turned.canvas, 'hidden', 'the unreadably small game is not shown');

      const tablet = await phonePage({ viewport: { width: 1366, height: 1024 }, deviceScaleFactor: 2,
                                       userAgent: 'Mozilla/5.0 (Linux; Android 14; Tablet) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Safari/537.36' });
      await tablet.page.goto(`${site.base}/emberfield.html`);
      await waitForScene(tablet, ['Tutorial']);
      await sleep(1000);
      const box = await tablet.page.evaluate(() => {
        const r = document.getElementById('canvas').getBoundingClientRect();
        return { left: r.left, width: r.width, height: r.height, visible: getComputedStyle(document.getElementById('canvas')).visibility,
                 prompt: getComputedStyle(document.getElementById('turn')).display };
      });
      await tablet.page.screenshot({ path: join(SHOTS, 'landscape-tablet.png') });
      await tablet.context.close();
      assert.equal(box.visible, 'visible');
      assert.equal(box.prompt, 'none');
      assert.ok(Math.abs(box.width / box.height - 9 / 16) < 0.01, `the game keeps its portrait shape (${box.width}x${box.height})`);
      assert.ok(Math.abs(box.left - (1366 - box.width) / 2) < 1, 'the game is centred');
      // The layout's smallest text is 15 of its 1280 design pixels of height.
      const smallest = (15 * box.height) / 1280;
      assert.ok(smallest >= 12, `the smallest text would be ${smallest.toFixed(1)} px`);
    } finally {
      site.stop();
    }
  });

  test('on a slow link the loading screen shows the game, a growing bar, bytes and percent', async () => {
    const site = await startServer();
    const tab = await phonePage();
    try {
      const cdp = await tab.context.newCDPSession(tab.page);
      await cdp.send('Network.enable');
      // About 12 Mbit/s with 70 ms latency: a 4G phone.
      await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 70, downloadThroughput: 1.5e6, uploadThroughput: 0.5e6 });
      const t0 = Date.now();
      await tab.page.goto(`${site.base}/emberfield.html`, { waitUntil: 'commit' });
      const seen = [];
      let shot = false;
      const end = Date.now() + 60000;
      while (Date.now() < end) {
        const s = await tab.page.evaluate(() => ({
          text: document.getElementById('progress')?.textContent || '',
          bar: parseFloat(document.getElementById('bar-fill')?.style.width || '0'),
          shown: getComputedStyle(document.getElementById('loader')).display !== 'none',
        })).catch(() => null);
        if (s && s.shown) {
          seen.push(s);
          if (!shot && s.bar > 30) { await tab.page.screenshot({ path: join(SHOTS, 'loading.png') }); shot = true; }
        }
        if (s && !s.shown && seen.length) break;
        await sleep(150);
      }
      await waitForScene(tab, ['Tutorial']);
      const percents = [...new Set(seen.map((s) => s.bar))].filter((p) => p > 0 && p < 100);
      console.log(`loading screen: ${seen.length} samples, ${percents.length} steps, e.g. "${seen[Math.floor(seen.length / 2)]?.text}"; ` +
                  `the tutorial ran ${((Date.now() - t0) / 1000).toFixed(1)} s after the address was opened on a 12 Mbit/s link`);
      assert.ok(percents.length >= 3, `the bar moved through ${percents.length} steps`);
      for (let i = 1; i < seen.length; i++) assert.ok(seen[i].bar >= seen[i - 1].bar, 'the bar never goes back');
      const mid = seen.find((s) => s.bar > 0 && s.bar < 100);
      assert.match(mid.text, /^\d+\.\d MB of \d+\.\d MB · \d{1,3} %$/);
    } finally {
      await tab.context.close();
      site.stop();
    }
  });

  test('a failed download names the fault and its retry button starts the game', async () => {
    const site = await startServer();
    const tab = await phonePage();
    try {
      let refused = 0;
      await tab.page.route(/\.data$/, (route) => { refused++; return route.abort('internetdisconnected'); });
      await tab.page.goto(`${site.base}/emberfield.html`);
      await waitFor(tab.page, () => document.getElementById('message').className === 'error' && document.getElementById('retry'),
                    'the download error', 30000);
      const shown = await tab.page.evaluate(() => document.getElementById('message').textContent);
      await tab.page.screenshot({ path: join(SHOTS, 'download-failed.png') });
      assert.ok(refused > 0);
      assert.match(shown, /could not be downloaded/);
      assert.match(shown, /Try again/);
      await tab.page.unroute(/\.data$/);
      await tab.page.click('#retry');
      await waitForScene(tab, ['Tutorial']);
    } finally {
      await tab.context.close();
      site.stop();
    }
  });
});
