// The page as an app on a phone: Chromium finds it installable, the main menu's Install button
// follows the browser's offer, a visited page starts and plays a duel with the network off, a
// new build replaces the old at the next start (and a broken update never does), turning the
// phone re-fits the game at once and loses nothing of a duel, and the whole road plays on a
// phone's profile (390x844 at 3x, touch, a phone's user agent).
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

import {
  chromiumPath, cssFromGame, framesRun, launch, launchArgs, phone, repoRoot, saveShot, serve, touchDrag, touchTap,
  waitForGame, waitForLog, waitForPosing, webDir,
} from './harness.mjs';

let browser;
let server;

before(async () => {
  for (const f of ['index.html', 'sw.js', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png'])
    assert.ok(fs.existsSync(path.join(webDir, f)), `${f} is missing in ${webDir}: build the page first`);
  browser = await launch();
  server = await serve();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

const kPhoneUa = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0 Mobile Safari/537.36';
// The phone of the suite: 390x844 CSS pixels at 3x (the canvas is drawn at 2x: 780x1688).
const kPhone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true, userAgent: kPhoneUa };

function noProblems(problems, allowed = []) {
  const left = problems.filter((p) => !allowed.some((a) => p.includes(a)));
  assert.deepEqual(left, [], 'the page reported errors');
}

// Polls `fn` (which may be async: Playwright's waitForFunction would take its promise for a
// truthy answer) in the page until it answers something truthy; resolves to that.
async function until(page, fn, arg, timeout = 30000) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await page.evaluate(fn, arg);
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${fn.toString().slice(0, 160)}`);
    await new Promise((r) => setTimeout(r, 200));
  }
}

// Until the page's worker is active and its build is stored; resolves to the cache names.
async function offlineReady(page) {
  await until(page, async () => {
    const r = await navigator.serviceWorker.getRegistration();
    if (!r || !r.active || r.active.state !== 'activated') return false;
    return (await caches.keys()).some((k) => k.startsWith('riderduel-'));
  });
  return page.evaluate(() => caches.keys());
}

// Chromium under automation holds a registration's update job (update(), or the check on a
// navigation) until something lists the workers; its service worker page does, as a developer's
// DevTools would. Without this the update below never starts in headless Chromium.
async function releaseWorkerJobs(context) {
  const internals = await context.newPage();
  await internals.goto('chrome://serviceworker-internals/');
  await internals.waitForTimeout(300);
  await internals.close();
}

async function cacheOfWorker(dir) {
  return /const kCache = "([^"]+)"/.exec(fs.readFileSync(path.join(dir, 'sw.js'), 'utf8'))[1];
}

// The buffer is drawn at `ratio` buffer pixels per CSS pixel.
async function canvasFacts(page) {
  return page.evaluate(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return { width: c.width, height: c.height, left: Math.round(r.left), cssWidth: Math.round(r.width), turnHint: !document.getElementById('turn').hidden };
  });
}

// Where the posing drag of tests/e2e/duel_win.rdscript (made on 720x1280) lies on another
// buffer: the camera keeps its vertical field of view, so heights scale with the buffer and
// widths about the centre with the height.
function handleDrag(width, height) {
  const at = (x, y) => ({ x: width / 2 + ((x - 360) / 1280) * height, y: (y / 1280) * height });
  return [at(514, 790), at(400, 1000)];
}

async function tapUi(page, cdp, uiPath, bufferHeight, ratio) {
  const at = await page.evaluate((p) => window.rdDebug.uiPoint(p), uiPath);
  assert.ok(at, `${uiPath} is on screen`);
  await touchTap(cdp, cssFromGame(at[0], at[1], bufferHeight, ratio));
}

// From the posing screen: the drag that wins level 1, FIGHT, the burst.
async function poseAndFight(page, cdp, bufferWidth, bufferHeight, ratio, fightButton = 'UIGamePlay/FightButton') {
  const [from, to] = handleDrag(bufferWidth, bufferHeight);
  await touchDrag(cdp, cssFromGame(from.x, from.y, bufferHeight, ratio), cssFromGame(to.x, to.y, bufferHeight, ratio), 0.5);
  await page.waitForTimeout(300);
  await tapUi(page, cdp, fightButton, bufferHeight, ratio);
  await waitForLog(page, 'FIGHT', 3000);
}

describe('installable', () => {
  it('has no installability errors in Chromium, with a manifest, icons and a worker', async () => {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'rd-install-'));
    const context = await chromium.launchPersistentContext(profile, { executablePath: chromiumPath(), args: launchArgs() });
    try {
      const page = context.pages()[0] || (await context.newPage());
      await page.goto(server.url);
      await waitForGame(page);
      await offlineReady(page);
      const cdp = await context.newCDPSession(page);
      // The check looks at the worker that controls the page: the second start has it.
      await page.reload();
      await waitForGame(page);
      const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
      assert.deepEqual(installabilityErrors, []);
      const manifest = await (await page.request.get(`${server.url}manifest.webmanifest`)).json();
      assert.equal(manifest.start_url, './', 'the start address has no flags');
      assert.deepEqual(manifest.icons.map((i) => `${i.sizes} ${i.purpose}`), ['192x192 any', '512x512 any', '512x512 maskable']);
    } finally {
      await context.close();
      fs.rmSync(profile, { recursive: true, force: true });
    }
  });

  it('shows Install on the main menu only while the browser offers installation', async () => {
    const { context, page, problems, cdp } = await phone(browser, kPhone);
    await page.goto(server.url);
    await waitForGame(page);
    await waitForLog(page, 'screen shown: UIMainMenu', 20000);
    await page.waitForTimeout(500);
    assert.equal(await page.locator('#install').isVisible(), false, 'no offer (a desktop, an installed app): no button');
    // The browser's offer, as Chromium makes it where the page can be installed.
    await page.evaluate(() => {
      window.rdPrompted = 0;
      const offer = new Event('beforeinstallprompt', { cancelable: true });
      offer.prompt = async () => { window.rdPrompted++; return { outcome: 'accepted' }; };
      offer.userChoice = Promise.resolve({ outcome: 'accepted' });
      window.dispatchEvent(offer);
    });
    await page.locator('#install').waitFor({ state: 'visible', timeout: 2000 });
    await page.screenshot({ path: saveShot('install-button.png') });
    // Over the top bar's free middle: clear of the settings button and the coins.
    const box = await page.locator('#install').boundingBox();
    const settings = await page.evaluate(() => window.rdDebug.uiPoint('UIManager/SafeArea/UIPrefabCreateTransform/UIMainMenu/TopBar/SettingButton'));
    assert.ok(box.x > settings[0] / 2 + 40, `the button (${box.x}) is clear of the settings button`);
    // Into the store: not the main menu, no button.
    await tapUi(page, cdp, 'UIManager/SafeArea/UIPrefabCreateTransform/UIMainMenu/StoreButton', 1688, 2);
    await waitForLog(page, 'screen shown: UIStore', 5000);
    await page.locator('#install').waitFor({ state: 'hidden', timeout: 2000 });
    await tapUi(page, cdp, 'UIManager/SafeArea/UIPrefabCreateTransform/UIStore/TopBar/BackButton', 1688, 2);
    await page.locator('#install').waitFor({ state: 'visible', timeout: 5000 });
    await page.locator('#install').tap();
    assert.equal(await page.evaluate(() => window.rdPrompted), 1, 'the browser\'s dialog was asked for');
    assert.equal(await page.locator('#install').isVisible(), false, 'an offer is used once');
    noProblems(problems);
    await context.close();
  });
});

describe('offline', () => {
  it('starts a visited page with the network off and plays a duel to its end', async () => {
    const { context, page, problems, cdp } = await phone(browser);
    await page.goto(`${server.url}?duel`);
    await waitForGame(page);
    assert.deepEqual(await offlineReady(page), [await cacheOfWorker(webDir)]);
    await context.setOffline(true);
    await page.goto(`${server.url}?duel`);
    await waitForGame(page);
    await waitForLog(page, 'duel 1 ready');
    await waitForPosing(page);
    await poseAndFight(page, cdp, 720, 1280, 2);
    await waitForLog(page, 'FAIL AI PLAYER', 40000).catch(async (e) => {
      await page.screenshot({ path: saveShot('offline-failed.png') });
      throw new Error(`${e.message}; the game's last lines: ${JSON.stringify(await page.evaluate(() => window.rdMetrics.log.slice(-10).map((l) => l[2])))}`);
    });
    await waitForLog(page, 'duel 1 finished: won', 20000);
    await page.screenshot({ path: saveShot('offline-duel.png') });
    // The browser's own look for a newer worker script fails without the network, and says so.
    noProblems(problems, ['net::ERR_INTERNET_DISCONNECTED']);
    await context.close();
  });
});

