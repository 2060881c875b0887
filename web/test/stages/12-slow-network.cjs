// The page on a phone's network (10 Mbit/s, 70 ms, made by a server of its own): while
// game.data arrives the start screen shows the game's logo and how much of the data has
// come, and then asks for the tap.
'use strict';
const { serve, check, sleep, watch, phonePage, noErrors } = require('../lib.cjs');

module.exports = {
  name: 'slow-network',
  async run({ browser, dir, figures }) {
    const server = await serve(dir, { latencyMs: 70, bytesPerSecond: 1.25e6 });
    const { context, page } = await phonePage(browser);
    try {
      const seen = watch(page);
      // Every text the start screen shows, however briefly (the page's own record).
      await page.evaluateOnNewDocument(() => {
        window.startTexts = [];
        document.addEventListener('DOMContentLoaded', () => {
          const text = document.getElementById('start-text');
          window.startTexts.push(text.textContent);
          new MutationObserver((records) => {
            for (const r of records) for (const n of r.addedNodes) window.startTexts.push(n.textContent);
          }).observe(text, { childList: true });
        });
      });
      const t0 = Date.now();
      await page.goto(`http://127.0.0.1:${server.address().port}/`);
      let ready = false, logoWhileLoading = false;
      while (!ready && Date.now() - t0 < 90000) {
        const s = await page.evaluate(() => {
          const start = document.getElementById('start'), logo = start.querySelector('img');
          const shown = !!logo && logo.complete && logo.naturalWidth === 151 && logo.getBoundingClientRect().width > 151;
          return [start.dataset.ready === '1', shown];
        });
        ready = s[0];
        if (!ready && s[1]) logoWhileLoading = true;
        await sleep(20);
      }
      const readyMs = Date.now() - t0;
      const texts = (await page.evaluate(() => window.startTexts)).filter((t, i, all) => i === 0 || t !== all[i - 1]);
      const shares = texts.map((t) => /^Loading… (\d+) %$/.exec(t)).filter(Boolean).map((m) => Number(m[1]));
      check(shares.length >= 3 && shares.every((v, i) => v <= 100 && (i === 0 || v >= shares[i - 1])) &&
            shares[shares.length - 1] === 100,
            `while loading the page shows the share of the data that has come (${shares.length} steps from ${shares[0]} to ${shares[shares.length - 1]} %)`);
      check(logoWhileLoading, 'the logo shows while the data arrives (the page is never a blank screen)');
      check(ready && texts[texts.length - 1] === 'Tap to start', `then it asks for the tap ("${texts[texts.length - 1]}")`);
      noErrors(seen, 'on a slow network');
      if (figures) console.log(`figures: at 10 Mbit/s and 70 ms the page is ready to start after ${readyMs} ms`);
    } finally {
      await context.close();
      server.close();
    }
  },
};
