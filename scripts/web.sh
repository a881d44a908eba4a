# Shared by scripts/play --web and scripts/test: the page build and its browser suite.
# shellcheck shell=bash

# Debian's emscripten runs its JS optimiser on Debian's node modules (acorn).
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

# rd_build_web [PAGE_DIR]: the whole game with em++, built in PAGE_DIR-build (objects, libraries,
# the node tests) and written to PAGE_DIR (default build/web): the page, its icons and manifest,
# game.js, game.wasm, game.data and the offline worker sw.js — only what a deploy copies.
rd_build_web() {
  local page=${1:-build/web}
  case "$page" in /*) ;; *) page=$RD_ROOT/$page ;; esac
  # A page folder that is still an old build folder (the page was built inside it) starts anew.
  if [ -f "$page/CMakeCache.txt" ]; then rm -rf "$page"; fi
  emcmake cmake -S "$RD_ROOT" -B "$page-build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRD_WERROR=ON \
    -DRD_WEB_PAGE_DIR="$page" >/dev/null
  cmake --build "$page-build" --parallel "$(nproc)"
}

# rd_browser_tests: the page's tests under node (store error paths) and in headless Chromium.
rd_browser_tests() {
  local dir=${1:-build/web}
  ctest --test-dir "$dir-build" --output-on-failure
  (
    cd "$RD_ROOT/tests/web"
    # The packages come from the committed lock file; Chromium is Debian's, never a download.
    if [ ! -d node_modules/playwright-core ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
      PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
    fi
    RD_WEB_DIR="$RD_ROOT/$dir" npm test --silent
  )
}
