// The touch targets on a phone held sideways (844x390 CSS pixels): every widget a finger
// taps in the main menu, the settings, the store, the thumb buttons' editor and a level's
// pause panel, and the on-screen fire and pause buttons, reach at least 44 CSS pixels
// each way; and fire 2 dragged in the editor shows where it was put in the level. A press names
// what it took and that widget's box in the game's log ("Finger at X,Y on PATH (box X,Y
// WxH px)"); the stage presses each widget, reads its box, and presses again 22 px from
// the box's middle to the left, right, top and bottom: each press must reach the same
// widget. Each press slides off to a corner before it lifts, so nothing is clicked. The
// on-screen buttons are measured by the boxes they log when they show.
'use strict';
const { phone, check, sleep, watch, waitForLine, shot, tapToStart, phonePage, noErrors } = require('../lib.cjs');

const scale = phone.width / 480;  // the canvas is 480 art pixels wide at this size
const finger = 44;                // the least a target measures each way, CSS pixels
// Window point of a canvas point given in art pixels from the canvas centre (y up), or
// from a corner: (ax, ay) picks the anchor as parts of the screen, (0, 0) bottom-left.
const art = (x, y, ax = 0.5, ay = 0.5) => [ax * phone.width + x * scale, (1 - ay) * phone.height - y * scale];
const away = [2, 2];  // the top-left corner: a press that lifts here clicks nothing

async function tap(page, at) {
  const f = await page.touchscreen.touchStart(...at);
  await sleep(60);
  await f.end();
}

// What a finger pressed at `at` takes: { path, box } from the game's log (null: no line).
async function press(page, seen, at) {
  const from = seen.lines.length;
  const f = await page.touchscreen.touchStart(...at);
  const line = await waitForLine(seen, /Finger at -?\d+,-?\d+ on /, 4000, from);
  await f.move(...away);
  await sleep(40);
  await f.end();
  await sleep(60);
  if (!line) return null;
  const m = /on (.+?)(?: \(box (-?\d+),(-?\d+) (\d+)x(\d+) px\))?$/.exec(line);
  if (!m) return null;
  return { path: m[1], box: m[2] ? { x: +m[2], y: +m[3], w: +m[4], h: +m[5] } : null };
}

// Presses each target and around it; `targets` are [path, art point inside it].
async function measure(page, seen, state, targets) {
  for (const [name, at] of targets) {
    const hit = await press(page, seen, at);
    if (!check(!!hit && hit.path === name && !!hit.box,
               `${state}: a press at ${at.map(Math.round)} takes ${name} (took ${hit ? hit.path : 'no line'})`))
      continue;
    const { x, y, w, h } = hit.box;
    const mid = [x + w / 2, y + h / 2], d = finger / 2;
    const around = [];
    for (const [dx, dy, side] of [[-d, 0, 'left'], [d, 0, 'right'], [0, -d, 'top'], [0, d, 'bottom']]) {
      const p = await press(page, seen, [mid[0] + dx, mid[1] + dy]);
      around.push(p && p.path === name ? null : `${side}: ${p ? p.path : 'no line'}`);
    }
    const missed = around.filter(Boolean);
    check(missed.length === 0, `${state}: ${name} (drawn ${w}x${h} px) takes a press ${d} px from its middle each way` +
                               (missed.length ? ` (not at the ${missed.join(', ')})` : ''));
  }
}

