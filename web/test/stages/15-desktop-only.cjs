// What a page has no use for is not offered: no Quit in the main menu (the player
// closes the tab) and no screen resolution in the settings (the page sets the size).
'use strict';
const { phone, check, sleep, watch, waitForLine, shot, tapToStart, phonePage, noErrors } = require('../lib.cjs');

module.exports = {
  name: 'desktop-only',
  async run({ browser, url }) {
    const { context, page } = await phonePage(browser);
    try {
      const seen = watch(page);
      await page.goto(url);
      check(!!(await tapToStart(page, seen)), 'a tap starts the game');
      check(!!(await waitForLine(seen, /LOADED SCENE: MainMenu/, 60000)), 'the main menu is reached');
      check(!!(await waitForLine(seen, /Selected: Canvas\/Main\/Play/, 10000)), 'Play is selected first');
      await sleep(1500);  // past the menu's fade-in
      // Down from Play past every button: the last one reached is Settings (Open world is
      // switched off until chapter 1 is won, and there is no Quit in the browser).
      let last = null;
      for (let i = 0; i < 8; i++) {
        await page.keyboard.press('ArrowDown');
        await sleep(250);
      }
      last = seen.lines.filter((l) => /^\[info\] Selected: /.test(l)).pop();
      check(/Canvas\/Main\/Settings$/.test(last || ''), `keys end on Settings (${last})`);
      check(!seen.lines.some((l) => /Selected: Canvas\/Main\/Open World/.test(l)), 'the locked Open world is passed over');
      check(!seen.lines.some((l) => /Selected: Canvas\/Main\/Quit/.test(l)), 'no Quit button to select');
      await shot(page, 'menu-no-quit.png');
      // Settings (the third button) opens on its first shown row, full screen.
      const from = seen.lines.length;
      await page.touchscreen.tap(phone.width * 0.17, phone.height * 0.685);
      check(!!(await waitForLine(seen, /Selected: Canvas\/Settings\/Full Screen/, 5000, from)),
            'the settings open on the full-screen box');
      check(!seen.lines.some((l) => /Selected: Canvas\/Settings\/Resolution/.test(l)), 'no resolution chooser to select');
      await shot(page, 'settings-no-resolution.png');
      noErrors(seen, 'in the menus');
    } finally {
      await context.close();
    }
  },
};