describe('updates', () => {
  // A second build: the same page with one file changed, stamped as the build does it.
  function makeBuild(name, change) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), `rd-${name}-`));
    for (const f of fs.readdirSync(webDir)) fs.copyFileSync(path.join(webDir, f), path.join(dir, f));
    change(dir);
    fs.rmSync(path.join(dir, 'sw.js'));
    execFileSync('python3', [path.join(repoRoot, 'platform/web/stamp_page.py'), path.join(repoRoot, 'platform/web/worker.js'), dir]);
    return dir;
  }
  const markBuild = (mark) => (dir) => {
    const file = path.join(dir, 'index.html');
    fs.writeFileSync(file, fs.readFileSync(file, 'utf8').replace('<title>', `<meta name="rd-build" content="${mark}">\n<title>`));
  };
  const builtAs = (page) => page.evaluate(() => document.querySelector('meta[name="rd-build"]')?.content || 'first');

  it('fetches a new build in the background, runs it at the next start and drops the old cache', async () => {
    const next = makeBuild('next', markBuild('next'));
    let root = webDir;
    const updating = await serve(webDir, { answer: () => root });
    const { context, page, problems } = await phone(browser);
    try {
      await page.goto(updating.url);
      await waitForGame(page);
      const first = await cacheOfWorker(webDir), second = await cacheOfWorker(next);
      assert.notEqual(first, second, 'a changed file is a new build');
      assert.deepEqual(await offlineReady(page), [first]);
      root = next;  // deployed
      await page.reload();
      await waitForGame(page);
      assert.equal(await builtAs(page), 'first', 'the running start keeps its build');
      // The start's own check (loader.js) is held with the others under automation: asked again.
      const tried = page.evaluate(() => new Promise((resolve) => {
        navigator.serviceWorker.getRegistration().then((r) => {
          r.addEventListener('updatefound', () => {
            const worker = r.installing;
            worker.addEventListener('statechange', () => resolve(worker.state));
          });
          r.update().catch((e) => resolve('update failed ' + e.message));
        });
      }));
      await releaseWorkerJobs(context);
      assert.equal(await tried, 'installed', 'the new build is downloaded and waits');
      assert.deepEqual((await page.evaluate(() => caches.keys())).sort(), [first, second].sort(), 'both builds while the old one runs');
      // The next start: every page of the old build closed, a new one opened.
      await page.close();
      const again = await context.newPage();
      again.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
      await again.goto(updating.url);
      await waitForGame(again);
      assert.equal(await builtAs(again), 'next');
      await until(again, async (want) => JSON.stringify(await caches.keys()) === JSON.stringify([want]), second, 10000);
      noProblems(problems);
    } finally {
      await context.close();
      await updating.close();
      fs.rmSync(next, { recursive: true, force: true });
    }
  });

  // A broken update: the build in use stays, whole, and the next start runs it.
  const broken = [
    { name: 'a file of the new build fails to download', serveFile: (name, next) => (name === '/game.data' ? null : next) },
    { name: 'the new worker comes with the old build\'s files (a deploy copied halfway)', serveFile: (name, next) => (name === '/sw.js' ? next : webDir) },
  ];
  for (const c of broken) {
    it(`keeps the build in use when ${c.name}`, async () => {
      const next = makeBuild('broken', markBuild('next'));
      let answer = () => webDir;
      const updating = await serve(webDir, { answer: (name) => answer(name) });
      const { context, page, problems } = await phone(browser);
      try {
        await page.goto(updating.url);
        await waitForGame(page);
        const first = await cacheOfWorker(webDir);
        await offlineReady(page);
        answer = (name) => c.serveFile(name, next);
        // The update is found, installs and fails; nothing of it is kept.
        const tried = page.evaluate(() => new Promise((resolve) => {
          navigator.serviceWorker.getRegistration().then((r) => {
            r.addEventListener('updatefound', () => {
              const worker = r.installing;
              worker.addEventListener('statechange', () => { if (worker.state === 'redundant') resolve('redundant'); });
            });
            r.update().catch(() => {});
          });
        }));
        await releaseWorkerJobs(context);
        assert.equal(await tried, 'redundant', 'the new worker was tried and dropped');
        assert.deepEqual(await page.evaluate(() => caches.keys()), [first]);
        // The next start, with the network off: the old build, whole.
        await page.close();
        await context.setOffline(true);
        const again = await context.newPage();
        await again.goto(updating.url);
        await waitForGame(again);
        assert.equal(await builtAs(again), 'first');
        await waitForLog(again, 'screen shown: UIMainMenu', 20000);
        noProblems(problems);
      } finally {
        await context.close();
        await updating.close();
        fs.rmSync(next, { recursive: true, force: true });
      }
    });
  }
});

