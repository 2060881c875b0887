// A newcomer's tour of the game by taps only, at the phone's size: the main menu, the
// settings (the language changed to Russian and back), the store (a weapon bought and
// dressed with the score of a saved record), Level0 steered and fired by the on-screen
// controls, paused and resumed, and back to the menu, which has no Quit in a page. Each
// arrival is checked by the game's log and a screenshot (build-web/test-shots/ENGINE/tour-*.png).
'use strict';
const { phone, check, sleep, watch, waitForLine, colours, shot, tapToStart, phonePage, noErrors } =
  require('../lib.cjs');

const dataDir = '/home/web_user/.local/share/topdown-shooter';
const scale = phone.width / 480;  // the canvas is 480 art pixels wide at this size

// Window point of a canvas point given in art pixels from the canvas centre (y up), or
// from a corner: (ax, ay) picks the anchor as parts of the screen, (0, 0) bottom-left.
const art = (x, y, ax = 0.5, ay = 0.5) => [ax * phone.width + x * scale, (1 - ay) * phone.height - y * scale];

// Each step's console lines are looked for from where the last step ended.
class Log {
  constructor(seen) { this.seen = seen; this.from = 0; }
  async wait(pattern, what, timeoutMs = 8000) {
    const line = await waitForLine(this.seen, pattern, timeoutMs, this.from);
    if (line) this.from = this.seen.lines.indexOf(line, this.from) + 1;
    return check(!!line, what + (line ? '' : ` (no line ${pattern})`));
  }
}

// A finger held for a few frames, as a thumb does (puppeteer's touch points: DevTools
// touch events in Chromium, WebDriver touch actions in Firefox).
async function tap(page, at) {
  const finger = await page.touchscreen.touchStart(...at);
  await sleep(60);
  await finger.end();
}

// The record of a fresh start with `score` instead of its score, in all three save files
// (the first two are UTF-16 big-endian), written to the browser storage.
async function richRecord(page, score) {
  return page.evaluate((dir, to) => new Promise((resolve) => {
    const changed = [];
    for (const name of ['sd45.kv7', 'sda45.kv7', 'sdt45.kv7']) {
      const path = `${dir}/${name}`;
      const bytes = FS.readFile(path);
      const wide = name !== 'sdt45.kv7';
      let text = '';
      for (let i = wide ? 1 : 0; i < bytes.length; i += wide ? 2 : 1) text += String.fromCharCode(bytes[i]);
      const next = text.replace(/<PlayerScore>\d+<\/PlayerScore>/, `<PlayerScore>${to}</PlayerScore>`);
      if (next === text) continue;
      const out = new Uint8Array(wide ? next.length * 2 : next.length);
      for (let i = 0; i < next.length; i++) out[wide ? 2 * i + 1 : i] = next.charCodeAt(i);
      changed.push(name);
      Module.onSavesSynced = () => resolve(changed);
      FS.writeFile(path, out);
    }
    if (changed.length === 0) resolve(changed);
  }), dataDir, score);
}

// The mean brightness of a square of the screenshot around (x, y).
async function brightness(page, png, [x, y], r) {
  return page.evaluate(async (data, cx, cy, half) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + data;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const px = g.getImageData(Math.round(cx - half), Math.round(cy - half), 2 * half, 2 * half).data;
    let sum = 0;
    for (let i = 0; i < px.length; i += 4) sum += px[i] + px[i + 1] + px[i + 2];
    return sum / (px.length / 4) / 3;
  }, png.toString('base64'), x, y, r);
}

