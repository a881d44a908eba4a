// The collector's dashboard in headless Chromium: refused without its token, and with it the
// numbers of a seeded history in its tables. Needs the collector built (RD_COLLECTOR, run by
// ctest in the native build) and this folder's packages (npm ci).
import { launch } from './harness.mjs';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import test from 'node:test';
import assert from 'node:assert/strict';

const collectorExe = process.env.RD_COLLECTOR;
const shotDir = path.resolve(process.env.RD_WEB_OUT || 'build/web-test');
const token = 'dashboard-test-token-42';

function startCollector(dataDir) {
  return new Promise((resolve, reject) => {
    const child = spawn(collectorExe, ['--port', '0', '--data', dataDir, '--dashboard-token', token]);
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/serving on (http:\/\/127\.0\.0\.1:\d+)/);
      if (m) resolve({ url: m[1], child });
    });
    child.on('exit', (code) => reject(new Error(`collector exited ${code}: ${out}`)));
  });
}

// Two installs (subjects are the game's level counter, 0 for level 1): A wins level 1 at once, fails level 2 once then wins it, watches one rewarded
// video to the end (30 s), skips one, finds none ready once, earns 50 and spends 20 coins.
// B plays level 1 twice (fail, win) and then wins 2, 3 and 4 and starts 5.
function seed() {
  const now = Date.now() / 1000 - 3600;
  const ev = (device, seq, kind, action, subject, detail = '', amount = 0, durationMs = -1) => ({
    device, run: 'run-1', seq, time: now + seq, kind, action, subject, detail, amount, durationMs,
  });
  const a = [
    ['progression', 'Start', '0'], ['progression', 'Complete', '1'],
    ['resource', 'Source', 'TireMoney', 'Default level-win', 50],
    ['ad', 'Show', 'Get2x', 'RewardedVideo local-rewarded-video', 0, 30000],
    ['progression', 'Start', '1'], ['progression', 'Fail', '1'],
    ['ad', 'FailedShow', 'Get2x', 'RewardedVideo local-rewarded-video skipped'],
    ['progression', 'Start', '1'], ['progression', 'Complete', '2'],
    ['ad', 'FailedShow', 'NextLevel', 'RewardedVideo local-rewarded-video not-ready'],
    ['resource', 'Sink', 'TireMoney', 'Default unlock', 20],
  ].map((e, i) => ev('dev-a', i + 1, ...e));
  const bList = [['progression', 'Start', '0'], ['progression', 'Fail', '0'],
    ['progression', 'Start', '0'], ['progression', 'Complete', '1']];
  for (let l = 1; l <= 3; l++) bList.push(['progression', 'Start', String(l)], ['progression', 'Complete', String(l + 1)]);
  bList.push(['progression', 'Start', '4']);
  const b = bList.map((e, i) => ev('dev-b', i + 1, ...e));
  return [a, b];
}

async function tableRows(page, section) {
  return page.$$eval(`#${section} tbody tr`, (rows) =>
    rows.map((r) => [...r.querySelectorAll('td')].map((td) => td.textContent)));
}

test('the dashboard refuses without its token and shows the seeded numbers with it', async () => {
  assert.ok(collectorExe, 'RD_COLLECTOR names the collector executable');
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'rd-dashboard-'));
  const { url, child } = await startCollector(dataDir);
  const browser = await launch();
  try {
    for (const batch of seed()) {
      const r = await fetch(`${url}/v1/events`, { method: 'POST', body: JSON.stringify({ events: batch }) });
      assert.equal(r.status, 200, await r.text());
    }
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true });
    const page = await context.newPage();

    for (const [query, words] of [['', 'needs its token'], ['?token=wrong', 'not the right one']]) {
      const res = await page.goto(`${url}/${query}`);
      assert.equal(res.status(), 401);
      assert.match(await page.textContent('#refused'), new RegExp(words));
      assert.equal(await page.$('#levels'), null, 'no numbers without the token');
    }

    const res = await page.goto(`${url}/?token=${token}`);
    assert.equal(res.status(), 200);
    assert.match(await page.textContent('#summary'), /^22 events from 2 installs/);
    assert.deepEqual(await tableRows(page, 'levels'), [
      ['1', '3', '2', '1', '66.7%', '1.50'],
      ['2', '3', '2', '1', '66.7%', '1.50'],
      ['3', '1', '1', '0', '100.0%', '1.00'],
      ['4', '1', '1', '0', '100.0%', '1.00'],
      ['5', '1', '0', '0', '-', '-'],
    ]);
    assert.deepEqual(await tableRows(page, 'ads'), [
      ['Get2x', '2', '1', '1', '0', '0', '30.0 s'],
      ['NextLevel', '1', '0', '0', '1', '0', '-'],
    ]);
    assert.deepEqual(await tableRows(page, 'coins'), [
      ['earned', 'TireMoney', 'level-win', '50', '1'],
      ['spent', 'TireMoney', 'unlock', '20', '1'],
    ]);
    const days = await tableRows(page, 'days');
    assert.equal(days.length >= 1, true);
    assert.equal(days.reduce((n, d) => n + Number(d[2]), 0), 22);
    assert.deepEqual(await tableRows(page, 'reach'), [
      ['2', '2', '100.0%'], ['5', '1', '50.0%'], ['10', '0', '0.0%'], ['24', '0', '0.0%'],
    ]);
    assert.equal(await page.locator('svg.chart').count(), 5, 'a chart above each table');

    fs.mkdirSync(shotDir, { recursive: true });
    await page.screenshot({ path: path.join(shotDir, 'dashboard_phone.png'), fullPage: true });
    await page.setViewportSize({ width: 1280, height: 900 });
    await page.screenshot({ path: path.join(shotDir, 'dashboard_wide.png'), fullPage: true });
    await context.close();
  } finally {
    await browser.close();
    child.kill('SIGTERM');
    fs.rmSync(dataDir, { recursive: true, force: true });
  }
});
