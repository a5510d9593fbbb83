// The web build syncing with the real emberfield-sync (the native build, over a fresh SQLite file):
// the page named with ?sync=URL makes an account and pushes the hero's progress through fetch, and a
// page whose service is down at first pushes once it answers (the retry's backoff), and a transfer
// code made by the native game, typed on the page's keypad, brings that device's hero to the page.
// Run through tests/web/run.sh; needs build/emberfield-sync (EF_SYNC_BIN overrides).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { chromium } from 'playwright-core';

import { serve } from '../../web/serve.mjs';

const BUILD = process.env.EF_WEB_BUILD || 'build-web';
const SYNC_BIN = process.env.EF_SYNC_BIN || resolve(new URL('../../build/emberfield-sync', import.meta.url).pathname);
const GAME_BIN = process.env.EF_GAME_BIN || resolve(new URL('../../build/emberfield', import.meta.url).pathname);

let server, browser, base, tmp;
const services = [];
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

function freePort() {
  return new Promise((ok, fail) => {
    const s = createServer().listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => ok(port));
    }).on('error', fail);
  });
}

// Starts the service; resolves with its URL once it prints the address it bound.
function startService(port, db) {
  return new Promise((ok, fail) => {
    const p = spawn(SYNC_BIN, ['--listen', `127.0.0.1:${port}`, '--db', db], { stdio: ['ignore', 'pipe', 'pipe'] });
    services.push(p);
    let out = '';
    p.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/listening on (http:\/\/[0-9.]+:\d+)/);
      if (m) ok(m[1]);
    });
    p.stderr.on('data', (d) => { out += d; });
    p.on('exit', (code) => fail(new Error(`emberfield-sync ended (${code}): ${out}`)));
  });
}

async function newPage(lines) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  page.on('console', (m) => lines.push(`[${m.type()}] ${m.text()}`));
  page.on('pageerror', (e) => lines.push(`[pageerror] ${e.message}`));
  return page;
}

async function dump(page) {
  return page.evaluate(() => {
    const m = window.Module;
    if (!m || !m.calledRun || !m._ef_state_dump) return null;
    return JSON.parse(m.UTF8ToString(m._ef_state_dump()));
  }).catch(() => null);
}

// The credentials the page keeps beside its device copy (null until its first round made an account).
async function pageCredentials(page) {
  return page.evaluate(() => {
    const FS = window.Module && window.Module.FS;
    if (!FS) return null;
    const find = (dir) => {
      let names = [];
      try { names = FS.readdir(dir); } catch (e) { return null; }
      for (const n of names) {
        if (n === '.' || n === '..' || (dir === '/' && (n === 'proc' || n === 'dev'))) continue;
        const path = (dir === '/' ? '' : dir) + '/' + n;
        if (n === 'cloud-account.json') return FS.readFile(path, { encoding: 'utf8' });
        try { if (FS.isDir(FS.stat(path).mode)) { const r = find(path); if (r) return r; } } catch (e) {}
      }
      return null;
    };
    const text = find('/');
    return text ? JSON.parse(text) : null;
  }).catch(() => null);
}

async function serviceDocuments(url, creds) {
  const r = await fetch(`${url}/v1/accounts/${creds.account}/documents`, { headers: { Authorization: `Bearer ${creds.token}` } });
  assert.equal(r.status, 200, `reading the documents: status ${r.status}`);
  return (await r.json()).documents;
}

// Waits until the service holds the page's hero (its qxid in the info document); returns it.
async function waitForPush(page, url, lines, timeoutMs) {
  const end = Date.now() + timeoutMs;
  let last = 'nothing yet';
  while (Date.now() < end) {
    const state = await dump(page);
    const creds = await pageCredentials(page);
    if (state && state.player && state.player.qxid && creds) {
      assert.equal(creds.url, url, 'the credentials belong to the service named by the page');
      const docs = await serviceDocuments(url, creds);
      last = JSON.stringify(Object.keys(docs));
      // One round writes the documents one after another: the last one closes it.
      if (docs.INFO_KEY && docs.INFO_KEY.text.includes(String(state.player.qxid)) && docs.ABILITY_KEY) return { state, creds, docs };
    }
    await sleep(300);
  }
  assert.fail(`the page's progress never reached ${url} in ${timeoutMs / 1000} s (service documents: ${last})\n` +
              `page said:\n  ${lines.slice(-25).join('\n  ')}`);
}

// A widget's centre in CSS pixels of the page.
async function widgetCentre(page, path) {
  return page.evaluate((p) => {
    const m = window.Module, c = document.getElementById('canvas');
    const r = JSON.parse(m.UTF8ToString(m.ccall('ef_widget_rect', 'number', ['string'], [p])));
    if (!r) return null;
    const k = c.width / c.clientWidth, box = c.getBoundingClientRect();
    return { x: box.left + (r[0] + r[2] / 2) / k, y: box.top + (r[1] + r[3] / 2) / k };
  }, path);
}

async function tapWidget(page, path, lines) {
  const end = Date.now() + 20000;
  let at = null;
  while (!(at = await widgetCentre(page, path).catch(() => null)) && Date.now() < end) await sleep(200);
  assert.ok(at, `${path} never shown\npage said:\n  ${lines.slice(-15).join('\n  ')}`);
  // Held over a few frames, as a finger is.
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: at.x, y: at.y, id: 1 }] });
  await sleep(120);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
  await sleep(400);
}

before(async () => {
  tmp = mkdtempSync(join(tmpdir(), 'ef-web-sync-'));
  server = await serve(BUILD, 0, '127.0.0.1');
  base = `http://127.0.0.1:${server.address().port}`;
  browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || 'chromium',
    headless: true,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--no-first-run'],
  });
});

