// Tap to start, the main menu, a save that survives a reload, and Level0 by taps.
'use strict';
const { phone, check, sleep, watch, waitForLine, colours, shot, tapToStart, phonePage, frameRate, noErrors } =
  require('../lib.cjs');

module.exports = {
  name: 'save-and-level',
  async run({ browser, url, figures }) {
    const { context, page } = await phonePage(browser);
    try {
      let seen = watch(page);
      const t0 = Date.now();
      await page.goto(url);
      check(!!(await tapToStart(page, seen)), 'a tap starts the game ("Game started" in the console)');
      check(!!(await waitForLine(seen, /LOADED SCENE: MainMenu/, 60000)), 'the main menu is reached');
      const toMenu = Date.now() - t0;
      await sleep(1500);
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
      check(await Promise.race([synced, sleep(20000).then(() => false)]), 'the saves are written to the browser storage');
      await page.evaluate(() => window.dispatchEvent(new FocusEvent('focus')));
      noErrors(seen, 'before the reload');

      await page.reload();
      seen = watch(page);
      check(!!(await tapToStart(page, seen)), 'after a reload a tap starts the game again');
      check(!!(await waitForLine(seen, /LOADED SCENE: MainMenu/, 60000)), 'the main menu is reached again');
      check(seen.lines.some((l) => /Loading Data/.test(l)) && !seen.lines.some((l) => /No Data/.test(l)),
            'the save written before the reload is read');

      // Into Level0 by taps on the menu's Play button (left column, the first button).
      await sleep(1000);
      let level = null;
      for (let i = 0; i < 4 && !level; i++) {
        await page.touchscreen.tap(phone.width * 0.17, phone.height * 0.455);
        level = await waitForLine(seen, /LOADED SCENE: Level0/, 3000);
      }
      check(!!level, 'taps lead into Level0');
      if (level) {
        for (let i = 0; i < 20; i++) {
          await page.touchscreen.tap(phone.width * (0.3 + 0.02 * i), phone.height * 0.6);
          await sleep(150);
        }
        const levelShot = await shot(page, 'level0.png');
        check((await colours(page, levelShot)) > 8, 'the Level0 screenshot shows a picture');
      }
      const levelFps = figures && level ? await frameRate(page, 5000) : 0;
      noErrors(seen, 'after the reload');
      if (figures) {
        console.log(`figures: page load to main menu ${toMenu} ms (first load, tap included)`);
        console.log(`figures: animation frames per second: main menu ${menuFps}, Level0 ${levelFps}`);
      }
    } finally {
      await context.close();
    }
  },
};
