// A desktop browser, keyboard only: every press counts however short (a key's down and up
// reach the page together, as a quick tap on a slow frame does), and a level that loses
// the focus pauses. Escape and P open and close the pause, quick Returns read the first
// dialog through; a click outside the window (the window's blur) and another tab in front
// both leave the level paused, with the pause panel there when the player comes back.
// Only the page's own events and the browser's ordinary page calls are used.
'use strict';
const { check, sleep, watch, waitForLine, shot, noErrors } = require('../lib.cjs');

const desktop = { width: 1280, height: 720 };

module.exports = {
  name: 'quick-presses-and-focus',
  async run({ browser, url }) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    try {
      await page.setViewport(desktop);
      const seen = watch(page);
      await page.goto(url);
      await page.waitForFunction(() => document.getElementById('start').dataset.ready === '1', { timeout: 120000 });
      await page.keyboard.press('Enter');
      check(!!(await waitForLine(seen, /Game started/, 30000)), 'a key starts the game');
      check(!!(await waitForLine(seen, /Selected: Canvas\/Main\/Play/, 60000)), 'the main menu opens on Play');
      await sleep(1500);  // past the menu's fade-in
      // Play, then the chapter's intro is skipped; each a quick press.
      await page.keyboard.press('Enter');
      const intro = await waitForLine(seen, /LOADED SCENE: (Screensaver0|Level0)/, 30000);
      if (intro && /Screensaver0/.test(intro)) {
        await sleep(1500);
        await page.keyboard.press('Enter');
      }
      check(!!(await waitForLine(seen, /LOADED SCENE: Level0/, 30000)), 'quick presses reach the first level');

      // The first dialog: a quick Return turns each page once its text is written.
      let read = null;
      for (let i = 0; i < 60 && !read; i++) {
        await sleep(700);
        await page.keyboard.press('Enter');
        read = seen.lines.find((l) => /Dialog read to the end/.test(l));
      }
      check(!!read, 'quick Returns read the first dialog to the end');

      // A browser may keep the first Escape for itself (Firefox ends its own window state with
      // it, and the game sees only the resize): one press, then the level is running again.
      const lastPause = () => seen.lines.filter((l) => /\[info\] Level (paused|resumed)/.test(l)).pop() || '';
      await page.keyboard.press('Escape');
      await sleep(800);
      if (/paused/.test(lastPause())) {
        await page.keyboard.press('Escape');
        await sleep(800);
      }
      // Four quick presses of each pause key: each opens or closes the pause.
      const pauseLines = () => seen.lines.filter((l) => /\[info\] Level (paused|resumed)/.test(l)).length;
      for (const key of ['Escape', 'p']) {
        let counted = 0;
        for (let i = 0; i < 4; i++) {
          const before = pauseLines();
          await page.keyboard.press(key);
          const end = Date.now() + 3000;
          while (pauseLines() === before && Date.now() < end) await sleep(50);
          counted += pauseLines() > before ? 1 : 0;
          await sleep(400);
        }
        check(counted === 4, `${counted} of 4 quick presses of ${key} opened or closed the pause`);
      }
      check(/resumed/.test(lastPause()), 'the level runs again after an even number of presses');

      // A click outside the window: the window loses the focus, the level pauses and stays paused.
      let from = seen.lines.length;
      await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
      check(!!(await waitForLine(seen, /\[info\] Level paused/, 5000, from)), 'losing the focus pauses the level');
      await sleep(500);
      await page.evaluate(() => window.dispatchEvent(new FocusEvent('focus')));
      await sleep(1500);
      check(/paused/.test(lastPause()), 'back in the window, the pause panel is still there');
      await shot(page, 'focus-back-paused.png');
      from = seen.lines.length;
      await page.keyboard.press('Escape');
      check(!!(await waitForLine(seen, /\[info\] Level resumed/, 5000, from)), 'Escape resumes');

      // Another tab in front, then back: the level waits on the pause panel.
      await sleep(800);
      // The pause opens in the first frame the game runs after the tab went: a browser may
      // run one more while the tab is hidden, or none until it is shown again.
      from = seen.lines.length;
      const other = await context.newPage();
      await other.bringToFront();
      check((await page.evaluate(() => document.visibilityState)) === 'hidden', 'the game\'s tab is hidden');
      await sleep(1000);
      await other.close();
      await page.bringToFront();
      check(!!(await waitForLine(seen, /\[info\] Level paused/, 5000, from)), 'coming back from another tab shows the pause');
      await sleep(1500);
      check(/paused/.test(lastPause()), 'and the level stays paused');
      await shot(page, 'tab-back-paused.png');
      noErrors(seen, 'while pressing and switching');
    } finally {
      await context.close();
    }
  },
};
