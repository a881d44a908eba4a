#!/usr/bin/env bash
# Runs one automation script headless; the script's own expectations decide the exit code.
# Scripts named duel_*.rdscript play duels: they start with --duel; boot_*.rdscript start in the
# bootstrap test scene (--boot-scene); the others take the plain start. A script with a sibling
# NAME.prefs.sql starts from a store made of it (sqlite3) instead of an empty one.
set -euo pipefail
exe=$1; script=$2
extra=()
case "$(basename "$script")" in
    duel_*) extra=(--duel) ;;
    menu_*) extra=(--menu) ;;
    boot_*) extra=(--boot-scene) ;;
esac
store=":memory:"
seed="${script%.rdscript}.prefs.sql"
if [[ -f "$seed" ]]; then
    dir=$(mktemp -d)
    trap 'rm -rf "$dir"' EXIT
    store="$dir/prefs.sqlite3"
    sqlite3 "$store" < "$seed"
fi
"$exe" --headless --dt 0.0166667 --seed 1 --store "$store" "${extra[@]}" --script "$script"
