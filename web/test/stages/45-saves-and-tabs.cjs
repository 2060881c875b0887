// The saves in the browser: a purchase reaches the browser storage at once, so a page whose
// renderer is killed half a second later keeps it; and a second tab of the game says the
// game is open elsewhere and never writes the saves.
'use strict';
const { phone, check, sleep, watch, waitForLine, tapToStart, phonePage } = require('../lib.cjs');

const dataDir = '/home/web_user/.local/share/topdown-shooter';
const scale = phone.width / 480;  // the canvas is 480 art pixels wide at this size
const art = (x, y) => [0.5 * phone.width + x * scale, 0.5 * phone.height - y * scale];

// A finger held for a few frames (puppeteer's touch points: DevTools touch events in
// Chromium, WebDriver touch actions in Firefox).
async function tap(page, [x, y]) {
  const finger = await page.touchscreen.touchStart(x, y);
  await sleep(60);
  await finger.end();
}

// The score of all three save files set to `score`, written to the browser storage.
async function setScore(page, score) {
  return page.evaluate((dir, to) => new Promise((resolve) => {
    const changed = [];
    for (const name of ['sd45.kv7', 'sda45.kv7', 'sdt45.kv7']) {
      const path = `${dir}/${name}`;
      const bytes = FS.readFile(path);
      const wide = name !== 'sdt45.kv7';
      let text = '';
      for (let i = wide ? 1 : 0; i < bytes.length; i += wide ? 2 : 1) text += String.fromCharCode(bytes[i]);
      const next = text.replace(/<PlayerScore>\d+<\/PlayerScore>/, `<PlayerScore>${to}</PlayerScore>`);
      const out = new Uint8Array(wide ? next.length * 2 : next.length);
      for (let i = 0; i < next.length; i++) out[wide ? 2 * i + 1 : i] = next.charCodeAt(i);
      if (wide) out[0] = 0xFE;  // the byte order mark's first byte
      changed.push(name);
      Module.onSavesSynced = () => resolve(changed);
      FS.writeFile(path, out);
    }
  }), dataDir, score);
}

async function startToMenu(page, what) {
  const seen = watch(page);
  await page.goto(what.url);
  check(!!(await tapToStart(page, seen)), `${what.name}: a tap starts the game`);
  check(!!(await waitForLine(seen, /LOADED SCENE: MainMenu/, 60000)), `${what.name}: the main menu is reached`);
  return seen;
}

module.exports = {
  name: 'saves-and-tabs',
  async run({ browser, engine, url }) {
    const { context, page } = await phonePage(browser);
    try {
      let seen = await startToMenu(page, { url, name: 'first tab' });

      // A second tab of the same page: it plays, says so, and its saves stay its own.
      const second = await context.newPage();
      await second.emulate({ viewport: phone, userAgent: (await browser.userAgent()) + ' Mobile' });
      const seen2 = await startToMenu(second, { url, name: 'second tab' });
      check(seen2.lines.some((l) => /The game is open in another tab of this browser: this one does not save/.test(l)),
            'the second tab logs that the game is open elsewhere');
      const note = await second.evaluate(() => {
        const n = document.getElementById('open-elsewhere');
        return n ? n.textContent : '';
      });
      check(/open in another tab/.test(note), `the second tab shows it (${note})`);
      const synced2 = second.evaluate(() => new Promise((resolve) => { Module.onSavesSynced = () => resolve(true); }));
      await second.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
      check(!!(await waitForLine(seen2, /ДАННЫЕ СОХРАНЕНЫ/, 20000)), 'the second tab saves in its own memory');
      check(!(await Promise.race([synced2, sleep(3000).then(() => false)])), 'and never writes the browser storage');
      await second.close();

      // Back in the first tab: its record, saved at a focus loss, made rich.
      const before = seen.lines.length;
      await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
      check(!!(await waitForLine(seen, /ДАННЫЕ СОХРАНЕНЫ/, 20000, before)), 'a focus loss saves the fresh record');
      // (The page stays without focus: a pause now would save the record in memory over the change.)
      await sleep(300);
      const changed = await Promise.race([setScore(page, 5000), sleep(15000).then(() => [])]);
      check(changed.length === 3, `the score is changed in the three files (${changed})`);

      // The first tab reloads (the rich record), buys the first weapon card, and its
      // renderer is killed half a second after the purchase's save.
      await page.reload();
      seen = watch(page);
      check(!!(await tapToStart(page, seen)), 'after a reload a tap starts the game');
      check(!!(await waitForLine(seen, /LOADED SCENE: MainMenu/, 60000)), 'the main menu is reached again');
      check(seen.lines.some((l) => /Player Score: 5000/.test(l)), 'the rich record is read');
      check(!seen.lines.some((l) => /open in another tab/.test(l)), 'the first tab holds the saves again');
      await sleep(600);
      await tap(page, art(-158, -12));  // Store
      check(!!(await waitForLine(seen, /Selected: Canvas\/Main\/Store$/, 8000)), 'a tap on Store selects it');
      await sleep(700);
      await tap(page, art(72, 65));  // the first card
      check(!!(await waitForLine(seen, /Selected: Canvas\/Store\/ItemMenu\/Frame\/Action$/, 8000)), 'a card opens');
      await sleep(500);
      const synced = page.evaluate(() => new Promise((resolve) => { Module.onSavesSynced = () => resolve(true); }));
      await tap(page, art(-64, -52));  // Buy
      const saved = await waitForLine(seen, /Saving after a purchase/, 8000);
      check(!!saved, 'the purchase is saved at once');
      check(await Promise.race([synced, sleep(1000).then(() => false)]), 'and reaches the browser storage within a second');
      await sleep(500);
      if (engine === 'chromium') {
        const cdp = await page.target().createCDPSession();
        await cdp.send('Page.crash').catch(() => {});
        await sleep(500);
      } else {
        // WebDriver BiDi has no command that kills a page's renderer: Firefox closes the tab
        // instead, without its unload handlers, which the saves must not need either.
        console.log(`note ${engine} saves-and-tabs: no renderer kill over WebDriver BiDi; the tab is closed instead`);
      }
      await page.close({ runBeforeUnload: false }).catch(() => {});

      const third = await context.newPage();
      await third.emulate({ viewport: phone, userAgent: (await browser.userAgent()) + ' Mobile' });
      const seen3 = await startToMenu(third, { url, name: 'after the kill' });
      const score = seen3.lines.map((l) => /Player Score: (\d+)/.exec(l)).find((m) => m);
      // The first card, the needle gun, costs 250.
      check(!!score && +score[1] === 4750, `the purchase is kept: the score is ${score ? score[1] : 'not logged'}`);
      await third.close();
    } finally {
      await context.close();
    }
  },
};
