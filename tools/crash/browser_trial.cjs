// One browser crash trial of tools/crash/save_crash_trials.py (--case browser): the page
// runs in headless Chromium on a browser profile of its own, makes the changes of a plan
// (a level won in LevelTest, perhaps won again after a restart, store actions by taps), and is killed at the plan's moment:
// the whole browser with SIGKILL (its process group), or the page's renderer process with
// SIGKILL (a renderer crash: the browser lives on; DevTools' own Page.crash takes the
// headless browser down with it). Then the page is loaded again (the browser started again on the same
// profile) and what the game finds is reported; the Python side judges it.
//
//   node tools/crash/browser_trial.cjs baseline URL PROFILE
//   node tools/crash/browser_trial.cjs trial URL PROFILE PLAN-JSON
// URL: the page as scripts/serve-web.cjs serves it, at the same address for the baseline
// and every trial (the browser storage belongs to the address). Prints one JSON line.
// Needs puppeteer-core on NODE_PATH (scripts/test-web --tools).
//
// What the page says is what counts: the game's log lines, the page's "Saves synced to
// the browser storage", and a copy of each record the game writes (the harness wraps the
// page's FS.rename and logs the main save file's bytes as each one is renamed into place).
'use strict';
const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');
const lib = require('../../web/test/lib.cjs');

const { phone, sleep, watch, waitForLine } = lib;
const dataDir = '/home/web_user/.local/share/topdown-shooter';
const saveNames = ['sd45.kv7', 'sda45.kv7', 'sdt45.kv7'];

// Places on the phone-sized page (844 x 390 CSS pixels).
const at = {
  store: [144, 216],
  tabs: [[362, 41], [545, 41], [728, 41]],  // Weapons, Bonuses, Skins
  cards: [79, 116, 153, 190, 227].map((y) => [550, y]),
  buy: [309, 284],  // the item panel's action: buy, dress or take off
  itemBack: [533, 284],
  noticeOk: [421, 227],
  restart: [319, 305],
  mainMenu: [523, 305],
};

function launch(profile) {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio'],
  });
}

async function phoneTab(browser) {
  // A tab of its own: the first, blank one stays, or a crashed renderer would end the browser.
  const page = await browser.newPage();
  await page.emulate({ viewport: phone, userAgent: (await browser.userAgent()) + ' Mobile' });
  return page;
}

// The process id of the game's renderer: of the browser's renderers (the game's tab, the
// blank first one, a spare), the one holding the most memory, the game's.
async function gameRenderer(browser) {
  const cdp = await browser.target().createCDPSession();
  const { processInfo } = await cdp.send('SystemInfo.getProcessInfo');
  await cdp.detach();
  const rss = (pid) => {
    try {
      return +/VmRSS:\s+(\d+)/.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'))[1];
    } catch (e) {
      return 0;
    }
  };
  const list = processInfo.filter((p) => p.type === 'renderer').map((p) => [rss(p.id), p.id]).sort((a, b) => b[0] - a[0]);
  return list.length ? list[0][1] : null;
}

// Loads the page until its saves are read from the browser storage (the game not yet
// started), with the record copies logged from then on.
async function open(page, url) {
  const seen = watch(page);
  await page.goto(url);
  await page.waitForFunction(() => document.getElementById('start').dataset.ready === '1', { timeout: 120000 });
  await page.evaluate((dir) => {
    let n = 0;
    const rename = FS.rename;
    FS.rename = function (from, to) {
      const r = rename.apply(this, arguments);
      if (to === dir + '/sd45.kv7') {
        const bytes = FS.readFile(to);
        let bin = '';
        for (let i = 0; i < bytes.length; i++) bin += String.fromCharCode(bytes[i]);
        console.log(`crash-trial record ${++n} ${btoa(bin)}`);
      }
      return r;
    };
  }, dataDir);
  return seen;
}

