// The game's page in headless Chromium, as a phone: it boots to its first screen, a whole duel is
// played by touch, the store survives a reload, a hidden page pauses the game and its sound,
// sound starts on the first tap, lost graphics come back, a failed download can be retried,
// blocked storage leaves the game playable with one notice. The budgets (download, first frame,
// the burst frame) are measured here and written to build/web-test/budgets.json.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import {
  burstFigures, cssFromGame, framesRun, launch, median, outDir, peek, peekUntil, phone, playToBurst, saveShot, serve, touchDrag, touchTap,
  waitForGame, waitForLog, webDir,
} from './harness.mjs';

let server;
let browser;
const budgets = {};

before(async () => {
  for (const f of ['index.html', 'loader.js', 'game.js', 'game.wasm', 'game.data'])
    assert.ok(fs.existsSync(path.join(webDir, f)), `${f} is missing in ${webDir}: build the page first`);
  server = await serve();
  browser = await launch();
});

after(async () => {
  await browser?.close();
  await server?.close();
  if (Object.keys(budgets).length) {
    fs.mkdirSync(outDir, { recursive: true });
    fs.writeFileSync(path.join(outDir, 'budgets.json'), JSON.stringify(budgets, null, 2) + '\n');
    console.log(`budgets: ${JSON.stringify(budgets)}`);
  }
});

function noProblems(problems, allowed = []) {
  const left = problems.filter((p) => !allowed.some((a) => p.includes(a)));
  assert.deepEqual(left, [], 'the page reported errors');
}

describe('page start', () => {
  it('boots to the first screen without a console error and draws a picture', async () => {
    const { context, page, problems } = await phone(browser);
    await page.goto(server.url);
    await waitForGame(page);
    // The plain start runs the start-up chain to the main menu, as the desktop's plain start does.
    await waitForLog(page, 'screen shown: UIMainMenu', 20000);
    const before = await framesRun(page);
    await page.waitForTimeout(1500);
    assert.ok((await framesRun(page)) > before + 5, 'frames keep coming');
    const facts = await page.evaluate(() => ({
      width: document.getElementById('canvas').width,
      height: document.getElementById('canvas').height,
      bootHidden: getComputedStyle(document.getElementById('boot')).display === 'none',
      message: !document.getElementById('message').hidden,
    }));
    assert.deepEqual(facts, { width: 720, height: 1280, bootHidden: true, message: false });
    const shot = await page.locator('#canvas').screenshot({ path: saveShot('boot.png') });
    // A drawn frame has many colours; a blank or failed canvas has one.
    assert.ok((await distinctColours(page, shot)) > 50, 'the canvas shows a picture');
    noProblems(problems);
    await context.close();
  });

  it('asks WebGL for nothing it refuses while it boots, poses and fights', async () => {
    const { context, page, problems, cdp } = await phone(browser);
    const refused = [];
    page.on('console', (m) => {
      if (/WebGL: INVALID|clientWaitSync/.test(m.text())) refused.push(m.text());
    });
    await page.goto(`${server.url}?duel`);
    await waitForGame(page);
    await waitForLog(page, 'posing: the handles are ready', 15000);
    const fight = await page.evaluate(() => window.rdDebug.uiPoint('UIGamePlay/FightButton'));
    assert.ok(fight, 'the FIGHT button is on screen');
    await touchTap(cdp, cssFromGame(fight[0], fight[1]));
    await waitForLog(page, 'LEVEL COMPLETED', 20000);
    assert.deepEqual([...new Set(refused)], [], 'WebGL refused calls of the page');
    noProblems(problems);
    await context.close();
  });

  it('caps the drawing buffer on 3x phones and stands as a portrait column on wide screens', async () => {
    const cases = [
      { viewport: { width: 430, height: 932 }, scale: 3, want: { width: 860, height: 1864, left: 0 } },
      { viewport: { width: 1280, height: 720 }, scale: 1, want: { width: 405, height: 720, left: 437 } },
    ];
    for (const c of cases) {
      const { context, page, problems } = await phone(browser, {
        viewport: c.viewport, deviceScaleFactor: c.scale, isMobile: c.scale > 1, hasTouch: c.scale > 1,
      });
      await page.goto(server.url);
      await waitForGame(page);
      const got = await page.evaluate(() => {
        const canvas = document.getElementById('canvas');
        return { width: canvas.width, height: canvas.height, left: Math.round(canvas.getBoundingClientRect().left) };
      });
      assert.deepEqual(got, c.want, `viewport ${c.viewport.width}x${c.viewport.height} at ${c.scale}x`);
      noProblems(problems);
      await context.close();
    }
  });
});

