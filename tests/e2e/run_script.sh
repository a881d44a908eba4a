#!/usr/bin/env bash
# Runs one automation script headless; the script's own expectations decide the exit code.
set -euo pipefail
exe=$1; script=$2
exec "$exe" --headless --dt 0.0166667 --seed 1 --store :memory: --script "$script"