// The save files as the browser storage gave them to the page (base64; null when missing).
function saveFiles(page) {
  return page.evaluate((dir, names) => names.map((name) => {
    try {
      const bytes = FS.readFile(`${dir}/${name}`);
      let bin = '';
      for (let i = 0; i < bytes.length; i++) bin += String.fromCharCode(bytes[i]);
      return btoa(bin);
    } catch (e) {
      return null;
    }
  }), dataDir, saveNames);
}

// The game started as the page's tap starts it, with more arguments when given.
async function startGame(page, seen, extra = []) {
  await page.evaluate((args) => {
    document.getElementById('start').style.display = 'none';
    Module.startGame(['--window', `${window.innerWidth}x${window.innerHeight}`, ...args]);
  }, extra);
  return waitForLine(seen, /Game started/, 30000);
}

async function tap(page, [x, y]) {
  const finger = await page.touchscreen.touchStart(x, y);
  await sleep(60);
  await finger.end();
}

// A record with money for the whole store and every item unlocked: the game's first save
// (a focus loss), then its files changed in the page before the next start.
async function baseline(url, profile) {
  let browser = await launch(profile);
  try {
    let page = await phoneTab(browser);
    let seen = await open(page, url);
    await startGame(page, seen);
    if (!(await waitForLine(seen, /LOADED SCENE: MainMenu/, 60000))) throw new Error('no main menu');
    await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
    if (!(await waitForLine(seen, /^Saves synced/, 20000))) throw new Error('the first save was not synced');
    await browser.close();
    browser = await launch(profile);
    page = await phoneTab(browser);
    seen = await open(page, url);
    const from = seen.lines.length;
    const changed = await page.evaluate((dir, names) => {
      let n = 0;
      for (const name of names) {
        const file = `${dir}/${name}`;
        const wide = name !== 'sdt45.kv7';
        const bytes = FS.readFile(file);
        let text = '';
        for (let i = wide ? 1 : 0; i < bytes.length; i += wide ? 2 : 1) text += String.fromCharCode(bytes[i]);
        const next = text.replace(/<PlayerScore>\d+<\/PlayerScore>/, '<PlayerScore>100000</PlayerScore>')
          .replace(/<PlayerLevel>\d+<\/PlayerLevel>/, '<PlayerLevel>60</PlayerLevel>');
        if (next !== text) n++;
        const out = new Uint8Array(wide ? next.length * 2 : next.length);
        for (let i = 0; i < next.length; i++) out[wide ? 2 * i + 1 : i] = next.charCodeAt(i);
        if (wide) out[0] = 0xFE;  // the byte order mark's first byte
        FS.writeFile(file, out);
      }
      return n;
    }, dataDir, saveNames);
    if (changed !== 3) throw new Error(`the record was changed in ${changed} of 3 files`);
    if (!(await waitForLine(seen, /^Saves synced/, 20000, from))) throw new Error('the rich record was not synced');
    return { ok: true, files: await saveFiles(page) };
  } finally {
    await browser.close().catch(() => {});
  }
}