describe('safe area', () => {
  it('keeps the screens inside the CSS safe-area insets (a notch)', async () => {
    // Chromium has no notch to emulate: the probe that reads env(safe-area-inset-*) is given the
    // paddings a notched phone's env() would give it.
    const settingsY = async (insetTop, insetBottom) => {
      const { context, page, problems } = await phone(browser);
      await context.addInitScript(([top, bottom]) => {
        document.addEventListener('DOMContentLoaded', () => {
          const style = document.createElement('style');
          style.textContent = `#safe-probe { padding-top: ${top}px !important; padding-bottom: ${bottom}px !important; }`;
          document.head.appendChild(style);
        });
      }, [insetTop, insetBottom]);
      await page.goto(server.url);
      await waitForGame(page);
      await waitForLog(page, 'screen shown: UIMainMenu', 20000);
      await page.waitForTimeout(300);
      const at = await page.evaluate(() => window.rdDebug.uiPoint('UIManager/SafeArea/UIPrefabCreateTransform/UIMainMenu/TopBar/SettingButton'));
      assert.ok(at, 'the settings button is on screen');
      noProblems(problems);
      await context.close();
      return at[1];
    };
    const free = await settingsY(0, 0);
    const notched = await settingsY(44, 20);
    // 44 CSS pixels at 2x: the top bar comes down 88 buffer pixels (y up).
    assert.ok(Math.abs(free - notched - 88) <= 1, `the top bar moved ${free - notched} pixels`);
  });
});

describe('a duel by touch', () => {
  it('poses, fights, bursts the opponent, stores the win and reads it back after a reload', async () => {
    const { context, page, problems, cdp } = await phone(browser);
    // The phone's vibration motor, recorded: what the page asks of navigator.vibrate.
    await context.addInitScript(() => {
      window.rdVibrations = [];
      navigator.vibrate = (pattern) => { window.rdVibrations.push(pattern); return true; };
    });
    await page.goto(`${server.url}?duel`);
    await waitForGame(page);
    await waitForLog(page, 'duel 1 ready');
    // The opponent is presented for 2.5 s; the handles show once the camera rests on the posing
    // view, about 1.4 s later.
    await waitForLog(page, 'posing: the handles are ready', 10000);
    await page.screenshot({ path: saveShot('duel-posing.png') });
    // The right-hand weapon's handle pulled up and back (as in tests/e2e/duel_win.rdscript).
    await touchDrag(cdp, cssFromGame(514, 790), cssFromGame(400, 1000), 0.5);
    await page.waitForTimeout(300);
    const fight = await page.evaluate(() => window.rdDebug.uiPoint('UIGamePlay/FightButton'));
    assert.ok(fight, 'the FIGHT button is on screen');
    await touchTap(cdp, cssFromGame(fight[0], fight[1]));
    await waitForLog(page, 'FIGHT', 3000);
    // The loadout applied (a selection cue, 30 ms on the phone's motor), then FIGHT (a medium
    // impact, 70 ms).
    assert.deepEqual(await page.evaluate(() => window.rdVibrations), [30, 70]);
    const burstFrame = await waitForLog(page, 'FAIL AI PLAYER', 20000);
    await page.waitForTimeout(400);
    await page.screenshot({ path: saveShot('duel-burst.png') });
    await waitForLog(page, 'LEVEL COMPLETED ->True', 3000);
    await waitForLog(page, 'duel 1 finished: won', 8000);
    await waitForLog(page, 'duel 2 ready', 8000);

    budgets.burstFrameRealTimeMs = await burstFrames(page, burstFrame, 30);

    // Every value the game wrote is in the page's storage; after a reload the game reads each back.
    const stored = await page.evaluate(() => {
      const out = {};
      for (let i = 0; i < localStorage.length; ++i) {
        const k = localStorage.key(i);
        if (k.startsWith('riderduel.prefs:')) out[k.slice('riderduel.prefs:'.length)] = localStorage.getItem(k);
      }
      return out;
    });
    assert.equal(stored.LevelCurrentIndex, 'i:1', 'the won level moved the stored level on');
    // The duel's analytics events reach the page's storage within a second or so of being sent,
    // in order, each a JSON object under the ring's own prefix.
    const events = await (await page.waitForFunction(() => {
      const next = Number(localStorage.getItem('riderduel.analytics:next'));
      if (!(next >= 2)) return false;
      const list = [];
      for (let n = 0; n < next; ++n) list.push(JSON.parse(localStorage.getItem(`riderduel.analytics:${n % 2048}`)));
      return list.some((e) => e.kind === 'progression') ? list : false;
    }, null, { timeout: 5000 })).jsonValue();
    assert.deepEqual(events.map((e) => e.sequence), events.map((_, i) => i + 1), 'the events are stored in the order sent');
    await page.reload();
    await waitForGame(page);
    await waitForLog(page, 'duel 1 ready');
    const readBack = await page.evaluate((keys) => Object.fromEntries(keys.map((k) => [k, window.rdDebug.prefsValue(k)])), Object.keys(stored));
    assert.deepEqual(readBack, stored);
    noProblems(problems);
    await context.close();
  });
});

