// What the browser tests share: a static server for build/web on 127.0.0.1, Debian's chromium
// driven by playwright-core, touches sent as the phone's own (CDP touch events), and the game's
// log and frame figures read from the page (window.rdMetrics).
import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repoRoot = path.resolve(here, '../..');
export const webDir = path.resolve(process.env.RD_WEB_DIR || path.join(repoRoot, 'build/web'));
export const outDir = path.resolve(process.env.RD_WEB_OUT || path.join(repoRoot, 'build/web-test'));

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// Serves `root` on 127.0.0.1 at a free port. Resolves to { url, close() }. `headers` go on every
// answer (cross-origin isolation for fine timers); `answer(name)` may give another root for a
// path (a new build) or null for 404.
export async function serve(root = webDir, { headers = {}, answer = null } = {}) {
  const server = http.createServer((req, res) => {
    let name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    if (name === '/') name = '/index.html';
    const from = answer ? answer(name) : root;
    if (!from) {
      res.writeHead(404).end();
      return;
    }
    const file = path.join(from, path.normalize(name));
    if (!file.startsWith(from + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.readFile(file, (err, data) => {
      if (err) {
        res.writeHead(404).end();
        return;
      }
      res.writeHead(200, {
        'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
        'Content-Length': data.length,
        'Cache-Control': 'no-cache',
        ...headers,
      });
      res.end(data);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

export function chromiumPath() {
  if (process.env.RD_CHROMIUM) return process.env.RD_CHROMIUM;
  try {
    return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], {
      encoding: 'utf8',
    }).trim();
  } catch {
    throw new Error('chromium is not on PATH (scripts/test installs Debian\'s chromium)');
  }
}

export function launchArgs() {
  // Chromium's default autoplay policy holds sound back until a gesture, as on phones.
  const args = ['--enable-unsafe-swiftshader', ...(process.env.RD_CHROMIUM_ARGS ? process.env.RD_CHROMIUM_ARGS.split(' ') : [])];
  // Chromium's sandbox cannot start as root (CI containers); anywhere else it stays on.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return args;
}

export async function launch() {
  return chromium.launch({ executablePath: chromiumPath(), args: launchArgs() });
}

// A phone: touch, mobile viewport. 360x640 CSS pixels at 2x gives the game the 720x1280 buffer
// the desktop's scripted duels are written for.
export async function phone(browser, options = {}) {
  const context = await browser.newContext({
    hasTouch: true,
    isMobile: true,
    viewport: { width: 360, height: 640 },
    deviceScaleFactor: 2,
    ...options,
  });
  const page = await context.newPage();
  const problems = [];
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push(`console error: ${m.text()}`);
  });
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  const cdp = await context.newCDPSession(page);
  return { context, page, problems, cdp };
}

// Reads an expression in the page without counting as a user gesture. Playwright's own evaluate
// calls do count as one, which would let the page start its sound before any tap.
export async function peek(cdp, expression) {
  const r = await cdp.send('Runtime.evaluate', { expression, returnByValue: true, userGesture: false });
  return r.result.value;
}

export async function peekUntil(cdp, expression, timeout = 30000) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await peek(cdp, expression);
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${expression}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

// Waits until the game has drawn its first frame (the loading bar is gone).
export async function waitForGame(page, timeout = 30000) {
  await page.waitForFunction(() => window.rdMetrics && window.rdMetrics.firstFrameMs > 0, null, {
    timeout,
  });
}

// Waits for a game log line containing `text`; resolves to the frame it was written in.
export async function waitForLog(page, text, timeout = 20000) {
  const handle = await page.waitForFunction(
    (t) => {
      const log = (window.rdMetrics && window.rdMetrics.log) || [];
      const hit = log.find((entry) => entry[2].includes(t));
      return hit ? hit[0] : false;
    },
    text,
    { timeout, polling: 50 },
  );
  return handle.jsonValue();
}

export async function framesRun(page) {
  return page.evaluate(() => {
    const f = (window.rdMetrics && window.rdMetrics.frames) || [];
    return f.length ? f[f.length - 1][0] : 0;
  });
}

// Touch points are CSS pixels of the page (y down); game pixels are the canvas buffer's (y up).
export function cssFromGame(x, y, bufferHeight = 1280, ratio = 2) {
  return { x: x / ratio, y: (bufferHeight - y) / ratio };
}

export async function touchDrag(cdp, from, to, seconds, steps = 20) {
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [from] });
  for (let i = 1; i <= steps; ++i) {
    const t = i / steps;
    await new Promise((r) => setTimeout(r, (seconds * 1000) / steps));
    await cdp.send('Input.dispatchTouchEvent', {
      type: 'touchMove',
      touchPoints: [{ x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t }],
    });
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

export async function touchTap(cdp, at) {
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [at] });
  await new Promise((r) => setTimeout(r, 80));
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

export function median(values) {
  const s = [...values].sort((a, b) => a - b);
  const m = Math.floor(s.length / 2);
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
}

export function saveShot(name) {
  fs.mkdirSync(outDir, { recursive: true });
  return path.join(outDir, name);
}

// Until the posing view is reached: the handles are ready and the camera has glided there
// (1.5 s of game time; 100 frames are at least 1.67 s whatever the frame length).
export async function waitForPosing(page, timeout = 30000) {
  const ready = await waitForLog(page, 'posing: the handles are ready', timeout);
  await page.waitForFunction((n) => window.rdMetrics.frames.at(-1)[0] > n + 100, ready, { timeout });
}

// Plays the budget duel with frames of 1/60 s (as bench_duel_frame steps them) up to the strike:
// the opponent presented, the right-hand weapon pulled up, FIGHT. Resolves to the frame of the
// burst once `after` more frames have run. `slow` times the waits (a page under CPU throttling).
export async function playToBurst(page, cdp, url, after = 212, { slow = 1 } = {}) {
  await page.goto(`${url}?duel&dt=0.0166667`);
  await waitForGame(page);
  const ready = await waitForLog(page, 'duel 1 ready', 20000 * slow);
  // 3.5 s of game time: the opponent's presentation (2.5 s) is over.
  await page.waitForFunction((n) => window.rdMetrics.frames.at(-1)[0] > n + 210, ready, { timeout: 30000 * slow });
  await waitForPosing(page, 30000 * slow);
  await touchDrag(cdp, cssFromGame(514, 790), cssFromGame(400, 1000), 0.5);
  await page.waitForTimeout(300 * slow);
  const fight = await page.evaluate(() => window.rdDebug.uiPoint('UIGamePlay/FightButton'));
  if (!fight) throw new Error('the FIGHT button is not on screen');
  await touchTap(cdp, cssFromGame(fight[0], fight[1]));
  const burst = await waitForLog(page, 'FAIL AI PLAYER', 40000 * slow);
  await page.waitForFunction(([n, k]) => window.rdMetrics.frames.at(-1)[0] >= n + k, [burst, after], { timeout: 60000 * slow });
  return burst;
}

// The frames from `from` on (`count` of them): the world step with and without the renderer's
// share, milliseconds.
export async function burstFigures(page, from, count) {
  const frames = await page.evaluate(([f0, n]) => window.rdMetrics.frames.filter((f) => f[0] >= f0 && f[0] < f0 + n), [from, count]);
  const round = (v) => Math.round(v * 1000) / 1000;
  const without = frames.map((f) => f[1] - f[2]);
  return {
    frames: frames.length,
    medianStep: round(median(frames.map((f) => f[1]))),
    meanStep: round(frames.reduce((sum, f) => sum + f[1], 0) / Math.max(1, frames.length)),
    medianStepWithoutDraw: round(median(without)),
    meanStepWithoutDraw: round(without.reduce((a, b) => a + b, 0) / Math.max(1, frames.length)),
    p95Step: round([...frames.map((f) => f[1])].sort((a, b) => a - b)[Math.floor(frames.length * 0.95)] ?? 0),
  };
}
