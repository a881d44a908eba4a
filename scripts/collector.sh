# The analytics collector for scripts/play: built with the native Release build.
# shellcheck shell=bash

rd_build_collector() {
  rd_build build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build/release --target riderduel-collector >/dev/null
}

# rd_serve_with_collector HOST PORT PAGE_DIR: the page under /play/ and the collector (events
# and the dashboard at /) on one origin, so the page sends its events to where it came from.
rd_serve_with_collector() {
  local host=$1 port=$2 page=$3
  rd_build_collector
  echo "riderduel: the game on http://$host:$port/play/ ; its analytics dashboard on http://$host:$port/?token=TOKEN"
  echo "  (the collector prints the token at its first start; its data: \${XDG_DATA_HOME:-~/.local/share}/riderduel/collector)"
  exec build/release/riderduel-collector --host "$host" --port "$port" --page "$page"
}
