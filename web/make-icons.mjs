// Draws the app icons (web/icons/icon-192.png, icon-512.png) from the game's own art: the hero Aren
// in front of the lobby's light rays on its night sky. Run by hand when the art changes (the icons
// are kept in the tree so a build needs no browser):  node web/make-icons.mjs
// Uses tests/web's playwright-core and Debian's chromium.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(join(here, '..', 'tests', 'web', 'package.json'));
const { chromium } = require('playwright-core');
const art = (p) => `data:image/svg+xml;base64,${readFileSync(join(here, '..', 'assets', 'Sprites', p)).toString('base64')}`;

const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true });
for (const size of [192, 512]) {
  const page = await browser.newPage({ viewport: { width: size, height: size }, deviceScaleFactor: 1 });
  // The hero fills the maskable safe zone (the middle 80 %), so a round or squircle crop keeps it whole.
  await page.setContent(`<html><body style="margin:0;width:${size}px;height:${size}px;overflow:hidden;
      background:radial-gradient(circle at 50% 42%, #5a2a3a 0%, #2a1430 55%, #120a14 100%)">
    <img src="${art('Lobby/Rays.svg')}" style="position:absolute;left:0;top:0;width:${size}px;height:${size}px;opacity:.55">
    <img src="${art('Hero/Aren_0.svg')}" style="position:absolute;left:${size * 0.2}px;top:${size * 0.13}px;width:${size * 0.6}px;height:${size * 0.7}px">
    </body></html>`);
  await page.waitForTimeout(200);
  await page.screenshot({ path: join(here, 'icons', `icon-${size}.png`) });
  await page.close();
}
await browser.close();
console.log('web/icons: icon-192.png, icon-512.png');