describe('without a worker (scripts/play --web --no-worker)', () => {
  it('removes the worker installed before and its copies when the server has no sw.js', async () => {
    let worker = true;
    const dev = await serve(webDir, { answer: (name) => (name === '/sw.js' && !worker ? null : webDir) });
    const { context, page, problems } = await phone(browser);
    try {
      await page.goto(dev.url);
      await waitForGame(page);
      await offlineReady(page);
      worker = false;
      await page.reload();
      await waitForGame(page);
      await until(page, async () => !(await navigator.serviceWorker.getRegistration()) && (await caches.keys()).length === 0, null, 10000);
      noProblems(problems, ['404']);
    } finally {
      await context.close();
      await dev.close();
    }
  });
});

describe('turning the phone', () => {
  const upright = { width: 390, height: 844 }, sideways = { width: 844, height: 390 };
  // Upright: the whole screen at 2x. Sideways: the 9:16 column (219 CSS pixels wide) with the
  // hint beside it.
  const wantUpright = { width: 780, height: 1688, left: 0, cssWidth: 390, turnHint: false };
  const wantSideways = { width: 438, height: 780, left: 312, cssWidth: 219, turnHint: true };

  async function turn(page, size, want, shot) {
    await page.setViewportSize(size);
    // At once: the canvas and the game's screen follow within a frame or two.
    await page.waitForFunction((w) => document.getElementById('canvas').width === w, want.width, { timeout: 1000 });
    assert.deepEqual(await canvasFacts(page), want);
    await page.waitForTimeout(400);
    if (shot) await page.screenshot({ path: saveShot(shot) });
  }

  it('re-fits the game at once while posing and during the charge, and the duel is still won', async () => {
    const { context, page, problems, cdp } = await phone(browser, kPhone);
    await page.goto(`${server.url}?duel`);
    await waitForGame(page);
    await waitForLog(page, 'duel 1 ready');
    await waitForPosing(page);
    await turn(page, sideways, wantSideways, 'turned-posing.png');
    await turn(page, upright, wantUpright, 'turned-back-posing.png');
    const fight = await page.evaluate(() => window.rdDebug.uiPoint('UIGamePlay/FightButton'));
    assert.ok(fight, 'the FIGHT button is back on screen');
    await poseAndFight(page, cdp, 780, 1688, 2);
    // During the charge.
    await page.setViewportSize(sideways);
    await page.waitForTimeout(250);
    await page.screenshot({ path: saveShot('turned-charge.png') });
    await page.setViewportSize(upright);
    await waitForLog(page, 'FAIL AI PLAYER', 40000);
    await waitForLog(page, 'duel 1 finished: won', 20000);
    assert.deepEqual(await canvasFacts(page), wantUpright);
    noProblems(problems);
    await context.close();
  });
});