// Where the picture of `before` around (x, y) is found again in `after`, searched along
// the same band of rows: the x of the best match (sum of absolute differences).
async function followAcross(page, before, after, [x, y], half, reach) {
  return page.evaluate(async (a, b, cx, cy, h, span) => {
    async function read(data) {
      const img = new Image();
      img.src = 'data:image/png;base64,' + data;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.width;
      c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      return g.getImageData(0, 0, c.width, c.height);
    }
    const pa = await read(a), pb = await read(b);
    const w = pa.width;
    let best = Infinity, bestX = cx;
    for (let dy = -12; dy <= 12; dy += 2)
      for (let dx = -span; dx <= span; dx += 2) {
        let sad = 0;
        for (let y = -h; y < h && sad < best; y += 2)
          for (let x = -h; x < h; x += 2) {
            const ia = ((cy + y) * w + cx + x) * 4, ib = ((cy + dy + y) * w + cx + dx + x) * 4;
            sad += Math.abs(pa.data[ia] - pb.data[ib]) + Math.abs(pa.data[ia + 1] - pb.data[ib + 1]) +
                   Math.abs(pa.data[ia + 2] - pb.data[ib + 2]);
          }
        if (sad < best) { best = sad; bestX = cx + dx; }
      }
    return bestX;
  }, before.toString('base64'), after.toString('base64'), Math.round(x), Math.round(y), half, reach);
}

