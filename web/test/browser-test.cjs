// The web build in two headless browser engines, Chromium (driven over the DevTools
// protocol) and Firefox (over WebDriver BiDi), at a phone's size with touch. The page is
// served on loopback; each file in stages/ (in name order) is one stage, run in each
// engine in turn, with browser contexts of its own, so that its storage starts empty.
// A stage exports { name, run(ctx) } and reports through lib.check; ctx has the
// browser, its engine's name, the page's address and folder, and launch() for a browser of the
// same engine with other settings.
//
//   node web/test/browser-test.cjs SITE-DIR [--figures] [--only NAME] [--engine chromium|firefox]
// (SITE-DIR: the page's folder, build-web/site; screenshots go beside it, to test-shots/ENGINE/)
// Needs puppeteer-core (scripts/test-web puts it on NODE_PATH), /usr/bin/chromium and
// /usr/bin/firefox-esr (CHROMIUM and FIREFOX name others).
'use strict';
const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');
const lib = require('./lib.cjs');

const dir = path.resolve(process.argv[2] || 'build-web/site');
const figures = process.argv.includes('--figures');
const onlyAt = process.argv.indexOf('--only');
const only = onlyAt > 0 ? process.argv[onlyAt + 1] : null;
const engineAt = process.argv.indexOf('--engine');
const engines = engineAt > 0 ? [process.argv[engineAt + 1]] : lib.engines;

async function main() {
  if (!engines.every((e) => lib.engines.includes(e))) {
    console.log(`FAIL no engine ${engines} (the engines: ${lib.engines.join(', ')})`);
    process.exit(2);
  }
  const shotDir = process.env.GAME_WEB_SHOTS || path.join(dir, '..', 'test-shots');
  const stageDir = path.join(__dirname, 'stages');
  const stages = fs.readdirSync(stageDir).filter((f) => f.endsWith('.cjs')).sort()
    .map((f) => require(path.join(stageDir, f)))
    .filter((s) => !only || s.name === only);
  const server = await lib.serve(dir);
  const url = `http://127.0.0.1:${server.address().port}/`;
  try {
    for (const engine of engines) {
      const started = Date.now();
      fs.mkdirSync(path.join(shotDir, engine), { recursive: true });
      lib.setShotDir(path.join(shotDir, engine));
      const launch = (options) => lib.launch(puppeteer, engine, options);
      const browser = await launch();
      console.log(`browser test: ${engine} ${await browser.version()}`);
      try {
        for (const stage of stages) {
          lib.setStage(`${engine} ${stage.name}`);
          const before = lib.failures.length;
          try {
            await stage.run({ browser, engine, launch, url, dir, figures });
          } catch (e) {
            lib.check(false, `stopped: ${e.stack || e}`);
          }
          const seen = lib.lastSeen();
          if (lib.failures.length > before && seen)
            console.log(`the page's console (${engine} ${stage.name}):\n  ${seen.lines.slice(-60).join('\n  ')}`);
        }
      } finally {
        await browser.close();
      }
      lib.setStage('');
      console.log(`browser test: ${engine} took ${((Date.now() - started) / 1000).toFixed(0)} s`);
    }
  } finally {
    server.close();
    await lib.closeDisplay();
  }
  lib.setStage('');
  if (stages.length === 0) lib.check(false, `no stage called ${only}`);
  if (lib.failures.length) {
    console.log(`browser test: ${lib.failures.length} failed`);
    process.exit(1);
  }
  console.log('browser test: passed');
}

main().catch((e) => {
  console.log(`FAIL ${e.stack || e}`);
  process.exit(1);
});
