// What the browser test's stages share: the page's server, the console watch, taps,
// screenshots and the checks. See browser-test.cjs for how stages are run.
'use strict';
const fs = require('fs');
const net = require('net');
const path = require('path');
const { spawn } = require('child_process');

const phone = { width: 844, height: 390, isMobile: true, hasTouch: true, deviceScaleFactor: 1, isLandscape: true };
const { createServer } = require('../../scripts/serve-web.cjs');

// The page's folder served on loopback as a host serves it (scripts/serve-web.cjs):
// nothing outside the folder, precompressed copies, cache headers. `link`
// ({ latencyMs, bytesPerSecond }) puts a slow network of its own in front, the same for
// every engine: a loopback relay that sends all that the server answers at the link's
// rate, in small pieces, each after the latency.
async function serve(dir, link = null) {
  const server = createServer(dir);
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  if (!link) return server;
  let free = 0;  // when the link has sent all that was queued so far
  const piece = 16384;
  const relay = net.createServer((client) => {
    const upstream = net.connect(server.address().port, '127.0.0.1');
    client.pipe(upstream);
    upstream.on('data', (data) => {
      for (let offset = 0; offset < data.length; offset += piece) {
        const part = data.subarray(offset, offset + piece);
        free = Math.max(Date.now() + link.latencyMs, free) + (part.length * 1000) / link.bytesPerSecond;
        setTimeout(() => { if (!client.destroyed) client.write(part); }, free - Date.now());
      }
    });
    upstream.on('end', () => setTimeout(() => client.end(), Math.max(0, free - Date.now())));
    const drop = () => { client.destroy(); upstream.destroy(); };
    client.on('error', drop);
    upstream.on('error', drop);
    client.on('close', drop);
  });
  await new Promise((resolve) => relay.listen(0, '127.0.0.1', resolve));
  const close = relay.close.bind(relay);
  relay.close = () => { close(); server.close(); };
  return relay;
}

// Firefox makes no WebGL context without a display (headless it finds no GL driver, and
// the game would fall back to SDL's software renderer): it runs in a window on an X
// server of its own, Xvfb, whose screen is the phone's (full screen fills it).
let display = null;
function xDisplay() {
  if (!display)
    display = new Promise((resolve, reject) => {
      const proc = spawn('Xvfb', ['-displayfd', '3', '-nolisten', 'tcp', '-dpi', '96', '-screen', '0', `${phone.width}x${phone.height}x24`],
                         { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
      let said = '', errors = '';
      proc.stderr.on('data', (d) => { errors += d; });
      proc.stdio[3].on('data', (d) => {
        said += d;
        if (said.includes('\n')) resolve({ proc, name: `:${said.trim()}` });
      });
      proc.on('error', reject);
      proc.on('exit', (code) => reject(new Error(`Xvfb ended (${code}): ${errors.trim()}`)));
      process.on('exit', () => proc.kill());
    });
  return display.then((d) => d.name);
}
async function closeDisplay() {
  if (display) (await display).proc.kill();
  display = null;
}

// The two engines; `options` adds Chromium switches (args) or Firefox preferences (prefs)
// for a stage that needs a browser set otherwise.
const engines = ['chromium', 'firefox'];
async function launch(puppeteer, engine, options = {}) {
  if (engine === 'firefox') {
    const browser = await puppeteer.launch({
      browser: 'firefox',
      executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr',
      headless: false,
      env: { ...process.env, DISPLAY: await xDisplay() },
      // A phone: a finger as the main pointer, touch events, and no sound out.
      extraPrefsFirefox: {
        'ui.primaryPointerCapabilities': 1, 'ui.allPointerCapabilities': 1,
        'dom.w3c_touch_events.enabled': 1, 'dom.maxtouchpoints.testing.value': 5,
        'media.volume_scale': '0.0', ...(options.prefs || {}),
      },
    });
    // Its window (every tab opens in it) fills the screen, which is the phone's: no window
    // manager does it at full screen. (Headless Chromium's full screen keeps the viewport.)
    const [first] = await browser.pages();
    await browser.setWindowBounds(await first.windowId(), { left: 0, top: 0, width: phone.width, height: phone.height });
    return browser;
  }
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio',
           ...(options.args || [])],
  });
}