after(async () => {
  await browser?.close();
  server?.close();
  for (const p of services) p.kill('SIGTERM');
  if (tmp) rmSync(tmp, { recursive: true, force: true });
});

describe('web build with a sync service', () => {
  test('a page named ?sync=URL makes an account and pushes its progress', async () => {
    const url = await startService(0, join(tmp, 'a.db'));
    const lines = [];
    const page = await newPage(lines);
    await page.goto(`${base}/emberfield.html?sync=${encodeURIComponent(url)}`);
    const { state, docs } = await waitForPush(page, url, lines, 90000);
    assert.ok(docs.CHARA_KEY && docs.CHARA_KEY.text.length > 2, 'the hero document reached the service');
    // A service that answers every request: no round may count as failed while its answers travel.
    const failed = lines.filter((l) => l.includes('cloud save') && l.includes('failed'));
    assert.deepEqual(failed, [], 'no failed round');
    // The frame loop ran on while the requests were out: nothing blocked a frame.
    const frames = await page.evaluate(() => window.Module._ef_frame_count());
    assert.ok(frames > 10, `only ${frames} frames ran`);
    console.log(`hero ${state.player.qxid} reached ${url} after ${frames} frames`);
    await page.context().close();
  });

  test('a page whose service is down at first pushes once it answers', async () => {
    const port = await freePort();
    const url = `http://127.0.0.1:${port}`;
    const lines = [];
    const page = await newPage(lines);
    await page.goto(`${base}/emberfield.html?sync=${encodeURIComponent(url)}`);
    const end = Date.now() + 60000;
    while (!(await dump(page))?.player?.qxid && Date.now() < end) await sleep(250);
    await sleep(2500);
    assert.equal(await pageCredentials(page), null, 'no account while the service is down');
    assert.ok(lines.some((l) => l.includes('sync with') && l.includes('failed')),
              `the failed round was reported:\n  ${lines.slice(-15).join('\n  ')}`);
    await startService(port, join(tmp, 'b.db'));
    await waitForPush(page, url, lines, 90000);
    await page.context().close();
  });

  test("a transfer code made natively, typed on the page, brings that device's hero", async () => {
    const url = await startService(0, join(tmp, 'c.db'));
    // The native device: its progress pushed, a code printed as the last line.
    const dev = join(tmp, 'native');
    const env = { ...process.env, EMBERFIELD_SYNC_URL: url, SDL_AUDIODRIVER: 'dummy' };
    const played = spawnSync(GAME_BIN, ['--data-dir', dev, '--headless', '--seed', '1', '--frames', '30'], { env, encoding: 'utf8', timeout: 60000 });
    assert.equal(played.status, 0, played.stderr);
    const made = spawnSync(GAME_BIN, ['--data-dir', dev, '--transfer-code'], { env, encoding: 'utf8', timeout: 30000 });
    assert.equal(made.status, 0, made.stderr);
    const code = made.stdout.trim().split('\n').pop().trim();
    assert.match(code, /^[A-Z0-9]{5}-[A-Z0-9]{5}$/);
    const nativeCreds = JSON.parse(readFileSync(join(dev, 'cloud-account.json'), 'utf8'));
    const nativeHero = JSON.parse((await serviceDocuments(url, nativeCreds)).INFO_KEY.text).QXID;

    const lines = [];
    const page = await newPage(lines);
    // A returning player, so the page opens on the lobby.
    await page.goto(`${base}/emberfield.html?sync=${encodeURIComponent(url)}`);
    const { state } = await waitForPush(page, url, lines, 90000);
    assert.notEqual(state.player.qxid, nativeHero);
    await page.evaluate(() => {
      window.Module.ccall('ef_set_pref_int', null, ['string', 'number'], ['Tutorial', 1]);
      window.Module.efPersist();
    });
    await page.waitForFunction(() => window.Module.efPersistIdle() && window.Module.efPersistCount > 0, null, { timeout: 20000 });
    await page.reload();
    const end = Date.now() + 90000;
    while ((await dump(page))?.scene !== 'Lobby' && Date.now() < end) await sleep(250);

    await tapWidget(page, 'TopBar/BtnSetting', lines);
    await tapWidget(page, 'LobbySettingPopup/Window/BtnCloudSave', lines);
    await tapWidget(page, 'CloudSavePopup/Window/Actions/BtnEnterCode', lines);
    for (const c of code.replace('-', '')) await tapWidget(page, `CloudSavePopup/Window/Keypad/${c}`, lines);
    await tapWidget(page, 'CloudSavePopup/Window/Keypad/BtnConfirm', lines);
    const until = Date.now() + 30000;
    let now = null;
    while (Date.now() < until && (now = await dump(page))?.player?.qxid !== nativeHero) await sleep(300);
    assert.equal(now?.player?.qxid, nativeHero, `the page took the native device's hero\npage said:\n  ${lines.slice(-20).join('\n  ')}`);
    const creds = await pageCredentials(page);
    assert.equal(creds.account, nativeCreds.account, 'the page now belongs to the native device\'s account');
    await page.context().close();
  });

  test('?sync= naming another host than the page is not followed', async () => {
    const url = (await startService(0, join(tmp, 'd.db'))).replace('127.0.0.1', 'localhost');
    const lines = [];
    const page = await newPage(lines);
    await page.goto(`${base}/emberfield.html?sync=${encodeURIComponent(url)}`);
    const end = Date.now() + 60000;
    while (!(await dump(page))?.player?.qxid && Date.now() < end) await sleep(250);
    await sleep(2000);
    assert.equal(await pageCredentials(page), null, 'no account made on a service of another host');
    assert.ok(lines.some((l) => l.includes('another host')), `the page said why:\n  ${lines.slice(-10).join('\n  ')}`);
    await page.context().close();
  });
});
