// The game's web page in the system's Chromium, headless: the menu against the desktop build's
// picture of it, a game played by keys to a high score, the score in the table after a reload, and
// the game's replay downloaded for the desktop build to verify. Waits for what it checks, never for
// a time; every wait has a limit only so that a broken page fails instead of hanging.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { withChromium } = require('./chromium');

const [url, referenceFile, outDir, bandTop, bandHeight] = process.argv.slice(2);
const reference = fs.readFileSync(referenceFile);  // the desktop's menu: 8-bit RGB, row by row
const band = { top: Number(bandTop), bottom: Number(bandTop) + Number(bandHeight) };
const limit = 120000;  // ms: far above what any step needs on a loaded machine

function log(text) { console.log('web: ' + text); }
function fail(text) { throw new Error(text); }

// Put into the page before its own script: the game's pictures as it hands them to the canvas, the
// first moment one is the desktop's menu, and the count of drawn frames.
function pageHelpers(referenceBase64, band) {
  const ref = Uint8Array.from(atob(referenceBase64), (c) => c.charCodeAt(0));
  let shown = null;  // the image the game last put on the canvas: the whole screen
  const pixels = (top, bottom) => shown.data.subarray(top * shown.width * 4, bottom * shown.width * 4);
  // The game's pixels have 5, 6 and 5 bits: both sides are compared at that depth, so that how a
  // display widens them to 8 bits does not count.
  const differ = (a, b) => (a[0] >> 3) !== (b[0] >> 3) || (a[1] >> 2) !== (b[1] >> 2) || (a[2] >> 3) !== (b[2] >> 3);
  // Pixels outside the rows [band.top, band.bottom) that differ from the desktop's menu.
  const menuDifference = () => {
    if (!shown || shown.width * shown.height * 3 !== ref.length) return -1;
    const got = shown.data;
    let n = 0;
    for (let y = 0; y < shown.height; y++) {
      if (y >= band.top && y < band.bottom) continue;
      for (let i = y * shown.width; i < (y + 1) * shown.width; i++)
        if (differ(got.subarray(4 * i, 4 * i + 3), ref.subarray(3 * i, 3 * i + 3))) n++;
    }
    return n;
  };
  // Every drawing of the game happens in one run of its code between two waits: frames are counted
  // as the runs that put pixels on the canvas.
  const test = { frames: 0, menuAt: null };  // menuAt: when this page first showed the menu
  let open = false;
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function(image) {
    const result = put.apply(this, arguments);
    shown = image;
    if (!open) {
      open = true;
      test.frames++;
      queueMicrotask(() => { open = false; });
    }
    if (test.menuAt === null && menuDifference() === 0) test.menuAt = performance.now();
    return result;
  };
  // What the page saw of the keyboard, for the report of a failed run.
  test.keys = [];
  for (const type of ['keydown', 'keyup'])
    document.addEventListener(type, (e) => test.keys.push(`${Math.round(performance.now())} ${type} ${e.code}`), true);
  window.gfTest = Object.assign(test, {
    state: () => document.getElementById('status').dataset,
    menuDifference,
    rows: (top, bottom) => Array.from(pixels(top, bottom)),
    rowsDiffer(saved, top, bottom) {
      const got = pixels(top, bottom);
      for (let i = 0; i < got.length; i += 4)
        if (differ(got.subarray(i, i + 3), saved.slice(i, i + 3))) return true;
      return false;
    },
    blank: () => !shown || shown.data.every((v, i) => i % 4 === 3 || v === 0),
  });
}

async function waitIn(page, what, fn, ...args) {
  try {
    return await page.waitForFunction(fn, { polling: 'raf', timeout: limit }, ...args);
  } catch (e) {
    await page.screenshot({ path: path.join(outDir, 'failed.png') }).catch(() => {});
    const seen = await page.evaluate(() => window.gfTest.keys.join(', ')).catch(() => '?');
    fail(`${what}: ${e.message} (the page is in failed.png; the keys it saw: ${seen})`);
  }
}

// When the page first showed the desktop's menu, in ms from the moment it was asked for.
async function menuShown(page, what) {
  await waitIn(page, what, () => window.gfTest.menuAt !== null);
  return Math.round(await page.evaluate(() => window.gfTest.menuAt));
}

// The download the page's link gives, saved by the browser in outDir.
async function downloadReplay(page) {
  const cdp = await page.browser().target().createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: outDir, eventsEnabled: true });
  const done = new Promise((resolve, reject) => {
    cdp.on('Browser.downloadProgress', (e) => {
      if (e.state === 'completed') resolve();
      if (e.state === 'canceled') reject(new Error('the download was cancelled'));
    });
  });
  const name = await page.$eval('a.replay', (a) => a.textContent);
  await page.click('a.replay');
  await done;
  return path.join(outDir, name);
}

