#!/usr/bin/env bash
# The doubled reward seen by a designer: road_get2x.rdscript played with a store in a fresh
# folder, then tools/analytics_report over the analytics file the run left beside it.
set -euo pipefail
exe=$1; here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$exe" --headless --dt 0.0166667 --seed 1 --store "$dir/prefs.sqlite3" \
    --script "$here/road_get2x.rdscript" > "$dir/run.log" 2>&1 || { cat "$dir/run.log"; exit 1; }
report=$(python3 "$here/../../tools/analytics_report" "$dir/analytics.sqlite3")
echo "$report"
fail() { echo "get2x_report: $1" >&2; exit 1; }
grep -Eq '^  0 +1 +1 +0 +100%$' <<< "$report" || fail "level 0 should show one start and one win"
grep -Eq '^  Get2x +1 +1 +0 +0 +0 +[45]\.[0-9]+ s$' <<< "$report" ||
    fail "Get2x should show one finished view of about 5 s"
grep -q 'social SDK activations: 1' <<< "$report" || fail "one activation expected"
