// The web build in headless Chromium at a phone's size with touch: the page is
// served on loopback, tapped to start, reaches the main menu, is tapped into
// Level0 and played for a few seconds; the console must hold the game's log and
// no error, the screenshots must show a picture, and a save must survive a reload.
//
//   node web/test/browser-test.cjs BUILD-WEB-DIR [--figures]
// Needs puppeteer-core (scripts/test-web puts it on NODE_PATH) and /usr/bin/chromium.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const puppeteer = require('puppeteer-core');

const dir = path.resolve(process.argv[2] || 'build-web');
const figures = process.argv.includes('--figures');
const shotDir = process.env.GAME_WEB_SHOTS || path.join(dir, 'test-shots');
const phone = { width: 844, height: 390, isMobile: true, hasTouch: true, deviceScaleFactor: 1, isLandscape: true };
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.png': 'image/png' };

function serve() {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(dir, name === '/' ? 'index.html' : name);
    if (!file.startsWith(dir) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const failures = [];
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
}

// The console of one page load: every line, and whatever counts as an error.
let lastSeen = null;  // printed when something failed
function watch(page) {
  const seen = { lines: [], errors: [] };
  lastSeen = seen;
  page.on('console', (m) => {
    const text = m.text();
    seen.lines.push(text);
    // The intro videos are the one known gap of the web build: they are skipped with this line.
    if ((m.type() === 'error' || text.startsWith('[error]')) && !/videos are not played in the web build/.test(text))
      seen.errors.push(text);
  });
  page.on('pageerror', (e) => seen.errors.push(`page error: ${e.message}`));
  page.on('requestfailed', (r) => seen.errors.push(`request failed: ${r.url()}`));
  page.on('response', (r) => { if (r.status() >= 400) seen.errors.push(`${r.status()} for ${r.url()}`); });
  return seen;
}

async function waitForLine(seen, pattern, timeoutMs) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const line = seen.lines.find((l) => pattern.test(l));
    if (line) return line;
    if (Date.now() > end) return null;
    await new Promise((r) => setTimeout(r, 50));
  }
}

// How many different colours a screenshot has (drawn back into a 2D canvas to read it).
async function colours(page, png) {
  return page.evaluate(async (data) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + data;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, c.width, c.height).data;
    const set = new Set();
    for (let i = 0; i < px.length; i += 4 * 7) set.add((px[i] << 16) | (px[i + 1] << 8) | px[i + 2]);
    return set.size;
  }, png.toString('base64'));
}

async function shot(page, name) {
  const png = await page.screenshot({ type: 'png' });
  fs.writeFileSync(path.join(shotDir, name), png);
  return png;
}

async function tapToStart(page, seen) {
  await page.waitForFunction(() => document.getElementById('start').textContent === 'Tap to start',
                             { timeout: 120000 });
  await page.touchscreen.tap(phone.width / 2, phone.height / 2);
  return waitForLine(seen, /Game started/, 30000);
}

async function frameRate(page, ms) {
  return page.evaluate((span) => new Promise((resolve) => {
    let frames = 0;
    const t0 = performance.now();
    function tick() {
      frames++;
      if (performance.now() - t0 < span) requestAnimationFrame(tick);
      else resolve(frames * 1000 / (performance.now() - t0));
    }
    requestAnimationFrame(tick);
  }), ms);
}

async function main() {
  fs.mkdirSync(shotDir, { recursive: true });
  const server = await serve();
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio'],
  });
  try {
    const page = await browser.newPage();
    await page.emulate({ viewport: phone, userAgent: (await browser.userAgent()) + ' Mobile' });
    let seen = watch(page);
    const t0 = Date.now();
    await page.goto(url);
    check(!!(await tapToStart(page, seen)), 'a tap starts the game ("Game started" in the console)');
    const menu = await waitForLine(seen, /LOADED SCENE: MainMenu/, 60000);
    check(!!menu, 'the main menu is reached');
    const toMenu = Date.now() - t0;
    await new Promise((r) => setTimeout(r, 1500));
    const menuShot = await shot(page, 'menu.png');
    check((await colours(page, menuShot)) > 8, 'the main menu screenshot shows a picture');
    const box = await page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return [r.width, r.height];
    });
    check(box[0] === phone.width && box[1] === phone.height, `the canvas fills the window (${box})`);
    const menuFps = figures ? await frameRate(page, 5000) : 0;

    // A focus loss saves the progress; the saves' folder must then be in the browser's storage.
    const synced = page.evaluate(() => new Promise((resolve) => { Module.onSavesSynced = () => resolve(true); }));
    await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
    check(!!(await waitForLine(seen, /ДАННЫЕ СОХРАНЕНЫ/, 20000)), 'losing focus saves the progress');
    check(await Promise.race([synced, new Promise((r) => setTimeout(() => r(false), 20000))]),
          'the saves are written to the browser storage');
    await page.evaluate(() => window.dispatchEvent(new FocusEvent('focus')));
    check(seen.errors.length === 0, `no errors in the console before the reload${seen.errors.length ? ': ' + seen.errors.join(' | ') : ''}`);

    await page.reload();
    seen = watch(page);
    check(!!(await tapToStart(page, seen)), 'after a reload a tap starts the game again');
    check(!!(await waitForLine(seen, /LOADED SCENE: MainMenu/, 60000)), 'the main menu is reached again');
    check(seen.lines.some((l) => /Loading Data/.test(l)) && !seen.lines.some((l) => /No Data/.test(l)),
          'the save written before the reload is read');

    // Into Level0 by taps on the menu's Play button (left column, the first button).
    await new Promise((r) => setTimeout(r, 1000));
    let level = null;
    for (let i = 0; i < 4 && !level; i++) {
      await page.touchscreen.tap(phone.width * 0.17, phone.height * 0.455);
      level = await waitForLine(seen, /LOADED SCENE: Level0/, 3000);
    }
    check(!!level, 'taps lead into Level0');
    if (level) {
      for (let i = 0; i < 20; i++) {
        await page.touchscreen.tap(phone.width * (0.3 + 0.02 * i), phone.height * 0.6);
        await new Promise((r) => setTimeout(r, 150));
      }
      const levelShot = await shot(page, 'level0.png');
      check((await colours(page, levelShot)) > 8, 'the Level0 screenshot shows a picture');
    }
    const levelFps = figures && level ? await frameRate(page, 5000) : 0;
    check(seen.errors.length === 0, `no errors in the console after the reload${seen.errors.length ? ': ' + seen.errors.join(' | ') : ''}`);
    if (figures) {
      console.log(`figures: page load to main menu ${toMenu} ms (first load, tap included)`);
      console.log(`figures: animation frames per second: main menu ${menuFps.toFixed(1)}, Level0 ${levelFps.toFixed(1)}`);
    }
  } finally {
    await browser.close();
    server.close();
  }
  if (failures.length) {
    if (lastSeen) console.log(`the page's console:\n  ${lastSeen.lines.slice(-60).join('\n  ')}`);
    console.log(`browser test: ${failures.length} failed`);
    process.exit(1);
  }
  console.log('browser test: passed');
}

main().catch((e) => {
  console.log(`FAIL ${e.stack || e}`);
  process.exit(1);
});
