#!/usr/bin/env bash
# Runs a fixed-step game command twice and passes only if both runs log the same lines and end on
# the same frame (asset loads land on a known frame, the random source is seeded).
#   same_twice.sh command [args...]
set -uo pipefail
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for run in 1 2; do
  "$@" --log "$dir/$run.log" >"$dir/$run.out" 2>&1 || { echo "run $run exited with $?" >&2; exit 1; }
  # "frames run: N, wall time: ..." -- the frame count must match, the wall time cannot.
  grep -o 'frames run: [0-9]*' "$dir/$run.out" >>"$dir/$run.log"
done
if ! diff -q "$dir/1.log" "$dir/2.log" >/dev/null; then
  echo "the two runs differ:" >&2
  diff "$dir/1.log" "$dir/2.log" | head -20 >&2
  exit 1
fi
echo "$(wc -l <"$dir/1.log") log lines, the same in both runs"