module.exports = {
  name: 'touch-targets',
  async run({ browser, url }) {
    const { context, page } = await phonePage(browser);
    try {
      const seen = watch(page);
      await page.goto(url);
      check(!!(await tapToStart(page, seen)), 'a tap starts the game');
      check(!!(await waitForLine(seen, /LOADED SCENE: MainMenu/, 60000)), 'the main menu is reached');
      await sleep(800);

      await measure(page, seen, 'main menu', [
        ['Canvas/Main/Play', art(-158, 11)], ['Canvas/Main/Store', art(-158, -15)],
        ['Canvas/Main/Settings', art(-158, -41)], ['Canvas/Main/Card/Records', art(-111, 38)],
        ['Canvas/Main/Card/Portrait Frame', art(-216, 65)],
      ]);

      await tap(page, art(-158, -41));
      check(!!(await waitForLine(seen, /Selected: Canvas\/Settings\/Full Screen$/, 8000)), 'a tap opens the settings');
      await sleep(500);
      await shot(page, 'targets-settings.png');
      await measure(page, seen, 'settings', [
        ['Canvas/Settings/Difficulty', art(62, 85)], ['Canvas/Settings/Season', art(62, 59)],
        ['Canvas/Settings/Full Screen', art(62, 7)],
        ['Canvas/Settings/Language', art(62, -19)], ['Canvas/Settings/Sound', art(62, -45)],
        ['Canvas/Settings/Shake And Flashes', art(62, -71)], ['Canvas/Settings/Controls Menu', art(-96, -97)],
        ['Canvas/Settings/Back', art(96, -97)],
      ]);
      // The language list's rows: the list opens below its box, one row for each language.
      await tap(page, art(62, -19));
      await sleep(400);
      await shot(page, 'targets-languages.png');
      await tap(page, art(62, -28 - 26 - 13));  // the second row (the list opens below the box): Русский
      check(!!(await waitForLine(seen, /New Language: ru/, 8000)), 'a tap on the list\'s second row (26 art rows) picks Русский');
      await sleep(300);
      await tap(page, art(62, -19));
      await sleep(400);
      await tap(page, art(62, -28 - 13));  // the first row: English
      check(!!(await waitForLine(seen, /New Language: en/, 8000)), 'and its first row picks English again');
      await sleep(300);
      await tap(page, art(96, -97));
      check(!!(await waitForLine(seen, /Selected: Canvas\/Main\/Settings$/, 8000)), 'Back leaves the settings');
      await sleep(500);

      await tap(page, art(-158, -15));
      check(!!(await waitForLine(seen, /Selected: Canvas\/Main\/Store$/, 8000)), 'a tap opens the store');
      await sleep(800);
      await shot(page, 'targets-store.png');
      // A fresh pilot's store: cards 1 and 4 are for sale, the others wait for a higher level.
      await measure(page, seen, 'store', [
        ['Canvas/Store/Shop/Weapons', art(-34, 86)], ['Canvas/Store/Shop/Bonuses', art(70, 86)],
        ['Canvas/Store/Shop/Skins', art(174, 86)], ['Canvas/Store/Shop/List/Card 1', art(72, 56)],
        ['Canvas/Store/Shop/List/Card 4', art(72, -22)], ['Canvas/Store/Shop/Previous', art(22, -76)],
        ['Canvas/Store/Shop/Next', art(122, -76)], ['Canvas/Store/Shop/Central', art(-162, -6)],
        ['Canvas/Store/Shop/Lateral', art(-162, -32)], ['Canvas/Store/Shop/Extreme', art(-162, -58)],
        ['Canvas/Store/Shop/Back', art(-162, -86)],
      ]);
      await tap(page, art(-162, -86));
      check(!!(await waitForLine(seen, /Selected: Canvas\/Main\/Store$/, 8000)), 'Back leaves the store');
      await sleep(500);

      // The thumb buttons' editor (Settings, Controls, Thumb buttons): its buttons measured,
      // fire 2 dragged 100 px to the left, Done; the level below shows it there.
      await tap(page, art(-158, -41));
      await sleep(900);
      let at = seen.lines.length;
      await tap(page, art(-96, -97));
      check(!!(await waitForLine(seen, /Selected: Canvas\/Controls\//, 8000, at)), 'a tap opens the controls panel');
      await sleep(700);
      at = seen.lines.length;
      await tap(page, art(0, -90));
      check(!!(await waitForLine(seen, /Selected: Canvas\/Touch Layout\//, 8000, at)), 'a tap on Thumb buttons opens the editor');
      await sleep(800);
      await shot(page, 'targets-editor.png');
      await measure(page, seen, 'thumb buttons editor', [
        ['Canvas/Touch Layout/Smaller', art(-96, 4)], ['Canvas/Touch Layout/Bigger', art(-54, 4)],
        ['Canvas/Touch Layout/Reset', art(14, 4)], ['Canvas/Touch Layout/Done', art(110, 4)],
      ]);
      const fire2 = art(-70, 26, 1, 0);
      at = seen.lines.length;
      const thumb = await page.touchscreen.touchStart(...fire2);
      await sleep(80);
      await thumb.move(fire2[0] - 50, fire2[1]);
      await sleep(60);
      await thumb.move(fire2[0] - 100, fire2[1]);
      await sleep(80);
      await thumb.end();
      const moved = await waitForLine(seen, /Touch layout: fire2 moved to/, 8000, at);
      check(!!moved && /moved to -5[5-9],0 /.test(moved), `a finger drags fire 2 57 art pixels to the left (${moved})`);
      await shot(page, 'targets-editor-moved.png');
      at = seen.lines.length;
      await tap(page, art(110, 4));
      const saved = await waitForLine(seen, /Touch layout saved: /, 8000, at);
      check(!!saved && /"fire2 -5\d(\.\d+)? 0 1"/.test(saved), `Done keeps the layout (${saved})`);
      await sleep(600);
      await tap(page, art(118, -90));  // the controls panel's Back
      await sleep(600);
      await tap(page, art(96, -97));   // the settings' Back
      check(!!(await waitForLine(seen, /Selected: Canvas\/Main\/Settings$/, 8000, at)), 'Back and Back lead to the main menu');
      await sleep(600);

      // A level: the on-screen buttons as they show, then the pause panel.
      const from = seen.lines.length;
      await tap(page, art(-158, 11));
      check(!!(await waitForLine(seen, /LOADED SCENE: Screensaver0/, 10000, from)), 'a tap on Play starts the chapter intro');
      await sleep(1500);
      await tap(page, art(0, 0));
      check(!!(await waitForLine(seen, /LOADED SCENE: Level0/, 20000, from)), 'Level0 is reached');
      await sleep(6500);
      await tap(page, art(0, 40));  // a touch shows the on-screen controls (the taps before did already)
      const shown = await waitForLine(seen, /On-screen controls:/, 8000, from);
      check(!!shown, `the level shows the on-screen controls to a finger (${shown})`);
      const boxes = {};
      for (const m of (shown || '').matchAll(/(stick|fire 1|fire 2|pause) (-?\d+),(-?\d+) (\d+)x(\d+)/g))
        boxes[m[1]] = { x: +m[2], y: +m[3], w: +m[4], h: +m[5] };
      check(!!boxes['fire 2'] && Math.abs(boxes['fire 2'].x - (698 - 100)) <= 3,
            `fire 2 stands where the editor put it, 100 px left of its own place (${boxes['fire 2'] && boxes['fire 2'].x}, not 698)`);
      for (const name of ['fire 1', 'fire 2', 'pause']) {
        const b = boxes[name];
        check(!!b && b.w >= finger && b.h >= finger, `the ${name} button is drawn ${b ? `${b.w}x${b.h}` : '(none)'} px, at least ${finger} each way`);
      }
      await shot(page, 'targets-level.png');
      if (boxes.pause) {
        // A press near the pause button's corner, a finger's half-width from its middle, still pauses.
        const p = boxes.pause, d = finger / 2;
        const pausedFrom = seen.lines.length;
        await tap(page, [p.x + p.w / 2 - d, p.y + p.h / 2 + d]);
        check(!!(await waitForLine(seen, /Level paused/, 8000, pausedFrom)), 'a tap 22 px left of and below the pause button\'s middle pauses');
        await sleep(800);
        await measure(page, seen, 'pause panel', [
          ['Canvas/Pause/Resume', art(0, 34)], ['Canvas/Pause/Restart', art(0, 8)], ['Canvas/Pause/Menu', art(0, -18)],
        ]);
        const resumedFrom = seen.lines.length;
        await tap(page, art(0, 34));
        check(!!(await waitForLine(seen, /Level resumed/, 8000, resumedFrom)), 'Resume goes on');
      }
      // Chrome's notice for a touch it made uncancellable is the browser's, not the game's.
      const notice = /^Ignored attempt to cancel a touchstart event with cancelable=false/;
      noErrors({ errors: seen.errors.filter((e) => !notice.test(e)) }, 'while the targets are measured');
    } finally {
      await context.close();
    }
  },
};
