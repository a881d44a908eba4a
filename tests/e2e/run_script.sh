#!/usr/bin/env bash
# Runs one automation script headless; the script's own expectations decide the exit code.
# Scripts named duel_*.rdscript play duels: they start with --duel.
set -euo pipefail
exe=$1; script=$2
extra=()
case "$(basename "$script")" in duel_*) extra=(--duel) ;; esac
exec "$exe" --headless --dt 0.0166667 --seed 1 --store :memory: "${extra[@]}" --script "$script"
