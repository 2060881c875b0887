// The page as a host serves it and as a player keeps it: only the page's own files are
// served, under hashed names with their compressed copies; the manifest makes it
// installable; after one visit it starts and plays with the server gone, an intro it
// never fetched saying that it needs the network and the skip leading on, an intro
// seen once playing from the kept copy; a new version is what the next start gets,
// whole. With --figures: the first load at 1.6 Mbit/s and 150 ms.
//
// The stage runs its own server of the page's folder, stopped and started again on
// the same port (the same origin, so the same service worker and storage), in the
// browser's default context (a private one cannot install a page).
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const {
  phone, serve, check, sleep, watch, waitForLine, colours, subtitlePixels, shot, tapToStart,
} = require('../lib.cjs');
const { createServer } = require('../../../scripts/serve-web.cjs');

const root = path.join(__dirname, '..', '..', '..');

// Every file the folder may hold: the page, and files named by a 12-digit hash (with
// their compressed copies).
const pageFile = new RegExp('^(index\\.html|sw\\.js|manifest\\.webmanifest|game\\.[0-9a-f]{12}\\.(js|wasm|data)|' +
                            'icons/[a-z0-9_-]+\\.[0-9a-f]{12}\\.png|assets/video/[a-z0-9_]+\\.[0-9a-f]{12}\\.webm)' +
                            '(\\.gz|\\.br)?$');

function listFiles(dir, prefix = '') {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? listFiles(path.join(dir, e.name), prefix + e.name + '/') : [prefix + e.name]);
}

// One GET by node (no browser): status, headers and the body's length.
function get(port, pathname, headers = {}) {
  return new Promise((resolve) => {
    const req = http.get({ host: '127.0.0.1', port, path: pathname, headers }, (res) => {
      let length = 0;
      res.on('data', (c) => { length += c.length; });
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, length }));
    });
    req.on('error', (e) => resolve({ status: 0, error: e.code }));
  });
}

// The server of `dir` on `port` (0: any), and its stop, which ends every open connection.
async function start(dir, port) {
  const server = createServer(dir);
  await new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
  return {
    port: server.address().port,
    stop: () => new Promise((resolve) => { server.close(resolve); server.closeAllConnections(); }),
  };
}

async function newPage(context) {
  const page = await context.newPage();
  await page.emulate({ viewport: phone, userAgent: (await page.browser().userAgent()) + ' Mobile' });
  return page;
}

// The names of the page's files this page loaded (its index.html's map), and what the
// service worker keeps.
function pageState(page) {
  return page.evaluate(async () => {
    const kept = {};
    for (const name of await caches.keys()) kept[name] = (await (await caches.open(name)).keys()).map((r) => r.url);
    return { files: window.gameFiles, kept, controlled: !!navigator.serviceWorker.controller };
  });
}

// Waits until the service worker controls the page and keeps the files the page names.
async function waitKept(page, timeoutMs) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const s = await pageState(page);
    const urls = Object.values(s.kept).flat();
    const missing = ['game.js', 'game.wasm', 'game.data'].filter((n) => !urls.some((u) => u.endsWith('/' + s.files[n])));
    if (s.controlled && missing.length === 0) return s;
    if (Date.now() > end) return null;
    await sleep(100);
  }
}

async function toIntro(page, seen) {
  if (!(await waitForLine(seen, /LOADED SCENE: MainMenu/, 60000))) return false;
  await sleep(1000);
  for (let i = 0; i < 4; i++) {
    await page.touchscreen.tap(phone.width * 0.17, phone.height * 0.455);
    if (await waitForLine(seen, /LOADED SCENE: Screensaver0/, 3000)) return true;
  }
  return false;
}

function videoTime(page) {
  return page.evaluate(() => {
    const st = Module.gameVideos && Object.values(Module.gameVideos.all)[0];
    return st ? st.el.currentTime : -1;
  });
}