describe('a phone\'s profile', () => {
  it('plays the whole road: menu, duel, result, chest, store', async () => {
    const { context, page, problems, cdp } = await phone(browser, kPhone);
    const ui = (p) => `UIManager/SafeArea/UIPrefabCreateTransform/${p}`;
    const tap = (p) => tapUi(page, cdp, ui(p), 1688, 2);
    await page.goto(server.url);
    await waitForGame(page);
    assert.deepEqual(await canvasFacts(page), { width: 780, height: 1688, left: 0, cssWidth: 390, turnHint: false });
    assert.equal(await page.evaluate(() => matchMedia('(pointer: coarse)').matches && navigator.userAgent.includes('Mobile')), true);
    await waitForLog(page, 'screen shown: UIMainMenu', 20000);
    await page.waitForTimeout(1200);  // the cover's second over the menu
    await page.screenshot({ path: saveShot('phone-menu.png') });
    await tap('UIMainMenu/PlayButton');
    await waitForLog(page, 'screen shown: UIGamePlay', 10000);
    await page.waitForFunction((p) => window.rdDebug.uiPoint(p), ui('UIGamePlay/FightButton'), { timeout: 20000, polling: 100 });
    // The camera glides to the posing view for about 1.5 s of game time (longer in real time on
    // a loaded machine, where frames are capped at 0.1 s).
    await page.waitForTimeout(3000);
    await page.screenshot({ path: saveShot('phone-posing.png') });
    await poseAndFight(page, cdp, 780, 1688, 2, ui('UIGamePlay/FightButton'));
    await waitForLog(page, 'FAIL AI PLAYER', 40000).catch(async (e) => {
      await page.screenshot({ path: saveShot('phone-road-failed.png') });
      throw new Error(`${e.message}; the game's last lines: ${JSON.stringify(await page.evaluate(() => window.rdMetrics.log.slice(-8).map((l) => l[2])))}`);
    });
    await waitForLog(page, 'screen shown: UILevelSuccess', 30000);
    await page.waitForTimeout(3300);  // the no-thanks button shows after 3 s
    await page.screenshot({ path: saveShot('phone-success.png') });
    await tap('UILevelSuccess/NoThanksButton');
    await waitForLog(page, 'screen shown: UIChestReward', 10000);
    await page.waitForTimeout(600);
    await page.screenshot({ path: saveShot('phone-chest.png') });
    await tap('UIChestReward/TopBar/BackButton');
    await waitForLog(page, 'screen shown: UIMainMenu', 10000);
    await page.waitForTimeout(600);
    await tap('UIMainMenu/StoreButton');
    await waitForLog(page, 'screen shown: UIStore', 10000);
    await page.waitForTimeout(600);
    await page.screenshot({ path: saveShot('phone-store.png') });
    const before = await framesRun(page);
    await page.waitForTimeout(500);
    assert.ok((await framesRun(page)) > before + 5, 'frames keep coming');
    noProblems(problems);
    await context.close();
  });
});

