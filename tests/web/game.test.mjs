// The web build played in headless chromium as a phone (390x844, touch, device pixel ratio 3):
// first start, a touch drag, saves across a reload, the frame rate of a crowded run, screenshots.
// The page's state comes from the same dump as --dump-state (Module._ef_state_dump).
// Run through tests/web/run.sh (make test-web). Screenshots go to BUILD/web-test/.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { chromium } from 'playwright-core';

import { serve } from '../../web/serve.mjs';

const BUILD = process.env.EF_WEB_BUILD || 'build-web';
const SHOTS = join(BUILD, 'web-test');
const CROWD = Number(process.env.EF_WEB_CROWD || 10);   // fewest living monsters the measured stretch must hold
const WINDOWS = Number(process.env.EF_WEB_WINDOWS || 16);   // 5 s windows of the run searched for the most crowded
// The frame-rate floor (EF_WEB_MIN_FPS=0 only reports the figure: CI machines differ in cores and load).
const MIN_FPS = Number(process.env.EF_WEB_MIN_FPS ?? 30);
const PHONE = {
  viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36',
};

let server, browser, context, page, base, cdp;
const consoleLines = [];

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

async function dump() {
  return page.evaluate(() => {
    const m = window.Module;
    if (!m || !m.calledRun || !m._ef_state_dump) return null;
    return JSON.parse(m.UTF8ToString(m._ef_state_dump()));
  });
}

// Polls the state dump until `ok(d)` holds; fails with the last dump and the page's last lines.
async function waitForState(what, ok, timeoutMs) {
  const end = Date.now() + timeoutMs;
  let last = null;
  while (Date.now() < end) {
    last = await dump().catch(() => null);
    if (last && ok(last)) return last;
    await sleep(250);
  }
  assert.fail(`${what}: not reached in ${timeoutMs / 1000} s; last state ${JSON.stringify(last)}\n` +
              `page said:\n  ${consoleLines.slice(-25).join('\n  ')}`);
}

async function open(query = '') {
  await page.goto(`${base}/emberfield.html${query}`);
}

async function touch(type, x, y) {
  await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });
}

before(async () => {
  mkdirSync(SHOTS, { recursive: true });
  server = await serve(BUILD, 0, '127.0.0.1');
  base = `http://127.0.0.1:${server.address().port}`;
  browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || 'chromium',
    headless: true,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=user-gesture-required',
           '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'],
  });
  context = await browser.newContext(PHONE);
  page = await context.newPage();
  page.on('console', (m) => consoleLines.push(`[${m.type()}] ${m.text()}`));
  page.on('pageerror', (e) => consoleLines.push(`[pageerror] ${e.message}`));
  cdp = await context.newCDPSession(page);
});

after(async () => {
  await browser?.close();
  server?.close();
});