const failures = [];
let stageName = '';
function check(ok, what) {
  const line = `${stageName ? stageName + ': ' : ''}${what}`;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${line}`);
  if (!ok) failures.push(line);
  return ok;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The console of one page load: every line, and whatever counts as an error.
let lastSeen = null;  // printed when something failed
function watch(page) {
  const seen = { lines: [], errors: [] };
  lastSeen = seen;
  page.on('console', (m) => {
    const text = m.text();
    seen.lines.push(text);
    if (m.type() === 'error' || text.startsWith('[error]'))
      seen.errors.push(text);
  });
  page.on('pageerror', (e) => seen.errors.push(`page error: ${e.message}`));
  page.on('requestfailed', (r) => seen.errors.push(`request failed: ${r.url()}`));
  page.on('response', (r) => { if (r.status() >= 400) seen.errors.push(`${r.status()} for ${r.url()}`); });
  return seen;
}

// The first console line (from line `from` on) that matches, or null after the timeout.
async function waitForLine(seen, pattern, timeoutMs, from = 0) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const line = seen.lines.slice(from).find((l) => pattern.test(l));
    if (line) return line;
    if (Date.now() > end) return null;
    await sleep(50);
  }
}

// How many pixels of the intro's subtitle colour (warm white) the bottom band of a
// screenshot has: the subtitles, or the line that says the video cannot play.
async function subtitlePixels(page, png) {
  return page.evaluate(async (data) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + data;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const top = Math.floor(c.height * 0.7);
    const px = g.getImageData(0, top, c.width, c.height - top).data;
    let n = 0;
    for (let i = 0; i < px.length; i += 4)
      if (px[i] > 235 && px[i + 1] > 225 && px[i + 1] < 252 && px[i + 2] > 195 && px[i + 2] < 235) n++;
    return n;
  }, png.toString('base64'));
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

let shotDir = '';
async function shot(page, name) {
  const png = await page.screenshot({ type: 'png' });
  fs.writeFileSync(path.join(shotDir, name), png);
  return png;
}

async function tapToStart(page, seen, viewport = phone) {
  await page.waitForFunction(() => document.getElementById('start').dataset.ready === '1',
                             { timeout: 120000 });
  await page.touchscreen.tap(viewport.width / 2, viewport.height / 2);
  return waitForLine(seen, /Game started/, 30000);
}

// A new page in a browser context of its own (its own storage), at the phone's size.
async function phonePage(browser, viewport = phone) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.emulate({ viewport, userAgent: (await browser.userAgent()) + ' Mobile' });
  return { context, page };
}

// Animation frames per second over `ms`, and the main thread's busy time per frame
// (all of the page's tasks: the game's wasm frame, WebGL calls, events).
async function frameRate(page, ms) {
  const before = await page.metrics();
  const fps = await page.evaluate((span) => new Promise((resolve) => {
    let frames = 0;
    const t0 = performance.now();
    function tick() {
      frames++;
      if (performance.now() - t0 < span) requestAnimationFrame(tick);
      else resolve(frames * 1000 / (performance.now() - t0));
    }
    requestAnimationFrame(tick);
  }), ms);
  const after = await page.metrics();
  const busyMs = ((after.TaskDuration - before.TaskDuration) * 1000) / ((fps * ms) / 1000);
  return { fps, busyMs, toString() { return `${fps.toFixed(1)} (main thread busy ${busyMs.toFixed(2)} ms a frame)`; } };
}

function noErrors(seen, when) {
  return check(seen.errors.length === 0,
               `no errors in the console ${when}${seen.errors.length ? ': ' + seen.errors.join(' | ') : ''}`);
}

module.exports = {
  engines, launch, closeDisplay, phone, serve, check, failures, sleep, watch, waitForLine, colours, subtitlePixels, shot, tapToStart,
  phonePage, frameRate, noErrors,
  setStage(name) { stageName = name; },
  setShotDir(d) { shotDir = d; },
  lastSeen() { return lastSeen; },
};
