// The page on phones from 9:16 to 21:9 (390x844 with a notch and a home bar, 412x915 with a
// status bar among them): every screen of the road (menu, settings, store, posing, a result, the
// chests) is drawn, its controls lie inside the canvas and its safe area, and a picture of each
// is written to build/web-test/fit-<width>x<height>-<screen>.png for looking at
// (tools/fit_pictures.sh --page copies them to docs/fit/page).
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { framesRun, launch, phone, saveShot, serve, touchDrag, touchTap, waitForGame, waitForLog, waitForPosing, webDir } from './harness.mjs';

let server;
let browser;

before(async () => {
  for (const f of ['index.html', 'loader.js', 'game.js', 'game.wasm', 'game.data'])
    assert.ok(fs.existsSync(path.join(webDir, f)), `${f} is missing in ${webDir}: build the page first`);
  server = await serve();
  browser = await launch();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

const S = 'UIManager/SafeArea/UIPrefabCreateTransform';
const P = 'UIManager/SafeArea/UIPopupPrefabCreateTransform';

// CSS pixels and the safe-area insets the page reports (a notch or status bar, a home bar).
const phones = [
  { width: 360, height: 640, insetTop: 0, insetBottom: 0 },
  { width: 390, height: 844, insetTop: 47, insetBottom: 34 },
  { width: 412, height: 915, insetTop: 24, insetBottom: 16 },
  { width: 360, height: 840, insetTop: 40, insetBottom: 20 },
];

for (const shape of phones) {
  describe(`a ${shape.width}x${shape.height} phone`, () => {
    it('shows every screen inside the canvas and its safe area', async () => {
      const { context, page, problems, cdp } = await phone(browser, {
        viewport: { width: shape.width, height: shape.height },
      });
      await context.addInitScript(([top, bottom]) => {
        document.addEventListener('DOMContentLoaded', () => {
          const style = document.createElement('style');
          style.textContent = `#safe-probe { padding-top: ${top}px !important; padding-bottom: ${bottom}px !important; }`;
          document.head.appendChild(style);
        });
      }, [shape.insetTop, shape.insetBottom]);
      await page.goto(`${server.url}?seed=3&dt=0.0166667`);
      await waitForGame(page);
      await waitForLog(page, 'screen shown: UIMainMenu', 20000);

      // The canvas buffer (game pixels, y up) and where it lies in the page (CSS pixels).
      const box = await page.evaluate(() => {
        const c = document.getElementById('canvas');
        const r = c.getBoundingClientRect();
        return { w: c.width, h: c.height, left: r.left, top: r.top, cssW: r.width, cssH: r.height };
      });
      const ratio = box.w / box.cssW;
      // The page's safe area in game pixels: the insets of the probe, where they cover the canvas.
      const safe = {
        bottom: Math.max(0, shape.insetBottom - (shape.height - box.top - box.cssH)) * ratio,
        top: box.h - Math.max(0, shape.insetTop - box.top) * ratio,
      };
      const css = (p) => ({ x: box.left + p[0] / ratio, y: box.top + (box.h - p[1]) / ratio });
      const where = async (objectPath) => page.evaluate((p) => window.rdDebug.uiPoint(p), objectPath);
      const inside = async (objectPath) => {
        const p = await where(objectPath);
        assert.ok(p, `${objectPath} is not on screen`);
        assert.ok(p[0] > 0 && p[0] < box.w, `${objectPath} at x ${p[0]} is off the ${box.w} px wide canvas`);
        assert.ok(p[1] > safe.bottom && p[1] < safe.top, `${objectPath} at y ${p[1]} is outside the safe area ${safe.bottom}..${safe.top}`);
        return p;
      };
      const tap = async (objectPath) => touchTap(cdp, css(await inside(objectPath)));
      // Game time: the page steps 1/60 s a frame (?dt), however slowly the headless browser draws.
      const wait = async (seconds) => {
        const until = (await framesRun(page)) + Math.round(seconds * 60);
        while ((await framesRun(page)) < until) await page.waitForTimeout(50);
      };
      const shot = async (name) =>
        page.screenshot({ path: saveShot(`fit-${shape.width}x${shape.height}-${name}.png`) });

      // The loading cover lifts a second after the menu is asked for.
      await wait(1.8);
      for (const p of ['TopBar/SettingButton', 'TopBar/Coin/CoinText', 'Title', 'LevelPill', 'PlayButton', 'StoreButton'])
        await inside(`${S}/UIMainMenu/${p}`);
      await shot('menu');
      await tap(`${S}/UIMainMenu/TopBar/SettingButton`);
      await waitForLog(page, 'popup shown: UIPopupSettings', 20000);
      await wait(0.5);
      for (const p of ['Panel/SoundButtonGroup/SoundButton', 'Panel/VibrateButtonGroup/VibrateButton', 'Panel/SharePlayStatisticsButton', 'Panel/OkayButton'])
        await inside(`${P}/UIPopupSettings/${p}`);
      await shot('settings');
      await tap(`${P}/UIPopupSettings/Panel/OkayButton`);
      await wait(0.5);

      await tap(`${S}/UIMainMenu/StoreButton`);
      await waitForLog(page, 'screen shown: UIStore', 20000);
      await wait(1.2);
      for (const p of ['Tabs/Tab0', 'Tabs/Tab2', 'Grid/Item0', 'Grid/Item3', 'Grid/Item7', 'TopBar/Coin', 'Bottom/UnlockButton'])
        await inside(`${S}/UIStore/${p}`);
      await tap(`${S}/UIStore/Tabs/Tab2`);
      await wait(1.2);
      await shot('store');
      await tap(`${S}/UIStore/TopBar/BackButton`);
      await waitForLog(page, 'screen shown: UIMainMenu', 20000);
      await wait(0.6);

      await tap(`${S}/UIMainMenu/PlayButton`);
      await waitForLog(page, 'screen shown: UIGamePlay', 20000);
      // The handles take a finger once the camera rests on the posing view; a fixed wait drew
      // or lost the duel on a loaded machine (and then the chest screen went unchecked).
      await waitForPosing(page);
      for (const p of ['TopBar/SettingButton', 'TopBar/LevelPill', 'TopBar/Coin', 'FightButton'])
        await inside(`${S}/UIGamePlay/${p}`);
      // The right-hand weapon's handle pulled up and back, as the desktop's winning duel does.
      const at = (x, y) => css([(x * box.w) / 720, (y * box.h) / 1280]);
      await touchDrag(cdp, at(514, 790), at(650, 1000), 0.5);
      await wait(0.3);
      await shot('gameplay');
      await tap(`${S}/UIGamePlay/FightButton`);
      const won = await Promise.race([
        waitForLog(page, 'screen shown: UILevelSuccess', 60000).then(() => true),
        waitForLog(page, 'screen shown: UILevelFail', 60000).then(() => false),
      ]);
      await wait(3.4);
      const result = won ? 'UILevelSuccess' : 'UILevelFail';
      for (const p of ['ReplayButton', 'NoThanksButton', won ? 'Get2XButton' : 'RewardedButton'])
        await inside(`${S}/${result}/${p}`);
      await shot(won ? 'success' : 'fail');
      if (won) {
        await tap(`${S}/UILevelSuccess/NoThanksButton`);
        await waitForLog(page, 'screen shown: UIChestReward', 20000);
        await wait(0.8);
        for (const p of ['Grid/Chest0', 'Grid/Chest2', 'Grid/Chest6', 'Grid/Chest8', 'RandomButton', 'TopBar/BackButton'])
          await inside(`${S}/UIChestReward/${p}`);
        await tap(`${S}/UIChestReward/Grid/Chest1`);
        await wait(1.6);
        await shot('chest');
      }
      assert.deepEqual(problems, [], 'the page reported errors');
      await context.close();
    });
  });
}
