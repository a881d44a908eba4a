#!/usr/bin/env bash
# A won duel played headless by the desktop game with --collector: its events reach the collector
# (the dashboard counts the install and the level's start and win) and leave the outbox.
#   tests/collector/native_duel.sh GAME COLLECTOR SCRIPT
set -euo pipefail
game=$1 collector=$2 script=$3
dir=$(mktemp -d)
pid=
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; wait 2>/dev/null || true; rm -rf "$dir"; }
trap cleanup EXIT
"$collector" --port 0 --data "$dir/collector" --dashboard-token native-duel-token-01 >"$dir/out" 2>&1 &
pid=$!
for _ in $(seq 100); do grep -q "serving on" "$dir/out" && break; sleep 0.05; done
url=$(grep -o 'http://127.0.0.1:[0-9]*' "$dir/out")
ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy "$game" --headless --dt 0.0166667 --seed 1 --duel \
  --store "$dir/prefs.sqlite3" --collector "$url" --script "$script" >"$dir/game.log" 2>&1
page=$(curl -s "$url/?token=native-duel-token-01")
summary=$(grep -o 'id="summary">[0-9]* events from [0-9]* installs' <<<"$page" || true)
echo "native_duel: ${summary#*>}"
grep -q ' from 1 installs' <<<"$summary" || { echo "no install on the dashboard"; exit 1; }
# Level 1 (the game's counter 0): one start, one win.
grep -q '<tr><td>1</td><td>1</td><td>1</td><td>0</td><td>100.0%</td>' <<<"$page" ||
  { echo "the duel's start and win are not on the dashboard"; exit 1; }
left=$(sqlite3 "$dir/analytics.sqlite3" "SELECT COUNT(*) FROM events")
[ "$left" = 0 ] || { echo "the outbox still holds $left events"; exit 1; }
