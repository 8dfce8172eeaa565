// Pictures of the game's web page in headless Chromium for docs/screenshots/: the page with the
// menu, and with a game under way. Usage: node capture_screenshots.js URL OUTPUT_DIR
'use strict';
const path = require('path');
const { withChromium } = require('./chromium');

const [url, outDir] = process.argv.slice(2);

async function main() {
  await withChromium(async (browser) => {
    const page = await browser.newPage();
    await page.setViewport({ width: 720, height: 860 });
    // The game's pictures as it hands them to the canvas, to wait for each screen.
    await page.evaluateOnNewDocument(() => {
      window.puts = 0;
      const put = CanvasRenderingContext2D.prototype.putImageData;
      CanvasRenderingContext2D.prototype.putImageData = function() { window.puts++; return put.apply(this, arguments); };
    });
    await page.goto(url);
    await page.waitForFunction(() => window.puts > 0, { polling: 'raf' });
    await page.keyboard.press('Space');  // past the intro
    await page.keyboard.down('AltLeft');  // Alt + \: the window (here the canvas) at twice the size
    await page.keyboard.press('Backslash');
    await page.keyboard.up('AltLeft');
    const atMenu = await page.evaluate(() => window.puts);
    await page.waitForFunction((n) => window.puts > n + 5, { polling: 'raf' }, atMenu);
    await page.screenshot({ path: path.join(outDir, 'web-menu.png') });
    await page.keyboard.press('Enter');  // 1P Game
    const atGame = await page.evaluate(() => window.puts);
    for (const key of ['ArrowLeft', 'ArrowUp', 'ArrowRight', 'ArrowRight']) await page.keyboard.press(key);
    await page.waitForFunction((n) => window.puts > n + 150, { polling: 'raf' }, atGame);
    await page.screenshot({ path: path.join(outDir, 'web-game.png') });
  });
}

main().catch((e) => {
  console.log('capture: ' + e.message);
  process.exit(1);
});
