// The page sending its analytics ring to a collector, in headless Chromium: served by the
// collector itself (same origin), and told another one with ?collector=URL. Only what the
// collector acknowledged leaves the ring. Needs the collector (RD_COLLECTOR) and the page's
// build (RD_WEB_DIR, default build/web).
import { cssFromGame, launch, phone, touchDrag, touchTap, waitForGame, waitForLog } from './harness.mjs';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import test from 'node:test';
import assert from 'node:assert/strict';

const collectorExe = process.env.RD_COLLECTOR;
const webDir = path.resolve(process.env.RD_WEB_DIR || '../../build/web');
const token = 'page-test-token-0123456';

function startCollector(args) {
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'rd-page-collector-'));
  return new Promise((resolve, reject) => {
    const child = spawn(collectorExe, ['--port', '0', '--data', dataDir, '--dashboard-token', token, ...args]);
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/serving on (http:\/\/127\.0\.0\.1:\d+)/);
      if (m) resolve({ url: m[1], stop: () => { child.kill('SIGTERM'); fs.rmSync(dataDir, { recursive: true, force: true }); } });
    });
    child.on('exit', (code) => reject(new Error(`collector exited ${code}: ${out}`)));
  });
}

async function storedEvents(url) {
  const html = await (await fetch(`${url}/?token=${token}`)).text();
  const m = html.match(/id="summary">(\d+) events from (\d+) installs/);
  return m ? { events: Number(m[1]), installs: Number(m[2]) } : null;
}

async function until(f, ms) {
  const end = Date.now() + ms;
  for (;;) {
    const v = await f();
    if (v || Date.now() > end) return v;
    await new Promise((r) => setTimeout(r, 200));
  }
}

test('a duel played in the page reaches the dashboard of the collector serving it, and ?collector= sends elsewhere', async () => {
  assert.ok(collectorExe, 'RD_COLLECTOR names the collector executable');
  assert.ok(fs.existsSync(path.join(webDir, 'index.html')), `the page is built in ${webDir}`);
  const home = await startCollector(['--page', webDir]);
  const other = await startCollector([]);
  const browser = await launch();
  try {
    const { context, page, problems, cdp } = await phone(browser);

    // The duel of the page's own suite: the right-hand weapon pulled up and back, FIGHT, a win.
    await page.goto(`${home.url}/play/?duel`);
    await waitForGame(page);
    await waitForLog(page, 'posing: the handles are ready', 20000);
    await touchDrag(cdp, cssFromGame(514, 790), cssFromGame(400, 1000), 0.5);
    await page.waitForTimeout(300);
    const fight = await page.evaluate(() => window.rdDebug.uiPoint('UIGamePlay/FightButton'));
    assert.ok(fight, 'the FIGHT button is on screen');
    await touchTap(cdp, cssFromGame(fight[0], fight[1]));
    await waitForLog(page, 'duel 1 finished: won', 30000);
    // Level 1: one start, one win, on the dashboard within the sending period.
    const shown = await until(async () => {
      const html = await (await fetch(`${home.url}/?token=${token}`)).text();
      return html.includes('<tr><td>1</td><td>1</td><td>1</td><td>0</td><td>100.0%</td>') ? html : null;
    }, 20000);
    assert.ok(shown, 'the duel\'s start and win are on the dashboard');
    const sent = await storedEvents(home.url);
    assert.equal(sent.installs, 1);
    const ring = await until(() => page.evaluate(() => {
      const next = Number(localStorage.getItem('riderduel.analytics:next'));
      const acked = Number(localStorage.getItem('riderduel.analytics:sent'));
      return acked > 0 && acked === next ? { next, acked, left: localStorage.getItem(`riderduel.analytics:${next - 1}`) } : null;
    }), 10000);
    assert.ok(ring, 'the ring counts what the collector took');
    assert.equal(ring.left, null, 'an acknowledged event leaves the ring');
    // Figures for bench/README.md (sends run in the browser's idle time between frames).
    await page.waitForTimeout(11000);
    const runs = await page.evaluate(() => globalThis.rdAnalyticsSender.runs);
    console.log(`# sends [ms, idle offered, idle left]: ${JSON.stringify(runs.map((r) => r.map((x) => +x.toFixed(3))))}`);

    // Told another collector: what the page does next goes there, the last of it as the page
    // is hidden (a keepalive request).
    await page.goto(`${home.url}/play/?duel&collector=${encodeURIComponent(other.url)}`);
    await page.waitForTimeout(1500);
    await page.goto('about:blank');
    const there = await until(async () => {
      const s = await storedEvents(other.url);
      return s && s.events > 0 ? s : null;
    }, 15000);
    assert.ok(there, 'events reached the collector given by ?collector=');
    // Sending is quiet: no refused request, no cross-origin complaint (other errors are the
    // page's own business and its own suite's).
    assert.deepEqual(problems.filter((p) => /analytics|collector|CORS|Failed to load|fetch/i.test(p)), []);
    await context.close();
  } finally {
    await browser.close();
    home.stop();
    other.stop();
  }
});
