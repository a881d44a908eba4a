#!/usr/bin/env bash
# Under a file size limit (ulimit -f) the store's writes fail with EFBIG: the game says so in one
# error, runs on memory and ends normally, instead of the signal ending it without a word.
#   file_size_limit.sh riderduel
set -uo pipefail
exe=$1
dir=$(mktemp -d); trap 'rm -rf "$dir"' EXIT
out=$( (ulimit -f 1; exec "$exe" --headless --frames 30 --dt 0.0166667 --store "$dir/prefs.sqlite3") 2>&1)
got=$?
printf '%s\n' "$out" | tail -5
fail=0
if [ "$got" -ne 0 ]; then echo "expected exit code 0, got $got" >&2; fail=1; fi
if ! grep -qF "values changed in this run will not be kept" <<<"$out"; then
  echo "expected the one error saying nothing is kept" >&2; fail=1
fi
exit $fail
