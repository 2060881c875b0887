// The chapter intro in the browser: a new player taps Play and sees Screensaver0's video
// (the page's video element, copied onto the game's picture), its subtitles, a tap that
// skips to Level0; then the video watched to its end leading to Level0 by itself; then a
// clip the browser cannot read, which gives one error line and waits for the skip; and
// a browser that refuses sound without a gesture, where the video plays muted.
'use strict';
const {
  phone, check, sleep, watch, waitForLine, colours, subtitlePixels, shot, tapToStart, phonePage, frameRate, noErrors,
} = require('../lib.cjs');

// The state of the page's video elements (web engine/video/VideoPlayer.web.cpp keeps them).
function videoState(page) {
  return page.evaluate(() => {
    const v = Module.gameVideos;
    const els = document.querySelectorAll('video').length;
    if (!v) return { elements: els, open: 0, time: -1, figures: null };
    const st = Object.values(v.all)[0];
    return { elements: els, open: Object.keys(v.all).length, time: st ? st.el.currentTime : -1,
             paused: st ? st.el.paused : null, muted: st ? st.el.muted : null, volume: st ? st.el.volume : null,
             figures: v.figures };
  });
}

async function waitFor(page, what, timeoutMs) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const s = await videoState(page);
    if (what(s)) return s;
    if (Date.now() > end) return null;
    await sleep(50);
  }
}

// From a fresh start to Screensaver0 by taps on the main menu's Play button;
// `beforeStart` runs on the loaded page before the tap that starts the game.
async function toIntro(page, seen, url, beforeStart) {
  // The page's clock when the scene's load is logged (the game's log goes to console.warn).
  await page.evaluateOnNewDocument(() => {
    const warn = console.warn;
    console.warn = function (text, ...rest) {
      if (/LOADED SCENE: Screensaver0/.test(text)) window.introEnteredAt = performance.now();
      return warn.call(this, text, ...rest);
    };
  });
  await page.goto(url);
  if (beforeStart) {
    await page.waitForFunction(() => document.getElementById('start').textContent === 'Tap to start',
                               { timeout: 120000 });
    await beforeStart();
  }
  if (!check(!!(await tapToStart(page, seen)), 'a tap starts the game')) return null;
  if (!check(!!(await waitForLine(seen, /LOADED SCENE: MainMenu/, 60000)), 'the main menu is reached')) return null;
  await sleep(1000);
  let intro = null;
  for (let i = 0; i < 4 && !intro; i++) {
    await page.touchscreen.tap(phone.width * 0.17, phone.height * 0.455);
    intro = await waitForLine(seen, /LOADED SCENE: Screensaver0/, 3000);
  }
  check(!!intro, 'a tap on Play leads into Screensaver0');
  return intro ? Date.now() : null;
}

// Pixel statistics of a screenshot, in the page: mean brightness, and the share of
// pixels (of `other`, when given) that differ clearly.
async function compare(page, png, other) {
  return page.evaluate(async (a, b) => {
    async function pixels(data) {
      const img = new Image();
      img.src = 'data:image/png;base64,' + data;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.width;
      c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      return g.getImageData(0, 0, c.width, c.height).data;
    }
    const p = await pixels(a);
    const q = b ? await pixels(b) : null;
    let sum = 0, differ = 0;
    for (let i = 0; i < p.length; i += 4) {
      sum += (p[i] + p[i + 1] + p[i + 2]) / 3;
      if (q && Math.abs(p[i] - q[i]) + Math.abs(p[i + 1] - q[i + 1]) + Math.abs(p[i + 2] - q[i + 2]) > 48) differ++;
    }
    return { brightness: sum / (p.length / 4), differ: differ / (p.length / 4) };
  }, png.toString('base64'), other ? other.toString('base64') : null);
}

// Stops the element's clock at `at` seconds (for a screenshot at a known video time).
function holdAt(page, at) {
  return page.evaluate((t) => new Promise((resolve) => {
    function tick() {
      const st = Object.values(Module.gameVideos.all)[0];
      if (!st) return resolve(-1);
      if (st.el.currentTime >= t) {
        st.el.pause();
        return resolve(st.el.currentTime);
      }
      requestAnimationFrame(tick);
    }
    tick();
  }), at);
}

