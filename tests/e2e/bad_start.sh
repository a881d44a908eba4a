#!/usr/bin/env bash
# A start refused before anything is opened: exit code 2, exactly one line of output naming the
# problem, and no store file created.
#   bad_start.sh TEXT riderduel [args...]     (the store goes to a fresh temporary folder)
set -uo pipefail
text=$1; shift
dir=$(mktemp -d); trap 'rm -rf "$dir"' EXIT
out=$("$@" --store "$dir/prefs.sqlite3" 2>&1); got=$?
printf '%s\n' "$out"
fail=0
if [ "$got" -ne 2 ]; then echo "expected exit code 2, got $got" >&2; fail=1; fi
if [ "$(printf '%s\n' "$out" | wc -l)" -ne 1 ]; then echo "expected one line of output" >&2; fail=1; fi
if ! grep -qF -- "$text" <<<"$out"; then echo "expected the output to contain: $text" >&2; fail=1; fi
if [ -n "$(ls -A "$dir")" ]; then echo "a file was created: $(ls -A "$dir")" >&2; fail=1; fi
exit $fail
