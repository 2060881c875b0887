// The page on a phone's network (10 Mbit/s, 70 ms): while game.data arrives the start
// screen shows how much of it has come, and then asks for the tap.
'use strict';
const { check, watch, phonePage, noErrors } = require('../lib.cjs');

module.exports = {
  name: 'slow-network',
  async run({ browser, url, figures }) {
    const { context, page } = await phonePage(browser);
    try {
      const seen = watch(page);
      const cdp = await page.createCDPSession();
      await cdp.send('Network.enable');
      await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
      await cdp.send('Network.emulateNetworkConditions',
                     { offline: false, latency: 70, downloadThroughput: 1.25e6, uploadThroughput: 0.6e6 });
      // Every text the start screen shows, however briefly (the page's own record).
      await page.evaluateOnNewDocument(() => {
        window.startTexts = [];
        document.addEventListener('DOMContentLoaded', () => {
          const start = document.getElementById('start');
          window.startTexts.push(start.textContent);
          new MutationObserver((records) => {
            for (const r of records) for (const n of r.addedNodes) window.startTexts.push(n.textContent);
          }).observe(start, { childList: true });
        });
      });
      const t0 = Date.now();
      await page.goto(url);
      await page.waitForFunction(() => document.getElementById('start').dataset.ready === '1',
                                 { timeout: 90000, polling: 20 }).catch(() => {});
      const readyMs = Date.now() - t0;
      const ready = await page.evaluate(() => document.getElementById('start').dataset.ready === '1');
      const texts = (await page.evaluate(() => window.startTexts)).filter((t, i, all) => i === 0 || t !== all[i - 1]);
      const shares = texts.map((t) => /^Loading… (\d+) %$/.exec(t)).filter(Boolean).map((m) => Number(m[1]));
      check(shares.length >= 3 && shares.every((v, i) => v <= 100 && (i === 0 || v >= shares[i - 1])) &&
            shares[shares.length - 1] === 100,
            `while loading the page shows the share of the data that has come (${shares.length} steps from ${shares[0]} to ${shares[shares.length - 1]} %)`);
      check(ready && texts[texts.length - 1] === 'Tap to start', `then it asks for the tap ("${texts[texts.length - 1]}")`);
      noErrors(seen, 'on a slow network');
      if (figures) console.log(`figures: at 10 Mbit/s and 70 ms the page is ready to start after ${readyMs} ms`);
    } finally {
      await context.close();
    }
  },
};
