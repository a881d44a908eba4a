// The page sending its analytics ring to a collector, in headless Chromium: served by the
// collector itself (same origin), and told another one with ?collector=URL. Only what the
// collector acknowledged leaves the ring. Needs the collector (RD_COLLECTOR) and the page's
// build (RD_WEB_DIR, default build/web).
import { chromium } from 'playwright-core';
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

test('the page sends its ring to the collector that serves it and to one it is told', async () => {
  assert.ok(collectorExe, 'RD_COLLECTOR names the collector executable');
  assert.ok(fs.existsSync(path.join(webDir, 'index.html')), `the page is built in ${webDir}`);
  const home = await startCollector(['--page', webDir]);
  const other = await startCollector([]);
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--enable-unsafe-swiftshader'] });
  try {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
    const page = await context.newPage();
    const problems = [];
    page.on('console', (m) => { if (m.type() === 'error') problems.push(m.text()); });

    await page.goto(`${home.url}/play/?duel`);
    const sent = await until(async () => {
      const s = await storedEvents(home.url);
      return s && s.events > 0 ? s : null;
    }, 20000);
    assert.ok(sent, 'events reached the collector serving the page');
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
