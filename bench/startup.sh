#!/usr/bin/env bash
# Start-up time: from process start to the end of the first frame that draws the main menu,
# through the plain start (the start-up chain, the first duel's set-up, the menu's layout load).
# Each run launches the executable with a script that quits as soon as the menu is shown, so the
# figure is the whole process wall time (exec, store, assets, fonts, GL, chain, menu frame, exit):
# an upper bound of the time to the first menu frame.
#
#   bench/startup.sh [BUILD_DIR] [RUNS]     (default build/release, 15 runs per mode)
# Modes: headless (fixed 60 Hz steps as fast as the machine goes) and an offscreen window
# (SDL_VIDEODRIVER=offscreen, real clock, GL through EGL). Prints min / median / max in ms.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build/release}
runs=${2:-15}
game=$build/riderduel
[ -x "$game" ] || { echo "startup: no riderduel in $build (build it first)" >&2; exit 2; }
script=$(mktemp --suffix=.rdscript)
trap 'rm -f "$script"' EXIT
printf 'expect-screen UIMainMenu within 10\nquit\n' > "$script"

measure() {  # mode, then the flags
    local mode=$1; shift
    local times=()
    for ((i = 0; i < runs; i++)); do
        local t0 t1
        t0=$(date +%s%N)
        ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy "$game" "$@" --store :memory: \
            --script "$script" > /dev/null 2>&1 || { echo "startup: $mode run failed" >&2; exit 1; }
        t1=$(date +%s%N)
        times+=($(( (t1 - t0) / 1000000 )))
    done
    IFS=$'\n' sorted=($(sort -n <<<"${times[*]}")); unset IFS
    echo "$mode: min ${sorted[0]} ms, median ${sorted[$((runs / 2))]} ms, max ${sorted[$((runs - 1))]} ms ($runs runs; target 500 ms)"
}

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
measure headless --headless
SDL_VIDEODRIVER=offscreen measure "offscreen window"
