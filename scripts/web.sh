# Shared by scripts/play --web and scripts/test: the page build and its browser suite.
# shellcheck shell=bash

# Debian's emscripten runs its JS optimiser on Debian's node modules (acorn).
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

# rd_build_web [DIR]: the whole game with em++ into DIR (default build/web): index.html,
# loader.js, page.css, game.js, game.wasm and game.data — everything a deploy copies.
rd_build_web() {
  local dir=${1:-build/web}
  emcmake cmake -S "$RD_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRD_WERROR=ON >/dev/null
  cmake --build "$dir" --parallel "$(nproc)"
}

# rd_browser_tests: the page's tests under node (store error paths) and in headless Chromium.
rd_browser_tests() {
  local dir=${1:-build/web}
  ctest --test-dir "$dir" --output-on-failure
  (
    cd "$RD_ROOT/tests/web"
    # The packages come from the committed lock file; Chromium is Debian's, never a download.
    if [ ! -d node_modules/playwright-core ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
      PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
    fi
    RD_WEB_DIR="$RD_ROOT/$dir" npm test --silent
  )
}