describe('input', () => {
  // The duel's posing screen, ready for the FIGHT button; returns its centre in CSS pixels.
  async function posing(page) {
    await page.goto(`${server.url}?duel`);
    await waitForGame(page);
    await waitForLog(page, 'duel 1 ready');
    await page.waitForTimeout(3000);
    const fight = await page.evaluate(() => window.rdDebug.uiPoint('UIGamePlay/FightButton'));
    assert.ok(fight, 'the FIGHT button is on screen');
    return cssFromGame(fight[0], fight[1]);
  }

  it('ignores a second finger: only the first one presses', async () => {
    const { context, page, problems, cdp } = await phone(browser);
    const fight = await posing(page);
    const sky = { x: 180, y: 150 };
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ ...sky, id: 1 }] });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ ...sky, id: 1 }, { ...fight, id: 2 }] });
    await page.waitForTimeout(150);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [{ ...sky, id: 1 }] });
    await page.waitForTimeout(150);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await page.waitForTimeout(500);
    const fought = await page.evaluate(() => window.rdMetrics.log.some((e) => e[2].includes('FIGHT')));
    assert.equal(fought, false, 'a second finger on FIGHT does nothing');
    await touchTap(cdp, fight);
    await waitForLog(page, 'FIGHT', 3000);
    noProblems(problems);
    await context.close();
  });

  it('plays by mouse on a desktop', async () => {
    const { context, page, problems } = await phone(browser, { hasTouch: false, isMobile: false });
    const fight = await posing(page);
    await page.mouse.click(fight.x, fight.y);
    await waitForLog(page, 'FIGHT', 3000);
    noProblems(problems);
    await context.close();
  });
});

describe('page life', () => {
  it('starts the sound on the first tap, pauses game and sound while hidden or frozen, goes on when shown', async () => {
    const { context, page, problems, cdp } = await phone(browser);
    await page.goto(server.url, { waitUntil: 'commit' });
    await peekUntil(cdp, 'window.rdMetrics && window.rdMetrics.firstFrameMs > 0');
    await new Promise((r) => setTimeout(r, 300));
    assert.equal(await peek(cdp, 'window.rdAudio.state()'), 'suspended', 'no sound before a gesture');
    await touchTap(cdp, { x: 20, y: 20 });
    await page.waitForFunction(() => window.rdAudio.state() === 'running', null, { timeout: 3000 });

    const setHidden = (hidden, event) => page.evaluate(([h, e]) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
      // The page lifecycle's freeze and resume are the document's; pagehide and pageshow the window's.
      if (['visibilitychange', 'freeze', 'resume'].includes(e)) document.dispatchEvent(new Event(e));
      else window.dispatchEvent(new Event(e));
    }, [hidden, event]);

    for (const [hideWith, showWith] of [['visibilitychange', 'visibilitychange'], ['pagehide', 'pageshow'], ['freeze', 'resume']]) {
      await setHidden(true, hideWith);
      await waitForLog(page, 'page: the game is paused', 2000);
      await page.waitForFunction(() => window.rdAudio.state() === 'suspended', null, { timeout: 3000 });
      const at = await framesRun(page);
      await page.waitForTimeout(500);
      assert.equal(await framesRun(page), at, `no frame runs while hidden (${hideWith})`);
      await page.evaluate(() => { window.rdMetrics.log = []; });
      await setHidden(false, showWith);
      await waitForLog(page, 'page: the game goes on', 2000);
      await page.waitForFunction(() => window.rdAudio.state() === 'running', null, { timeout: 3000 });
      await page.waitForFunction((n) => window.rdMetrics.frames.at(-1)[0] > n + 3, at, { timeout: 3000 });
      await page.evaluate(() => { window.rdMetrics.log = []; });
    }
    noProblems(problems);
    await context.close();
  });

  it('opens http(s) links in a new tab that cannot reach the game, and nothing else', async () => {
    const { context, page, problems } = await phone(browser);
    await context.route('https://example.org/**', (route) => route.fulfill({ status: 200, contentType: 'text/html', body: '<p>news</p>' }));
    await page.goto(server.url);
    await waitForGame(page);
    const [popup] = await Promise.all([
      context.waitForEvent('page'),
      page.evaluate(() => window.rdDebug.openUrl('https://example.org/news?from=game')),
    ]);
    await popup.waitForLoadState();
    assert.equal(popup.url(), 'https://example.org/news?from=game');
    assert.equal(await popup.evaluate(() => window.opener), null, 'the new tab has no handle on the game');
    await popup.close();
    for (const bad of ['javascript:alert(1)', 'file:///etc/passwd', 'data:text/html,hi', 'https://']) {
      let opened = false;
      const onPage = () => { opened = true; };
      context.on('page', onPage);
      assert.equal(await page.evaluate((u) => window.rdDebug.openUrl(u), bad), false, `${bad} is refused`);
      await page.waitForTimeout(200);
      context.off('page', onPage);
      assert.equal(opened, false, `${bad} opens nothing`);
    }
    noProblems(problems);
    await context.close();
  });

  it('restores lost graphics and draws again', async () => {
    const { context, page, problems } = await phone(browser);
    await page.goto(server.url);
    await waitForGame(page);
    await page.evaluate(() => {
      window.rdLoseContext = document.getElementById('canvas').getContext('webgl2').getExtension('WEBGL_lose_context');
      window.rdLoseContext.loseContext();
    });
    await waitForLog(page, 'the WebGL context was lost', 3000);
    assert.equal(await page.locator('#message-title').textContent(), 'Restoring graphics…');
    await page.evaluate(() => window.rdLoseContext.restoreContext());
    await waitForLog(page, 'the WebGL context was restored', 5000);
    const at = await framesRun(page);
    await page.waitForFunction((n) => window.rdMetrics.frames.at(-1)[0] > n + 5, at, { timeout: 5000 });
    assert.equal(await page.locator('#message').isHidden(), true);
    const shot = await page.locator('#canvas').screenshot({ path: saveShot('restored.png') });
    assert.ok((await distinctColours(page, shot)) > 50, 'the canvas shows a picture again');
    noProblems(problems, ['WebGL: CONTEXT_LOST_WEBGL']);
    await context.close();
  });
});

