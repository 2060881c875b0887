// The screen of a phone's browser: the canvas follows the window (rotation, address
// bar, a desktop window), its pixels are the device's, full screen from the tap to
// start and from the game's setting, the "turn your phone sideways" notice that pauses
// the game, and a hidden page that saves.
'use strict';
const { phone, check, sleep, watch, waitForLine, colours, shot, tapToStart, phonePage, noErrors } =
  require('../lib.cjs');

// The canvas as the page lays it out (CSS pixels) and its backing store (device pixels).
function canvasState(page) {
  return page.evaluate(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return { box: [r.width, r.height], backing: [c.width, c.height], dpr: devicePixelRatio,
             frames: Module.gameFrames || 0, notice: getComputedStyle(document.getElementById('turn')).display,
             noticeText: document.getElementById('turn-text').textContent,
             fullScreen: document.fullscreenElement === document.documentElement };
  });
}

// A new size of the window. Firefox's driver cannot resize a full-screen page (whose size
// is the screen's): there the page leaves full screen first.
async function resize(page, engine, viewport) {
  if (engine === 'firefox' && (await canvasState(page)).fullScreen) {
    await page.evaluate(() => document.exitFullscreen());
    await sleep(300);
  }
  await page.setViewport(viewport);
}

// Game frames run over `ms` (the page counts them: engine/platform/FrameLoop.web.cpp).
async function framesOver(page, ms) {
  const before = (await canvasState(page)).frames;
  await sleep(ms);
  return (await canvasState(page)).frames - before;
}

// The pixels of a screenshot's rectangle (x, y, w, h), to compare two pictures of one widget.
async function region(page, png, x, y, w, h) {
  return page.evaluate(async (data, x, y, w, h) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + data;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    return Array.from(g.getImageData(x, y, w, h).data).join(',');
  }, png.toString('base64'), x, y, w, h);
}

// How many different colours the whole screenshot has: a picture smeared by the
// browser's scaling has many more than the same picture drawn sharp.
async function allColours(page, png) {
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
    for (let i = 0; i < px.length; i += 4) set.add((px[i] << 16) | (px[i + 1] << 8) | px[i + 2]);
    return set.size;
  }, png.toString('base64'));
}

const savedLine = /ДАННЫЕ СОХРАНЕНЫ/;
const count = (seen, re) => seen.lines.filter((l) => re.test(l)).length;

// The main menu in a new browser context; `language` makes the browser speak it, and the
// page, held upright before the game has a language, shows its notice in it.
async function menuAt(browser, url, viewport, language) {
  const { context, page } = await phonePage(browser, viewport);
  const seen = watch(page);
  if (language)
    await page.evaluateOnNewDocument((l) => {
      Object.defineProperty(navigator, 'language', { get: () => l });
      Object.defineProperty(navigator, 'languages', { get: () => [l] });
    }, language);
  await page.goto(url);
  if (language) {
    await page.waitForFunction(() => document.getElementById('start').dataset.ready === '1', { timeout: 120000 });
    await page.setViewport({ ...viewport, width: viewport.height, height: viewport.width, isLandscape: false });
    await sleep(300);
    const startText = await page.evaluate(() => document.getElementById('start').textContent);
    check(startText === 'Toca la pantalla para empezar', `before the game starts the page speaks the browser's language ("${startText}")`);
    const s = await canvasState(page);
    check(s.notice === 'flex' && s.noticeText === 'Gira el teléfono en horizontal para jugar',
          `before the game starts the notice speaks the browser's language ("${s.noticeText}")`);
    await page.setViewport(viewport);
    await sleep(300);
  }
  const started = await tapToStart(page, seen, viewport);
  const menu = started && (await waitForLine(seen, /LOADED SCENE: MainMenu/, 60000));
  await sleep(1500);
  return { context, page, seen, ok: !!menu };
}

// The game frames a second at the main menu, for the figures.
async function gameFrameRate(page) {
  const frames = await framesOver(page, 5000);
  return frames / 5;
}

