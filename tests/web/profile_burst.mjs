// Where the page's time goes at the burst: plays the budget test's duel with 1/60 s frames,
// samples the main thread with the CDP profiler over the 200 frames after the strike and prints
// the functions with the most self time. Not part of the suite; run by hand on a build linked
// with wasm function names (-DRD_WEB_PROFILE=ON):
//   cd tests/web && RD_WEB_DIR=../../build/web node profile_burst.mjs [top=40]
import { cssFromGame, launch, phone, serve, touchDrag, touchTap, waitForGame, waitForLog } from './harness.mjs';

const top = Number(process.argv[2] || 40);
const server = await serve();
const browser = await launch();
try {
  const { page, cdp } = await phone(browser);
  const lastFrame = () => page.evaluate(() => window.rdMetrics.frames.at(-1)[0]);
  await page.goto(`${server.url}?duel&dt=0.0166667`);
  await waitForGame(page);
  await waitForLog(page, 'duel 1 ready');
  await waitForLog(page, 'posing: the handles are ready', 30000);
  await touchDrag(cdp, cssFromGame(514, 790), cssFromGame(400, 1000), 0.5);
  await page.waitForTimeout(300);
  const fight = await page.evaluate(() => window.rdDebug.uiPoint('UIGamePlay/FightButton'));
  await touchTap(cdp, cssFromGame(fight[0], fight[1]));
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
  const burst = await waitForLog(page, 'FAIL AI PLAYER', 40000);
  await cdp.send('Profiler.start');
  await page.waitForFunction((n) => window.rdMetrics.frames.at(-1)[0] >= n + 212, burst, { timeout: 30000 });
  const { profile } = await cdp.send('Profiler.stop');
  console.log(`profiled frames ${burst} to ${await lastFrame()}`);

  // Self time per function: each sample is charged to the node it landed in.
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const self = new Map();
  for (let i = 0; i < profile.samples.length; ++i) {
    const node = byId.get(profile.samples[i]);
    const f = node.callFrame;
    const name = `${f.functionName || '(anonymous)'} ${f.url ? f.url.split('/').pop() : ''}`.trim();
    self.set(name, (self.get(name) || 0) + (profile.timeDeltas[i] || 0));
  }
  const total = [...self.values()].reduce((a, b) => a + b, 0);
  const rows = [...self.entries()].sort((a, b) => b[1] - a[1]).slice(0, top);
  for (const [name, us] of rows)
    console.log(`${((100 * us) / total).toFixed(1).padStart(5)}%  ${(us / 1000).toFixed(1).padStart(8)} ms  ${name}`);
  // Time with callees, each function counted once per stack (recursion is not charged twice).
  if (process.env.RD_PROFILE_INCLUSIVE) {
    const parent = new Map();
    for (const n of profile.nodes) for (const c of n.children || []) parent.set(c, n.id);
    const incl = new Map();
    for (let i = 0; i < profile.samples.length; ++i) {
      const seen = new Set();
      for (let id = profile.samples[i]; id !== undefined; id = parent.get(id)) {
        const name = byId.get(id).callFrame.functionName.slice(0, 120);
        if (seen.has(name)) continue;
        seen.add(name);
        incl.set(name, (incl.get(name) || 0) + (profile.timeDeltas[i] || 0));
      }
    }
    for (const [name, us] of [...incl.entries()].sort((a, b) => b[1] - a[1]).slice(0, Number(process.env.RD_PROFILE_INCLUSIVE)))
      console.log(`${(us / 1000).toFixed(1).padStart(8)} ms incl  ${name}`);
  }
  // Who calls the functions named in RD_PROFILE_CALLERS (a regular expression): the stacks above them.
  if (process.env.RD_PROFILE_CALLERS) {
    const want = new RegExp(process.env.RD_PROFILE_CALLERS);
    const parent = new Map();
    for (const n of profile.nodes) for (const c of n.children || []) parent.set(c, n.id);
    const hits = new Map(profile.nodes.map((n) => [n.id, 0]));
    for (let i = 0; i < profile.samples.length; ++i) hits.set(profile.samples[i], hits.get(profile.samples[i]) + (profile.timeDeltas[i] || 0));
    const stacks = new Map();
    for (const n of profile.nodes) {
      if (!want.test(n.callFrame.functionName) || !hits.get(n.id)) continue;
      const names = [];
      for (let p = parent.get(n.id); p !== undefined && names.length < 8; p = parent.get(p))
        names.push(byId.get(p).callFrame.functionName.slice(0, 90));
      const key = `${n.callFrame.functionName.slice(0, 60)} <- ${names.join(' <- ')}`;
      stacks.set(key, (stacks.get(key) || 0) + hits.get(n.id));
    }
    for (const [key, us] of [...stacks.entries()].sort((a, b) => b[1] - a[1]).slice(0, 12))
      console.log(`${(us / 1000).toFixed(1).padStart(8)} ms  ${key}`);
  }
} finally {
  await browser.close();
  await server.close();
}
