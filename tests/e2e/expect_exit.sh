#!/usr/bin/env bash
# Runs a command and passes only if it exits with exactly CODE and its output contains TEXT.
#   expect_exit.sh CODE TEXT command [args...]
set -uo pipefail
want=$1; text=$2; shift 2
out=$("$@" 2>&1); got=$?
printf '%s\n' "$out"
if [ "$got" -ne "$want" ]; then echo "expected exit code $want, got $got" >&2; exit 1; fi
if ! grep -qF -- "$text" <<<"$out"; then echo "expected the output to contain: $text" >&2; exit 1; fi