describe('web build in a phone browser', () => {
  test('a first start enters the tutorial run, drawn like the desktop game', async () => {
    await open();
    const d = await waitForState('tutorial run', (s) => s.scene === 'Tutorial' && s.run && s.run.heroPosition, 120000);
    assert.ok(d.player && d.player.qxid, 'a new account has an id');
    await sleep(2000);
    await page.screenshot({ path: join(SHOTS, 'tutorial.png') });
    // The canvas covers the phone screen, drawn at the page's pixel ratio (1 on software WebGL,
    // else the screen's up to 2).
    const canvas = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return { w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight, display: window.emberfieldDisplay };
    });
    console.log(`WebGL: ${canvas.display.renderer}; canvas ${canvas.w}x${canvas.h} for ${canvas.cssW}x${canvas.cssH} CSS pixels`);
    assert.deepEqual([canvas.cssW, canvas.cssH], [390, 844]);
    const ratio = canvas.display.softwareGL ? 1 : 2;
    assert.equal(canvas.display.drawRatio, ratio);
    assert.deepEqual([canvas.w, canvas.h], [390 * ratio, 844 * ratio]);
  });

  test('a touch drag moves the hero, and the first tap starts the sound', async () => {
    // Headless chromium lets audio start without a gesture; suspend it as a phone browser would
    // have it before the first tap.
    const audioBefore = await page.evaluate(async () => {
      const ctx = window.Module.SDL2?.audioContext;
      if (ctx) await ctx.suspend();
      return ctx ? ctx.state : 'none';
    });
    const start = (await dump()).run.heroPosition;
    const [x0, y0, x1, y1] = [195, 620, 195, 470];
    await touch('touchStart', x0, y0);
    for (let i = 1; i <= 10; i++) {
      await touch('touchMove', x0 + ((x1 - x0) * i) / 10, y0 + ((y1 - y0) * i) / 10);
      await sleep(30);
    }
    await sleep(1500);   // the joystick stays pushed while the finger rests
    const held = (await dump()).run.heroPosition;
    await touch('touchEnd');
    const dx = held.x - start.x, dy = held.y - start.y;
    console.log(`hero moved by (${dx.toFixed(2)}, ${dy.toFixed(2)}) during a 1.8 s upward drag`);
    assert.ok(Math.hypot(dx, dy) > 1, `the hero should move (${JSON.stringify(start)} -> ${JSON.stringify(held)})`);
    assert.ok(dy > Math.abs(dx), 'an upward drag moves the hero up');
    await sleep(200);
    const audioAfter = await page.evaluate(() => window.Module.SDL2?.audioContext?.state ?? 'none');
    console.log(`audio: ${audioBefore} before the first touch, ${audioAfter} after it`);
    assert.equal(audioAfter, 'running');
  });

  test('after a reload the saved account is the same', async () => {
    const before = (await waitForState('saves written', (s) => s.player && s.player.qxid, 10000)).player;
    await page.waitForFunction(() => window.Module.efPersistCount > 0 && window.Module.efPersistIdle(), null, { timeout: 20000 })
      .catch(() => assert.fail('the saves never reached IndexedDB (no copy of the data folder finished in 20 s)'));
    await page.reload();
    const afterReload = (await waitForState('account after reload', (s) => s.player && s.player.qxid, 120000)).player;
    assert.equal(afterReload.qxid, before.qxid);
    assert.equal(afterReload.gold, before.gold);
    console.log(`account ${before.qxid} with ${before.gold} gold kept across the reload`);
  });

  test('a second tab on the same data folder is told the game is already open, and the first plays on', async () => {
    await waitForState('first tab playing', (s) => s.scene, 60000);
    const frames = () => page.evaluate(() => window.Module._ef_frame_count());
    const second = await context.newPage();
    const secondLines = [];
    second.on('console', (m) => secondLines.push(`[${m.type()}] ${m.text()}`));
    await second.goto(`${base}/emberfield.html`);
    await second.waitForSelector('#ef-folder-busy', { timeout: 60000 })
      .catch(() => assert.fail(`no message in the second tab; it said:\n  ${secondLines.slice(-20).join('\n  ')}`));
    const told = await second.textContent('#ef-folder-busy');
    await second.screenshot({ path: join(SHOTS, 'second-tab.png') });
    await second.close();
    assert.match(told, /already open with this data folder/);
    const before = await frames();
    await sleep(1000);
    assert.ok((await frames()) > before, 'the first tab stopped playing');
  });

  test('without WebGL a clear message replaces the canvas', async () => {
    const bare = await context.newPage();
    await bare.addInitScript(() => {
      HTMLCanvasElement.prototype.getContext = () => null;
      delete window.WebGLRenderingContext;
    });
    await bare.goto(`${base}/emberfield.html`);
    await bare.waitForFunction(() => document.getElementById('message').className === 'error', null, { timeout: 30000 });
    const shown = await bare.evaluate(() => ({
      text: document.getElementById('message').textContent,
      canvas: getComputedStyle(document.getElementById('canvas')).display,
    }));
    await bare.close();
    assert.match(shown.text, /needs WebGL/);
    assert.equal(shown.canvas, 'none');
  });

  test(MIN_FPS > 0 ? `the most crowded stretch of a run keeps at least ${MIN_FPS} fps` : 'the frame rate of the most crowded stretch of a run is measured', async () => {
    // The autoplaying hero clears the field as it goes, so how many monsters live at once depends
    // on the content: the frame rate counts over the 5 s window with the most of them, out of
    // WINDOWS windows of one run (a window in which the run ended is not counted).
    await open('?arg=--stage&arg=Stage04&arg=--autoplay');
    await waitForState('the stage run', (s) => s.scene === 'Ingame' && s.run, 120000);
    let best = null;
    for (let w = 0; w < WINDOWS; w++) {
      const m = await page.evaluate(async () => {
        const frames0 = window.Module._ef_frame_count();
        const t0 = performance.now();
        await new Promise((ok) => setTimeout(ok, 5000));
        return { frames: window.Module._ef_frame_count() - frames0, seconds: (performance.now() - t0) / 1000 };
      });
      const end = await dump();
      if (!end.run) break;
      if (!best || end.run.monsters > best.monsters) {
        best = { fps: m.frames / m.seconds, seconds: m.seconds, monsters: end.run.monsters };
        await page.screenshot({ path: join(SHOTS, 'crowd.png') });
      }
    }
    assert.ok(best, 'the run ended before a stretch could be measured');
    console.log(`most crowded stretch: ${best.fps.toFixed(1)} fps over ${best.seconds.toFixed(1)} s with ` +
                `${best.monsters} monsters (screenshots in ${SHOTS})`);
    assert.ok(best.monsters >= CROWD, `only ${best.monsters} monsters at once (want ${CROWD})`);
    assert.ok(best.fps >= MIN_FPS, `${best.fps.toFixed(1)} fps is below ${MIN_FPS}`);
  });

  test('the music and the line-break rules load (no fallback in the log)', async () => {
    const faults = consoleLines.filter((l) => /ICU break rules are missing|can't load music|missing music/.test(l));
    assert.deepEqual(faults, []);
  });

  test('Thai text on a Thai phone breaks between words', async () => {
    const thai = await browser.newContext({ ...PHONE, locale: 'th-TH' });
    const tab = await thai.newPage();
    const said = [];
    tab.on('console', (m) => said.push(`[${m.type()}] ${m.text()}`));
    await tab.goto(`${base}/emberfield.html`);
    await tab.waitForFunction(() => {
      const m = window.Module;
      return m && m.calledRun && JSON.parse(m.UTF8ToString(m._ef_state_dump())).scene === 'Tutorial';
    }, null, { timeout: 120000 });
    await sleep(3000);
    await tab.screenshot({ path: join(SHOTS, 'thai.png') });
    await thai.close();
    assert.deepEqual(said.filter((l) => /ICU break rules are missing/.test(l)), []);
  });
  test("the phone's Back pauses a run and resumes it, and a hit vibrates the phone", async () => {
    const phone = await browser.newContext(PHONE);
    const tab = await phone.newPage();
    await tab.addInitScript(() => {
      window.efVibrations = [];
      navigator.vibrate = (ms) => { window.efVibrations.push(ms); return true; };
    });
    const state = () => tab.evaluate(() => {
      const m = window.Module;
      return m && m.calledRun ? JSON.parse(m.UTF8ToString(m._ef_state_dump())) : null;
    });
    const until = async (what, ok, ms) => {
      const end = Date.now() + ms;
      for (let s = null; Date.now() < end; await sleep(200)) if ((s = await state().catch(() => null)) && ok(s)) return s;
      assert.fail(`${what}: not reached in ${ms / 1000} s`);
    };
    await tab.goto(`${base}/emberfield.html?arg=--stage&arg=Stage01`);
    await until('the stage run', (s) => s.scene === 'Ingame' && s.run, 120000);
    await sleep(1000);
    await tab.evaluate(() => history.back());
    await until('paused by Back', (s) => s.popups.includes('InGameSettingPopup'), 10000);
    await tab.screenshot({ path: join(SHOTS, 'back-pause.png') });
    await tab.evaluate(() => history.back());
    await until('resumed by Back', (s) => s.popups.length === 0, 10000);
    // The hero stands still until a monster reaches it; a level-up choice on the way (it holds the
    // run) is answered with its first card.
    // A loaded machine's software GL can run the page at a few frames a second, so the wait is long;
    // it ends at the first hit.
    const end = Date.now() + 150000;
    while (!(await tab.evaluate(() => window.efVibrations.length > 0))) {
      if (Date.now() > end) assert.fail('no vibration reached navigator.vibrate in 150 s of standing among monsters');
      const s = await state().catch(() => null);
      if (s && s.popups.includes('SkillPopup')) {
        const card = await tab.evaluate(() => {
          const m = window.Module, c = document.getElementById('canvas');
          const r = JSON.parse(m.UTF8ToString(m.ccall('ef_widget_rect', 'number', ['string'], ['SkillPopup/Window/Cards/Card0'])));
          if (!r) return null;
          const k = c.width / c.clientWidth, box = c.getBoundingClientRect();
          return { x: box.left + (r[0] + r[2] / 2) / k, y: box.top + (r[1] + r[3] / 2) / k };
        });
        if (card) await tab.touchscreen.tap(card.x, card.y);
      }
      await sleep(300);
    }
    const calls = await tab.evaluate(() => window.efVibrations);
    await phone.close();
    assert.equal(calls[0], 150, 'a hit vibrates for 150 ms');
  });
});
