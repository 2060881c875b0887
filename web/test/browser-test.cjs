// The web build in headless Chromium at a phone's size with touch. The page is served
// on loopback; each file in stages/ (in name order) is one stage with a browser
// context of its own, so that its storage starts empty. A stage exports
// { name, run(ctx) } and reports through lib.check.
//
//   node web/test/browser-test.cjs SITE-DIR [--figures] [--only NAME]
// (SITE-DIR: the page's folder, build-web/site; screenshots go beside it, to test-shots/)
// Needs puppeteer-core (scripts/test-web puts it on NODE_PATH) and /usr/bin/chromium.
'use strict';
const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');
const lib = require('./lib.cjs');

const dir = path.resolve(process.argv[2] || 'build-web/site');
const figures = process.argv.includes('--figures');
const onlyAt = process.argv.indexOf('--only');
const only = onlyAt > 0 ? process.argv[onlyAt + 1] : null;

async function main() {
  const shotDir = process.env.GAME_WEB_SHOTS || path.join(dir, '..', 'test-shots');
  fs.mkdirSync(shotDir, { recursive: true });
  lib.setShotDir(shotDir);
  const stageDir = path.join(__dirname, 'stages');
  const stages = fs.readdirSync(stageDir).filter((f) => f.endsWith('.cjs')).sort()
    .map((f) => require(path.join(stageDir, f)))
    .filter((s) => !only || s.name === only);
  const server = await lib.serve(dir);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio'],
  });
  try {
    for (const stage of stages) {
      lib.setStage(stage.name);
      const before = lib.failures.length;
      try {
        await stage.run({ browser, url, figures, dir });
      } catch (e) {
        lib.check(false, `stopped: ${e.stack || e}`);
      }
      const seen = lib.lastSeen();
      if (lib.failures.length > before && seen)
        console.log(`the page's console (${stage.name}):\n  ${seen.lines.slice(-60).join('\n  ')}`);
    }
  } finally {
    await browser.close();
    server.close();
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