async function main() {
  await withChromium(async (browser) => {
    const page = await browser.newPage();
    page.on('pageerror', (e) => log('page error: ' + e.message));
    page.on('console', (m) => { if (!/AudioContext/.test(m.text())) log('console: ' + m.text()); });
    await page.evaluateOnNewDocument(pageHelpers, reference.toString('base64'), band);

    // A new player: the intro, then a key, then the menu as the desktop build draws it.
    await page.goto(url);
    const intro = await waitIn(page, 'the intro', () => window.gfTest.state().state === 'running' &&
      !window.gfTest.blank() && performance.now());
    log('first picture (intro) ' + Math.round(await intro.jsonValue()) + ' ms after the page was asked for');
    await page.keyboard.press('Space');
    await menuShown(page, 'the menu as the desktop draws it');
    log('ok: the menu is the desktop build\'s picture of it');

    // A table of five zero scores in the player's storage, so that any game enters it; the game
    // reads it when the page comes again, and then starts at the menu.
    await page.evaluate(() => new Promise((resolve, reject) => {
      Module.FS.writeFile('/home/web_user/.glyphfall/glyphfall.scores', 'Ann\n0\nBob\n0\nCid\n0\nDee\n0\nEve\n0\n');
      Module.FS.syncfs(false, (err) => (err ? reject(err) : resolve()));
    }));
    await page.reload();
    const firstMenu = await menuShown(page, 'the menu when the page comes again');
    log('first menu frame ' + firstMenu + ' ms after the page was asked for');

    // 1P Game, the drop key held until the well is full: "Press Return to leave" below the well.
    const menuLines = await page.evaluate(() => window.gfTest.rows(64, 160));
    await page.keyboard.press('Enter');
    await waitIn(page, 'a game', (lines) => window.gfTest.rowsDiffer(lines, 64, 160), menuLines);
    const hintRows = [228, 240];
    const noHint = await page.evaluate((r) => window.gfTest.rows(r[0], r[1]), hintRows);
    const start = await page.evaluate(() => ({ frames: window.gfTest.frames, at: performance.now() }));
    await page.keyboard.down('ShiftRight');
    await waitIn(page, 'the end of the game', (rows, r) => window.gfTest.rowsDiffer(rows, r[0], r[1]), noHint, hintRows);
    await page.keyboard.up('ShiftRight');
    const end = await page.evaluate(() => ({ frames: window.gfTest.frames, at: performance.now() }));
    const seconds = (end.at - start.at) / 1000;
    log(`the game: ${seconds.toFixed(2)} s, ${end.frames - start.frames} frames drawn, ` +
      `${((end.frames - start.frames) / seconds).toFixed(1)} a second`);

    // Return leaves the game: its replay is kept, and the score enters the table of zeros.
    const over = await page.evaluate(() => window.gfTest.rows(0, 240));
    await page.keyboard.press('Enter');
    await page.waitForSelector('a.replay', { timeout: limit });
    await waitIn(page, 'the name entry', (rows) => window.gfTest.rowsDiffer(rows, 0, 240), over);
    const entry = await page.evaluate(() => window.gfTest.rows(0, 240));
    await page.keyboard.press('Enter');
    await waitIn(page, 'the table', (rows) => window.gfTest.rowsDiffer(rows, 0, 240), entry);
    const table = await page.evaluate((b) => window.gfTest.rows(0, b), band.top);
    await waitIn(page, 'the files kept', () => {
      const s = window.gfTest.state();
      return Number(s.savesAsked) >= 2 && s.savesCovered === s.savesAsked;
    });
    const scores = await page.evaluate(() => Module.FS.readFile('/home/web_user/.glyphfall/glyphfall.scores', { encoding: 'utf8' }));
    const [name, score] = scores.split('\n');
    if (name !== 'Player') fail('the high-score file begins with "' + name + '", not the name entered');
    log('ok: the score ' + Number(score) + ' entered the table as Player');

    const replay = await downloadReplay(page);
    log('ok: the replay downloaded: ' + replay);

    // After a reload the player's files are still there: the menu comes first (the configuration
    // says the intro has been seen), and left alone it shows the same table.
    await page.reload();
    const menuAt = await menuShown(page, 'the menu after the reload');
    log('first menu frame ' + menuAt + ' ms after the page was asked for (again)');
    await waitIn(page, 'the table after the reload', (rows, b) => !window.gfTest.rowsDiffer(rows, 0, b), table, band.top);
    log('ok: after the reload the table shows the score');
    fs.writeFileSync(path.join(outDir, 'replay-name'), path.basename(replay));
    fs.writeFileSync(path.join(outDir, 'score'), String(Number(score)));
  });
}

main().catch((e) => {
  console.log('web: FAIL: ' + e.message);
  process.exit(1);
});