describe('bad outside conditions', () => {
  it('names a download that failed and boots on retry', async () => {
    const { context, page, problems } = await phone(browser);
    let failing = true;
    await page.route('**/game.data', (route) => (failing ? route.fulfill({ status: 503, body: '' }) : route.continue()));
    await page.goto(server.url);
    await page.locator('#message').waitFor({ state: 'visible' });
    assert.equal(await page.locator('#message-title').textContent(), 'Loading failed');
    assert.match(await page.locator('#message-text').textContent(), /game\.data could not be downloaded \(HTTP 503/);
    failing = false;
    await page.locator('#message-action').click();
    await waitForGame(page);
    noProblems(problems, ['503']);
    await context.close();
  });

  it('plays with one notice when the browser blocks storage', async () => {
    const { context, page, problems } = await phone(browser);
    await context.addInitScript(() => {
      Object.defineProperty(window, 'localStorage', {
        configurable: true,
        get() { throw new DOMException('The operation is insecure.', 'SecurityError'); },
      });
    });
    await page.goto(`${server.url}?duel`);
    await waitForGame(page);
    await waitForLog(page, 'duel 1 ready');
    assert.equal(await page.locator('#notice').isVisible(), true);
    assert.match(await page.locator('#notice-text').textContent(), /will not be kept/);
    await page.screenshot({ path: saveShot('storage-blocked.png') });
    noProblems(problems, ["the browser's storage is blocked"]);
    await context.close();
  });

  it('says so when the browser has no WebGL 2', async () => {
    const { context, page } = await phone(browser);
    await context.addInitScript(() => {
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
        return type === 'webgl2' ? null : get.call(this, type, ...rest);
      };
    });
    await page.goto(server.url);
    await page.locator('#message').waitFor({ state: 'visible' });
    assert.equal(await page.locator('#message-title').textContent(), 'WebGL 2 is needed');
    assert.equal(await page.evaluate(() => typeof window.Module), 'undefined', 'nothing was downloaded');
    await context.close();
  });

  it('refuses a malformed address option with a message naming it', async () => {
    const { context, page } = await phone(browser);
    await page.goto(`${server.url}?duel&seed=many`);
    await page.locator('#message').waitFor({ state: 'visible' });
    assert.match(await page.locator('#message-text').textContent(), /--seed needs a whole number >= 0, got 'many'/);
    await context.close();
  });
});