module.exports = {
  name: 'intro-video',
  async run({ browser, launch, url, figures }) {
    // 1. Pictures, subtitles and a tap that skips.
    let { context, page } = await phonePage(browser);
    try {
      const seen = watch(page);
      const entered = await toIntro(page, seen, url);
      if (!entered) return;
      const first = await waitFor(page, (s) => s.figures && s.figures.copies > 0, 20000);
      check(!!first, 'the video\'s first picture arrives');
      if (!first) return;
      const playing = await waitFor(page, (s) => s.time >= 1.6, 20000);
      check(!!playing && playing.paused === false, `the video element plays (${playing && playing.time} s)`);
      const shotA = await shot(page, 'intro-a.png');
      await sleep(1500);
      const shotB = await shot(page, 'intro-b.png');
      const a = await compare(page, shotA, null);
      const b = await compare(page, shotB, shotA);
      check(a.brightness > 30 && (await colours(page, shotA)) > 20,
            `the intro screenshot shows a picture (mean brightness ${a.brightness.toFixed(1)})`);
      check(b.brightness > 30 && b.differ > 0.02,
            `a second later the picture has changed (${(b.differ * 100).toFixed(1)} % of the pixels)`);

      // The first line is due from 1.0 to 5.0 s, the second from 5.5 s: between them the band is off.
      const stopped = await holdAt(page, 2.5);
      await sleep(300);
      const withLine = await shot(page, 'intro-subtitle.png');
      const sound = await videoState(page);
      // A new player's sound volume is 0.5, and the scene has faded in by now.
      check(sound.muted === false && Math.abs(sound.volume - 0.5) < 0.02,
            `the video's sound plays at the game's volume (${sound.volume}, muted ${sound.muted})`);
      const onPixels = await subtitlePixels(page, withLine);
      await page.evaluate(() => Object.values(Module.gameVideos.all)[0].el.play());
      const between = await holdAt(page, 5.15);
      await sleep(300);
      const withoutLine = await shot(page, 'intro-between-lines.png');
      const offPixels = await subtitlePixels(page, withoutLine);
      await page.evaluate(() => Object.values(Module.gameVideos.all)[0].el.play());
      check(onPixels > 150 && offPixels < onPixels / 5,
            `the subtitle band shows the first line at ${stopped.toFixed(2)} s (${onPixels} text pixels) ` +
            `and is off at ${between.toFixed(2)} s (${offPixels})`);

      // Another tab in front hides the page: the video waits, and goes on when the page is back.
      const other = await context.newPage();
      await other.bringToFront();
      await sleep(500);
      const hidden = await videoState(page);
      await sleep(1500);
      const stillHidden = await videoState(page);
      await page.bringToFront();
      await other.close();
      await sleep(1000);
      const back = await videoState(page);
      check(hidden.paused && stillHidden.time === hidden.time && !back.paused && back.time > hidden.time + 0.5,
            `a hidden page pauses the video (${hidden.time.toFixed(2)} s, then ${stillHidden.time.toFixed(2)} s), ` +
            `shown again it goes on (${back.time.toFixed(2)} s)`);

      const before = seen.lines.length;
      await page.touchscreen.tap(phone.width * 0.5, phone.height * 0.5);
      check(!!(await waitForLine(seen, /LOADED SCENE: Level0/, 8000, before)), 'a tap skips the intro to Level0');
      await sleep(500);
      const after = await videoState(page);
      check(after.elements === 0 && after.open === 0, `the video element is gone after the skip (${after.elements})`);
      noErrors(seen, 'in the intro');
    } finally {
      await context.close();
    }

    // 2. Watched to its end, the video leads to Level0 by itself.
    ({ context, page } = await phonePage(browser));
    try {
      const seen = watch(page);
      const entered = await toIntro(page, seen, url);
      if (!entered) return;
      const from = seen.lines.length;
      await sleep(3000);  // after the fade
      const introFps = figures ? await frameRate(page, 5000) : null;
      const level = await waitForLine(seen, /LOADED SCENE: Level0/, 45000, from);
      check(!!level, `the video played to its end leads to Level0 (after ${((Date.now() - entered) / 1000).toFixed(1)} s)`);
      const s = await videoState(page);
      check(s.elements === 0, 'the video element is gone at the end');
      const f = s.figures;
      check(!!f && f.copies > 300, `the pictures were copied all along (${f && f.copies})`);
      noErrors(seen, 'while the intro played to its end');
      if (figures && f) {
        console.log(`figures: picture copy ${(f.copyMs / f.copies).toFixed(2)} ms a picture on average over ` +
                    `${f.copies} pictures, ${f.maxCopyMs.toFixed(2)} ms at most`);
        console.log(`figures: animation frames per second while the intro plays: ${introFps}`);
        const p = f.firstPictures[0];
        const enteredAt = await page.evaluate(() => window.introEnteredAt);
        console.log(`figures: Screensaver0 loaded to its first picture ${(p.shown - enteredAt).toFixed(0)} ms ` +
                    `(player prepare to first picture ${(p.shown - p.opened).toFixed(0)} ms, page clock)`);
      }
    } finally {
      await context.close();
    }

    // 3. A clip the browser cannot read: one error line naming it, and the screen waits for the skip.
    ({ context, page } = await phonePage(browser));
    try {
      const seen = watch(page);
      const entered = await toIntro(page, seen, url, () => page.evaluate(
        () => FS.writeFile('/assets/video/intro0.webm', new Uint8Array(4000).fill(7))));
      if (!entered) return;
      const line = await waitForLine(seen, /\[error\].*Video "intro0" \(\/assets\/video\/intro0\.webm\)/, 10000);
      check(!!line, `the damaged clip gives an error line naming it (${line})`);
      await sleep(2500);
      check(!seen.lines.some((l) => /LOADED SCENE: Level0/.test(l)), 'the screen waits for the skip');
      await shot(page, 'intro-damaged.png');
      const before = seen.lines.length;
      await page.touchscreen.tap(phone.width * 0.5, phone.height * 0.5);
      check(!!(await waitForLine(seen, /LOADED SCENE: Level0/, 8000, before)), 'a tap then goes on to Level0');
      check(seen.errors.length === 1, `exactly one error line (${seen.errors.join(' | ')})`);
    } finally {
      await context.close();
    }

    // 4. Started without a user's gesture in a browser that then refuses sound: the video
    // plays muted, with one warning line. Nothing may touch the page before the check
    // (the test's own calls count as gestures), so the page starts the game itself.
    const strict = await launch({ args: ['--autoplay-policy=document-user-activation-required'],
                                  prefs: { 'media.autoplay.default': 1, 'media.autoplay.blocking_policy': 0 } });
    try {
      ({ page } = await phonePage(strict));
      const seen = watch(page);
      await page.evaluateOnNewDocument((viewport) => {
        const wait = setInterval(() => {
          const start = document.getElementById('start');
          if (!start || start.dataset.ready !== '1') return;
          clearInterval(wait);
          start.style.display = 'none';
          Module.startGame(['--window', `${viewport.width}x${viewport.height}`, '--scene', 'Screensaver0']);
        }, 50);
      }, phone);
      await page.goto(url);
      const refused = await waitForLine(seen, /Video "intro0": the browser refused its sound .* so it plays muted/, 60000);
      check(!!refused, `a refused sound gives a warning line (${refused})`);
      await sleep(2000);
      const s = await videoState(page);
      check(s.muted === true && s.paused === false && s.time > 1,
            `the video plays on, muted (${s.time && s.time.toFixed(2)} s, muted ${s.muted})`);
      check(seen.lines.filter((l) => /refused its sound/.test(l)).length === 1, 'the warning is written once');
      noErrors(seen, 'with the sound refused');
    } finally {
      await strict.close();
    }
  },
};