module.exports = {
  name: 'screen',
  async run({ browser, engine, url, figures }) {
    const rates = {};
    let { context, page, seen, ok } = await menuAt(browser, url, phone);
    try {
      check(ok, 'the main menu is reached');
      let s = await canvasState(page);
      check(s.fullScreen, 'on a touch screen the tap to start takes the page to full screen');
      if (figures) rates[1] = await gameFrameRate(page);

      // The game in Russian (the browser speaks English): the page's notice follows the game.
      await page.touchscreen.tap(phone.width * 0.17, phone.height * 0.685);  // Settings
      await sleep(1000);
      await page.touchscreen.tap(530, 228);  // the Language list
      await sleep(800);
      await page.touchscreen.tap(465, 313);  // Русский
      await sleep(800);
      await page.touchscreen.tap(591, 365);  // Back
      await sleep(800);
      check((await page.evaluate(() => Module.gameLanguage)) === 'ru', 'the game\'s language reaches the page');

      // The window changes size: a smaller phone, a desktop window, portrait and back.
      // (In Firefox the page leaves full screen here, see resize(); the game's setting takes it back below.)
      const sizes = [[740, 360], [1280, 720], [390, 844], [844, 390]];
      for (const [w, h] of sizes) {
        const upright = h > w;
        const from = seen.lines.length;
        const savesBefore = count(seen, savedLine);
        await resize(page, engine, { ...phone, width: w, height: h, isLandscape: !upright });
        const line = await waitForLine(seen, /Screen resized to \d+ x \d+/, 10000, from);
        check(line && line.includes(`Screen resized to ${w} x ${h}`), `the game gets the new size ${w}x${h} (${line})`);
        await sleep(upright ? 1000 : 1500);
        s = await canvasState(page);
        check(s.box[0] === w && s.box[1] === h, `at ${w}x${h} the canvas fills the window (${s.box})`);
        check(s.backing[0] === w && s.backing[1] === h, `at ${w}x${h} the canvas has a pixel for each of the screen's (${s.backing})`);
        const png = await shot(page, `screen-${w}x${h}.png`);
        if (!upright) {
          check((await colours(page, png)) > 8, `the ${w}x${h} screenshot shows a picture`);
          check(s.notice === 'none', `no notice over the game at ${w}x${h}`);
          check((await framesOver(page, 500)) > 5, `the game runs at ${w}x${h}`);
          continue;
        }
        // Held upright: the notice, in the game's language, and the game pauses (saves, stands still).
        check(s.notice === 'flex' && s.noticeText === 'Поверните телефон горизонтально, чтобы играть',
              `held upright the page shows the notice to turn the phone in the game's language ("${s.noticeText}")`);
        check(!!(await waitForLine(seen, savedLine, 10000, from)) && count(seen, savedLine) > savesBefore,
              'turning the phone upright pauses the game as a focus loss does (it saves)');
        check((await framesOver(page, 800)) === 0, 'the game stands still under the notice');
      }
      // Back in landscape (the loop's last size) the game goes on: checked above.

      // The game's own full-screen setting: Settings, then the browser's own way out (Escape).
      // (The panel's boxes stand where they do in English.)
      await page.touchscreen.tap(phone.width * 0.17, phone.height * 0.685);
      await sleep(1500);
      const toggle = [432, 178, 11, 11];  // inside the Full screen box of the settings panel at 844x390
      if (!(await canvasState(page)).fullScreen) {  // left above for the sizes (Firefox)
        await page.touchscreen.tap(toggle[0] + 5, toggle[1] + 5);
        await sleep(1000);
      }
      const onShot = await shot(page, 'settings-full-screen.png');
      check((await canvasState(page)).fullScreen, 'the settings are open in full screen');
      await page.evaluate(() => document.exitFullscreen());
      await sleep(1000);
      const offShot = await shot(page, 'settings-browser-left-full-screen.png');
      s = await canvasState(page);
      check(!s.fullScreen, 'the browser\'s own way out leaves full screen');
      check((await framesOver(page, 500)) > 5, 'the game goes on after the browser left full screen');
      const onBox = await region(page, onShot, ...toggle), offBox = await region(page, offShot, ...toggle);
      check(onBox !== offBox, 'the settings\' full-screen box shows that full screen was left');
      // A tap on the box asks for full screen again; the browser grants it within the tap's moment.
      await page.touchscreen.tap(toggle[0] + 5, toggle[1] + 5);
      await sleep(1000);
      const againShot = await shot(page, 'settings-full-screen-again.png');
      check((await canvasState(page)).fullScreen, 'the settings\' full-screen box takes the page to full screen');
      check((await region(page, againShot, ...toggle)) !== offBox, 'the box shows full screen on again');
      check(!!(await waitForLine(seen, /Full screen: on/, 3000)), 'the game logs the setting ("Full screen: on")');

      // A phone switching apps hides the page: the game saves and the copy reaches the browser's storage.
      const from = seen.lines.length;
      const synced = page.evaluate(() => new Promise((resolve) => { Module.onSavesSynced = () => resolve(true); }));
      const other = await context.newPage();
      await other.bringToFront();
      check((await page.evaluate(() => document.visibilityState)) === 'hidden', 'the page is hidden');
      check(!!(await waitForLine(seen, savedLine, 10000, from)), 'a hidden page saves the progress');
      check(await Promise.race([synced, sleep(10000).then(() => false)]),
            'the hidden page\'s saves are written to the browser storage');
      await other.close();
      await page.bringToFront();
      check((await framesOver(page, 800)) > 5, 'shown again, the game goes on');
      noErrors(seen, 'while the screen changed');

      // A phone with a notch: the game keeps out of the screen's unsafe edges, the rest is black.
      // (Firefox cannot emulate the unsafe edges: there the stage gives the canvas the
      // values that the page's env(safe-area-inset-*) would read.)
      const insets = { left: 44, right: 30, bottom: 20 };
      const setInsets = async (to) => {
        if (engine === 'firefox')
          await page.evaluate((i) => {
            const style = document.getElementById('canvas').style;
            for (const side of ['left', 'right', 'top', 'bottom'])
              if (i[side]) style.setProperty(`--inset-${side[0]}`, `${i[side]}px`);
              else style.removeProperty(`--inset-${side[0]}`);
          }, to);
        else
          await (await page.createCDPSession()).send('Emulation.setSafeAreaInsetsOverride', { insets: to });
        await resize(page, engine, { ...phone, width: phone.width - 1 });  // the page lays out again
        await resize(page, engine, phone);
      };
      let from2 = seen.lines.length;
      await setInsets(insets);
      const inside = [phone.width - insets.left - insets.right, phone.height - insets.bottom];
      const notchLine = await waitForLine(seen, new RegExp(`Screen resized to ${inside[0]} x ${inside[1]}`), 10000, from2);
      check(!!notchLine, `with a notch the game gets the safe area's size ${inside.join('x')}`);
      await sleep(800);
      s = await canvasState(page);
      const at = await page.evaluate(() => { const r = document.getElementById('canvas').getBoundingClientRect(); return [r.left, r.top]; });
      check(s.box[0] === inside[0] && s.box[1] === inside[1] && at[0] === insets.left && at[1] === 0 &&
            s.backing[0] === inside[0] && s.backing[1] === inside[1],
            `with a notch the canvas is the safe area (${s.box} at ${at}, backing ${s.backing})`);
      await shot(page, 'screen-notch.png');
      from2 = seen.lines.length;
      await setInsets({});
      check(!!(await waitForLine(seen, new RegExp(`Screen resized to ${phone.width} x ${phone.height}`), 10000, from2)),
            'without the notch the game fills the window again');
      await sleep(500);

      // Leaving the page (here a reload) saves before it goes.
      const before = seen.lines.length;
      await page.reload();
      check(seen.lines.slice(before).some((l) => savedLine.test(l)), 'leaving the page saves the progress');
      // Back on the page, its own lines speak the language the game was left in.
      await page.waitForFunction(() => document.getElementById('start').dataset.ready === '1', { timeout: 120000 });
      const startText = await page.evaluate(() => document.getElementById('start').textContent);
      check(startText === 'Коснитесь экрана, чтобы начать', `the reloaded page asks for the tap in Russian ("${startText}")`);
    } finally {
      await context.close();
    }

    // A dense phone screen: the canvas keeps a pixel for each device pixel, and the picture is sharp.
    const sharp = {};
    for (const dpr of [2, 3]) {
      const viewport = { ...phone, deviceScaleFactor: dpr };
      ({ context, page, seen, ok } = await menuAt(browser, url, viewport, dpr === 3 ? 'es-ES' : null));
      try {
        check(ok, `at ${dpr} device pixels a point the main menu is reached`);
        const s = await canvasState(page);
        const want = [phone.width * dpr, phone.height * dpr];
        check(s.backing[0] === want[0] && s.backing[1] === want[1], `at ${dpr} device pixels a point the canvas is ${want} pixels (${s.backing})`);
        check(s.box[0] === phone.width && s.box[1] === phone.height, `at ${dpr} device pixels a point the canvas fills the window (${s.box})`);
        check(seen.lines.some((l) => l.includes(`Screen ${want[0]} x ${want[1]}`)), `the game draws at ${want[0]} x ${want[1]}`);
        const png = await shot(page, `menu-dpr${dpr}.png`);
        sharp[dpr] = await allColours(page, png);
        if (figures) rates[dpr] = await gameFrameRate(page);
        // A mouse's points reach the game as its screen's pixels: a click on Settings opens them.
        const from = seen.lines.length;
        await page.mouse.move(phone.width / 2, phone.height / 2);
        await page.mouse.click(phone.width * 0.17, phone.height * 0.685);
        check(!!(await waitForLine(seen, /Selected: Canvas\/Settings\//, 5000, from)),
              `at ${dpr} device pixels a point a mouse click opens the settings`);
        noErrors(seen, `at ${dpr} device pixels a point`);
      } finally {
        await context.close();
      }
    }
    // The same menu at one device pixel a point, for the colours of a sharp picture.
    ({ context, page, seen, ok } = await menuAt(browser, url, phone));
    try {
      const base = await allColours(page, await shot(page, 'menu-dpr1.png'));
      for (const dpr of [2, 3])
        check(sharp[dpr] < base * 1.5, `at ${dpr} device pixels a point the picture is sharp (${sharp[dpr]} colours, ${base} at 1)`);
    } finally {
      await context.close();
    }
    // An intro's video stands still under the notice with the game, and goes on after it.
    ({ context, page, seen, ok } = await menuAt(browser, url, phone));
    try {
      let intro = null;
      for (let i = 0; i < 4 && !intro; i++) {
        await page.touchscreen.tap(phone.width * 0.17, phone.height * 0.455);  // Play: a new player's intro
        intro = await waitForLine(seen, /LOADED SCENE: Screensaver0/, 3000);
      }
      const video = () => page.evaluate(() => {
        const st = Module.gameVideos && Object.values(Module.gameVideos.all)[0];
        return st ? { paused: st.el.paused, time: st.el.currentTime } : null;
      });
      let v = null;
      for (let i = 0; i < 100 && !(v && !v.paused && v.time > 0.2); i++) {
        await sleep(100);
        v = await video();
      }
      if (check(!!intro && v && !v.paused, 'the intro video plays')) {
        await resize(page, engine, { ...phone, width: phone.height, height: phone.width, isLandscape: false });
        await sleep(500);
        const under = await video();
        await sleep(700);
        const later = await video();
        check(under && under.paused && later.time === under.time, `the video stands still under the notice (${under && under.time}, ${later && later.time})`);
        await resize(page, engine, phone);
        await sleep(1000);
        const after = await video();
        check(after && !after.paused && after.time > later.time, 'turned back, the video goes on');
      }
      noErrors(seen, 'with the intro under the notice');
    } finally {
      await context.close();
    }
    if (figures)
      console.log(`figures: game frames per second at the main menu, 844x390: ${Object.entries(rates)
        .map(([d, r]) => `${d} device pixels a point ${r.toFixed(1)}`).join(', ')}`);
  },
};