// A second version of the page: the same build with a changed game.js, laid out anew.
function secondVersion(site) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'page-v2-'));
  const build = path.join(site, '..');
  for (const n of ['game.js', 'game.wasm', 'game.data']) fs.copyFileSync(path.join(build, n), path.join(dir, n));
  fs.appendFileSync(path.join(dir, 'game.js'), '\n// the second version\n');
  const served = listFiles(path.join(site, 'assets')).filter((f) => f.endsWith('.webm'))
    .map((f) => f.replace(/\.[0-9a-f]{12}\.webm$/, '.webm'));
  execFileSync(fs.existsSync('/usr/bin/python3') ? '/usr/bin/python3' : 'python3',
               [path.join(root, 'web', 'make-site.py'), '--build', dir, '--web', path.join(root, 'web'),
                '--icons', path.join(root, 'assets', 'icons'),
                '--assets', path.join(root, 'assets'), '--served', served.join(','), '--out', path.join(dir, 'site')],
               { stdio: 'pipe' });
  return { dir, site: path.join(dir, 'site') };
}

module.exports = {
  name: 'offline',
  async run({ browser, engine, dir, figures }) {
    // 1. What the folder holds and how it is served.
    const files = listFiles(dir);
    const strays = files.filter((f) => !pageFile.test(f));
    check(strays.length === 0 && files.includes('index.html'),
          `the page's folder holds only the page's files (${files.length}; others: ${strays.join(', ') || 'none'})`);
    let server = await start(dir, 0);
    const port = server.port;
    const url = `http://127.0.0.1:${port}/`;
    const index = fs.readFileSync(path.join(dir, 'index.html'), 'utf8');
    const names = JSON.parse(/var gameFiles = (\{.*\});/.exec(index)[1]);
    const named = Object.values(names).filter((n) => !files.includes(n));
    check(named.length === 0 && index.includes(`src="${names['game.js']}"`),
          `every file index.html names is there (${Object.keys(names).length}; missing: ${named.join(', ') || 'none'})`);
    const refused = [];
    for (const p of ['/CMakeCache.txt', '/compile_commands.json', '/build.ninja', '/game.wasm', '/../CMakeCache.txt',
                     '/%2e%2e/CMakeCache.txt', '/web/site.stamp', '/assets/', '/.ninja_log'])
      if ((await get(port, p)).status !== 404) refused.push(p);
    check(refused.length === 0, `the build's own files are not served (${refused.join(', ') || 'all 404'})`);
    const wasm = names['game.wasm'];
    const size = (n) => fs.statSync(path.join(dir, n)).size;
    const br = await get(port, '/' + wasm, { 'Accept-Encoding': 'gzip, deflate, br' });
    const gz = await get(port, '/' + wasm, { 'Accept-Encoding': 'gzip' });
    const plain = await get(port, '/' + wasm);
    check(br.headers['content-encoding'] === 'br' && br.length === size(wasm + '.br') &&
          gz.headers['content-encoding'] === 'gzip' && gz.length === size(wasm + '.gz') &&
          !plain.headers['content-encoding'] && plain.length === size(wasm) &&
          /immutable/.test(plain.headers['cache-control']) && /Accept-Encoding/.test(plain.headers.vary),
          `game.wasm goes as brotli (${br.length} bytes), gzip (${gz.length}) or plain (${plain.length}), ` +
          `kept for good ("${plain.headers['cache-control']}")`);
    const page0 = await get(port, '/', { 'Accept-Encoding': 'br' });
    const video = names['assets/video/intro0.webm'];
    const part = await get(port, '/' + video, { Range: 'bytes=100-199' });
    check(page0.headers['cache-control'] === 'no-cache' && part.status === 206 && part.length === 100,
          `index.html is asked again each time ("${page0.headers['cache-control']}"), a video by byte range (${part.status})`);

    // 2. Installable: the manifest as the browser reads it, its icons, no installability error.
    const context = browser.defaultBrowserContext();
    let page = await newPage(context);
    let seen = watch(page);
    await page.evaluateOnNewDocument(() => {
      window.persistAsked = 0;
      if (navigator.storage && navigator.storage.persist) {
        const persist = navigator.storage.persist.bind(navigator.storage);
        navigator.storage.persist = () => { window.persistAsked++; return persist(); };
      }
    });
    await page.goto(url);
    check(!!(await tapToStart(page, seen)), 'the first visit starts the game');
    const kept = await waitKept(page, 30000);
    check(!!kept, `the service worker keeps the page's files (${kept ? Object.keys(kept.kept).join(' | ') : 'not in 30 s'})`);
    if (engine === 'chromium') {
      const cdp = await page.createCDPSession();
      const manifest = await cdp.send('Page.getAppManifest');
      let m = {};
      try { m = JSON.parse(manifest.data || '{}'); } catch (e) { /* checked below */ }
      const icons = (m.icons || []).map((i) => i.sizes);
      const iconStatus = [];
      for (const i of m.icons || []) iconStatus.push((await get(port, '/' + i.src)).status);
      check(manifest.errors.length === 0 && m.name === 'Convict Wing' && m.display === 'fullscreen' &&
            m.orientation === 'landscape' && icons.includes('192x192') && icons.includes('512x512') &&
            iconStatus.every((s) => s === 200),
            `the manifest reads without errors (${manifest.errors.map((e) => e.message).join('; ') || 'none'}): ` +
            `"${m.name}", ${m.display}, ${m.orientation}, icons ${icons.join(' ')} (${iconStatus.join(' ')})`);
      const installable = await cdp.send('Page.getInstallabilityErrors');
      check(installable.installabilityErrors.length === 0,
            `the page can be installed (${installable.installabilityErrors.map((e) => e.errorId).join(', ') || 'no errors'})`);
    } else {
      // Firefox installs no web app and its driver cannot read the page's manifest as the browser does.
      console.log(`     ${engine} offline: the manifest is checked in Chromium only (Firefox installs no web app)`);
    }
    // The page hidden: the game saves, and the first save asks for persistent storage.
    if (await waitForLine(seen, /LOADED SCENE: MainMenu/, 60000)) {
      const other = await context.newPage();
      await other.bringToFront();
      await sleep(1500);
      await other.close();
      await page.bringToFront();
    }
    check(await page.evaluate(() => window.persistAsked) >= 1, 'the saves ask the browser for persistent storage');
    await page.close();

    // 3. The server gone: the next start comes from what the service worker kept.
    await server.stop();
    check((await get(port, '/')).status === 0, 'the server is gone');
    page = await newPage(context);
    seen = watch(page);
    await page.goto(url);
    check(!!(await tapToStart(page, seen)), 'offline, the page starts the game');
    if (await toIntro(page, seen)) {
      const line = await waitForLine(seen, /Video "intro0": it cannot be fetched: there is no network/, 15000);
      check(!!line, `the intro never fetched says in the log that it needs the network (${line})`);
      await sleep(3000);  // after the scene's fade
      const png = await shot(page, 'offline-intro.png');
      const text = await subtitlePixels(page, png);
      check(text > 150, `the intro's band says it cannot play (${text} text pixels)`);
      const blame = seen.lines.filter((l) => /\[error\]/.test(l));
      check(blame.length === 0, `no error line blames the video (${blame.join(' | ') || 'none'})`);
      const before = seen.lines.length;
      await page.touchscreen.tap(phone.width * 0.5, phone.height * 0.5);
      const level = await waitForLine(seen, /LOADED SCENE: Level0/, 10000, before);
      check(!!level, 'the skip leads on to Level0');
      if (level) {
        await sleep(3000);
        const levelShot = await shot(page, 'offline-level0.png');
        const n = await colours(page, levelShot);
        check(n > 20 && !seen.lines.slice(before).some((l) => /\[error\]/.test(l)),
              `offline, Level0 plays (${n} colours on screen, no error line)`);
      }
    } else {
      check(false, 'offline, Play leads into the intro');
    }
    await page.close();

    // 4. An intro seen once plays from the kept copy.
    server = await start(dir, port);
    page = await newPage(context);
    seen = watch(page);
    await page.goto(url);
    if (await tapToStart(page, seen) && await toIntro(page, seen)) {
      const end = Date.now() + 20000;
      let keptVideo = false;
      while (!keptVideo && Date.now() < end) {
        keptVideo = await page.evaluate(async (name) => {
          for (const c of await caches.keys())
            if ((await (await caches.open(c)).keys()).some((r) => r.url.endsWith('/' + name))) return true;
          return false;
        }, video);
        await sleep(200);
      }
      check(keptVideo, 'online, the intro played is kept whole');
    } else {
      check(false, 'online again, Play leads into the intro');
    }
    await page.close();
    await server.stop();
    page = await newPage(context);
    seen = watch(page);
    await page.goto(url);
    if (await tapToStart(page, seen) && await toIntro(page, seen)) {
      const end = Date.now() + 15000;
      let t = -1;
      while (t < 1.5 && Date.now() < end) {
        t = await videoTime(page);
        await sleep(200);
      }
      check(t >= 1.5 && !seen.lines.some((l) => /cannot be fetched|\[error\]/.test(l)),
            `offline, the intro seen once plays from the kept copy (${t.toFixed(2)} s)`);
    } else {
      check(false, 'offline again, Play leads into the intro');
    }
    await page.close();

    // 5. A new version is what the next start gets, all of it, and what is kept after.
    const v2 = secondVersion(dir);
    try {
      const names2 = JSON.parse(/var gameFiles = (\{.*\});/.exec(fs.readFileSync(path.join(v2.site, 'index.html'), 'utf8'))[1]);
      server = await start(v2.site, port);
      page = await newPage(context);
      seen = watch(page);
      await page.goto(url);
      const started = await tapToStart(page, seen);
      // The new service worker takes over: one kept version, the new one. A loaded machine's
      // Firefox has been seen to take more than 30 s to drop the old cache.
      let s = null, caches2 = [];
      for (const end = Date.now() + 60000; Date.now() < end; await sleep(200)) {
        s = await pageState(page);
        caches2 = Object.keys(s.kept).filter((k) => !/ media$/.test(k));
        if (caches2.length === 1 && s.kept[caches2[0]].some((u) => u.endsWith('/' + names2['game.js']))) break;
      }
      const ran = await page.evaluate(() => [...document.scripts].map((e) => e.getAttribute('src')).filter(Boolean));
      check(!!started && names2['game.js'] !== names['game.js'] && ran.includes(names2['game.js']) &&
            s.files['game.js'] === names2['game.js'] && caches2.length === 1 &&
            s.kept[caches2[0]].some((u) => u.endsWith('/' + names2['game.js'])),
            `the next start runs the new version (${ran.join(', ')}) and keeps only it (${caches2.join(', ')})`);
      await page.close();
      await server.stop();
      page = await newPage(context);
      seen = watch(page);
      await page.goto(url);
      const offline2 = await tapToStart(page, seen);
      const ran2 = await page.evaluate(() => [...document.scripts].map((e) => e.getAttribute('src')).filter(Boolean));
      check(!!offline2 && ran2.includes(names2['game.js']), `offline after it, the new version starts (${ran2.join(', ')})`);
      await page.close();
    } finally {
      fs.rmSync(v2.dir, { recursive: true, force: true });
    }

    // The first load on a slow phone network, the browser's cache and storage empty.
    if (figures && engine === 'chromium') {  // measured by the DevTools network emulation
      const slow = await serve(dir);
      const fresh = await browser.createBrowserContext();
      try {
        const p = await newPage(fresh);
        const net = await p.createCDPSession();
        await net.send('Network.enable');
        await net.send('Network.setCacheDisabled', { cacheDisabled: true });
        await net.send('Network.emulateNetworkConditions',
                       { offline: false, latency: 150, downloadThroughput: 200000, uploadThroughput: 100000 });
        let bytes = 0;
        net.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
        const t0 = Date.now();
        await p.goto(`http://127.0.0.1:${slow.address().port}/`);
        await p.waitForFunction(() => document.getElementById('start').dataset.ready === '1',
                                { timeout: 120000, polling: 20 });
        console.log(`figures: at 1.6 Mbit/s and 150 ms the start tap is possible after ${Date.now() - t0} ms ` +
                    `(${(bytes / 1e6).toFixed(2)} MB sent)`);
      } finally {
        await fresh.close();
        slow.close();
      }
    }
  },
};