module.exports = {
  name: 'touch-tour',
  async run({ browser, url }) {
    const { context, page } = await phonePage(browser);
    try {
      // A fresh start saved at a focus loss, given a rich score, read again after a reload.
      let seen = watch(page);
      await page.goto(url);
      check(!!(await tapToStart(page, seen)), 'a tap starts the game');
      check(!!(await waitForLine(seen, /LOADED SCENE: MainMenu/, 60000)), 'the main menu is reached');
      await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
      check(!!(await waitForLine(seen, /ДАННЫЕ СОХРАНЕНЫ/, 20000)), 'a focus loss saves the fresh record');
      await sleep(300);
      const changed = await Promise.race([richRecord(page, 5000), sleep(15000).then(() => [])]);
      check(changed.length === 3, `the record's score is changed in its three files (${changed})`);
      await page.reload();
      seen = watch(page);
      const log = new Log(seen);
      check(!!(await tapToStart(page, seen)), 'after the reload a tap starts the game');
      await log.wait(/LOADED SCENE: MainMenu/, 'the main menu is reached again', 60000);
      await sleep(400);  // the menu still fades in: taps work meanwhile
      let png = await shot(page, 'tour-menu.png');
      check((await colours(page, png)) > 8, 'the main menu shows a picture');

      // Settings: the language list, Russian, and back to English.
      await tap(page, art(-158, -41));
      await log.wait(/Selected: Canvas\/Main\/Settings$/, 'a tap on Settings selects it');
      await log.wait(/Selected: Canvas\/Settings\/Full Screen$/, 'the settings panel opens on its first row, full screen');
      await sleep(400);
      await tap(page, art(62, -19));
      await log.wait(/Selected: Canvas\/Settings\/Language$/, 'a tap opens the language list');
      await sleep(300);
      await shot(page, 'tour-languages.png');
      await tap(page, art(62, -67));  // the second row: Русский
      await log.wait(/New Language: ru/, 'a tap on Русский changes the language');
      await sleep(300);
      await shot(page, 'tour-settings-ru.png');
      await tap(page, art(62, -19));
      await sleep(300);
      await tap(page, art(62, -41));  // the first row: English
      await log.wait(/New Language: en/, 'and a tap on English brings English back');
      await tap(page, art(96, -97));
      await log.wait(/Selected: Canvas\/Main\/Settings$/, 'Back closes the settings and selects the Settings button again');

      // Store: the first weapon card (Needle gun, 250), Buy, OK, back to the menu.
      await sleep(400);
      await tap(page, art(-158, -12));
      await log.wait(/Selected: Canvas\/Main\/Store$/, 'a tap on Store selects it');
      await sleep(700);
      png = await shot(page, 'tour-store.png');
      check((await colours(page, png)) > 8, 'the store shows a picture');
      await tap(page, art(72, 65));
      await log.wait(/Selected: Canvas\/Store\/ItemMenu\/Frame\/Action$/, 'a tap on a card opens its item menu');
      await sleep(500);
      await shot(page, 'tour-item.png');
      await tap(page, art(-64, -52));
      await log.wait(/Selected: Canvas\/Store\/Buy\/OK$/, 'a tap on Buy buys it (the Buy notice)');
      await sleep(400);
      await shot(page, 'tour-bought.png');
      await tap(page, art(0, -20));
      await sleep(500);
      await shot(page, 'tour-dressed.png');
      await tap(page, art(-162, -86));
      await log.wait(/Selected: Canvas\/Main\/Store$/, 'Back leaves the store');

      // Play: the chapter's intro, skipped by a tap, and Level0 with the bought weapon.
      await sleep(400);
      await tap(page, art(-158, 12));
      await log.wait(/LOADED SCENE: Screensaver0/, 'a tap on Play starts the chapter intro');
      await sleep(1500);
      await tap(page, art(0, 0));
      await log.wait(/Spawn Weapon Player C: ITEM_GUN_NEEDLE/, 'Level0 starts with the bought weapon dressed', 10000);
      await log.wait(/LOADED SCENE: Level0/, 'Level0 is reached');
      await sleep(6500);  // the fade and the ship's flight in

      // The left thumb holds the stick to the right while the right one holds the side guns.
      const stick = art(70, 48, 0, 0), fire1 = art(-34, 44, 1, 0), ship = [phone.width / 2, phone.height * 0.79];
      const pushed = [stick[0] + 60, stick[1]];
      const thumb = await page.touchscreen.touchStart(...stick);
      await sleep(100);
      const still = await shot(page, 'tour-level-still.png');
      await thumb.move(...pushed);
      const finger = await page.touchscreen.touchStart(...fire1);
      await sleep(500);
      const moved = await shot(page, 'tour-level-fire.png');
      await finger.end();
      await thumb.end();
      check((await colours(page, moved)) > 8, 'the level shows a picture');
      const x = await followAcross(page, still, moved, ship, 14, 380);
      check(x > ship[0] + 25, `the stick held right moves the ship right (${ship[0]} -> ${x})`);
      const held = await brightness(page, moved, fire1, 8), free = await brightness(page, still, fire1, 8);
      check(held < free - 10, `the held fire button sinks (${free.toFixed(0)} -> ${held.toFixed(0)})`);

      // Pause and resume by the pause button and the panel's Resume.
      await sleep(300);
      const pauseAt = art(-16, -40, 1, 1);
      await tap(page, pauseAt);
      await log.wait(/Level paused/, 'the pause button pauses the level');
      await sleep(700);  // the panel fades in
      png = await shot(page, 'tour-paused.png');
      await tap(page, art(0, 32));
      await log.wait(/Level resumed/, 'a tap on Resume goes on');
      await sleep(400);
      await shot(page, 'tour-resumed.png');
      // The pause panel again, then a tap on its Main menu button.
      await tap(page, pauseAt);
      await log.wait(/Level paused/, 'the pause button pauses the level again');
      await sleep(700);
      await tap(page, art(0, -18));
      await log.wait(/LOADED SCENE: MainMenu/, 'the pause panel\'s Main menu leads back to the menu', 10000);
      await sleep(800);
      png = await shot(page, 'tour-back.png');
      check((await colours(page, png)) > 8, 'the menu shows a picture again');

      // A page has nothing to quit to: the menu offers no Quit, and a tap where it stands natively ends nothing.
      const quitFrom = seen.lines.length, frames = await page.evaluate(() => Module.gameFrames);
      await tap(page, art(-158, -93));
      await sleep(1500);
      check(!seen.lines.slice(quitFrom).some((l) => /Canvas\/Main\/Quit/.test(l)) &&
            (await page.evaluate(() => Module.gameFrames)) > frames + 10, 'no Quit in the browser: the game goes on');
      // Chrome's notice for a touch it made uncancellable (seen at the top right of the
      // full-screen page, over the pause button) is the browser's, not the game's.
      const notice = /^Ignored attempt to cancel a touchstart event with cancelable=false/;
      noErrors({ errors: seen.errors.filter((e) => !notice.test(e)) }, 'during the tour');
    } finally {
      await context.close();
    }
  },
};