describe('budgets', () => {
  it('downloads at most 1 MB brotli-compressed on a first visit', () => {
    const sizes = {};
    let total = 0;
    // Every file of the page folder: the page, the game, its worker, manifest and icons.
    for (const f of fs.readdirSync(webDir).sort()) {
      const raw = fs.readFileSync(path.join(webDir, f));
      const br = zlib.brotliCompressSync(raw, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
      sizes[f] = { raw: raw.length, brotli: br };
      total += br;
    }
    budgets.download = { ...sizes, totalBrotli: total };
    assert.ok(total <= 1000 * 1000, `the page downloads ${total} bytes brotli-compressed`);
  });

  it('measures the burst frame with frames of 1/60 s, as the native benchmark steps them', async () => {
    // In real time a frame of the page stands for as long as the browser took to show the last
    // one, and a longer frame runs more physics sub-steps; a fixed step makes each frame the same
    // work as one of bench_duel_frame's.
    const { context, page, problems, cdp } = await phone(browser);
    await page.goto(`${server.url}?duel&dt=0.0166667`);
    await waitForGame(page);
    await waitForLog(page, 'duel 1 ready');
    // The opponent's presentation (2.5 s) is over and the camera rests on the posing view.
    await waitForLog(page, 'posing: the handles are ready', 30000);
    await touchDrag(cdp, cssFromGame(514, 790), cssFromGame(400, 1000), 0.5);
    await page.waitForTimeout(300);
    const fight = await page.evaluate(() => window.rdDebug.uiPoint('UIGamePlay/FightButton'));
    assert.ok(fight, 'the FIGHT button is on screen');
    await touchTap(cdp, cssFromGame(fight[0], fight[1]));
    const burstFrame = await waitForLog(page, 'FAIL AI PLAYER', 40000);
    // As the benchmark: 0.2 s for the struck part's burst and then the bones', then 200 frames.
    await page.waitForFunction((n) => window.rdMetrics.frames.at(-1)[0] >= n + 212, burstFrame, { timeout: 30000 });
    budgets.burstFrameMs = await burstFrames(page, burstFrame + 12, 200);
    noProblems(problems);
    await context.close();
  });

  it('measures the duel on a phone 4x slower (CDP CPU throttling)', async () => {
    const { context, page, problems, cdp } = await phone(browser);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    const burst = await playToBurst(page, cdp, server.url, 212, { slow: 4 });
    const all = await page.evaluate(() => window.rdMetrics.frames.map((f) => f[1]));
    const sorted = [...all].sort((a, b) => a - b);
    budgets.throttled4x = {
      frames: all.length,
      medianFrameMs: round(median(all)),
      p95FrameMs: round(sorted[Math.floor(sorted.length * 0.95)]),
      burst: await burstFigures(page, burst + 12, 200),
    };
    noProblems(problems);
    await context.close();
  });

  it('measures the first frame over 5 loads', async () => {
    const { context, page, problems } = await phone(browser);
    const times = [];
    for (let i = 0; i < 5; ++i) {
      await page.goto(`${server.url}?load=${i}`);
      await waitForGame(page);
      times.push(await page.evaluate(() => window.rdMetrics.firstFrameMs));
    }
    budgets.firstFrameMs = { loads: times.map(round), median: round(median(times)) };
    noProblems(problems);
    await context.close();
  });
});

// `count` frames from frame `from` on: the world step with and without the renderer's share.
async function burstFrames(page, from, count) {
  const frames = await page.evaluate(([f0, n]) => window.rdMetrics.frames.filter((f) => f[0] >= f0 && f[0] < f0 + n), [from, count]);
  return {
    frames: frames.length,
    medianStep: round(median(frames.map((f) => f[1]))),
    medianStepWithoutDraw: round(median(frames.map((f) => f[1] - f[2]))),
    meanStepWithoutDraw: round(frames.reduce((sum, f) => sum + f[1] - f[2], 0) / Math.max(1, frames.length)),
    maxStepWithoutDraw: round(Math.max(...frames.map((f) => f[1] - f[2]))),
  };
}

function round(v) {
  return Math.round(v * 100) / 100;
}

// Distinct colours of a screenshot (PNG bytes), decoded by the page's own image decoder and
// counted on every 4th pixel of every 4th row: a blank or failed canvas has one or two.
async function distinctColours(page, png) {
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = `data:image/png;base64,${b64}`;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const seen = new Set();
    for (let y = 0; y < c.height; y += 4)
      for (let x = 0; x < c.width; x += 4) {
        const i = (y * c.width + x) * 4;
        seen.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
      }
    return seen.size;
  }, png.toString('base64'));
}
