#!/bin/sh
# Regenerates the README pictures from one scripted duel drawn offscreen:
#   docs/opponent.png   the opponent's presentation
#   docs/posing.png     the posing, with the handle markers
#   docs/clash.png      the clash in slow motion, seen from high behind the near lane
#   docs/burst.png      the strike: sparks at the contact, the camera moving onto it
#   docs/result.png     the result line naming how the duel ended
# and, from the plain start:
#   docs/loading.png    the loading cover
#
#   tools/screenshots.sh [BUILD_DIR]      (default build/release; needs riderduel built there)
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build/release}
game=$build/riderduel
[ -x "$game" ] || { echo "screenshots: no riderduel in $build (build it first)" >&2; exit 2; }
mkdir -p "$here/docs"
script=$(mktemp)
trap 'rm -f "$script"' EXIT

# Pointer positions are pixels, y up, in the default 720x1280 window, for the posing camera
# (the player's rider at x = -10, camera 5.6 m in front of it): the right weapon's handle starts
# near (516, 790); dragging it to (534, 716) levels the weapon a metre ahead of the hand.
cat > "$script" <<EOF
# The first duel: the opponent is presented for 2 s.
wait 1.2
screenshot $here/docs/opponent.png
# The loadout is applied and the camera glides to the posing view.
wait 3.3
drag 516 790 534 716 0.4
wait 0.6
screenshot $here/docs/posing.png
tap UIGamePlay/FightButton
# Half a second of preparation, the gallop into the slow-motion zone, then the meeting.
wait 4.6
screenshot $here/docs/clash.png
wait 0.45
screenshot $here/docs/burst.png
wait 4.2
screenshot $here/docs/result.png
quit
EOF

SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy \
  "$game" --duel --dt 0.0166667 --seed 3 --store :memory: --script "$script"
echo "wrote docs/opponent.png docs/posing.png docs/clash.png docs/burst.png docs/result.png"

# The plain start: the loading cover while the first duel is set up behind it.
cat > "$script" <<EOF
wait 0.6
screenshot $here/docs/loading.png
quit
EOF
SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy \
  "$game" --dt 0.0166667 --seed 3 --store :memory: --script "$script"
echo "wrote docs/loading.png"
