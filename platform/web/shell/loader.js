// The page around the game: checks for WebGL 2, downloads the wasm and the packed assets with a
// progress bar (naming what failed, with a retry), starts the game, keeps the canvas laid out
// (devicePixelRatio capped, portrait column on wide screens, safe-area insets) and shows the
// page's messages. The game reaches this file through window.rdPage.
'use strict';

(function () {
  // The canvas is drawn at most at this many device pixels per CSS pixel, and its long side at
  // most this many pixels: phones with 3x screens would otherwise fill 4k-class buffers.
  const kMaxPixelRatio = 2;
  const kMaxLongSide = 1920;
  // Narrowest portrait shape the game is laid out for (width / height); wider windows get a
  // centred column of this shape.
  const kPortraitAspect = 9 / 16;
  const kWideAspect = 3 / 4;

  const metrics = {
    // Milliseconds since navigation began (performance.now()).
    wasmRunningMs: -1,
    firstFrameMs: -1,
    downloads: {},
  };
  window.rdMetrics = metrics;

  const $ = (id) => document.getElementById(id);
  const canvas = $('canvas');

  // ---- page furniture: loading bar, blocking messages, the one notice --------------------------

  function setProgress(fraction, caption) {
    $('boot-fill').style.width = `${Math.round(Math.max(0, Math.min(1, fraction)) * 100)}%`;
    if (caption) $('boot-caption').textContent = caption;
  }

  function showMessage(title, text, actionLabel, action) {
    $('message-title').textContent = title;
    $('message-text').textContent = text;
    const button = $('message-action');
    button.hidden = !actionLabel;
    button.textContent = actionLabel || '';
    button.onclick = action || null;
    $('message').hidden = false;
  }

  function hideMessage() {
    $('message').hidden = true;
  }

  // Seconds the notice stays before it goes by itself (it can be closed sooner).
  const kNoticeSeconds = 12;
  let noticeShown = false;
  function showNotice(text) {
    if (noticeShown) return;  // one notice per page: the player has been told
    noticeShown = true;
    $('notice-text').textContent = text;
    $('notice').hidden = false;
    const close = () => { $('notice').hidden = true; };
    $('notice-close').onclick = close;
    setTimeout(close, kNoticeSeconds * 1000);
  }

  // ---- layout ----------------------------------------------------------------------------------

  const probe = $('safe-probe');
  function insets() {
    const s = getComputedStyle(probe);
    return {
      top: parseFloat(s.paddingTop) || 0,
      right: parseFloat(s.paddingRight) || 0,
      bottom: parseFloat(s.paddingBottom) || 0,
      left: parseFloat(s.paddingLeft) || 0,
    };
  }

  // Places the canvas and sizes its drawing buffer. Returns the buffer size and the safe area
  // inside it, in buffer pixels with y up (what the game's Screen holds). The game asks once at
  // its start; after that every resize or turn re-fits the canvas at once and hands the new
  // layout to the game (rdPage.onLayout, set by the game), so nothing of the page is read per
  // frame.
  let laidOut = null;
  function layout() {
    if (!laidOut) laidOut = measure();
    return laidOut;
  }
  function relayout() {
    // Before the game listens there is nothing to re-fit: its start measures afresh.
    if (!window.rdPage.onLayout) {
      laidOut = null;
      return;
    }
    laidOut = measure();
    window.rdPage.onLayout(laidOut);
  }
  window.addEventListener('resize', relayout);
  window.addEventListener('orientationchange', relayout);
  // The safe-area insets can change without a resize (a phone turned by 180 degrees).
  if (window.visualViewport) window.visualViewport.addEventListener('resize', relayout);

  function measure() {
    const vw = window.innerWidth, vh = window.innerHeight;
    let cssW = vw, cssH = vh;
    if (vw / vh > kWideAspect) cssW = Math.round(vh * kPortraitAspect);
    const left = Math.floor((vw - cssW) / 2);
    canvas.style.left = `${left}px`;
    canvas.style.top = '0px';
    canvas.style.width = `${cssW}px`;
    canvas.style.height = `${cssH}px`;

    const ratio = Math.min(window.devicePixelRatio || 1, kMaxPixelRatio,
                           kMaxLongSide / Math.max(cssW, cssH));
    const w = Math.max(1, Math.round(cssW * ratio));
    const h = Math.max(1, Math.round(cssH * ratio));
    if (canvas.width !== w) canvas.width = w;
    if (canvas.height !== h) canvas.height = h;

    // Insets are measured from the viewport's edges; the column of a wide screen is clear of
    // the side ones already.
    const inset = insets();
    placeFurniture(vw, vh, left, cssW, cssH, inset);
    const scale = w / cssW;
    const l = Math.max(0, inset.left - left) * scale;
    const r = Math.max(0, inset.right - (vw - left - cssW)) * scale;
    const t = inset.top * scale, b = inset.bottom * scale;
    return {
      width: w, height: h, pixelRatio: w / cssW,
      safeX: l, safeY: b, safeWidth: Math.max(1, w - l - r), safeHeight: Math.max(1, h - t - b),
    };
  }

  // ---- beside and over the column: the turn hint and the Install button ------------------------

  const coarse = window.matchMedia ? window.matchMedia('(pointer: coarse)') : { matches: false };
  // Pixels of free width beside the column below which the hint would crowd it.
  const kHintRoom = 120;
  function placeFurniture(vw, vh, left, cssW, cssH, inset) {
    // A phone held sideways: the game stays the upright column, and the space beside it asks
    // for the phone to be turned.
    const turned = coarse.matches && vw > vh && left >= kHintRoom;
    const hint = $('turn');
    hint.hidden = !turned;
    if (turned) {
      hint.style.left = `${left + cssW}px`;
      hint.style.width = `${vw - left - cssW - Math.max(0, inset.right)}px`;
    }
    // The Install button sits at the top centre of the column, between the top bar's settings
    // button and coin counter.
    const install = $('install');
    install.style.left = `${left + cssW / 2}px`;
    install.style.top = `${inset.top + cssH * 0.045}px`;
    install.style.height = `${Math.max(32, cssH * 0.05)}px`;
    install.style.fontSize = `${Math.max(13, cssH * 0.02)}px`;
  }

  // The browser's own install offer, kept for the button (it comes only where the browser can
  // install the page, and not once it is installed).
  let installOffer = null, menuShown = false;
  function showInstall() {
    $('install').hidden = !(installOffer && menuShown);
  }
  window.addEventListener('beforeinstallprompt', (e) => {
    e.preventDefault();  // the game's own button asks, on the main menu, not the browser's bar
    installOffer = e;
    showInstall();
  });
  window.addEventListener('appinstalled', () => {
    installOffer = null;
    showInstall();
  });
  $('install').addEventListener('click', async () => {
    const offer = installOffer;
    if (!offer) return;
    installOffer = null;  // an offer can be shown once
    showInstall();
    try {
      await offer.prompt();
    } catch (e) {
      console.warn(`riderduel: the browser refused to show its install dialog (${e.message})`);
    }
  });

  // The offline copy: sw.js keeps this build for starts without the network and fetches the
  // next build in the background. A server without sw.js (scripts/play --web --no-worker) means
  // no worker: one installed before goes, with its copies.
  async function keepOffline() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    // Offline the installed worker (if any) goes on serving; nothing to ask the server.
    if (navigator.onLine === false) return;
    let status = 0;
    try {
      const response = await fetch('sw.js', { cache: 'no-store' });
      status = response.status;
      // Read to its end: a response left open holds Chrome's cache entry for the address, and
      // the worker's own update check would wait on it for ever.
      await response.arrayBuffer();
    } catch (e) {
      // The network failed: as offline.
    }
    if (status === 404) {
      const registrations = await navigator.serviceWorker.getRegistrations();
      await Promise.all(registrations.map((r) => r.unregister()));
      for (const name of await caches.keys())
        if (name.startsWith('riderduel-')) await caches.delete(name);
      if (registrations.length)
        console.warn('riderduel: this server has no sw.js: the offline copy is removed; the next start loads from the network');
      return;
    }
    let registration;
    try {
      registration = await navigator.serviceWorker.getRegistration();
      // The first visit: the worker installs this build; nothing newer to ask for yet.
      if (!registration) {
        await navigator.serviceWorker.register('sw.js');
        return;
      }
    } catch (e) {
      console.warn(`riderduel: no offline copy (${e.message})`);
      return;
    }
    // Each later start asks for a newer build; one found is downloaded in the background and
    // runs at the next start.
    try {
      
      await registration.update();
    } catch (e) {
      console.warn(`riderduel: the check for a newer build failed (${e.message}); this build goes on`);
    }
  }

  // ---- what the game calls ---------------------------------------------------------------------

  window.rdPage = {
    layout,
    notice: showNotice,
    fatal(title, text) {
      showMessage(title, text, 'Reload', () => location.reload());
    },
    message: showMessage,
    hideMessage,
    // The first frame is on the canvas: the loading bar goes.
    ready() {
      if (metrics.firstFrameMs < 0) metrics.firstFrameMs = performance.now();
      $('boot').classList.add('done');
      // After the first frame, so the worker's downloads never slow the start.
      keepOffline();
    },
    menuShown(shown) {
      menuShown = !!shown;
      showInstall();
    },
  };

  // ---- no scrolling, zooming or long-press menus ----------------------------------------------

  const stop = (e) => { if (e.cancelable) e.preventDefault(); };
  document.addEventListener('contextmenu', stop);
  document.addEventListener('touchmove', stop, { passive: false });
  document.addEventListener('gesturestart', stop);
  document.addEventListener('dblclick', stop);
  document.addEventListener('wheel', (e) => { if (e.ctrlKey) stop(e); }, { passive: false });

  // ---- start-up --------------------------------------------------------------------------------

  function hasWebGl2() {
    try {
      return !!document.createElement('canvas').getContext('webgl2');
    } catch (e) {
      return false;
    }
  }

  // Downloads `name` whole, reporting received bytes; rejects with a sentence naming the file.
  async function download(name, onBytes) {
    let response;
    try {
      response = await fetch(name, { cache: 'no-cache' });
    } catch (e) {
      throw new Error(`${name} could not be downloaded (the network failed)`);
    }
    if (!response.ok) {
      throw new Error(`${name} could not be downloaded (HTTP ${response.status} ${response.statusText})`.trim());
    }
    const total = Number(response.headers.get('Content-Length')) || 0;
    if (!response.body || !response.body.getReader) {
      const buffer = await response.arrayBuffer();
      onBytes(buffer.byteLength, buffer.byteLength);
      return buffer;
    }
    const reader = response.body.getReader();
    const parts = [];
    let received = 0;
    try {
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        parts.push(value);
        received += value.byteLength;
        onBytes(received, total);
      }
    } catch (e) {
      throw new Error(`${name} could not be downloaded (the connection broke after ${received} bytes)`);
    }
    const bytes = new Uint8Array(received);
    let at = 0;
    for (const p of parts) { bytes.set(p, at); at += p.byteLength; }
    metrics.downloads[name] = received;
    return bytes.buffer;
  }

  const files = { 'game.wasm': null, 'game.data': null };
  const progress = { 'game.wasm': [0, 0], 'game.data': [0, 0] };

  // Until a file's size is known (its response has not begun) it counts as this many bytes, so
  // the bar never looks full while a file is still to come.
  const kUnknownSize = 1 << 20;

  function showDownloadProgress() {
    let got = 0, total = 0, allKnown = true;
    for (const [received, size] of Object.values(progress)) {
      got += received;
      if (!size) allKnown = false;
      total += size || Math.max(received, kUnknownSize);
    }
    const mb = (n) => (n / 1048576).toFixed(1);
    setProgress(got / total, allKnown ? `Loading… ${mb(got)} / ${mb(total)} MB` : 'Loading…');
  }

  async function fetchMissing() {
    const wanted = Object.keys(files).filter((name) => !files[name]);
    await Promise.all(wanted.map(async (name) => {
      files[name] = await download(name, (received, total) => {
        progress[name] = [received, total];
        showDownloadProgress();
      });
      progress[name] = [files[name].byteLength, files[name].byteLength];
      showDownloadProgress();
    }));
  }

  function loadScript(src) {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = src;
      script.onload = resolve;
      script.onerror = () => { script.remove(); reject(new Error(`${src} could not be downloaded`)); };
      document.body.appendChild(script);
    });
  }

  function startModule() {
    window.Module = {
      canvas,
      wasmBinary: files['game.wasm'],
      getPreloadedPackage(name) {
        const data = files['game.data'];
        files['game.data'] = null;  // the file system owns it now
        return data;
      },
      print: (text) => console.log(text),
      printErr: (text) => console.error(text),
      onRuntimeInitialized() {
        metrics.wasmRunningMs = performance.now();
        setProgress(1, 'Starting…');
      },
      onAbort(what) {
        showMessage('The game stopped', `Something went wrong while running the game (${what}).`,
                    'Reload', () => location.reload());
      },
    };
  }

  let scriptLoaded = false;
  async function boot() {
    hideMessage();
    if (!hasWebGl2()) {
      $('boot').classList.add('done');
      showMessage('WebGL 2 is needed',
                  'This browser does not offer WebGL 2 (or it is switched off), and the game draws with it. ' +
                  'Try a current Chrome, Firefox, Safari or Edge, or turn on hardware acceleration.');
      return;
    }
    try {
      await fetchMissing();
      if (!scriptLoaded) {
        startModule();
        await loadScript('game.js');
        scriptLoaded = true;
      }
    } catch (e) {
      setProgress(0, 'Loading stopped');
      showMessage('Loading failed', e.message, 'Retry', boot);
    }
  }

  boot();
})();