// One trial: the plan's changes, the kill, the load after it.
async function trial(url, profile, plan) {
  const began = Date.now();
  let browser = await launch(profile);
  const out = { killed: null, steps: [], lines: [], after: null };
  let killed = false;
  let page = null, renderer = null;
  const kill = async () => {
    if (killed) return;
    killed = true;
    out.killed = { how: plan.kill.how, atMs: Date.now() - began };
    if (plan.kill.how === 'browser') process.kill(-browser.process().pid, 'SIGKILL');
    else process.kill(renderer, 'SIGKILL');
  };
  try {
    page = await phoneTab(browser);
    const seen = await open(page, url);
    renderer = await gameRenderer(browser);
    if (plan.kill.how === 'renderer' && !renderer) throw new Error('the page\'s renderer process is not known');
    // The kill: a while after the plan's n-th change is saved (or after the game starts).
    let changes = 0, timer = null;
    const arm = () => { if (!timer) timer = setTimeout(() => kill().catch(() => {}), plan.kill.delayMs); };
    if (plan.kill.afterChange === 0) arm();
    page.on('console', (m) => {
      if (/^\[info\] Saving after /.test(m.text()) && ++changes === plan.kill.afterChange) arm();
    });
    const shots = process.env.CRASH_TRIAL_SHOTS;  // a folder for a picture at each step, when looking into a plan
    const step = (what) => {
      if (killed) return false;
      out.steps.push(what);
      if (shots) page.screenshot({ path: path.join(shots, `${out.steps.length}.png`) }).catch(() => {});
      return true;
    };
    try {
      await startGame(page, seen, plan.level ? ['--scene', 'LevelTest'] : []);
      if (plan.level) {
        for (let n = 0; n <= plan.nextLevels && step(`level ${n}`); n++) {
          const from = seen.lines.length;
          if (!(await waitForLine(seen, /Saving after a level/, 60000, from))) throw new Error('no level result');
          await sleep(1200);
          await tap(page, n < plan.nextLevels ? at.restart : at.mainMenu);
        }
      }
      if (step('menu') && !(await waitForLine(seen, /LOADED SCENE: MainMenu/, 60000))) throw new Error('no main menu');
      await sleep(600);
      if (plan.store.length && step('store')) {
        await tap(page, at.store);
        await sleep(900);
      }
      for (const [tab, card] of plan.store) {
        if (!step(`store ${tab} ${card}`)) break;
        await tap(page, at.tabs[tab]);
        await sleep(350);
        const from = seen.lines.length;
        await tap(page, at.cards[card]);
        if (!(await waitForLine(seen, /Selected: Canvas\/Store\/ItemMenu\/Frame\/Action$/, 4000, from))) continue;
        await sleep(300);
        const tapped = seen.lines.length;
        await tap(page, at.buy);
        // A notice of what was done (its OK closes it), or the panel stays open (its Back).
        const notice = await waitForLine(seen, /Selected: Canvas\/Store\/\w+\/OK$/, 1500, tapped);
        await tap(page, notice ? at.noticeOk : at.itemBack);
        await sleep(400);
      }
      step('done');
      await sleep(plan.kill.afterChange > changes ? 300 : plan.kill.delayMs + 300);
    } catch (e) {
      if (!killed) throw e;
    }
    if (timer) clearTimeout(timer);
    if (!killed) await kill();
    out.changes = changes;
    out.lines = seen.lines.filter((l) => /^crash-trial record |^Saves synced|^\[info\] Saving after |^\[info\] \/\/ЗАПИСЬ|^\[info\] \/\/ДАННЫЕ СОХРАНЕНЫ|НЕ СОХРАНЕНЫ|^\[error\]/.test(l));

    // The load after the kill.
    if (plan.kill.how === 'browser') {
      await sleep(300);
      browser.process().kill('SIGKILL');
      browser = await launch(profile);
      page = await phoneTab(browser);
    } else {
      // (The crashed tab stays: closing it waits for an answer that never comes.)
      await sleep(500);
      page = await phoneTab(browser);
    }
    const again = await open(page, url);
    const files = await saveFiles(page);
    await startGame(page, again);
    const menu = await waitForLine(again, /LOADED SCENE: MainMenu/, 60000);
    out.after = {
      files,
      menu: !!menu,
      lines: again.lines.filter((l) => /Loading Data|Loading Archive Data|No Data|No Archive Data|Error Retrieving|Data Uploaded|damaged|open in another tab|^\[error\]/.test(l)),
    };
    out.seconds = (Date.now() - began) / 1000;
    return out;
  } finally {
    await browser.close().catch(() => {});
  }
}

async function main() {
  const [mode, url, profile, planText] = process.argv.slice(2);
  if (!['baseline', 'trial'].includes(mode) || !url || !profile)
    throw new Error('usage: browser_trial.cjs baseline|trial URL PROFILE [PLAN-JSON]');
  return mode === 'baseline' ? baseline(url, profile) : trial(url, profile, JSON.parse(planText));
}

// (Written out before the exit: a pipe takes a long line in several writes.)
const say = (result, code) => process.stdout.write(JSON.stringify(result) + '\n', () => process.exit(code));
main().then((r) => say(r, 0), (e) => say({ error: String(e.stack || e) }, 1));
