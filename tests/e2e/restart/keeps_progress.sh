#!/usr/bin/env bash
# Progress survives a restart: the won road on a real store file, then a second start of the
# executable on the same file must open the menu on the next level with the coins earned.
set -euo pipefail
exe=$1; here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
store="$dir/prefs.sqlite3"
run() { "$exe" --headless --dt 0.0166667 --seed 1 --store "$store" --script "$1"; }
run "$here/../road_win.rdscript"
first=$(sqlite3 "$store" "SELECT value FROM prefs WHERE key = 'FIRSTRUNAPP';")
[[ "$first" == "active" ]] || { echo "keeps_progress: FIRSTRUNAPP is '$first'"; exit 1; }
run "$here/second_run.rdscript"
