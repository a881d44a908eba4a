#!/bin/sh
# Regenerates docs/replay.png: a won duel replayed from the level-completed screen, the orbit
# camera dragged round to above the opponent's side, the frame of the burst in slow motion.
# A scripted offscreen run with the fixed 1/60 s step, so the picture is the same every time.
#
#   tools/replay_picture.sh [BUILD_DIR] [OUT_DIR]     (defaults: build/release, docs)
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build/release}
out=${2:-$here/docs}
game=$build/riderduel
[ -x "$game" ] || { echo "replay_picture: no riderduel in $build (build it first)" >&2; exit 2; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
S=UIManager/SafeArea/UIPrefabCreateTransform
cat > "$work/replay.rdscript" <<EOS
expect-log main menu within 10
wait 1.8
tap $S/UIMainMenu/PlayButton
expect-log screen shown: UIGamePlay within 10
wait 4
drag 256 661 150 600 0.5
wait 0.6
tap $S/UIGamePlay/FightButton
expect-log screen shown: UILevelSuccess within 20
wait 3.6
tap $S/UILevelSuccess/ReplayButton
expect-log REPLAY charge within 10
wait 1.0
drag 160 640 600 700 0.8
wait 2.6
screenshot $out/replay.png
expect-log REPLAY ended: You struck first (as fought) within 20
quit
EOS
ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} \
SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} \
    "$game" --dt 0.0166667 --seed 1 --store :memory: --script "$work/replay.rdscript" >/dev/null
echo "wrote $out/replay.png"
