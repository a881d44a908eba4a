// The burst frame in the page against native bench_duel_frame, side by side: each round runs the
// native benchmark (200 frames of 1/60 s after the strike, mean per frame) and then the page's
// budget duel in headless Chromium (frames burst+12 … +212, the step without the renderer's
// share), alternating, and the medians of the rounds are compared. The page is served
// cross-origin isolated, so performance.now() has its fine (5 µs) resolution.
//
//   cd tests/web && node burst_ratio.mjs [ROUNDS] [LABEL=PAGE_DIR,NATIVE_BENCH ...]
//
// Without pairs: build/web against build/release/bench_duel_frame. Several pairs (a build before
// and after a change) alternate within each round too.
import { execFileSync } from 'node:child_process';
import path from 'node:path';

import { burstFigures, launch, median, phone, playToBurst, repoRoot, serve, webDir } from './harness.mjs';

const rounds = Number(process.argv[2] || 5);
const pairs = (process.argv.slice(3).length ? process.argv.slice(3) : [`now=${webDir},${path.join(repoRoot, 'build/release/bench_duel_frame')}`])
  .map((arg) => {
    const [label, rest] = arg.split('=');
    const [page, native] = (rest || '').split(',');
    if (!page || !native) throw new Error(`'${arg}' is not LABEL=PAGE_DIR,NATIVE_BENCH`);
    return { label, page: path.resolve(page), native: path.resolve(native), nativeUs: [], pageMean: [], pageMedian: [], pageWhole: [] };
  });

function nativeMeanUs(bench) {
  const out = execFileSync(bench, ['--benchmark_format=json'], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
  const run = JSON.parse(out).benchmarks.find((b) => b.name.startsWith('DuelFrameAtBurst'));
  if (!run) throw new Error(`${bench} reported no DuelFrameAtBurst`);
  return run.time_unit === 'us' ? run.real_time : run.real_time / 1000;
}

const isolated = { 'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp' };
const browser = await launch();
try {
  for (const pair of pairs) pair.server = await serve(pair.page, { headers: isolated });
  for (let round = 0; round < rounds; ++round) {
    for (const pair of pairs) {
      pair.nativeUs.push(nativeMeanUs(pair.native));
      const { context, page, cdp } = await phone(browser);
      const burst = await playToBurst(page, cdp, pair.server.url);
      if (!(await page.evaluate(() => window.crossOriginIsolated))) throw new Error('the page is not cross-origin isolated');
      const f = await burstFigures(page, burst + 12, 200);
      await context.close();
      pair.pageMean.push(f.meanStepWithoutDraw * 1000);
      pair.pageMedian.push(f.medianStepWithoutDraw * 1000);
      pair.pageWhole.push(f.meanStep * 1000);
      console.log(`round ${round + 1} ${pair.label}: native ${pair.nativeUs.at(-1).toFixed(1)} µs, page ${(f.meanStepWithoutDraw * 1000).toFixed(1)} µs (median ${(f.medianStepWithoutDraw * 1000).toFixed(1)}, whole frame ${(f.meanStep * 1000).toFixed(1)})`);
    }
  }
  for (const pair of pairs) {
    const native = median(pair.nativeUs), page = median(pair.pageMean);
    console.log(`${pair.label}: native ${native.toFixed(1)} µs, page ${page.toFixed(1)} µs (frame medians ${median(pair.pageMedian).toFixed(1)} µs), ` +
      `page/native ${(page / native).toFixed(2)}x; the page's whole frame ${median(pair.pageWhole).toFixed(1)} µs`);
  }
} finally {
  for (const pair of pairs) await pair.server?.close();
  await browser.close();
}
