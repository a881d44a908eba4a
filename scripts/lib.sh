# Shared by scripts/play and scripts/test: the Debian packages the project needs and a build step.
# shellcheck shell=bash
RD_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# What each is for: the compilers and build tools; SDL2, the GL ES 3 headers, OpenAL, SQLite and
# the stb headers the native build compiles against; Mesa's drivers for the window and for
# offscreen (EGL) runs; GoogleTest and Google Benchmark; the sqlite3 client (e2e scripts start
# from prepared stores); emscripten (the web build); fonttools and vorbis-tools (the web build
# packs a subset of the fonts and the clips as Ogg Vorbis with oggenc, which the clip decoder's
# test uses too); chromium and nodejs (the browser suite); clang 14 with its libFuzzer runtime
# (the fuzz targets) and clang-format (the formatting check); cpp-httplib, libpq and the
# PostgreSQL server (the analytics collector serves HTTP and keeps its events in SQLite or
# PostgreSQL; its tests start a throwaway PostgreSQL cluster). The fonts ship in assets/fonts.
RD_PACKAGES=(build-essential cmake ninja-build libsdl2-dev libgles-dev libopenal-dev
  libsqlite3-dev libstb-dev libgl1-mesa-dri libegl-mesa0 libglx-mesa0 libgtest-dev
  libbenchmark-dev sqlite3 emscripten fonttools vorbis-tools chromium nodejs clang-14
  libclang-rt-14-dev clang-format libcpp-httplib-dev libpq-dev postgresql)

rd_missing_packages() {
  local missing=() p
  for p in "${RD_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  echo "${missing[@]:-}"
}

# Installs what is missing when run as root; otherwise prints the one line to run and fails.
rd_ensure_packages() {
  local missing
  missing=$(rd_missing_packages)
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "riderduel: installing Debian packages: $missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    # shellcheck disable=SC2086
    apt-get install -y -qq --no-install-recommends $missing
  else
    echo "riderduel: missing Debian packages. Run:"
    echo "  sudo apt-get install -y --no-install-recommends $missing"
    return 1
  fi
}

# rd_build DIR [cmake args...]: configures (every time, so the given options always hold even in
# a folder configured by hand before; quick when nothing changed), then builds incrementally.
rd_build() {
  local dir=$1; shift
  cmake -S "$RD_ROOT" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" --parallel "$(nproc)"
}