describe('back/forward cache', () => {
  it('a page restored from it goes on with its frames and its sound', async () => {
    // Playwright turns the cache off by default; this browser keeps it.
    const keeping = await chromium.launch({ executablePath: chromiumPath(), args: launchArgs(), ignoreDefaultArgs: ['--disable-back-forward-cache'] });
    after(() => keeping.close());
    const { context, page, problems, cdp } = await phone(keeping);
    await context.addInitScript(() => {
      window.rdShows = [];
      window.addEventListener('pageshow', (e) => window.rdShows.push(e.persisted));
    });
    await page.goto(server.url);
    await waitForGame(page);
    await touchTap(cdp, { x: 20, y: 20 });
    await page.waitForFunction(() => window.rdAudio.state() === 'running', null, { timeout: 3000 });
    await cdp.send('Page.enable');
    const notRestored = [];
    cdp.on('Page.backForwardCacheNotUsed', (e) => notRestored.push(...e.notRestoredExplanations.map((x) => x.reason)));
    await page.goto('about:blank');
    await page.goBack({ waitUntil: 'commit' });  // a restored page fires no load event
    await page.waitForFunction(() => window.rdShows && window.rdShows.includes(true), null, { timeout: 5000 })
      .catch(() => assert.fail(`the page was not kept in the back/forward cache: ${notRestored.join(', ')}`));
    await waitForLog(page, 'page: the game goes on', 3000);
    await page.waitForFunction(() => window.rdAudio.state() === 'running', null, { timeout: 3000 });
    const at = await framesRun(page);
    await page.waitForFunction((n) => window.rdMetrics.frames.at(-1)[0] > n + 5, at, { timeout: 3000 });
    noProblems(problems);
    await context.close();
  });
});
